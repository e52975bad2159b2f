// Files by their UTF-8 names on every system. On Linux these are the POSIX calls themselves;
// Windows takes names as UTF-16, so there each name is converted at the call (its narrow calls
// would read the name in the machine's code page, and most names outside ASCII would fail).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// What separates the parts of a path.
#ifdef _WIN32
inline constexpr const char* path_separators = "/\\";
#else
inline constexpr const char* path_separators = "/";
#endif

// The folder part of `path`: empty for a bare name, the root itself for a name at the root.
std::string folder_of(const std::string& path);
// The last part of `path`, after its folder.
std::string name_of(const std::string& path);

// `name` in `folder`, joined by the system's separator. On Windows a folder written with '/'
// (as a user may type it) is given '\' throughout, so that a path the program prints has one
// kind of separator. An empty folder is the current one: `name` alone.
std::string path_in_folder(const std::string& folder, const std::string& name);

// The program's arguments as UTF-8, without the program's own name.
std::vector<std::string> program_arguments(int argc, char** argv);

std::FILE* open_file(const std::string& path, const char* mode);
// A new file for writing, never one that exists nor through a symbolic link, with the usual
// permissions, kept from child processes; its descriptor, or -1 with errno set.
int create_new_file(const std::string& path);
// Puts `from` in the place of `to`, replacing a file there. 0, or -1 with errno set.
int rename_file(const std::string& from, const std::string& to);
int remove_file(const std::string& path);
// 0, or -1 with errno set (EEXIST when something has the name). `mode` is POSIX's.
int make_directory(const std::string& path, unsigned mode = 0777);

enum class FileType { missing, regular, directory, stream, other };
// What a name is, and which file: the same device and node are the same file.
struct FileFacts {
    FileType type = FileType::missing;
    std::uint64_t device = 0;
    std::uint64_t node = 0;
};
// `follow_links` false: a symbolic link is itself a file of type other.
FileFacts file_facts(const std::string& path, bool follow_links = true);
FileFacts standard_output_facts();
// What an open descriptor is.
FileFacts descriptor_facts(int descriptor);
// A folder in which new files can be made.
bool is_writable_directory(const std::string& path);

int process_id();

#ifdef _WIN32
// Puts `from` under the name `to` only when nothing has that name yet: 0, or -1 with errno
// set (EEXIST when the name is taken).
int rename_if_free(const std::string& from, const std::string& to);
#endif

std::filesystem::path path_from_utf8(const std::string& path);
std::string utf8_from_path(const std::filesystem::path& path);
