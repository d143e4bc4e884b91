// SVG Properties as the Icon menu submits it: whichever fields a request
// changes, the history holds one step that the saved text shows, and undo
// and redo give back the texts before and after, every field together.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HistoryTestSupport.h"
#include "commands/history/CommandHistory.h"

using historytest::HostedDocument;

namespace history_icon_properties_test {

const char kIcon[] = R"~(<svg xmlns="http://www.w3.org/2000/svg" id="icon" preserveAspectRatio="xMinYMin slice" )~"
                     R"~(viewBox="0 0 32 32"><title>Old</title><rect id="r" width="8" height="8"/></svg>)~";

std::string Saved(const HostedDocument& doc) { return doc.document.GetSvgTextForSaveUtf8(); }

// The request's order: width, height, id, title, description,
// preserveAspectRatio; the fields left as loaded are those of the icon.
struct Case {
    const char* what;
    const char* request[6];
    const char* savedHas;
};

const Case kCases[] = {
    {"only the id", {"", "", "badge", "Old", "", "xMinYMin slice"}, "id=\"badge\""},
    {"only preserveAspectRatio", {"", "", "icon", "Old", "", "xMaxYMax meet"}, "preserveAspectRatio=\"xMaxYMax meet\""},
    {"preserveAspectRatio cleared", {"", "", "icon", "Old", "", ""}, "id=\"icon\""},
    {"only the title", {"", "", "icon", "New", "", "xMinYMin slice"}, "<title>New</title>"},
    {"only the size", {"48", "40", "icon", "Old", "", "xMinYMin slice"}, "width=\"48\""},
    {"every field",
     {"48", "40", " badge ", "New", "About it", "none"},
     "preserveAspectRatio=\"none\""},
};

wxString Request(const Case& c, int i) { return wxString::FromUTF8(c.request[i]); }

TEST(HistoryIconProperties, EveryChangedFieldIsOneStepThatUndoesAndRedoesWhole)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        HostedDocument doc(kIcon, true);
        sw::CommandHistory history;
        const std::string loaded = Saved(doc);
        const wxString request[6] = {Request(c, 0), Request(c, 1), Request(c, 2),
                                     Request(c, 3), Request(c, 4), Request(c, 5)};
        std::unique_ptr<sw::Command> command;
        wxString error;
        ASSERT_TRUE(doc.document.PrepareIconPropertiesCommand(request, command, &error, {}));
        ASSERT_NE(command, nullptr);
        history.Submit(std::move(command));
        // A step, so the document counts as changed and Save writes it.
        ASSERT_EQ(history.UndoCount(), 1u);
        const std::string changed = Saved(doc);
        EXPECT_NE(changed, loaded);
        EXPECT_NE(changed.find(c.savedHas), std::string::npos) << changed;

        history.Undo();
        EXPECT_EQ(Saved(doc), loaded);
        EXPECT_EQ(doc.document.GetRootId(), "icon");
        EXPECT_EQ(doc.document.GetPreserveAspectRatio(), "xMinYMin slice");
        EXPECT_EQ(doc.document.GetTitle(), "Old");
        EXPECT_EQ(doc.document.GetDescription(), "");
        EXPECT_EQ(doc.document.GetWidthText(), "");
        EXPECT_EQ(doc.document.GetHeightText(), "");
        // The id map follows the root's id back.
        EXPECT_NE(doc.document.GetElementModel()->getElementById("icon").element(), nullptr);

        history.Redo();
        EXPECT_EQ(Saved(doc), changed);
        history.Undo();
        EXPECT_EQ(Saved(doc), loaded);
    }
}

}  // namespace history_icon_properties_test
