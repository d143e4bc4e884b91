// Claiming an inline session, reporting the window's state through the
// lifecycle record, and every refusal leaving the session as it was.
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/SourceFile.h"
#include "ide/InlineSessionClaim.h"
#include "support/SessionFolder.h"

namespace {

using ideTest::kSessionId;
using ideTest::SessionFolder;

// Claims inline SVG sessions in throwaway session folders and judges each attempt by its result,
// its diagnostic and what is left on disk. A successful claim adds an owner record and leaves the
// state file empty; publishing then fills that file with an open record and at last a closed one.
// The tests reach the claim through one helper, whose two hooks change session files at chosen
// moments. The rest covers refusals, foreign records, temporary names and two threads racing for
// one session.
const char* const kOwner = "shapewright-inline-owner.json";
const char* const kState = "shapewright-inline-state.json";
const char* const kDescriptor = "shapewright-inline.json";
// Names stand in byte order, where '-' comes before '.', so the state file precedes the
// descriptor. Tests compare the whole string, so one stray file fails them.
const char* const kAllFiles = "exchange.svg shapewright-inline-state.json shapewright-inline.json";
const char* const kClaimedFiles =
    "exchange.svg shapewright-inline-owner.json shapewright-inline-state.json shapewright-inline.json";

// Everything one call gives back. It owns the claim, so it can be moved but not copied, and the
// claim object goes when the attempt does.
struct Attempt {
    swide::InlineClaimResult result;
    swide::Diagnostic diagnostic;
    std::unique_ptr<swide::InlineSessionClaim> claim;
};

// Looks up the session's context and claims it in one call. The context is an argument, so it is
// read before `beforeClaim` can run: a change made in that hook meets a context that is already
// out of date. `afterWrite` comes later, once the owner record is on disk.
Attempt Claim(const SessionFolder& session, const sw::DiskBaseline* baseline = nullptr,
              const std::function<void()>& afterWrite = {}, const std::function<void()>& beforeClaim = {})
{
    const wxString path = wxString::FromUTF8(session.Exchange());
    Attempt attempt;
    attempt.result = swide::ClaimInlineSession(path, swide::FindInlineSvgContextForFile(path), attempt.claim,
                                               attempt.diagnostic, baseline, afterWrite, beforeClaim);
    return attempt;
}

// Follows one session through its whole life: claimed, published open twice, published closed
// once, then refused both to its own claim and to a newcomer.
TEST(InlineClaim, ClaimWritesTheOwnerAndPublishesOpenThenClosed)
{
    SessionFolder session;
    Attempt attempt = Claim(session);
    // A failure has to stop the test here, as the lines below go through the claim pointer.
    ASSERT_EQ(attempt.result, swide::InlineClaimResult::Claimed) << attempt.diagnostic.code;
    EXPECT_TRUE(attempt.diagnostic.code.empty());
    ASSERT_TRUE(attempt.claim);

    // The owner record: private, compact, members in byte order, one line feed.
    EXPECT_EQ(session.Mode(kOwner), 0600u);
    const std::string owner = session.Read(kOwner);
    ASSERT_FALSE(owner.empty());
    EXPECT_EQ(owner.back(), '\n');
    // The owner id is new for each claim, so it is parsed out first and then used to build the
    // exact text expected below.
    const nlohmann::json record = nlohmann::json::parse(owner);
    const std::string ownerId = record.at("ownerId").get<std::string>();
    EXPECT_TRUE(swide::IsUuidV4Text(ownerId));
    EXPECT_EQ(ownerId, wxString::FromUTF8(ownerId).Lower().utf8_string());
    // Comparing text rather than parsed JSON also pins the member order and the absence of spaces;
    // "pid" comes before "protocol" because 'i' sorts before 'r'.
    EXPECT_EQ(owner, "{\"ownerId\":\"" + ownerId + "\",\"pid\":" + std::to_string(::getpid()) +
                         ",\"protocol\":\"shapewright-inline-owner\",\"schemaVersion\":1,\"sessionId\":\"" +
                         kSessionId + "\"}\n");
    // Claimed but not attached: the rendezvous stays empty.
    EXPECT_EQ(session.Read(kState), "");

    // The lifecycle record is cut at its two changing members, reason and state: prefix,
    // "attached", suffix and "open" make one full line.
    const std::string prefix = "{\"ownerId\":\"" + ownerId + "\",\"pid\":" + std::to_string(::getpid()) +
                               ",\"protocol\":\"shapewright-inline-lifecycle\",\"reason\":\"";
    const std::string suffix = std::string("\",\"schemaVersion\":1,\"sessionId\":\"") + kSessionId + "\",\"state\":\"";
    swide::Diagnostic diagnostic;
    // The first argument says whether the window is closed: false writes state "open", true writes
    // "closed". The second goes into the record as its reason.
    ASSERT_TRUE(attempt.claim->PublishLifecycle(false, "attached", diagnostic)) << diagnostic.code;
    EXPECT_EQ(session.Read(kState), prefix + "attached" + suffix + "open\"}\n");
    EXPECT_EQ(session.Mode(kState), 0600u);
    // "open" again is accepted; no temporary file is left behind.
    ASSERT_TRUE(attempt.claim->PublishLifecycle(false, "attached", diagnostic));
    EXPECT_EQ(session.Listing(), kClaimedFiles);

    ASSERT_TRUE(attempt.claim->PublishLifecycle(true, "window_closed", diagnostic));
    const std::string closed = prefix + "window_closed" + suffix + "closed\"}\n";
    EXPECT_EQ(session.Read(kState), closed);
    // "closed" is final.
    EXPECT_FALSE(attempt.claim->PublishLifecycle(false, "attached", diagnostic));
    EXPECT_EQ(diagnostic.code, swide::kOwnerPublishCode);
    EXPECT_EQ(diagnostic.message,
              "The inline SVG window state could not be reported. The saved SVG is retained; VS Code may require "
              "manual recovery.");
    EXPECT_EQ(session.Read(kState), closed);
    EXPECT_EQ(session.Listing(), kClaimedFiles);

    // Once claimed, never again, by this editor or another.
    Attempt again = Claim(session);
    // The first claim object is still alive and has published "closed", yet the session does not
    // become free again.
    EXPECT_EQ(again.result, swide::InlineClaimResult::Refused);
    EXPECT_EQ(again.diagnostic.code, swide::kOwnerBusyCode);
    EXPECT_EQ(again.diagnostic.message,
              "This inline SVG session already has a native owner. Return to its existing Shapewright window, or "
              "start a fresh inline edit in VS Code.");
    swide::Diagnostic rejected;
    // False means that the session already has an owner; the diagnostic carries the same code as a
    // refused claim.
    EXPECT_FALSE(swide::RejectOwnedInlineSession(wxString::FromUTF8(session.Exchange()), rejected));
    EXPECT_EQ(rejected.code, swide::kOwnerBusyCode);
}

// Starts from a binding that matches and spoils one thing at a time, so each mismatch has a single
// cause.
TEST(InlineClaim, MatchesOnlyItsOwnOpenSession)
{
    SessionFolder session;
    Attempt attempt = Claim(session);
    ASSERT_TRUE(attempt.claim);
    std::optional<swide::InlineSvgContext> binding = attempt.claim->Context();
    EXPECT_TRUE(attempt.claim->Matches(binding));
    EXPECT_FALSE(attempt.claim->Matches(std::nullopt));
    std::optional<swide::InlineSvgContext> other = binding;
    other->sessionId = "0f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f";
    EXPECT_FALSE(attempt.claim->Matches(other));
    // Taken afresh from the good binding; otherwise the wrong session id set above would hide
    // whether the path is compared.
    other = binding;
    other->exchangeFile = wxS("/elsewhere/exchange.svg");
    EXPECT_FALSE(attempt.claim->Matches(other));
    // Set directly, with nothing published: the flag alone stops a binding that matched a moment
    // ago.
    attempt.claim->closed = true;
    EXPECT_FALSE(attempt.claim->Matches(binding));
}

// Each row spoils one condition of a fresh session, tries to claim it and then compares the folder
// with what the row left there.
TEST(InlineClaim, RefusalsLeaveTheSessionAsItWas)
{
    // `name` only labels failures. `listing` is the folder after the attempt, so it includes what
    // `prepare` itself added or removed. An empty `code` means that no diagnostic is expected.
    struct Case {
        const char* name;
        std::function<void(const SessionFolder&)> prepare;
        swide::InlineClaimResult result;
        const char* code;
        const char* listing;
    };
    // Three outcomes are told apart: an owner file refuses the claim even when it holds just "{}",
    // a missing state file means there is no session, and wrong modes, links or contents make the
    // session unavailable. The second link to the descriptor is made outside the session folder,
    // so the listing does not show it.
    const std::vector<Case> cases = {
        {"an owner from an editor that has exited", [](const SessionFolder& s) { s.Write(kOwner, "{}"); },
         swide::InlineClaimResult::Refused, swide::kOwnerBusyCode,
         "exchange.svg shapewright-inline-owner.json shapewright-inline-state.json shapewright-inline.json"},
        {"no lifecycle file", [](const SessionFolder& s) { ::unlink(s.File(kState).c_str()); },
         swide::InlineClaimResult::NoSession, "", "exchange.svg shapewright-inline.json"},
        {"a lifecycle file that is not empty", [](const SessionFolder& s) { s.Write(kState, "{}"); },
         swide::InlineClaimResult::Unavailable, swide::kOwnerUnavailableCode, kAllFiles},
        {"a session folder of mode 0750", [](const SessionFolder& s) { ::chmod(s.Folder().c_str(), 0750); },
         swide::InlineClaimResult::Unavailable, swide::kOwnerUnavailableCode, kAllFiles},
        {"an inline-sessions folder of mode 0755",
         [](const SessionFolder& s) { ::chmod((s.Base() + "/inline-sessions").c_str(), 0755); },
         swide::InlineClaimResult::Unavailable, swide::kOwnerUnavailableCode, kAllFiles},
        {"an exchange file of mode 0644", [](const SessionFolder& s) { ::chmod(s.Exchange().c_str(), 0644); },
         swide::InlineClaimResult::Unavailable, swide::kOwnerUnavailableCode, kAllFiles},
        {"a descriptor with a second link",
         [](const SessionFolder& s) { ::link(s.File(kDescriptor).c_str(), (s.Base() + "/d.json").c_str()); },
         swide::InlineClaimResult::Unavailable, swide::kOwnerUnavailableCode, kAllFiles},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so one row's damage cannot reach the next.
        SessionFolder session;
        const std::string exchangeBefore = session.Read("exchange.svg");
        const std::string stateBefore = session.Exists(kState) ? session.Read(kState) : "-";
        c.prepare(session);
        // Read after `prepare`, because some rows rewrite or delete the state file themselves. "-"
        // marks a missing file, which keeps it distinct from an empty one.
        const std::string stateFixed = session.Exists(kState) ? session.Read(kState) : "-";
        Attempt attempt = Claim(session);
        EXPECT_EQ(attempt.result, c.result) << c.name;
        EXPECT_EQ(attempt.diagnostic.code, c.code) << c.name;
        EXPECT_FALSE(attempt.claim) << c.name;
        ::chmod(session.Folder().c_str(), 0700);
        EXPECT_EQ(session.Listing(), c.listing) << c.name;
        EXPECT_EQ(session.Read("exchange.svg"), exchangeBefore) << c.name;
        // For the row without a state file both sides are "-", so a claim that created the file
        // would fail here.
        EXPECT_EQ(session.Exists(kState) ? session.Read(kState) : "-", stateFixed) << c.name;
        (void)stateBefore;
    }
}

// The moment of the change decides what remains: changes made before the claim leave no owner
// record, while one made after the record is written leaves it in place.
TEST(InlineClaim, ChangesDuringTheClaimAreReportedNotOverwritten)
{
    // The exchange file changed after the editor read it: nothing written.
    {
        SessionFolder session;
        sw::DiskBaseline opened;
        ASSERT_TRUE(sw::ReadSourceFileSnapshot(session.Exchange(), opened));
        // The baseline holds the old contents, and the hook rewrites the file before the claim
        // compares them.
        Attempt attempt = Claim(session, &opened, {}, [&] { session.Write("exchange.svg", "<svg/>"); });
        EXPECT_EQ(attempt.result, swide::InlineClaimResult::Changed);
        EXPECT_EQ(attempt.diagnostic.code, swide::kOwnerChangedCode);
        EXPECT_EQ(attempt.diagnostic.message,
                  "The inline SVG session changed while opening. Nothing was loaded. Reopen the inline SVG from VS "
                  "Code to start a fresh session.");
        EXPECT_EQ(session.Listing(), kAllFiles);
        EXPECT_EQ(session.Read(kState), "");
    }
    // The same baseline unchanged claims.
    {
        SessionFolder session;
        sw::DiskBaseline opened;
        ASSERT_TRUE(sw::ReadSourceFileSnapshot(session.Exchange(), opened));
        // Shows that passing a baseline is not in itself what made the claim above fail.
        EXPECT_EQ(Claim(session, &opened).result, swide::InlineClaimResult::Claimed);
    }
    // The descriptor names another host by the time the claim begins: the
    // session cannot be tracked, the icon can still be edited.
    {
        SessionFolder session;
        Attempt attempt = Claim(session, nullptr, {},
                                [&] { session.Write(kDescriptor, SessionFolder::Descriptor(kSessionId, "Other")); });
        EXPECT_EQ(attempt.result, swide::InlineClaimResult::Unavailable);
        EXPECT_EQ(session.Listing(), kAllFiles);
    }
    // Rewritten between the owner record and the second snapshot: the
    // record stays, so no editor can claim the session again.
    {
        SessionFolder session;
        // The same edit as in the block above, but passed as `afterWrite`: the result turns from
        // Unavailable to Changed.
        Attempt attempt = Claim(session, nullptr,
                                [&] { session.Write(kDescriptor, SessionFolder::Descriptor(kSessionId, "Other")); });
        EXPECT_EQ(attempt.result, swide::InlineClaimResult::Changed);
        EXPECT_FALSE(attempt.claim);
        EXPECT_EQ(session.Listing(), kClaimedFiles);
        EXPECT_EQ(Claim(session).result, swide::InlineClaimResult::Refused);
    }
}

// Puts one obstacle in place at a time and takes it away again; the publish that succeeds at the
// end shows that the failures did not use up the claim.
TEST(InlineClaim, PublishingGivesUpWhenTheRendezvousIsNotOurs)
{
    SessionFolder session;
    Attempt attempt = Claim(session);
    ASSERT_TRUE(attempt.claim);
    swide::Diagnostic diagnostic;
    // Another owner's record in the lifecycle file.
    const std::string foreign =
        std::string("{\"ownerId\":\"0f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f\",\"pid\":1,\"protocol\":"
                    "\"shapewright-inline-lifecycle\",\"reason\":\"attached\",\"schemaVersion\":1,\"sessionId\":\"") +
        kSessionId + "\",\"state\":\"open\"}\n";
    // The record is well formed and names this very session, so its owner is what makes it
    // foreign.
    session.Write(kState, foreign);
    EXPECT_FALSE(attempt.claim->PublishLifecycle(false, "attached", diagnostic));
    EXPECT_EQ(diagnostic.code, swide::kOwnerPublishCode);
    EXPECT_EQ(session.Read(kState), foreign);
    // The owner record replaced by another editor's.
    session.Write(kState, "");
    // Kept so that the exact bytes can be put back afterwards.
    const std::string owner = session.Read(kOwner);
    std::string other = owner;
    // The text searched for is 11 characters long, so the offset lands on the first digit of the
    // id. A '0' becomes '1' and any other digit becomes '0', which guarantees a different id of
    // the same length.
    other.replace(other.find("\"ownerId\":\"") + 11, 1, other[other.find("\"ownerId\":\"") + 11] == '0' ? "1" : "0");
    session.Write(kOwner, other);
    EXPECT_FALSE(attempt.claim->PublishLifecycle(false, "attached", diagnostic));
    EXPECT_EQ(session.Read(kState), "");
    // With the true record back, the next failure can come only from the reason's length.
    session.Write(kOwner, owner);
    // An oversized reason is not written.
    EXPECT_FALSE(attempt.claim->PublishLifecycle(true, std::string(4096, 'r'), diagnostic));
    EXPECT_EQ(session.Read(kState), "");
    // Since "closed" is final, this open would be refused if the failed close above had counted.
    EXPECT_TRUE(attempt.claim->PublishLifecycle(false, "attached", diagnostic));
    EXPECT_EQ(session.Listing(), kClaimedFiles);
}

TEST(InlineClaim, TemporaryNamesAreBase32HexOf128Bits)
{
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuv";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string name = swide::MakeInlineStateTempName();
        // 128 bits at 5 bits a character need 26 characters, and "t-" brings the name to 28.
        ASSERT_EQ(name.size(), 28u) << name;
        EXPECT_EQ(name.substr(0, 2), "t-");
        for (char c : name.substr(2))
            EXPECT_NE(alphabet.find(c), std::string::npos) << name;
        // The first 25 characters carry 125 bits, leaving 3 for the last. Those fill its upper
        // bits, so its value is a multiple of 4: 0, 4, 8, 12 and so on to 28, written 0, 4, 8, c,
        // g, k, o, s.
        EXPECT_NE(std::string("048cgkos").find(name.back()), std::string::npos) << name;
        seen.insert(name);
        const std::string uuid = swide::NewUuidV4Text();
        EXPECT_TRUE(swide::IsUuidV4Text(uuid)) << uuid;
    }
    // The set drops duplicates, so a repeated name would make it smaller than the number of
    // rounds.
    EXPECT_EQ(seen.size(), 200u);
}

// Which thread gets ahead varies from run to run, so the race is repeated, each time on a new
// session.
TEST(InlineClaim, OfTwoClaimingAtOnceExactlyOneWins)
{
    for (int round = 0; round < 20; ++round) {
        SessionFolder session;
        std::atomic<int> ready{0};
        Attempt attempts[2];
        auto run = [&](int which) {
            ++ready;
            // Each thread counts itself in and spins until the other has too, so that both claims
            // start as close together as possible.
            while (ready.load() < 2) {
            }
            // Each thread writes its own slot, and the slots are read only after both joins, so no
            // lock is needed.
            attempts[which] = Claim(session);
        };
        std::thread first(run, 0);
        std::thread second(run, 1);
        first.join();
        second.join();
        int claimed = 0;
        for (const Attempt& attempt : attempts) {
            // The loser has to be told that the session is owned; ending as Changed or Unavailable
            // would fail the code check.
            if (attempt.result == swide::InlineClaimResult::Claimed)
                ++claimed;
            else
                EXPECT_EQ(attempt.diagnostic.code, swide::kOwnerBusyCode) << "round " << round;
        }
        // Rules out two winners as well as two threads that block each other.
        EXPECT_EQ(claimed, 1) << "round " << round;
    }
}

}  // namespace
