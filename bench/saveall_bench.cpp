// Times the Save All coordination against a crowded runtime folder: the
// folder is filled up to the 4,096 entries a discovery examines with expired
// records of another version (windows, requests and results of ended
// processes, which no clean-up of this version may touch), then two windows
// of this process time one timer step (TakeIncomingRequest with nothing for
// it), one discovery, and one request round trip between them.
//
//   saveall_bench <folder>
//
// The folder is the runtime folder itself: it is created private (0700) when
// missing and must be empty or private when given. Each figure is the median
// of several runs. Last line:
//   4096 entries, step S ms, discovery D ms, round trip R ms
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/runtime/DocumentWindowCoordinator.h"
#include "common/runtime/DocumentWindowRecords.h"
#include "common/runtime/RuntimeFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEntries = 4096;
constexpr int kRuns = 9;

double MedianMs(const std::function<bool()>& work, bool& ok)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ok = work() && ok;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string Id(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::string(32 - digits.size(), 'b') + digits;
}

std::size_t CountEntries(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: saveall_bench <folder>\n");
        return 2;
    }
    const std::string folder = fs::absolute(argv[1]).lexically_normal().string();
    ::setenv(sw::kDocumentWindowsRuntimeVariable, folder.c_str(), 1);

    sw::DocumentWindowCoordinator a;
    sw::DocumentWindowCoordinator b;
    std::string error;
    if (!a.Start("/proc/self/exe", "2.30", error) || !b.Start("/proc/self/exe", "2.30", error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        return 1;
    }

    // Foreign and expired: another version's records of an ended process.
    const std::int64_t now = sw::SystemWallClockMs();
    const sw::DocumentWindowIdentity foreign{2147483000, Id(0), a.Identity().executable, "2.29"};
    std::size_t filled = CountEntries(folder);
    for (std::size_t n = 1; filled < kEntries; ++n, ++filled) {
        sw::DocumentWindowIdentity window = foreign;
        window.instanceId = Id(n);
        nlohmann::json record;
        std::string name;
        const sw::SaveAllRequest request{Id(n), window, foreign, now - 3600000, now - 3585000, now - 2400000};
        switch (n % 3) {
        case 0:
            record = sw::MakeDocumentWindowRecord("window");
            record["participant"] = sw::DocumentWindowIdentityToJson(window);
            record["expiresAtMs"] = now - 3600000;
            name = sw::WindowRecordStem(window) + ".json";
            break;
        case 1:
            record = sw::SaveAllRequestToJson(request);
            name = sw::RequestRecordName(request);
            break;
        default:
            record = sw::MakeDocumentWindowRecord("result");
            record["request"] = sw::SaveAllRequestToJson(request);
            record["status"] = "saved";
            record["detail"] = "";
            name = sw::ResultRecordName(request);
            break;
        }
        sw::WritePrivateRuntimeFile(folder + "/" + name, sw::SerializeDocumentWindowRecord(record), false);
    }
    const std::size_t entries = CountEntries(folder);

    bool ok = true;
    const double step = MedianMs(
        [&] {
            sw::SaveAllRequest request;
            return !b.TakeIncomingRequest(request, error) && error.empty();
        },
        ok);
    const double discovery = MedianMs(
        [&] {
            std::vector<sw::DocumentWindowIdentity> windows;
            a.DiscoverWindows(windows, error);
            return error.empty() && windows.size() == 2;
        },
        ok);
    // A request and its result add two entries: two of the fillers make
    // room, so that the folder again holds 4,096 entries at the peak.
    std::size_t removed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (removed == 2)
            break;
        if (entry.path().filename().string().starts_with("window-2147483000-")) {
            fs::remove(entry.path());
            ++removed;
        }
    }
    const double roundTrip = MedianMs(
        [&] {
            const std::string token = a.SendSaveAllRequest(b.Identity(), error);
            sw::SaveAllRequest request;
            if (token.empty() || !b.TakeIncomingRequest(request, error) ||
                !b.RespondToRequest(request, 0, std::string(), error))
                return false;
            sw::SaveAllOutcome outcome;
            const bool done = a.PollSaveAllResult(token, outcome, error) == sw::SaveAllPollState::Completed &&
                              outcome.status == sw::SaveAllStatus::Saved;
            a.FinishSaveAllRequest(token);
            return done;
        },
        ok);
    if (!ok) {
        std::printf("FAILED: %s\n", error.c_str());
        return 1;
    }
    std::printf("median of %d runs each\n", kRuns);
    std::printf("%zu entries, step %.2f ms, discovery %.2f ms, round trip %.2f ms\n", entries, step, discovery,
                roundTrip);
    return 0;
}
