// Heap settings for programs that open icons of up to 16 MiB. Opening one
// allocates and frees tens of MiB in a few large blocks (the text in several
// forms, the XML tree, the element model); by default each such block is
// mapped fresh from the kernel and returned on release, and touching fresh
// pages costs more than the parse that fills them. Called first thing in
// main(), before any thread starts.
#pragma once

namespace swplatform {

// Keeps large blocks in the heap and freed memory for reuse. False when the
// C library refused a setting (the program runs on with its defaults).
bool KeepLargeAllocationsInHeap();

// Gives the free pages of every heap of the process back to the system,
// leaving the main heap the room at its top that the settings above keep.
// Each thread allocates from a heap the C library gave it, and what one
// thread freed stays resident in that heap, where no other thread's
// allocations find it: a helper that built a large document and let go of
// its drafts calls this before the window's thread allocates for the
// document (the copies it draws from), which would otherwise come on top.
// The heaps of helper threads are never trimmed by the library itself at
// the thresholds above.
void ReturnFreeHeapPages();

}  // namespace swplatform
