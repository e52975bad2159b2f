// The capture tool's outputs looked at before anything is written (output_checks.h).
#include "tools/capture/output_checks.h"

#include <cstdio>
#include <vector>

#include "base/output_file.h"
#include "base/png_frame.h"
#include "base/system_files.h"
#include "tools/capture/asset_export.h"
#include "tools/capture/output_targets.h"
#include "tools/capture/pending_files.h"
#include "tools/capture/video_encoder.h"

// The ending's 8 bytes count against the path limit, so check_capture_outputs passes it to
// temporary_suffix_bytes when it looks at --video.
const std::string video_picture_suffix = ".picture";

bool png_selected(const CaptureOptions& options, std::uint32_t k) {
    const std::uint32_t from = options.png_from_frame.value_or(options.start_frame);
    // The test k >= from has to come before the subtraction, which is unsigned and would wrap
    // below `from`. png_every must not be zero, since it divides. With from 10 and every 5, frames
    // 10, 15 and 20 are selected and 12 is not, as 2 % 5 leaves 2.
    return !options.png_dir.empty() && k < end_frame(options) && k >= from &&
           (k - from) % options.png_every == 0;
}

namespace {

bool path_exists(const std::string& path) {
    return file_facts(path, false).type != FileType::missing;
}

// An output directory either exists and takes new files, or can be made in its parent.
bool check_output_directory(const std::string& option, const std::string& dir, std::string& error) {
    if (is_writable_directory(dir)) return true;
    // What exists but failed the test above is either no directory or one that takes no files, and
    // one message serves both.
    if (path_exists(dir)) {
        error = option + ": " + dir + " is not a directory that can be written";
        return false;
    }
    // Only the last folder of the path may be missing: for out/a/b with out/a absent this fails,
    // even when out itself can be written.
    if (!is_writable_directory(parent_directory(dir))) {
        error = option + ": cannot create " + dir + ": its parent is not a writable directory";
        return false;
    }
    return true;
}

// The longest ending that a temporary name beside an output adds to the output's name.
std::size_t temporary_suffix_bytes(const std::string& extra = "") {
    return extra.size() + temporary_name_suffix_bytes;
}

bool check_names(const std::string& option, const std::string& path, std::size_t suffix_bytes,
                 std::string& error) {
    if (names_allowed(path, suffix_bytes, error)) return true;
    // names_allowed has put its reason in `error`; the option goes in front, as in "--wav: the
    // path is too long (...)".
    error = option + ": " + error;
    return false;
}

// `streams`: standard output, a FIFO or a character device may take the output.
bool check_output_file(const std::string& option, const std::string& path, bool force, bool streams,
                       std::size_t suffix_bytes, std::string& error) {
    // A name that ends in a slash, "." or ".." is a folder's, never a file's.
    const std::string last = name_of(path);
    // This stands before settled_output, so a folder's name never gets a remembered target through
    // here.
    if (last.empty() || last == "." || last == "..") {
        error = option + ": " + path + " is not a file name";
        return false;
    }
    if (!check_names(option, path, suffix_bytes, error)) return false;
    // The first look at a name is kept for the run, so the kind judged here is also what later
    // calls with the same spelling get.
    const OutputKind kind = settled_output(path).kind;
    // Leaving here skips the test for an existing file: a FIFO has to exist to be written into,
    // and needs no --force. With `streams` false it falls through to the refusal below.
    if (kind == OutputKind::stream && streams) return true;  // written into, nothing replaced
    if (kind != OutputKind::file) {
        const bool directory = file_facts(path).type == FileType::directory;
        error = option + ": " + path +
                (directory ? " is a directory"
                 : streams ? " is neither a regular file nor a FIFO or a character device"
                           : " is not a regular file");
        return false;
    }
    // A link is followed and its file replaced where it lies, or made there when the link
    // names no file yet; a link that names no such place (one of /proc's to a file since
    // deleted) has no file to replace.
    const FileFacts named = file_facts(path);
    const std::string reached_path = followed_links(path);
    const FileFacts reached = file_facts(reached_path, false);
    // The name as given and the name at the end of its links must show the same device and node,
    // or replacing the second would leave the first's file as it was. When `named` is missing, for
    // a new name or a link to nothing yet, there is no file to compare and the check goes on.
    if (named.type != FileType::missing &&
        (reached.type == FileType::missing || named.device != reached.device ||
         named.node != reached.node)) {
        error = option + ": " + path + " is a link to a file that cannot be replaced by its name";
        return false;
    }
    if (!force && named.type != FileType::missing) {
        error = option + ": " + path + " exists (use --force to overwrite it)";
        return false;
    }
    // The file is made in the folder the link leads into, and that folder must exist already; only
    // the directory of the path as given may still be created.
    if (reached_path != path && !is_writable_directory(parent_directory(reached_path))) {
        error = option + ": " + path + " is a link into " + parent_directory(reached_path) +
                ", which is not a directory that can be written";
        return false;
    }
    // The file's directory is made when it is missing, as --png makes its own.
    return check_output_directory(option, parent_directory(path), error);
}

// Outputs that would be one file, or a file that --png writes as a frame.
bool check_outputs_apart(const CaptureOptions& options, std::string& error) {
    // The option travels with its path so that a clash can be reported by the options the user
    // typed.
    struct Named {
        std::string option;
        std::string path;
    };
    std::vector<Named> files;
    if (!options.wav_path.empty()) files.push_back({"--wav", options.wav_path});
    if (!options.video_path.empty()) files.push_back({"--video", options.video_path});
    if (!options.flashes_path.empty()) files.push_back({"--flashes", options.flashes_path});
    if (!options.export_dir.empty()) {
        for (const ExportedAsset& asset : exported_assets()) {
            files.push_back(
                {"--export-assets", path_in_folder(options.export_dir, asset.file_name)});
        }
    }
    // Each pair is compared once, by identity and not by spelling: out.bin and ./out.bin clash
    // even before either exists. Two options that both name "-" clash too.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (output_identity(files[i].path) == output_identity(files[j].path)) {
                error = files[i].option + " and " + files[j].option + " name the same file, " +
                        files[j].path;
                return false;
            }
        }
    }
    if (options.png_dir.empty()) return true;
    const OutputIdentity frames = output_identity(options.png_dir);
    for (const Named& file : files) {
        const OutputIdentity folder = directory_identity(file.path);
        // Where the folder ignores case, FRAME-000001.PNG would be the same file as the frame's
        // own name, so the name is folded before it is parsed.
        const std::string name =
            folder.ignores_case ? case_folded(name_of(file.path)) : name_of(file.path);
        std::uint32_t k = 0;
        // sscanf returns 1 as soon as the number is read, whatever follows, so the comparison with
        // frame_png_name(k) is what demands the exact name: frame-12.txt yields k = 12 and then
        // fails it. A number that --png skips is free for another output.
        const bool frame_name = std::sscanf(name.c_str(), "frame-%6u.png", &k) == 1 &&
                                name == frame_png_name(k) && png_selected(options, k);
        // The first half catches an output that is the frames' directory itself, the second one
        // that is a selected frame inside it.
        if (output_identity(file.path) == frames || (frame_name && folder == frames)) {
            error = file.option + ": " + file.path + " is where --png writes its frames";
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first output that fails, so `error` carries one message. An empty path means the
// output was not asked for. Checking a single file also settles its target through settled_output,
// which fixes early where that output goes.
bool check_capture_outputs(const CaptureOptions& options, std::string& error) {
    if (!options.png_dir.empty()) {
        // Frame numbers keep six digits, so the name of frame 0 is as long as any other frame's
        // and one measurement covers them all.
        if (!check_names("--png", path_in_folder(options.png_dir, frame_png_name(0)),
                         temporary_suffix_bytes(), error) ||
            !check_output_directory("--png", options.png_dir, error)) {
            return false;
        }
        for (std::uint32_t k = options.start_frame; k < end_frame(options); ++k) {
            if (!png_selected(options, k)) continue;
            const std::string path = path_in_folder(options.png_dir, frame_png_name(k));
            // Only names already taken get the full check, which spares settled_output an entry
            // for each new frame. The length was measured above, hence the 0, and `streams` is
            // false because a frame must be a regular file.
            if (path_exists(path) &&
                !check_output_file("--png", path, options.force, false, 0, error)) {
                return false;
            }
        }
    }
    if (!options.wav_path.empty() && !check_output_file("--wav", options.wav_path, options.force,
                                                        true, temporary_suffix_bytes(), error)) {
        return false;
    }
    if (!options.flashes_path.empty() &&
        !check_output_file("--flashes", options.flashes_path, options.force, true,
                           temporary_suffix_bytes(), error)) {
        return false;
    }
    if (!options.video_path.empty()) {
        // The picture's ending is added here because the video's temporary names can be longer
        // than those of the other outputs by that much.
        if (!check_output_file("--video", options.video_path, options.force, true,
                               temporary_suffix_bytes(video_picture_suffix), error)) {
            return false;
        }
        // Asked only when a video is wanted, so the other outputs do not depend on ffmpeg.
        if (!ffmpeg_available()) {
            error = "--video needs ffmpeg, and there is no ffmpeg on PATH";
            return false;
        }
    }
    if (!options.export_dir.empty()) {
        // The folder is checked before its files, so a bad folder is reported by its own name and
        // not by that of the first asset.
        if (!check_output_directory("--export-assets", options.export_dir, error)) return false;
        for (const ExportedAsset& asset : exported_assets()) {
            const std::string path = path_in_folder(options.export_dir, asset.file_name);
            if (!check_output_file("--export-assets", path, options.force, false,
                                   temporary_suffix_bytes(), error)) {
                return false;
            }
        }
    }
    // The outputs are compared with each other last, once each has passed its own checks.
    return check_outputs_apart(options, error);
}
