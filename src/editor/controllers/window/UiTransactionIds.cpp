/*
 * Builds transaction ids, kept distinct between threads by an atomic counter.
 */
#include "editor/controllers/window/UiTransactionIds.h"

#include <atomic>

namespace sw {

std::string MakeUiTransactionId(const std::string& name)
{
    static std::atomic<unsigned long long> counter{0};
    return "ui." + name + "." + std::to_string(++counter);
}

}  // namespace sw
