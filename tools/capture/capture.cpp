#include "tools/capture/capture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/output_file.h"
#include "base/png_frame.h"
#include "base/printable_text.h"
#include "base/program_info.h"
#include "base/system_files.h"
#include "platform/card_sound.h"
#include "platform/headless/headless.h"
#include "platform/hsc_music.h"
#include "platform/picture/calm_view.h"
#include "platform/show_timing.h"
#include "tools/capture/asset_export.h"
#include "tools/capture/flash_report.h"
#include "tools/capture/output_checks.h"
#include "tools/capture/output_targets.h"
#include "tools/capture/pending_files.h"
#include "tools/capture/progress_bar.h"
#include "tools/capture/show_recorder.h"
#include "tools/capture/system_interrupts.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_file.h"

namespace {

bool make_directory(const std::string& dir, std::string& error) {
    if (::make_directory(dir) == 0 || is_writable_directory(dir)) return true;
    error = dir + ": " + std::strerror(errno);
    return false;
}

// The names in a message are the user's and may hold anything: they reach the terminal printable.
void report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", capture_program_name, printable(message).c_str());
}

// A file output, complete in memory, where its name was settled to go.
bool write_settled_file(const std::string& path, const void* bytes, std::size_t size,
                        Existing existing, std::string& error) {
    const OutputTarget& target = settled_output(path);
    HeldFolder folder = hold_folder(target.folder);
    const bool written = write_output_file(
        folder, target.name,
        [&](std::FILE* file, std::string&) { return std::fwrite(bytes, 1, size, file) == size; },
        error, existing);
    release_folder(folder);
    return written;
}

bool export_assets(const std::string& dir, Existing existing, std::string& error) {
    if (!make_directory(dir, error)) return false;
    for (const ExportedAsset& asset : exported_assets()) {
        if (!write_settled_file(path_in_folder(dir, asset.file_name), asset.bytes, asset.size,
                                existing, error)) {
            return false;
        }
    }
    return true;
}

// Everything that one recording writes while the show runs.
struct Recording {
    const CaptureOptions& options;
    std::string error;
    bool wants_music = false;
    std::string wav_temporary;  // the music's file, complete once wav.finish() is done
    WavRecording wav;
    std::uint64_t music_samples_pulled = 0;  // player samples since the start command
    std::vector<std::int16_t> music_chunk;
    CardSound card;  // in card mode, following the song from its start
    std::unique_ptr<VideoEncoder> video;
    std::string video_temporary;  // the film with its music, written by the last step
    std::string video_picture_temporary;
    bool wav_delivered = false;
    std::unique_ptr<flashes::Analyser> flashes;
    std::unique_ptr<calm::CalmView> calm;  // what --calm shows, for the video and the flashes
    std::vector<std::uint8_t> calm_picture;
    TemporaryFile flashes_temporary;  // the report, written once the recording is complete
    HeldFolder frames_folder;         // --png's, held from the start
    std::uint32_t pngs_written = 0;
    std::uint32_t first_png = 0, last_png = 0;
    ProgressBar progress;

    std::uint32_t first_frame;  // the show's number of the first frame recorded

    explicit Recording(const CaptureOptions& o)
        : options(o), progress(*o.frame_total, o.show_progress), first_frame(o.start_frame) {}
    ~Recording() {
        release_folder(frames_folder);
        if (flashes_temporary.descriptor >= 0) close(flashes_temporary.descriptor);
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Pulls the player's output up to `until_sample`; `use` gets each chunk of stereo frames.
    template <typename Use>
    bool pull_music(std::uint64_t until_sample, Use use) {
        while (music_samples_pulled < until_sample) {
            const auto count = static_cast<std::size_t>(
                std::min<std::uint64_t>(until_sample - music_samples_pulled, 4096));
            music_chunk.resize(2 * count);
            headless::render_music(music_chunk.data(), count);
            music_samples_pulled += count;
            if (!use(count)) return false;
        }
        return true;
    }

    bool record_music_until(std::uint64_t sample) {
        return pull_music(sample, [&](std::size_t count) {
            if (options.sound == SoundMode::card) card.process(music_chunk.data(), count);
            return wav.append(music_chunk.data(), count, error);
        });
    }

    bool take_frame(const headless::PresentedFrame& frame) {
        const std::uint32_t k = frame.index;
        if (wants_music) {
            // The recording's first frame: what the player played before it is not part of the
            // stretch (after a start elsewhere the machine moved the music to that frame's).
            if (k == first_frame) {
                music_samples_pulled = headless::music_position();
                if (!pull_music(music_sample_of_frame(k), [&](std::size_t count) {
                        if (options.sound == SoundMode::card)
                            card.follow(music_chunk.data(), count);
                        return true;
                    })) {
                    return false;
                }
            }
            // The music heard while this frame is on the screen, up to the next refresh.
            if (!record_music_until(music_sample_of_frame(k + 1))) return false;
        }
        if (png_selected(options, k)) {
            if (!write_indexed_png_file(frames_folder, frame_png_name(k), frame.pixels,
                                        *frame.palette, error, existing())) {
                return false;
            }
            if (pngs_written++ == 0) first_png = k;
            last_png = k;
        }
        if (calm) {
            calm->show(frame.pixels, *frame.palette, calm_picture.data());
            if (video && !video->add_colour_frame(calm_picture.data(), error)) {
                return video_failed();
            }
            if (flashes) flashes->add_colour_frame(calm_picture.data());
        } else {
            if (video && !video->add_frame(frame.pixels, *frame.palette, error)) {
                return video_failed();
            }
            if (flashes) flashes->add_frame(frame.pixels, *frame.palette);
        }
        progress.show(k - first_frame + 1);
        return interrupt_signal() == 0;
    }

    // What ffmpeg says names the files it was given, the video's temporaries: this names the
    // video.
    bool video_failed() {
        if (!error.starts_with(options.video_path + ": "))
            error = options.video_path + ": " + error;
        return false;
    }

    // Without --force the last step keeps a file made at an output's name during the run.
    Existing existing() const { return options.force ? Existing::replace : Existing::keep; }

    // A complete output goes under its name, or is written into the stream it names, as was
    // settled before the show.
    bool deliver(const std::string& temporary, const std::string& path) {
        const OutputTarget& target = settled_output(path);
        if (target.kind == OutputKind::stream) return copy_into_stream(temporary, target, error);
        if (complete_pending_file(temporary, existing())) return true;
        error = errno == EEXIST ? name_taken_error(path) : path + ": " + std::strerror(errno);
        return false;
    }

    bool finish_outputs(std::uint32_t frames_recorded) {
        std::string music = wav_temporary;
        if (wants_music) {
            if (frames_recorded == 0 || !wav.finish(error)) return false;
            if (!options.wav_path.empty()) {
                if (!deliver(wav_temporary, options.wav_path)) return false;
                wav_delivered = true;
                if (settled_output(options.wav_path).kind == OutputKind::file) {
                    music = options.wav_path;
                }
            }
        }
        if (flashes && !write_flashes_report()) return false;
        if (video) {
            if (!video->finish(error) ||
                !mux_video_with_music(video_picture_temporary, music, video_temporary, error)) {
                return video_failed();
            }
            if (interrupt_signal() != 0 || !deliver(video_temporary, options.video_path)) {
                return false;
            }
        }
        return true;
    }

    bool write_flashes_report() {
        flashes->finish();
        const std::string text = flash_report(flashes->seconds(), options.calm);
        FILE* file = fdopen(flashes_temporary.descriptor, "wb");
        flashes_temporary.descriptor = -1;  // the file's from here on
        if (file == nullptr) {
            error = options.flashes_path + ": " + std::strerror(errno);
            return false;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written) {
            error = options.flashes_path + ": " + std::strerror(errno);
            return false;
        }
        return deliver(flashes_temporary.path, options.flashes_path);
    }

    // What a run that did not finish leaves: the PNG frames written so far, and the WAV once
    // it was complete, stay.
    void report_what_was_kept() const {
        std::string kept;
        if (pngs_written > 0) {
            kept = std::to_string(pngs_written) + " PNG frame" + (pngs_written == 1 ? "" : "s") +
                   " in " + options.png_dir + ", " + frame_png_name(first_png) +
                   (pngs_written == 1 ? "" : " to " + frame_png_name(last_png));
        }
        if (wav_delivered) kept += (kept.empty() ? "" : ", and ") + options.wav_path;
        if (!kept.empty()) report("kept " + kept + "; nothing else");
    }
};

int record(const CaptureOptions& options) {
    Recording recording(options);
    std::string& error = recording.error;
    const auto is_file = [](const std::string& path) {
        return !path.empty() && settled_output(path).kind == OutputKind::file;
    };
    const auto fail_before_the_show = [&] {
        discard_all_pending_files();
        report(error);
        return 1;
    };
    for (const std::string& dir :
         {options.png_dir, is_file(options.wav_path) ? parent_directory(options.wav_path) : "",
          is_file(options.video_path) ? parent_directory(options.video_path) : "",
          is_file(options.flashes_path) ? parent_directory(options.flashes_path) : ""}) {
        if (!dir.empty() && !make_directory(dir, error)) return fail_before_the_show();
    }
    if (!options.png_dir.empty()) {
        recording.frames_folder = hold_folder(options.png_dir);
        if (!recording.frames_folder.held) {
            error = options.png_dir + ": " + std::strerror(errno);
            return fail_before_the_show();
        }
    }
    // Every temporary is made now, so that what each output's name stands for is settled before
    // the show. A stream's output is made in the temporary folder before it is written into the
    // stream; the video's picture and music beside the video.
    const std::string staging = stream_staging_folder();
    const bool video_file = is_file(options.video_path);
    const std::string video_folder =
        video_file ? settled_output(options.video_path).folder : staging;
    const std::string video_name = video_file ? settled_output(options.video_path).name
                                              : std::string(capture_program_name) + "-video.mp4";
    recording.wants_music = !options.wav_path.empty() || !options.video_path.empty();
    if (recording.wants_music) {
        const TemporaryFile music =
            options.wav_path.empty() ? create_temporary_in(video_folder, video_name + ".music")
            : is_file(options.wav_path)
                ? create_temporary_in(settled_output(options.wav_path).folder,
                                      settled_output(options.wav_path).name)
                : create_temporary_in(staging, std::string(capture_program_name) + "-music.wav");
        // What a failure while it is written names: the output it is for, and for a stream the
        // folder where it is staged.
        const std::string& output =
            options.wav_path.empty() ? options.video_path : options.wav_path;
        const std::string shown =
            is_file(output) ? output : output + " (staged in " + music.folder_path + ")";
        if (!begin_pending_file(music, output, error) ||
            !recording.wav.open(music.descriptor, shown, HscMusic::sample_rate_hz, error)) {
            return fail_before_the_show();
        }
        recording.wav_temporary = music.path;
    }
    if (!options.video_path.empty()) {
        // ffmpeg writes both by their names.
        const TemporaryFile picture =
            create_temporary_in(video_folder, video_name + video_picture_suffix);
        if (!begin_pending_file(picture, options.video_path, error)) return fail_before_the_show();
        close(picture.descriptor);
        recording.video_picture_temporary = picture.path;
        const TemporaryFile film = create_temporary_in(video_folder, video_name);
        if (!begin_pending_file(film, options.video_path, error)) return fail_before_the_show();
        close(film.descriptor);
        recording.video_temporary = film.path;
        recording.video = std::make_unique<VideoEncoder>();
        if (!recording.video->start(recording.video_picture_temporary, options.video_look, error)) {
            return fail_before_the_show();
        }
    }

    if (!options.flashes_path.empty()) {
        recording.flashes_temporary =
            is_file(options.flashes_path)
                ? create_temporary_in(settled_output(options.flashes_path).folder,
                                      settled_output(options.flashes_path).name)
                : create_temporary_in(staging, std::string(capture_program_name) + "-flashes.txt");
        if (!begin_pending_file(recording.flashes_temporary, options.flashes_path, error)) {
            return fail_before_the_show();
        }
        recording.flashes = std::make_unique<flashes::Analyser>(
            options.calm ? calm_counting_rule : flashes::CountingRule{});
    }
    if (options.calm) {
        recording.calm = std::make_unique<calm::CalmView>();
        recording.calm_picture.resize(calm::picture_bytes);
    }

    const std::uint32_t frame_total = *options.frame_total;
    const ShowResult shown = record_show(
        options.start, end_frame(options), options.keys, recording.wants_music,
        [&](const headless::PresentedFrame& frame) { return recording.take_frame(frame); },
        options.sound == SoundMode::card ? &recording.card : nullptr);
    recording.progress.finish();

    bool finished = shown.shown && error.empty() && interrupt_signal() == 0 &&
                    recording.finish_outputs(shown.frames_recorded);
    recording.wav.abandon();
    if (recording.video) recording.video->abandon();
    discard_all_pending_files();  // the intermediate files, and everything after a failure
    if (interrupt_signal() != 0) {
        report("interrupted; the files not yet complete were removed");
        recording.report_what_was_kept();
        return 128 + interrupt_signal();
    }
    if (!shown.shown) error = "the show could not start";
    if (!finished) {
        report(error);
        recording.report_what_was_kept();
        return 1;
    }
    if (shown.frames_recorded < frame_total) {
        report("the show ended after " + std::to_string(shown.frames_recorded) +
               " frames, before --frames was reached");
    }
    return 0;
}

}  // namespace

int run_capture(const CaptureOptions& options) {
    catch_interrupt_signals();
    if (!options.export_dir.empty()) {
        std::string error;
        if (!export_assets(options.export_dir, options.force ? Existing::replace : Existing::keep,
                           error)) {
            discard_all_pending_files();
            report(error);
            return 1;
        }
    }
    if (!options.frame_total) return 0;
    return record(options);
}
