/*
 * Carries out the Windows steps of writing an output file by way of a temporary: check the folder,
 * create the temporary at file.path, then rename it to its final name or discard it. The steps
 * share the TemporaryFile, whose temporary_name is non-empty while there is a temporary to clean
 * up. Temporaries left behind earlier are swept up separately, by name and age.
 */
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

#include "base/system_files.h"
#include "base/system_output_file.h"

// A UTF-8 sequence of four bytes is a character beyond the first 65536, two UTF-16 units; every
// other sequence is one.
std::size_t name_length(const std::string& name) {
    std::size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a character and add nothing. A name of one ASCII
        // letter and one four-byte character counts 1 + 2 = 3.
        if ((byte & 0xc0) != 0x80) units += byte >= 0xf0 ? 2 : 1;
    }
    return units;
}
const char* const name_length_unit = "UTF-16 units";
const std::size_t longest_name = 255;

void system_random_bytes(unsigned char* bytes, std::size_t size) {
    std::random_device source;  // the system's random numbers (rand_s)
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(source());
}

// Symbolic links on Windows are rare (making one takes a privilege); a rename replaces the link.
std::string followed_links(const std::string& path) {
    return path;
}

HeldFolder hold_folder(const std::string& path) {
    HeldFolder folder{path};
    // An empty path means the current folder, which has to be asked about as ".". No handle is
    // opened; `held` just records that the folder was there.
    folder.held = file_facts(path.empty() ? "." : path).type == FileType::directory;
    if (!folder.held) errno = ENOENT;
    return folder;
}

void release_folder(HeldFolder& folder) {
    folder.descriptor = -1;
    folder.held = false;
}

bool hold_folder_for(TemporaryFile&, const HeldFolder&) {
    return true;
}

int create_temporary_file(const TemporaryFile& file) {
    return create_new_file(file.path);
}

bool place_temporary(TemporaryFile& file, Existing existing, const std::string& other_name) {
    const std::string target =
        path_in_folder(file.folder_path, other_name.empty() ? file.final_name : other_name);
    const int renamed = existing == Existing::replace ? rename_file(file.path, target)
                                                      : rename_if_free(file.path, target);
    if (renamed != 0) return false;
    // Cleared only after the rename has worked, so that a later discard_temporary leaves file.path
    // alone; after a failure it can still remove the temporary.
    file.temporary_name.clear();
    return true;
}

void discard_temporary(TemporaryFile& file) {
    if (!file.temporary_name.empty()) remove_file(file.path);
    file.temporary_name.clear();
}

bool replace_if_unchanged(TemporaryFile& file, const FileFacts& expected) {
    const FileFacts there = file_facts(path_in_folder(file.folder_path, file.final_name));
    // Identity is compared, not content: a file edited in place still matches, while one put there
    // under the same name does not.
    if (there.type != FileType::regular || there.device != expected.device ||
        there.node != expected.node) {
        errno = EEXIST;
        return false;
    }
    return place_temporary(file, Existing::replace);
}

void remove_stale_temporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& ours,
                              long stale_seconds) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Taken once before the listing, so a file written during the sweep has a negative age and
    // stays.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(path_from_utf8(folder), error)) {
        if (!ours(utf8_from_path(entry.path().filename()))) continue;
        // The link itself is examined, so a symbolic link with a matching name is left alone.
        if (!fs::is_regular_file(entry.symlink_status(error))) continue;
        const auto changed = fs::last_write_time(entry.path(), error);
        if (error || now - changed < std::chrono::seconds(stale_seconds)) continue;
        fs::remove(entry.path(), error);
    }
}
