// "Add Text": the face list it offers, the face it preselects, the text it
// starts with, and how the tool cleans the accepted text.
#include <gtest/gtest.h>

#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/TextToolDialog.h"

namespace {

// Order and duplicates are kept as given, since the tests below rely on unsorted and repeated
// names.
wxArrayString Faces(std::initializer_list<const char*> names)
{
    wxArrayString out;
    for (const char* name : names)
        out.push_back(wxString::FromUTF8(name));
    return out;
}

TEST(TextToolDialog, FacesAreSortedAndListedOnce)
{
    const wxArrayString faces = sw::SortedUniqueFaceNames(Faces({"Serif", "Arial", "Serif", "Mono", "Arial"}));
    EXPECT_EQ(faces, Faces({"Arial", "Mono", "Serif"}));
}

TEST(TextToolDialog, PreselectionFallsBackFromTheRememberedFace)
{
    struct Case {
        const char* name;
        wxArrayString faces;
        const char* remembered;
        int expected;
    };
    // The expected numbers are list positions. A missing remembered face gives way to Segoe UI, at
    // 2 in the second row, and then to the first entry, 0. An empty list gives -1, no selection.
    const Case cases[] = {
        {"remembered and listed", Faces({"Arial", "Mono", "Segoe UI"}), "Mono", 1},
        {"remembered face gone", Faces({"Arial", "Mono", "Segoe UI"}), "Gone", 2},
        {"first use", Faces({"Arial", "Segoe UI"}), "", 1},
        {"no Segoe UI either", Faces({"Arial", "Mono"}), "Gone", 0},
        {"no faces at all", Faces({}), "Mono", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sw::InitialFaceSelection(c.faces, wxString::FromUTF8(c.remembered)), c.expected);
    }
}

TEST(TextToolDialog, AcceptedTextIsCleaned)
{
    // The line break's two characters become one space, not two, and the spaces at both ends go.
    EXPECT_EQ(sw::CleanTextToolEntry(wxS("  ab\r\ncd  ")), wxS("ab cd"));
    // Text made up of breaks and spaces alone comes out empty, not as a single space.
    EXPECT_EQ(sw::CleanTextToolEntry(wxS(" \r\n \n ")), wxString());
    EXPECT_EQ(sw::CleanTextToolEntry(wxS("a\nb")), wxS("a b"));
}

TEST(TextToolDialog, OpensWithTheRememberedEntries)
{
    // These entries are shared by all dialogs of the process, so the test resets them before it
    // ends.
    sw::RememberedTextToolEntries() = {wxS("Mono"), wxS("hello")};
    const wxArrayString faces = Faces({"Mono", "Arial", "Mono"});
    sw::TextToolDialog dialog(nullptr, &faces);
    EXPECT_EQ(dialog.GetTitle(), wxS("Add Text"));
    // Three names with one repeated leave two entries.
    EXPECT_EQ(dialog.GetFontChoice()->GetCount(), 2u);
    EXPECT_EQ(dialog.GetFontFace(), wxS("Mono"));
    EXPECT_EQ(dialog.GetText(), wxS("hello"));

    const wxArrayString none;
    sw::TextToolDialog empty(nullptr, &none);
    // With nothing to select, the face is empty even though Mono is still remembered.
    EXPECT_EQ(empty.GetFontFace(), wxString());
    sw::RememberedTextToolEntries() = sw::TextToolMemory();
}

}  // namespace
