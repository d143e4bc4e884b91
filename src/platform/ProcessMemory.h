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

}  // namespace swplatform
