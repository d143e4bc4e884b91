// Writes to a pipe or socket whose reader has gone must fail with EPIPE, not
// end the process: programs that talk to clients and peers they do not
// control ignore the signal once at start.
#pragma once

namespace swplatform {

// Sets SIGPIPE to be ignored for the whole process. False when the
// disposition cannot be changed.
bool IgnoreBrokenPipeSignal();

}  // namespace swplatform
