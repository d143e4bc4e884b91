// Prepared sprite changes and exports waiting for their apply call: one
// process-wide cache of at most eight plans, each bound to the session and
// revision it was made under and forgotten after five minutes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sprites/export/SpriteExport.h"

namespace sw {
struct SpriteStructureState;
}

namespace swsprite {
class Session;
}

namespace swmcp {

inline constexpr std::size_t kMaxSpritePlans = 8;
inline constexpr std::uint64_t kMaxSpritePlanBytes = 134217728;      // 128 MiB retained over every plan
inline constexpr std::size_t kMaxSpritePlanOperationBytes = 8388608;  // one plan's operation text
inline constexpr int kSpritePlanLifeSeconds = 300;

struct SpritePlan {
    std::weak_ptr<swsprite::Session> session;
    std::string sessionId;
    std::string revision;
    std::string tool;       // "sprite_manage" or "sprite_export"
    std::string operation;  // the action, or "export"
    std::shared_ptr<const sw::SpriteStructureState> before;
    std::shared_ptr<const sw::SpriteStructureState> after;
    std::vector<std::int32_t> insertedSerials;
    std::optional<swsprite::SpriteExportRequest> exportRequest;
    std::optional<swsprite::SpriteExportPlan> exportPlan;
    nlohmann::json operationJson;
    std::chrono::steady_clock::time_point created;
};

class SpritePlanCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The process's cache, expired and orphaned plans erased.
    static SpritePlanCache& Instance();
    // Tests move time on.
    static void SetClockForTesting(Clock clock);
    static std::chrono::steady_clock::time_point Now();

    // Erases plans whose session is gone or that are older than five minutes.
    void EraseExpired();
    // Stores the plan under a new id ("<session id>-plan-<n>"); false when
    // the cache is full or the plan too large even after the plans that can
    // no longer be applied in the new plan's context are erased.
    bool Store(SpritePlan plan, const std::shared_ptr<swsprite::Session>& current, std::string& planId);
    SpritePlan* Find(const std::string& planId);
    std::optional<SpritePlan> Take(const std::string& planId);
    void Erase(const std::string& planId) { m_plans.erase(planId); }
    std::size_t Size() const { return m_plans.size(); }
    void Clear() { m_plans.clear(); }

    // Retained bytes: each plan's frozen export source and its planned
    // outputs' sizes, saturating just above the limit.
    std::uint64_t RetainedBytes(const SpritePlan& candidate) const;

private:
    std::map<std::string, SpritePlan> m_plans;
    std::uint64_t m_sequence = 0;
};

}  // namespace swmcp
