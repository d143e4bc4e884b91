/*
 * Fills a buffer from getrandom, looping until the full length has arrived; a zero length succeeds
 * at once.
 */
#include "platform/Random.h"

#include <cerrno>

#include <sys/random.h>

namespace swplatform {

bool FillSecureRandom(void* buffer, std::size_t length)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < length) {
        // May deliver fewer bytes than asked, so each pass requests the rest.
        const ssize_t n = ::getrandom(out + filled, length - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace swplatform
