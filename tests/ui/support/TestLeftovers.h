// Whatever a test of a window program leaves behind ends with it, and fails
// it: a window left open, or a dialog that something it started (a timer, a
// call queued for later, a window on its way out) brings up once it is over.
// Otherwise the leftover reaches whichever test runs next in the same
// program, and which test that is depends on how the tests are dealt over
// the shards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "ui/support/RealInput.h"

namespace wx_gui_test {

class EndWhatTheTestLeft : public ::testing::EmptyTestEventListener {
public:
    // What the program knows of its own: `before` runs as the ending starts
    // (to take the messages of a service meanwhile, say), `after` once every
    // window is gone; each may add what it found to `left`.
    using Step = std::function<void(std::vector<std::string>& left)>;
    EndWhatTheTestLeft(Step before, Step after) : m_before(std::move(before)), m_after(std::move(after)) {}

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!wxTheApp)
            return;
        const std::vector<std::string> left = End(m_before, m_after);
        std::string said;
        for (const std::string& one : left)
            said += "\n  " + one;
        if (!left.empty())
            ADD_FAILURE() << "the test left behind:" << said;
    }

    // Runs what was queued and ends every window; what was left open and
    // every dialog brought up meanwhile (not shown) are returned.
    static std::vector<std::string> End(const Step& before = {}, const Step& after = {})
    {
        std::vector<std::string> left;
        if (before)
            before(left);
        {
            const Dialogs dialogs(&left);
            Settle();
            const std::vector<wxWindow*> open(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
            for (wxWindow* window : open) {
                if (wxTheApp->IsScheduledForDestruction(window))
                    continue;
                left.push_back("a window left open: " + window->GetLabel().utf8_string());
                window->Destroy();
            }
            Settle();
        }
        for (wxWindow* window : wxTopLevelWindows)
            left.push_back("a window that would not go: " + window->GetLabel().utf8_string());
        if (after)
            after(left);
        return left;
    }

private:
    // Takes every modal dialog instead of showing it.
    class Dialogs : public wxModalDialogHook {
    public:
        explicit Dialogs(std::vector<std::string>* seen) : m_seen(seen) { Register(); }
        int Enter(wxDialog* dialog) override
        {
            std::string text = "a dialog (" + dialog->GetTitle().utf8_string() + ")";
            if (const auto* box = dynamic_cast<const wxMessageDialogBase*>(dialog))
                text += ": " + box->GetMessage().utf8_string();
            m_seen->push_back(text);
            return wxID_CANCEL;
        }

    private:
        std::vector<std::string>* m_seen;
    };
    // Runs what was queued; destroyed windows go at idle time.
    static void Settle()
    {
        real_input::Drain();
        for (int round = 0; !wxTopLevelWindows.empty() && round < 100; ++round) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
    }

    Step m_before;
    Step m_after;
};

// Every test of this program ends what it left (see above).
inline bool EndWhatEachTestLeaves(EndWhatTheTestLeft::Step before = {}, EndWhatTheTestLeft::Step after = {})
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWhatTheTestLeft(std::move(before), std::move(after)));
    return true;
}

}  // namespace wx_gui_test
