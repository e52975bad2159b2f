// A stand-in for ffmpeg that checks what tornpaper-capture hands it, built for Linux and for
// Windows alike so that the tests can compare the two. Each run appends to the file that
// STAND_IN_LOG names: the path it runs from, each argument as the process received it (on
// Windows as CommandLineToArgvW reads the command line), and for a run that reads frames from
// its standard input ("-i pipe:0") their count and a digest of their bytes, which must be
// whole frames of "-video_size" in the input's "-pix_fmt" (yuv420p or rgb0). Its output (the last
// argument) is the smallest MP4 with a video track, which the capture tool takes for a film; a run
// with "-map" (the mux) first checks that its inputs exist. Exit status 0, or 1 with the reason in
// the log.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/system_files.h"

namespace {

std::FILE* log_file = nullptr;

#ifdef _WIN32
std::string own_path(char**) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return utf8_from_path(path);
}
#else
std::string own_path(char** argv) {
    return argv[0];
}
#endif

// A file as ffmpeg names it: "file:PATH", or PATH alone.
std::string file_named(const std::string& argument) {
    return argument.rfind("file:", 0) == 0 ? argument.substr(5) : argument;
}

int refuse(const std::string& why) {
    std::fprintf(log_file, "refused: %s\n", why.c_str());
    std::fclose(log_file);
    return 1;
}

std::string value_after(const std::vector<std::string>& args, const std::string& option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) return args[i + 1];
    }
    return "";
}

void put_box(std::string& out, const char* type, const std::string& body) {
    const std::uint32_t size = static_cast<std::uint32_t>(8 + body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(size >> shift & 0xFF);
    out += type;
    out += body;
}

// ftyp, a few bytes of media data, and a movie whose one track's handler is video.
std::string smallest_mp4() {
    std::string out, handler, media, track, movie;
    put_box(out, "ftyp", std::string("isom") + std::string(4, '\0'));
    put_box(out, "mdat", "stand-in");
    put_box(handler, "hdlr", std::string(8, '\0') + "vide" + std::string(13, '\0'));
    put_box(media, "mdia", handler);
    put_box(track, "trak", media);
    put_box(movie, "moov", track);
    return out + movie;
}

}  // namespace

int main(int argc, char** argv) {
    const char* log_path = std::getenv("STAND_IN_LOG");
    log_file = log_path ? std::fopen(log_path, "ab") : nullptr;
    if (log_file == nullptr) return 1;
    // On Windows read by CommandLineToArgvW, as a C runtime reads them.
    const std::vector<std::string> args = program_arguments(argc, argv);
    std::fprintf(log_file, "run: %s\n", own_path(argv).c_str());
    for (const std::string& arg : args) std::fprintf(log_file, "argument: %s\n", arg.c_str());
    if (args.empty()) return refuse("no arguments");

    if (value_after(args, "-i") == "pipe:0") {
        int width = 0, height = 0;
        if (std::sscanf(value_after(args, "-video_size").c_str(), "%dx%d", &width, &height) != 2 ||
            width <= 0 || height <= 0) {
            return refuse("no -video_size");
        }
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        std::uint64_t digest = 14695981039346656037ull;  // FNV-1a, 64 bits
        std::uint64_t bytes = 0;
        unsigned char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
            for (std::size_t i = 0; i < n; ++i) digest = (digest ^ buffer[i]) * 1099511628211ull;
            bytes += n;
        }
        // The input's pixel format is the first -pix_fmt, before "-i".
        const std::string format = value_after(args, "-pix_fmt");
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
        const std::uint64_t chroma = static_cast<std::uint64_t>((width + 1) / 2) *
                                     static_cast<std::uint64_t>((height + 1) / 2);
        if (format != "yuv420p" && format != "rgb0") return refuse("no -pix_fmt of the input");
        const std::uint64_t frame_bytes = format == "yuv420p" ? pixels + 2 * chroma : pixels * 4;
        if (bytes == 0 || bytes % frame_bytes != 0) {
            return refuse(std::to_string(bytes) + " bytes are not whole frames of " +
                          std::to_string(frame_bytes));
        }
        std::fprintf(log_file, "frames: %llu of %dx%d, digest %016llx\n",
                     static_cast<unsigned long long>(bytes / frame_bytes), width, height,
                     static_cast<unsigned long long>(digest));
    }
    if (value_after(args, "-map") != "") {
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] != "-i") continue;
            std::FILE* input = open_file(file_named(args[i + 1]), "rb");
            if (input == nullptr) return refuse("no input " + args[i + 1]);
            std::fclose(input);
        }
    }
    std::FILE* output = open_file(file_named(args.back()), "wb");
    if (output == nullptr) return refuse("cannot write " + args.back());
    const std::string film = smallest_mp4();
    std::fwrite(film.data(), 1, film.size(), output);
    std::fclose(output);
    std::fclose(log_file);
    return 0;
}
