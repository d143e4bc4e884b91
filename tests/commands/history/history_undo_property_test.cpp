// Random sequences of every kind of edit through the history, undone and
// redone whole: undo must give back the saved text byte for byte, redo the
// text the edits made, every text on the way must pass the output check, and
// the element index kept step by step must list what the tree holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "HistoryTestSupport.h"
#include "support/RandomEdits.h"
#include "commands/history/CommandHistory.h"

namespace {

// Small icons with what the commands trip on: gradients inside and outside
// defs (one referring to another), clip paths, masks, use, text, long ids,
// a path whose curves nearly vanish, groups with paint to push down.
const char* const kFixtures[] = {
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)~"
    R"~(<linearGradient id="g"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient>)~"
    R"~(<path id="a" fill="url(#g)" d="M2 2h10v10H2z"/><path id="b" d="M12 12h10v10H12z"/>)~"
    R"~(<circle id="a-rather-long-identifier-name" cx="6" cy="18" r="3" fill="#0a0"/></svg>)~",

    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><defs>)~"
    R"~(<linearGradient id="base"><stop offset="0" stop-color="#123456"/><stop offset="1" stop-color="#abcdef"/></linearGradient>)~"
    R"~(<linearGradient id="derived" href="#base" x2="0" y2="1"/>)~"
    R"~(<clipPath id="clip"><rect x="0" y="0" width="16" height="16"/></clipPath>)~"
    R"~(<mask id="mask"><rect width="32" height="32" fill="#fff"/></mask></defs>)~"
    R"~(<g id="group-with-paint" fill="#c33" stroke="#000"><rect x="2" y="2" width="8" height="6"/>)~"
    R"~(<ellipse cx="20" cy="8" rx="5" ry="3"/></g>)~"
    R"~(<path id="near-zero" d="M10 10c.001 0 .002 0 .003 0L20 20" stroke="#333"/>)~"
    R"~(<rect id="clipped" clip-path="url(#clip)" x="4" y="14" width="20" height="10" fill="url(#derived)"/>)~"
    R"~(<circle mask="url(#mask)" cx="24" cy="24" r="6" fill="#393"/></svg>)~",

    R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 48 48">)~"
    R"~(<defs><path id="shared-shape-definition" d="M0 0h6v6z"/></defs>)~"
    R"~(<use href="#shared-shape-definition" x="4" y="4"/><use xlink:href="#shared-shape-definition" x="20" y="4"/>)~"
    R"~(<text x="4" y="40" font-size="8">Label</text>)~"
    R"~(<polygon points="30,30 44,32 40,44" fill="#f80"/><polyline points="2,46 10,30 18,46" stroke="#000" fill="none"/>)~"
    R"~(<line x1="1" y1="1" x2="47" y2="1" stroke="#00f"/>)~"
    R"~(<radialGradient id="r"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></radialGradient>)~"
    R"~(<rect x="26" y="10" width="16" height="12" rx="2" fill="url(#r)"/></svg>)~",

    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2">)~"
    R"~(<g><path d="M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0"/><path d="M12 7v5l3 3"/></g>)~"
    R"~(<g transform="translate(1 1)"><rect x="2" y="2" width="4" height="4"/><circle cx="18" cy="6" r="2"/></g></svg>)~",
};

constexpr int kSequencesPerFixture = 25;

TEST(HistoryUndoProperty, RandomSequencesUndoAndRedoExactly)
{
    std::mt19937 random(20261217u);
    int sequences = 0, submitted = 0;
    for (const char* fixture : kFixtures) {
        for (int run = 0; run < kSequencesPerFixture; ++run) {
            historytest::HostedDocument doc(fixture, true);
            sw::CommandHistory history;
            const int length = std::uniform_int_distribution<int>(5, 30)(random);
            const randomedits::SequenceResult result =
                randomedits::RunSequence(doc.document, history, random, length, randomedits::kPasteText);
            ++sequences;
            submitted += result.submitted;
            EXPECT_TRUE(result.undoExact && result.redoExact && result.outputsValid && result.indexExact)
                << "fixture " << (&fixture - kFixtures) << ", run " << run << ": " << result.problem;
        }
    }
    // The sequences are made of edits that really ran, not of refusals.
    EXPECT_GT(submitted, sequences * 5);
}

}  // namespace
