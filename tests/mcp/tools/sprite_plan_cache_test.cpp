/*
 * Exercises the process-wide plan cache through its limits: eight plans per context, a five-minute
 * life, the life of the session behind a plan, retained bytes and operation text. Each test stores
 * plans built by one helper against a session that the fixture opens from a two-symbol sprite,
 * then checks what can still be found or taken. Because the cache is a singleton, it is emptied
 * before and after each test, and its clock is replaced by a member that moves only when a test
 * advances it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "mcp/tools/SpritePlans.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

namespace {

using Clock = std::chrono::steady_clock;

class SpritePlanCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads m_now through this fixture, so TearDown has to uninstall it before the
        // fixture is destroyed.
        swmcp::SpritePlanCache::SetClockForTesting([this] { return m_now; });
        swmcp::SpritePlanCache::Instance().Clear();
        m_carrier = Open();
        m_session = std::dynamic_pointer_cast<swsprite::Session>(m_carrier->GetSpriteSession());
        ASSERT_TRUE(m_session);
    }
    void TearDown() override
    {
        swmcp::SpritePlanCache::Instance().Clear();
        swmcp::SpritePlanCache::SetClockForTesting({});
    }

    static std::unique_ptr<qvSvgDocument> Open()
    {
        const wxString text = R"(<svg xmlns="http://www.w3.org/2000/svg"><symbol id="a" viewBox="0 0 24 24">)"
                              R"(<rect width="10" height="10"/></symbol><symbol id="b" viewBox="0 0 24 24">)"
                              R"(<circle cx="12" cy="12" r="5"/></symbol></svg>)";
        wxString error;
        bool isSprite = false;
        return swsprite::Session::Create(text, "/tmp/plans.svg", &error, &isSprite);
    }

    // The session id text is the same for any session passed in, so plans of two sessions differ
    // only in the pointer they hold.
    swmcp::SpritePlan Plan(const std::string& revision, const std::shared_ptr<swsprite::Session>& session) const
    {
        swmcp::SpritePlan plan;
        plan.session = session;
        plan.sessionId = "sprite-1-2-3";
        plan.revision = revision;
        plan.tool = "sprite_manage";
        plan.operationJson = {{"action", "sort"}};
        return plan;
    }

    Clock::time_point m_now = Clock::time_point(std::chrono::hours(1));
    std::unique_ptr<qvSvgDocument> m_carrier;
    std::shared_ptr<swsprite::Session> m_session;
};

TEST_F(SpritePlanCacheTest, EightPlansOfTheContextFillItAndOnlyUnusableOnesMakeRoom)
{
    swmcp::SpritePlanCache& cache = swmcp::SpritePlanCache::Instance();
    std::string first, id;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(cache.Store(Plan("1:1:0:1", m_session), m_session, id)) << i;
        if (i == 0)
            first = id;
    }
    EXPECT_EQ(first.substr(0, 18), "sprite-1-2-3-plan-");
    EXPECT_FALSE(cache.Store(Plan("1:1:0:1", m_session), m_session, id)) << "a ninth plan of the same context";
    EXPECT_EQ(cache.Size(), 8u);
    // After the revision moved on, the eight old plans can no longer apply.
    ASSERT_TRUE(cache.Store(Plan("2:1:0:2", m_session), m_session, id));
    // The new revision drops all eight older plans at once, leaving just the one stored now.
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Find(first), nullptr);
    EXPECT_TRUE(cache.Take(id));
    EXPECT_FALSE(cache.Take(id)) << "a plan is taken once";
}

TEST_F(SpritePlanCacheTest, PlansExpireAfterFiveMinutesOrWithTheirSession)
{
    std::string kept, orphan;
    {
        // The document and its session are local to this block. Both references go at its closing
        // brace, so the lookup after it also shows that a stored plan does not keep its session
        // alive.
        swmcp::SpritePlanCache& cache = swmcp::SpritePlanCache::Instance();
        ASSERT_TRUE(cache.Store(Plan("1:1:0:1", m_session), m_session, kept));
        std::unique_ptr<qvSvgDocument> other = Open();
        const auto session = std::dynamic_pointer_cast<swsprite::Session>(other->GetSpriteSession());
        ASSERT_TRUE(cache.Store(Plan("1:1:0:1", session), session, orphan));
        EXPECT_EQ(cache.Size(), 2u);
    }
    EXPECT_EQ(swmcp::SpritePlanCache::Instance().Find(orphan), nullptr) << "its sprite was closed";
    // The limit is inclusive: found at 300 s, gone at 301 s.
    m_now += std::chrono::seconds(300);
    EXPECT_NE(swmcp::SpritePlanCache::Instance().Find(kept), nullptr) << "300 s is still within its life";
    m_now += std::chrono::seconds(1);
    EXPECT_EQ(swmcp::SpritePlanCache::Instance().Find(kept), nullptr);
}

TEST_F(SpritePlanCacheTest, RetainedBytesAndOperationTextAreBounded)
{
    swmcp::SpritePlanCache& cache = swmcp::SpritePlanCache::Instance();
    swmcp::SpritePlan big = Plan("1:1:0:1", m_session);
    big.exportRequest.emplace();
    big.exportRequest->source.assign(70u * 1024 * 1024, 'x');
    std::string id;
    ASSERT_TRUE(cache.Store(big, m_session, id));
    EXPECT_FALSE(cache.Store(big, m_session, id)) << "two 70 MiB sources pass 128 MiB";
    swmcp::SpritePlan wordy = Plan("1:1:0:1", m_session);
    // The quotes and key around the 8 MiB of text push it past the limit. Together with the 70 MiB
    // already held it makes about 78 MiB, below 128, so the total is not what refuses it.
    wordy.operationJson = {{"name", std::string(8u * 1024 * 1024, 'n')}};
    EXPECT_FALSE(cache.Store(wordy, m_session, id)) << "an operation text past 8 MiB";
}

}  // namespace
