// What the names of the capture's outputs stand for, looked at before anything is written.
//
// A regular file, or a name not taken yet, is written under a temporary name beside it and
// renamed once complete (base/output_file.h). Standard output ("-"), a FIFO or a
// character device is no file to replace: the output is made in a temporary file of the
// system's temporary folder and, once complete, written into it as it is, so that a WAV can be
// piped into another program or thrown into /dev/null. Anything else (a socket, a block
// device) is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/system_files.h"

enum class OutputKind { file, stream, refused };

// What `path` stands for ("-" is standard output); a directory is `refused`.
OutputKind output_kind(const std::string& path);

// What an output's name stood for when it was first looked at, which decides for the whole run
// where the output goes: a file is made in `folder` as `name` (its links followed then, never
// again), a stream is written into only while its name still stands for that very stream.
// Whatever is put at the name later (a link, a FIFO, a file; or the stream taken away) changes
// nothing of that.
struct OutputTarget {
    std::string path;  // as given
    OutputKind kind = OutputKind::refused;
    std::string folder, name;  // a file's
    FileFacts stream;          // a stream's
};
// The target `path` names, looked at the first time it is asked for in this run.
const OutputTarget& settled_output(const std::string& path);

// What an output will be once written: the file it names when that exists (through symbolic
// links), else the name it will take in its directory. Two names with the same identity are
// one file: names below a folder compare as that folder compares them, without regard to case
// where it looks names up so (Windows; a case-folding folder on Linux).
struct OutputIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string name;  // empty for a file that exists
    bool ignores_case = false;
    bool operator==(const OutputIdentity& other) const;
};
OutputIdentity output_identity(const std::string& path);
// The directory that `path` would be written in.
OutputIdentity directory_identity(const std::string& path);
// `name` with its ASCII letters in lower case, as a folder that ignores case compares it.
std::string case_folded(std::string name);
// The directory that `path` names a file in: "." for a bare name, "/" at the root.
std::string parent_directory(const std::string& path);

// False, with the reason, when a part of `path` is longer than the system allows for names, or
// `path` with `temporary_suffix` appended longer than it allows for paths, or a part is a name
// the system keeps for itself or holds a character it allows in none (Windows: CON, aux.wav,
// ':', '*', ...).
bool names_allowed(const std::string& path, std::size_t temporary_suffix_bytes, std::string& error);

// Where a stream output is made before it is written into the stream: the system's temporary
// folder ($TMPDIR, else /tmp).
std::string stream_staging_folder();

// Writes the whole of the complete file `from` into the stream `to`. A stream whose name no
// longer stands for it, one that stops taking bytes (a reader gone) or a signal ends it with
// false and the reason.
bool copy_into_stream(const std::string& from, const OutputTarget& to, std::string& error);
