/*
 * Sets the process-wide SIGPIPE disposition through std::signal, reporting SIG_ERR as false.
 */
#include "platform/PipeSignals.h"

#include <csignal>

namespace swplatform {

bool IgnoreBrokenPipeSignal() { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }

}  // namespace swplatform
