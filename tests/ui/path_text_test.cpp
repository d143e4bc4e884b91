// A path field gives back the path it was given while the user leaves the
// text alone, and what the user typed otherwise.
#include "bitmaps_wx_app.h"

#include <wx/frame.h>

#include "ui/qvPathTextCtrl.h"

namespace {

TEST(PathTextTest, TheOwnerGetsTheStoredPathOrWhatWasTyped)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("paths"));
    auto* field = new qvPathTextCtrl(frame, wxS("/home/u/Out Folder"));
    int changes = 0;
    field->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    EXPECT_EQ(field->GetValue(), wxS("/home/u/Out Folder"));
    EXPECT_EQ(field->GetPath(), wxS("/home/u/Out Folder"));
    field->ChangeValue(wxS("/tmp/a"));
    EXPECT_EQ(changes, 0);
    field->SetValue(wxS("/tmp/b"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field->GetPath(), wxS("/tmp/b"));
    field->wxTextCtrl::ChangeValue(wxS("/tmp/b2"));
    EXPECT_EQ(field->GetPath(), wxS("/tmp/b2")) << "typed text wins";
    frame->Destroy();
    wxYield();

    sw::DisplayedPath pair;
    EXPECT_EQ(pair.Resolve(wxString()), wxString()) << "empty field, nothing stored";
    pair.Assign(wxS("/x"));
    EXPECT_EQ(pair.Resolve(wxS("/x")), wxS("/x"));
    EXPECT_EQ(pair.Resolve(wxS("/x ")), wxS("/x "));

    // A prefixed path shows without its prefix and comes back whole while the
    // shown text is left alone.
    pair.Assign(wxS(R"(\\?\C:\Icons)"));
    EXPECT_EQ(pair.GetDisplayText(), wxS(R"(C:\Icons)"));
    EXPECT_EQ(pair.Resolve(wxS(R"(C:\Icons)")), wxS(R"(\\?\C:\Icons)"));
    EXPECT_EQ(pair.Resolve(wxS(R"(c:\Icons)")), wxS(R"(c:\Icons)")) << "a case change is a change";
}

}  // namespace
