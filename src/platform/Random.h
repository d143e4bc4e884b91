// Random bytes from the kernel's cryptographic generator.
#pragma once

#include <cstddef>

namespace swplatform {

// Fills the buffer completely; false when the generator cannot deliver.
bool FillSecureRandom(void* buffer, std::size_t length);

}  // namespace swplatform
