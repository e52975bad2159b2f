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

enum class OutputKind { file, stream, refused };

// What `path` stands for ("-" is standard output); a directory is `refused`.
OutputKind output_kind(const std::string& path);

// What an output will be once written: the file it names when that exists (through symbolic
// links), else the name it will take in its directory. Two names with the same identity are
// one file.
struct OutputIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string name;  // empty for a file that exists
    bool operator==(const OutputIdentity&) const = default;
};
OutputIdentity output_identity(const std::string& path);
// The directory that `path` would be written in.
OutputIdentity directory_identity(const std::string& path);
// The directory that `path` names a file in: "." for a bare name, "/" at the root.
std::string parent_directory(const std::string& path);

// False, with the reason, when a part of `path` is longer than the system allows for names, or
// `path` with `temporary_suffix` appended longer than it allows for paths.
bool name_lengths_allowed(const std::string& path, std::size_t temporary_suffix_bytes,
                          std::string& error);

// Where a stream output is made before it is written into the stream: the system's temporary
// folder ($TMPDIR, else /tmp).
std::string stream_staging_folder();

// Writes the whole of the complete file `from` into the stream `to`. A stream that stops
// taking bytes (a reader gone) or a signal ends it with false and the reason.
bool copy_into_stream(const std::string& from, const std::string& to, std::string& error);
