// How every tool writes a file: under a temporary name beside the final one,
// NAME.partial-XXXXXX, renamed to NAME only once every byte is written and the file is flushed
// and closed with each step checked. So a failed or interrupted run never leaves a half-written
// file under a name that was asked for, nor a temporary one: on any failure the temporary is
// removed and the error says which file and why ("PATH: reason").
//
// The temporary is made exclusively under a name nobody can foresee: never an existing file,
// never through a symbolic link planted in the folder. What the final name stands for is
// settled once, when the temporary is made: a final name that is a symbolic link then is
// followed, so the file it stands for is replaced in its own folder and the link stays; the
// folder is held open from then on, and whatever is put at the name later (a link, another
// file) changes nothing of where the file goes. The last step either replaces a file that has
// the name by then or, when asked to keep it, refuses and leaves it as it is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "base/system_files.h"

// How long a name or path is as the system counts for its limits: in bytes on Linux, in UTF-16
// units on Windows (whose names are UTF-16), with the unit's name for messages.
std::size_t name_length(const std::string& name);
extern const char* const name_length_unit;
// The longest name that a folder takes, by that count.
extern const std::size_t longest_name;

// What a temporary name adds to the final one: ".partial-" and six random characters from
// [A-Za-z0-9]. A name too long to take them gets the short hidden name ".partial-XXXXXX"
// instead.
constexpr std::size_t temporary_random_bytes = 6;
constexpr std::size_t temporary_name_suffix_bytes = 15;
// Whether `text` is six such characters.
bool is_random_characters(std::string_view text);

// The name that `path` stands for once its symbolic links, if any, are followed to their end
// (to a file or to a name not taken yet); `path` itself when it is no link.
std::string followed_links(const std::string& path);

// What the last step does with a file that has the final name by then.
enum class Existing { replace, keep };

// A new, empty temporary file and the place it goes, both settled when it is made. On Linux the
// folder is held open (`folder`) and every later step is taken relative to it.
struct TemporaryFile {
    int descriptor = -1;  // open for writing, closed on exec; -1 (errno set) when none was made
    std::string path;     // the temporary's path, for a program that writes it by name
    std::string folder_path;
    std::string temporary_name;  // both names within the folder
    std::string final_name;
    int folder = -1;
};

// A folder held open (on Linux), so that what is made in it later goes into this folder whatever
// its path has come to stand for by then. `held` is false, with errno set, when it cannot be (on
// Windows, when there is no such folder).
struct HeldFolder {
    std::string path;
    bool held = false;
    int descriptor = -1;
};
HeldFolder hold_folder(const std::string& path);
void release_folder(HeldFolder& folder);

// A temporary beside `final_path`, after its links are followed, made with O_CREAT | O_EXCL and
// the usual permissions.
TemporaryFile create_temporary_beside(const std::string& final_path);
// A temporary named after `name` in `folder`, without looking at what `name` is there: for a
// file that only stands in until it goes elsewhere.
TemporaryFile create_temporary_in(const std::string& folder, const std::string& name);
TemporaryFile create_temporary_in(const HeldFolder& folder, const std::string& name);

// Puts the closed temporary at its final name, or at `other_name` in the same folder. False with
// errno set (EEXIST when a file is kept) when that fails; the temporary then stays, to be given
// another name or discarded. Either way the folder stays held until discard_temporary.
bool place_temporary(TemporaryFile& file, Existing existing, const std::string& other_name = "");
// Puts the closed temporary at its final name only while that name still holds `expected` (a
// regular file, its links not followed). Where the file system can swap two names at once the
// two are swapped and what comes out is looked at: another file is swapped back, so nothing
// put there meanwhile is lost; elsewhere the name is looked at just before the rename. False
// with errno set (EEXIST for another file at the name, or none) when it is not placed; the
// temporary then stays, as with place_temporary.
bool replace_if_unchanged(TemporaryFile& file, const FileFacts& expected);
// What a refusal to replace says: "PATH: ...".
std::string name_taken_error(const std::string& final_path);
// Removes the temporary if it is still there, and lets the folder go.
void discard_temporary(TemporaryFile& file);

// The whole file from memory.
bool write_output_file(const std::string& final_path, const void* bytes, std::size_t size,
                       std::string& error, Existing existing = Existing::replace);

// The file from a writer that gets the open temporary file. A writer that fails returns false,
// with `error` set or left empty (then the error is the last system error on the file).
using OutputWriter = std::function<bool(std::FILE* file, std::string& error)>;
bool write_output_file(const std::string& final_path, const OutputWriter& write, std::string& error,
                       Existing existing = Existing::replace);
// The file `name` in a held folder, a link at that name replaced like a file, never followed.
bool write_output_file(const HeldFolder& folder, const std::string& name, const OutputWriter& write,
                       std::string& error, Existing existing);
// Writes `temporary`, just made, through `write`, then flushes and closes it, each step checked;
// on failure it is discarded and `error` names `shown_path`.
bool fill_temporary(TemporaryFile& temporary, const std::string& shown_path,
                    const OutputWriter& write, std::string& error);

// The final name that a temporary's name NAME.partial-XXXXXX was made for; empty for any other
// name, and for the short hidden name of a long one.
std::string final_name_of_temporary(const std::string& temporary_name);

// How long a temporary is left alone before it counts as left behind by a program killed while
// writing it: far longer than a settings file or a picture takes to write.
constexpr long stale_temporary_seconds = 600;
// Removes what a program of ours killed while writing left in `folder`: regular files of the
// user's own, unchanged for `stale_seconds`, whose names `ours` accepts. Links, folders and
// another user's files stay.
void remove_stale_temporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& ours,
                              long stale_seconds = stale_temporary_seconds);
