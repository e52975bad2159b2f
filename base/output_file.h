// How every tool writes a file: under a temporary name beside the final one,
// NAME.partial-XXXXXX, renamed to NAME only once every byte is written and the file is flushed
// and closed with each step checked. So a failed or interrupted run never leaves a half-written
// file under a name that was asked for, nor a temporary one: on any failure the temporary is
// removed and the error says which file and why ("PATH: reason").
//
// The temporary is made exclusively under a name nobody can foresee: never an existing file,
// never through a symbolic link planted in the folder. A final name that is a symbolic link is
// followed, so the file it stands for is replaced in its own folder and the link stays.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// What a temporary name adds to the final one: ".partial-" and six random characters.
constexpr std::size_t temporary_name_suffix_bytes = 15;

// The name that `path` stands for once its symbolic links, if any, are followed to their end
// (to a file or to a name not taken yet); `path` itself when it is no link.
std::string followed_links(const std::string& path);

// A new, empty temporary file beside `final_path` (after its links are followed), made with
// O_CREAT | O_EXCL and the usual permissions. `descriptor` is open for writing and closed on
// exec; it is -1, with errno set, when no file could be made.
struct TemporaryFile {
    int descriptor = -1;
    std::string path;
};
TemporaryFile create_temporary_beside(const std::string& final_path);

// The whole file from memory.
bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error);

// The file from a writer that gets the open temporary file. A writer that fails returns false,
// with `error` set or left empty (then the error is the last system error on the file).
using OutputWriter = std::function<bool(std::FILE* file, std::string& error)>;
bool write_output_file(const std::string& final_path, const OutputWriter& write,
                       std::string& error);

// The last steps for a file written at `temporary_path` over a longer time by its owner:
// flushes and closes `file` (in every case), then renames the temporary to `final_path` (after
// its links are followed). On any failure the temporary is removed.
bool finish_output_file(std::FILE* file, const std::string& temporary_path,
                        const std::string& final_path, std::string& error);
