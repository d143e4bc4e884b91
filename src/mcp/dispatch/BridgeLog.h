// What a bridge call logs goes to the application's log, never to a window.
//
// The toolkit's own log target collects warnings and errors and shows them
// in a modal box once the window's thread is idle: after a bridge call that
// box would wait for a person, and every later call would be refused while
// it stands. While a scope lives, the window's thread logs to standard
// error instead (the session's log keeps it, each line with its time and
// level); a worker thread that runs a call's work logs there too through a
// scope of its own.
//
// Callers may rely on:
// - scopes nest: the outermost one installs the target on its thread and
//   puts the previous one back when it ends;
// - a record logged while a scope lives is written before the scope ends;
//   nothing of it reaches the target that was active before.
#pragma once

class wxLog;

namespace swmcp {

class BridgeLogScope {
public:
    BridgeLogScope();
    ~BridgeLogScope();
    BridgeLogScope(const BridgeLogScope&) = delete;
    BridgeLogScope& operator=(const BridgeLogScope&) = delete;

private:
    wxLog* m_installed = nullptr;
    wxLog* m_previous = nullptr;
    bool m_mainThread = false;
};

}  // namespace swmcp
