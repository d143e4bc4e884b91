/*
 * Holds prepared plans in a map by id, from Store until Take, Erase or a sweep removes them.
 * Instance sweeps expired plans before it hands out the cache, while Store evicts further only
 * when a limit is hit. Plan ages are measured with Now, which prefers an installed clock to the
 * steady one. The map and the clock have no lock of their own, so callers must take turns.
 */
#include "mcp/tools/SpritePlans.h"

#include "sprites/session/SpriteSession.h"

namespace swmcp {

namespace {

SpritePlanCache::Clock& InstalledClock()
{
    static SpritePlanCache::Clock clock;
    return clock;
}

std::uint64_t SaturatingAdd(std::uint64_t total, std::uint64_t more)
{
    const std::uint64_t cap = kMaxSpritePlanBytes + 1;
    // Tests before adding, so the sum cannot wrap: with a cap of 134217729, 134217000 + 1000 gives
    // the cap, which still compares as over the limit.
    return more >= cap || total >= cap - more ? cap : total + more;
}

std::uint64_t PlanBytes(const SpritePlan& plan)
{
    std::uint64_t bytes = 0;
    if (plan.exportRequest)
        bytes = SaturatingAdd(bytes, plan.exportRequest->source.size());
    if (plan.exportPlan)
        for (const sw::IconExplorerExportOutput& output : plan.exportPlan->plan.outputs)
            bytes = SaturatingAdd(bytes, output.byteSize);
    return bytes;
}

}  // namespace

SpritePlanCache& SpritePlanCache::Instance()
{
    static SpritePlanCache cache;
    cache.EraseExpired();
    return cache;
}

void SpritePlanCache::SetClockForTesting(Clock clock) { InstalledClock() = std::move(clock); }

std::chrono::steady_clock::time_point SpritePlanCache::Now()
{
    return InstalledClock() ? InstalledClock()() : std::chrono::steady_clock::now();
}

void SpritePlanCache::EraseExpired()
{
    const auto now = Now();
    for (auto it = m_plans.begin(); it != m_plans.end();) {
        // Strictly greater, so a plan aged exactly 300 seconds stays.
        const bool old = now - it->second.created > std::chrono::seconds(kSpritePlanLifeSeconds);
        it = old || it->second.session.expired() ? m_plans.erase(it) : std::next(it);
    }
}

std::uint64_t SpritePlanCache::RetainedBytes(const SpritePlan& candidate) const
{
    std::uint64_t total = PlanBytes(candidate);
    for (const auto& [id, plan] : m_plans)
        total = SaturatingAdd(total, PlanBytes(plan));
    return total;
}

bool SpritePlanCache::Store(SpritePlan plan, const std::shared_ptr<swsprite::Session>& current, std::string& planId)
{
    auto full = [&] { return m_plans.size() >= kMaxSpritePlans || RetainedBytes(plan) > kMaxSpritePlanBytes; };
    if (full()) {
        // Only plans that can no longer be applied make room.
        for (auto it = m_plans.begin(); it != m_plans.end();) {
            const std::shared_ptr<swsprite::Session> owner = it->second.session.lock();
            const bool unusable = !owner || owner != current || it->second.sessionId != plan.sessionId ||
                                  it->second.revision != plan.revision;
            it = unusable ? m_plans.erase(it) : std::next(it);
        }
    }
    // Tested again after the eviction. A plan too large by itself is refused here even with an
    // empty map, and uses up no sequence number.
    if (full() || plan.operationJson.dump().size() > kMaxSpritePlanOperationBytes)
        return false;
    planId = plan.sessionId + "-plan-" + std::to_string(++m_sequence);
    plan.created = Now();
    m_plans.emplace(planId, std::move(plan));
    return true;
}

SpritePlan* SpritePlanCache::Find(const std::string& planId)
{
    // The pointer goes into the map and is dead once its plan is erased, which a later Instance
    // call may do.
    const auto it = m_plans.find(planId);
    return it == m_plans.end() ? nullptr : &it->second;
}

std::optional<SpritePlan> SpritePlanCache::Take(const std::string& planId)
{
    const auto it = m_plans.find(planId);
    if (it == m_plans.end())
        return std::nullopt;
    SpritePlan plan = std::move(it->second);
    m_plans.erase(it);
    return plan;
}

}  // namespace swmcp
