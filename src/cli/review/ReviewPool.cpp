#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>

#include "cli/review/InputReview.h"
#include "platform/WorkerPool.h"

namespace swcli {

std::vector<InputReview> ReviewInputs(const std::vector<InputFile>& inputs, const ReviewRequest& request,
                                      const std::function<bool()>& cancelRequested, unsigned workers)
{
    if (workers == 0) {
        workers = swplatform::UsableProcessorCount();
    }
    const std::size_t threads = std::min<std::size_t>(workers, inputs.size());
    std::vector<std::optional<InputReview>> slots(inputs.size());
    // What a review threw (out of memory) is rethrown on the caller's thread
    // at that input's turn, as if the reviews had run there in order.
    std::vector<std::exception_ptr> failures(inputs.size());
    // Inputs are handed out in order, so a cancellation leaves every input
    // before the first one not started reviewed.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        for (;;) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (cancelRequested && cancelRequested()) {
                stopped = true;
                return;
            }
            const std::size_t index = next.fetch_add(1);
            if (index >= inputs.size())
                return;
            try {
                slots[index] = ReviewInput(inputs[index], request, cancelRequested);
            } catch (...) {
                failures[index] = std::current_exception();
                stopped = true;
                return;
            }
        }
    };
    swplatform::PooledThreads pool;
    for (std::size_t i = 1; i < threads; ++i)
        if (!pool.Start(work))
            break;
    if (threads > 0)
        work();
    pool.JoinAll();

    std::vector<InputReview> reviews;
    reviews.reserve(inputs.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        if (!slots[i])
            break;
        reviews.push_back(std::move(*slots[i]));
    }
    return reviews;
}

}  // namespace swcli
