/*
 * Asks the Windows shell for the user's settings and pictures folders and gives them as UTF-8; the
 * callers' arguments are ignored, and a failed lookup gives an empty string.
 */
#include <windows.h>
// windows.h first: these need its types.
#include <shlobj.h>

#include <filesystem>

#include "base/system_files.h"
#include "platform/sdl/system_folders.h"

namespace sdl {
namespace {

std::string known_folder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) {
        folder = utf8_from_path(std::filesystem::path(path));
    }
    // The shell's string must be freed here even after a failure; a null pointer is harmless.
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::string user_settings_folder(const char*, const char*) {
    return known_folder(FOLDERID_RoamingAppData);
}

std::string user_pictures_folder(const std::string&, const std::string&) {
    return known_folder(FOLDERID_Pictures);
}

}  // namespace sdl
