// Output files: a regular file appears whole or not at all; anything else is written where it is.
#pragma once

#include "tools/descriptor_stream.h"
#include "tools/output_target.h"
#include "tools/removal_on_signal.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

// One output of a run, by its target's kind:
//   Replace: written to a temporary file in the target's directory and moved onto the target only on
//     Commit, so a failed run never leaves a half-written file. The temporary has no name (O_TMPFILE)
//     until Commit links it in, so an interrupted or killed run leaves nothing; where the file system
//     cannot make such files, it is a hidden named file that an interruption removes.
//   InPlace: the existing device or fifo is opened and written directly; Commit does nothing.
//   StandardOutput: written to the given standard output stream; Commit does nothing.
// A temporary not committed is removed when the object goes. Failures throw ToolError naming the option
// and the path.
class PendingFile {
  public:
    PendingFile(OutputTarget target, std::ostream& standardOutput);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::ostream& Stream();
    // Flushes the file, checking that everything was written.
    void Close();
    // Moves a replacement onto its target.
    void Commit();

  private:
    void OpenInPlace();
    void CreateTemporary();
    void CreateNamedTemporary(const std::string& directory);
    void LinkIntoPlace();
    void MoveOnto(const std::string& from);
    [[noreturn]] void Fail(const std::string& what) const;

    OutputTarget target_;
    std::ostream& standardOutput_;
    std::unique_ptr<DescriptorStream> file_;
    std::optional<std::string> named_; // the named temporary, where the file system has no O_TMPFILE
    std::unique_ptr<RemovalOnSignal> removal_;
    bool committed_ = false;
};

} // namespace Norvane::Lumis::Scanning::Tool
