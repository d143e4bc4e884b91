// Where a new helper thread starts running.
#pragma once

namespace swplatform {

// The processor the calling thread runs on now; -1 where it cannot be told.
int CurrentProcessor();

// Moves the calling thread onto `processor` at once and leaves the set of
// processors it may run on as it was, so the scheduler can still move it
// later. A thread the window's thread waits for belongs where the window's
// thread ran: a new thread is otherwise placed on the processor with the
// fewest threads, which on a machine with one processor free may be the
// busy one, even when the free one runs only lowered helpers. False, and the
// thread left where it is, when the processor is unknown, outside the
// allowed set, or the system refused.
bool MoveCurrentThreadToProcessor(int processor);

}  // namespace swplatform
