// Where an output option's file goes, decided before anything is written: standard output, a file that
// is written where it is (a device, a fifo), or a regular file that is replaced whole.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Norvane::Lumis::Scanning::Tool {

// The file system's name for one file: two paths with the same identity are the same file, whatever
// links lead to it.
struct FileIdentity {
    dev_t device;
    ino_t inode;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class OutputKind {
    StandardOutput, // "-", or a path to the file the program's standard output already is
    InPlace,        // an existing file that is not a regular file: opened and written as it is
    Replace,        // a regular file, or none yet: written beside it and moved onto it when complete
};

struct OutputTarget {
    std::string label; // the option, e.g. "--points"
    std::string given; // the path as given
    OutputKind kind;
    std::filesystem::path file;           // Replace: the file's own path, every link followed; else as given
    std::optional<FileIdentity> identity; // absent for a file that does not exist yet
};

// Resolves an output path: symbolic links are followed to the file they lead to, which is what gets
// replaced or created (the links stay); an existing file is told apart by what the system finds through
// all links, so /dev/stdout or /proc/self/fd/N is the file behind the descriptor. A directory, or a
// path whose links do not end, throws ToolError naming label and path.
OutputTarget ResolveOutput(const std::string& given, const std::string& label);

// Throws ToolError when two outputs are the same file, or an output is the job file, so that no output
// overwrites another or the job it came from; compared by identity, so symbolic and hard links are seen
// through.
void CheckDistinctOutputs(const std::vector<OutputTarget>& outputs,
                          const std::optional<std::string>& jobPath);

} // namespace Norvane::Lumis::Scanning::Tool
