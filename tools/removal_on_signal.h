// Named temporary files that must not outlive the process when it is interrupted (Ctrl-C, SIGTERM from
// a timeout, a closed terminal or pipe).
#pragma once

#include <csignal>
#include <string>

namespace Norvane::Lumis::Scanning::Tool {

// While the object lives, SIGINT, SIGTERM, SIGHUP or SIGPIPE removes the file before the signal ends
// the process as it would have without the handler. The handlers are installed with the first object; a
// few files at a time are supported (the program has three outputs), more throws ToolError, and so does a
// path longer than the system's path limit.
class RemovalOnSignal {
  public:
    explicit RemovalOnSignal(const std::string& path);
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

  private:
    int slot_;
};

// While the object lives, those signals wait: a step that creates or moves a named file completes, and
// its name is registered or gone, before a waiting signal ends the process.
class InterruptionsHeld {
  public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

  private:
    sigset_t previous_;
};

} // namespace Norvane::Lumis::Scanning::Tool
