/*
 * Gives the rest of the program one set of file, path and process functions, written once for
 * Windows and once for POSIX, with the preprocessor choosing the half that is built. On Windows a
 * name comes in as UTF-8 and passes through wide() on its way to the system, and text from the
 * system comes back through utf8(). Failures follow POSIX: the C library's calls set errno
 * themselves, while the Win32 renames translate their error through errno_of(). What a file is
 * comes back as a FileFacts, whether asked by name, by descriptor or for the standard output.
 * Nothing is remembered between calls.
 */
#include "base/system_files.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
// windows.h first: these need its types.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shellapi.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of(path_separators);
    if (slash == std::string::npos) return "";
    // A separator at position 0 is the root itself, and cutting before it would leave an empty
    // string, which means the current folder: "/a" gives "/", "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.find_last_of(path_separators);
    // A path that ends in a separator has an empty name: "a/b/" gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& text) {
    // The conversion call treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only counts the UTF-16 units, the second fills them in. The length is passed
    // explicitly, so no terminating NUL is counted.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), count);
    return result;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // For UTF-8 the last two arguments, the replacement character and its flag, must be null or
    // the call fails.
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), count, nullptr, nullptr);
    return result;
}

// Callers test errno alone, so Win32 errors that mean the same share one value; a file held open
// by another program reads as EACCES. An error not listed becomes EIO.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// The volume and the file's index on it, which name one file however it is reached.
void identify(HANDLE handle, FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    // On failure device and node keep the 0 they start with.
    if (!GetFileInformationByHandle(handle, &info)) return;
    facts.device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    facts.node = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    // The narrow argv is in the machine's code page, so the parameters are ignored and the command
    // line is split again from its UTF-16 form.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) result.push_back(utf8(arguments[i]));
    // The array and its strings are one block, so it is freed after the last argument has been
    // copied.
    LocalFree(arguments);
    return result;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

int create_new_file(const std::string& path) {
    // _O_EXCL makes the call fail when the name exists, and _O_BINARY keeps line ends from being
    // translated.
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

int rename_file(const std::string& from, const std::string& to) {
    // Copying between volumes is not asked for, so such a move fails, with EXDEV.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    errno = errno_of(GetLastError());
    return -1;
}

int remove_file(const std::string& path) {
    return _wremove(wide(path).c_str());
}

int make_directory(const std::string& path, unsigned) {
    return _wmkdir(wide(path).c_str());
}

// The second parameter has no effect here. A name that _wstat64 cannot read comes back as missing.
FileFacts file_facts(const std::string& path, bool) {
    FileFacts facts;
    struct _stat64 info {};
    if (_wstat64(wide(path).c_str(), &info) != 0) return facts;
    facts.type = (info.st_mode & _S_IFMT) == _S_IFREG   ? FileType::regular
                 : (info.st_mode & _S_IFMT) == _S_IFDIR ? FileType::directory
                 : (info.st_mode & _S_IFMT) == _S_IFCHR ? FileType::stream
                                                        : FileType::other;
    if (facts.type == FileType::regular || facts.type == FileType::directory) {
        // Access 0 asks for the file's attributes alone, full sharing lets other programs keep it
        // open, and a directory can be opened only with FILE_FLAG_BACKUP_SEMANTICS.
        const HANDLE handle = CreateFileW(
            wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            identify(handle, facts);
            CloseHandle(handle);
        }
    }
    return facts;
}

namespace {

FileFacts facts_of_handle(HANDLE handle) {
    FileFacts facts;
    // A process without a standard output gets a null handle, a failed lookup the invalid one;
    // both are reported as missing.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return facts;
    const DWORD type = GetFileType(handle);
    facts.type = type == FILE_TYPE_DISK ? FileType::regular : FileType::stream;
    if (type == FILE_TYPE_DISK) identify(handle, facts);
    return facts;
}

}  // namespace

FileFacts standard_output_facts() {
    return facts_of_handle(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileFacts descriptor_facts(int descriptor) {
    return facts_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

bool is_writable_directory(const std::string& path) {
    return file_facts(path).type == FileType::directory && _waccess(wide(path).c_str(), 2) == 0;
}

int process_id() {
    return _getpid();
}

int rename_if_free(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the system itself refuses a taken name, so no separate
    // check is needed beforehand.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0)) return 0;
    errno = errno_of(GetLastError());
    return -1;
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    std::string path = folder;
    // "C:/out" and "a.txt" give "C:\out\a.txt"; `name` is appended as it stands.
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.back() != '\\') path += '\\';
    return path + name;
}

std::filesystem::path path_from_utf8(const std::string& path) {
    return std::filesystem::path(wide(path));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    return utf8(path.wstring());
}

#else

std::vector<std::string> program_arguments(int argc, char** argv) {
    // Relies on argc being at least 1, since the first entry is skipped.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

int create_new_file(const std::string& path) {
    // The umask takes its bits from 0666; with the common 022 the file gets 0644.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int rename_file(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int remove_file(const std::string& path) {
    return std::remove(path.c_str());
}

int make_directory(const std::string& path, unsigned mode) {
    return mkdir(path.c_str(), static_cast<mode_t>(mode));
}

namespace {

FileFacts facts_of(const struct stat& info) {
    FileFacts facts;
    // Pipes and character devices, a terminal among them, are streams. Sockets, block devices and
    // links seen by lstat fall through to other.
    facts.type = S_ISREG(info.st_mode)                             ? FileType::regular
                 : S_ISDIR(info.st_mode)                           ? FileType::directory
                 : S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) ? FileType::stream
                                                                   : FileType::other;
    facts.device = info.st_dev;
    facts.node = info.st_ino;
    return facts;
}

}  // namespace

FileFacts file_facts(const std::string& path, bool follow_links) {
    struct stat info {};
    // stat on a link whose target is gone fails, so it counts as missing, while lstat still finds
    // the link.
    const int result = follow_links ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    return result == 0 ? facts_of(info) : FileFacts{};
}

FileFacts descriptor_facts(int descriptor) {
    struct stat info {};
    return fstat(descriptor, &info) == 0 ? facts_of(info) : FileFacts{};
}

FileFacts standard_output_facts() {
    return descriptor_facts(STDOUT_FILENO);
}

bool is_writable_directory(const std::string& path) {
    // Making an entry in a folder takes both write and search permission.
    return file_facts(path).type == FileType::directory && access(path.c_str(), W_OK | X_OK) == 0;
}

int process_id() {
    return getpid();
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // The root already ends in '/', so "/" and "a" give "/a".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::filesystem::path path_from_utf8(const std::string& path) {
    return std::filesystem::path(path);
}

std::string utf8_from_path(const std::filesystem::path& path) {
    return path.string();
}

#endif
