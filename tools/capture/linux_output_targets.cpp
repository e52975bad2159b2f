#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tools/capture/output_targets.h"
#include "tools/capture/system_output_targets.h"

const std::size_t longest_path = PATH_MAX;

bool folder_ignores_case(const std::string& folder) {
    // The file systems that Linux mounts with lookups that ignore case.
    constexpr unsigned long fat = 0x4d44, exfat = 0x2011bab0, ntfs = 0x5346544e, smb = 0xff534d42,
                            smb2 = 0xfe534d42;
    struct statfs system {};
    if (statfs(folder.c_str(), &system) == 0) {
        for (const unsigned long type : {fat, exfat, ntfs, smb, smb2}) {
            if (static_cast<unsigned long>(system.f_type) == type) return true;
        }
    }
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int flags = 0;
    const bool folds = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL);
    close(descriptor);
    return folds;
}

// Every byte but '/' and NUL, which no part of a path can hold, may be in a name.
bool system_allows_name(const std::string&, bool, std::string&) {
    return true;
}

int open_for_reading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int open_stream_for_writing(const std::string& path) {
    return path == "-" ? STDOUT_FILENO : open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

std::string stream_staging_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

void hold_stream(const std::string& path) {
    open(path.c_str(), O_PATH | O_CLOEXEC);  // kept open until the program ends
}
