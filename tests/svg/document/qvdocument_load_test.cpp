/*
 * Opens SVG texts held in memory with qvSvgDocument and compares the element model, the file
 * identity, the colour index and the written text with what the source stated. A load that
 * succeeds replaces the model and raises the document generation, while one that is refused must
 * leave the earlier document as it was, which is why several tests load repeatedly into one
 * object. The model deliberately differs from the text: root sizes are held beside it, circles
 * become ellipses and a display colour is added, so the tests look at both sides. Edits made
 * directly on model elements reach the index and the normalised path data through the update calls
 * that follow them. The remaining tests cover new documents, the repair marker, the outcome of the
 * open steps, the modified state and pixel sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/log.h>

#include "common/settings/Settings.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"

using namespace sw;
using namespace swsvg;

namespace {

// Collects what the document writes to the toolkit's log.
class CapturingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    // The toolkit may put a time stamp or a level prefix before the text that arrives here, so the
    // messages are searched for a part and not compared whole. The level is ignored: a message
    // counts whatever its severity.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }
};

// Catches log output for as long as the object lives. The toolkit holds a bare pointer to log_, so
// the object has to stay in place while it is installed, and captures have to end in the reverse
// order of their start.
class LogCapture {
public:
    LogCapture()
    {
        // The call returns the target it displaces, without deleting it; that pointer is what the
        // destructor puts back.
        previous_ = wxLog::SetActiveTarget(&log_);
        wxLog::SetLogLevel(wxLOG_Max);
        // With logging switched off or the level set lower, messages would be dropped before they
        // reach the target, and a search would fail though the document had reported.
        wxLog::EnableLogging(true);
    }
    // The destructor body runs before the members are destroyed, so the toolkit has let go of log_
    // by the time it goes away.
    ~LogCapture() { wxLog::SetActiveTarget(previous_); }
    bool Contains(const wxString& text) const
    {
        for (const wxString& m : log_.messages)
            if (m.Contains(text))
                return true;
        return false;
    }

private:
    CapturingLog log_;
    wxLog* previous_ = nullptr;
};

// The size of 64 differs from the viewBox of 24, so a width taken from the wrong one of the two
// shows in the checks.
const char kSquare[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">"
                       "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#FF0000\"/></svg>";

TEST(QvDocumentLoad, KeepsExplicitSizeTextsAndWritesThemBack)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxS("/tmp/a/square.svg"), true));
    EXPECT_EQ(doc.GetWidthText(), "64");
    EXPECT_EQ(doc.GetHeightText(), "64");
    const wxlunasvg::SVGRootElement* root = doc.GetElementModel()->rootElement();
    // The size lives in the document's width and height texts while the model's root has neither
    // attribute. The written text must have them again, so the save side puts them back.
    EXPECT_FALSE(root->hasAttribute(wxlunasvg::PropertyID::Width));
    EXPECT_FALSE(root->hasAttribute(wxlunasvg::PropertyID::Height));
    const wxString text = doc.GetSvgText();
    EXPECT_TRUE(text.Contains(wxS("width=\"64\""))) << text;
    EXPECT_TRUE(text.Contains(wxS("height=\"64\""))) << text;
    EXPECT_TRUE(text.Contains(wxS("viewBox=\"0 0 24 24\""))) << text;
    EXPECT_EQ(doc.GetFileName(), "square.svg");
    EXPECT_FALSE(doc.IsModified());
    // The first successful load brings the generation to 1; the tests below count further loads
    // from there.
    EXPECT_EQ(doc.GetDocumentGeneration(), 1u);
}

TEST(QvDocumentLoad, RejectedLoadLeavesDocumentAndLogs)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxS("/tmp/a/square.svg"), true));
    // The change makes the document modified beforehand. Without it, a refused load that wrongly
    // reset the flag would go unnoticed.
    doc.NoteChange();
    const wxString before = doc.GetSvgText();
    // The address is compared after each refusal: an equal one shows that the model was left in
    // place and not rebuilt with the same content.
    const wxlunasvg::Document* model = doc.GetElementModel();

    // A float ends near 3.4e38. The first text exceeds that as written with 1e39, and the next two
    // hold no finite number. The others exceed it once combined: 3e38 scaled by 10 gives 3e39,
    // 3e38 moved by 3e38 gives 6e38, and 1e10 under a scale of 1e38 gives 1e48.
    const char* bad[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"1e39\" height=\"2\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0 L NaN 4\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle r=\"inf\"/></svg>",
        // Finite as written, out of range once the load's conversions apply
        // the transform to the shape's path or push the group's down.
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle r=\"3e38\" "
        "transform=\"scale(10)\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><polygon points=\"0,0 3e38,0 0,3e38\" "
        "transform=\"translate(3e38 3e38)\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><g fill=\"red\" "
        "transform=\"matrix(1e38 0 0 1e38 0 0)\"><rect width=\"1e10\" height=\"5\"/></g></svg>",
    };
    for (const char* text : bad) {
        // A new capture for each text, so that the message of an earlier refusal cannot satisfy
        // the check for a later one.
        LogCapture capture;
        EXPECT_FALSE(doc.LoadFromData(wxString::FromUTF8(text), wxS("/tmp/b/other.svg"), true)) << text;
        EXPECT_TRUE(capture.Contains(wxS("SVG load rejected: "))) << text;
        EXPECT_EQ(doc.GetElementModel(), model);
        EXPECT_EQ(doc.GetSvgText(), before);
        EXPECT_EQ(doc.GetFilePath(), "/tmp/a/square.svg");
        EXPECT_TRUE(doc.IsModified());
        // A refused load does not count as a generation: the value is still that of the first
        // load.
        EXPECT_EQ(doc.GetDocumentGeneration(), 1u);
    }
    // Text that is no SVG at all is refused too.
    EXPECT_FALSE(doc.LoadFromData(wxS("<html/>"), wxString(), true));
    EXPECT_EQ(doc.GetElementModel(), model);
}

TEST(QvDocumentLoad, PathRulesForFileIdentity)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxS("/tmp/a/square.svg"), true));
    // Folder, baseline and mark are set by hand after the load, as values that a later load either
    // keeps or drops visibly.
    doc.SetFolder(wxS("/tmp/a"));
    DiskBaseline baseline;
    baseline.trusted = true;
    baseline.bytes = "x";
    doc.SetDiskBaseline(baseline);
    doc.MarkModified();

    // The same path keeps folder and baseline.
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxS("/tmp/a/square.svg"), true));
    EXPECT_EQ(doc.GetFolder(), "/tmp/a");
    EXPECT_TRUE(doc.GetDiskBaseline().trusted);
    // The explicit mark belongs to the content and not to the file identity: a load from the same
    // path clears it while folder and baseline stay.
    EXPECT_FALSE(doc.IsMarkedModified());

    // An empty path keeps the whole identity.
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxString(), true));
    EXPECT_EQ(doc.GetFilePath(), "/tmp/a/square.svg");
    EXPECT_TRUE(doc.GetDiskBaseline().trusted);

    // Another path resets them.
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSquare), wxS("/tmp/b/other.svg"), true));
    // The folder becomes empty and is not derived from the new path, so a caller that needs one
    // has to set it after loading another file.
    EXPECT_EQ(doc.GetFolder(), "");
    EXPECT_FALSE(doc.GetDiskBaseline().trusted);
    EXPECT_EQ(doc.GetFileName(), "other.svg");
    // Four loads succeeded in this test, and each raised the generation by one, whether the path
    // was the same, empty or new.
    EXPECT_EQ(doc.GetDocumentGeneration(), 4u);
}

TEST(QvDocumentLoad, RootColourAndDisplayColour)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\" "
                                     "color=\"#123456\"><rect width=\"4\" height=\"4\" fill=\"currentColor\"/></svg>"),
                                 wxString(), true));
    EXPECT_EQ(doc.GetElementModel()->rootElement()->getAttribute(wxlunasvg::PropertyID::Color), "#123456");
    EXPECT_TRUE(doc.GetSvgText().Contains(wxS("color=\"#123456\"")));

    ASSERT_TRUE(
        doc.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"/>"), wxString(), true));
    // A root that states no colour gets #000 in the model, which gives currentColor something to
    // resolve to. The value is the document's own addition, so the written text must leave it out.
    EXPECT_EQ(doc.GetElementModel()->rootElement()->getAttribute(wxlunasvg::PropertyID::Color), "#000");
    // The display colour is not part of the icon.
    EXPECT_FALSE(doc.GetSvgText().Contains(wxS("color=")));
}

TEST(QvDocumentLoad, IndexColoursAndEllipseRadii)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><defs><rect "
                                     "width=\"1\" height=\"1\"/></defs></svg>"),
                                 wxString(), true));
    // The one listed element is the root. The rect inside defs is not drawn where it stands, so it
    // is neither listed nor counted as a shape.
    EXPECT_EQ(doc.GetElements().size(), 1u);
    EXPECT_FALSE(doc.HasShapes());
    // The black comes from the root, which states no fill and so contributes the initial one.
    ASSERT_EQ(doc.GetUsedColors().size(), 1u);
    EXPECT_EQ(doc.GetUsedColors()[0], sw::Colour(0, 0, 0, 255));

    ASSERT_TRUE(doc.LoadFromData(
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\"><g fill=\"red\">"
            "<ellipse cx=\"10\" cy=\"10\" ry=\"3\" rx=\"0\" stroke=\"#00ff00\"/><text>t</text></g></svg>"),
        wxString(), true));
    EXPECT_TRUE(doc.HasShapes());
    // Root, group and ellipse, in document order. The ellipse stands last at index 2, so the text
    // element after it is not in the list.
    ASSERT_EQ(doc.GetElements().size(), 3u);
    const wxlunasvg::SVGElement* ellipse = doc.GetElements()[2];
    // A zero rx beside an ry of 3 must not lead the load to even out the two radii; ry keeps the
    // value the source gave.
    EXPECT_EQ(ellipse->getAttribute(wxlunasvg::PropertyID::Ry), "3");
}

// The used colours are the fills and strokes of the listed elements, each
// once, in the order first met, whatever their number; an index updated
// after a step that wrote every fill lists what a fresh load lists.
TEST(QvDocumentLoad, UsedColoursAreListedOnceInTheOrderFirstMet)
{
    // The buffer fits exactly: the hash sign, six digits and the closing null make 8 bytes. That
    // holds for values up to 0xFFFFFF, and the ones built below stay far under it.
    auto hex = [](int value) {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", value);
        return std::string(text);
    };
    // Fills count up from 0x100000 in steps of 0x10 and strokes from 0x200000 in steps of 1, so
    // with the counts used here no fill equals a stroke. With 2 fills and no shift, shape 3 gets 3
    // % 2 * 0x10, that is #100010. The shift moves each shape on to the next fill and leaves the
    // strokes alone.
    auto icon = [&](int shapes, int fills, int strokes, int shift) {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">";
        for (int i = 0; i < shapes; ++i)
            text += "<rect id=\"r" + std::to_string(i) + "\" width=\"1\" height=\"1\" fill=\"" +
                    hex(0x100000 + (i + shift) % fills * 0x10) + "\" stroke=\"" + hex(0x200000 + i % strokes) + "\"/>";
        return text + "</svg>";
    };
    // What the index must list, read from the texts in document order; the
    // root states no fill and so lists the initial black first.
    auto expected = [&](int shapes, int fills, int strokes, int shift) {
        std::vector<std::string> listed{"#000000"};
        // A plain search through the list keeps the first occurrence in its place, a simple
        // measure to hold the document's index against.
        auto add = [&listed](const std::string& colour) {
            if (std::find(listed.begin(), listed.end(), colour) == listed.end())
                listed.push_back(colour);
        };
        for (int i = 0; i < shapes; ++i) {
            add(hex(0x100000 + (i + shift) % fills * 0x10));
            add(hex(0x200000 + i % strokes));
        }
        return listed;
    };
    // Brings the document's colours into the same upper-case form as the expected ones. Alpha is
    // left out, as the sources state only opaque colours.
    auto listed = [&hex](const qvSvgDocument& doc) {
        std::vector<std::string> texts;
        for (const sw::Colour& c : doc.GetUsedColors())
            texts.push_back(hex(c.Red() << 16 | c.Green() << 8 | c.Blue()));
        return texts;
    };
    // With the root's black the cases list 4, 17, 18, 36 and 221 different colours, so short and
    // long lists are both covered.
    const struct {
        int shapes, fills, strokes;
    } cases[] = {{6, 2, 1}, {40, 8, 8}, {40, 9, 8}, {60, 30, 5}, {300, 150, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fills) + " fills, " + std::to_string(c.strokes) + " strokes");
        qvSvgDocument doc;
        ASSERT_TRUE(doc.LoadFromUtf8(icon(c.shapes, c.fills, c.strokes, 0), wxString(), true));
        EXPECT_EQ(listed(doc), expected(c.shapes, c.fills, c.strokes, 0));

        // Every fill moves one colour on, as a colour step of the whole icon.
        const std::uint64_t before = wxlunasvg::modelChangeCount();
        std::vector<wxlunasvg::SVGElement*> edited;
        for (int i = 0; i < c.shapes; ++i) {
            wxlunasvg::SVGElement* rect = doc.GetElementModel()->rootElement()->findElementById("r" + std::to_string(i));
            ASSERT_NE(rect, nullptr);
            // The same formula as in the icon text with a shift of 1, which is why the expected
            // list below is asked for with that shift.
            rect->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill,
                               hex(0x100000 + (i + 1) % c.fills * 0x10));
            edited.push_back(rect);
        }
        // The index is told the range of changes and the elements edited. The last check then
        // holds the result against the list worked out from the texts, so an index that kept the
        // old first occurrences would fail on the order.
        doc.UpdateIndexAfterStep(before, wxlunasvg::modelChangeCount(), edited, {});
        EXPECT_EQ(listed(doc), expected(c.shapes, c.fills, c.strokes, 1));
    }
}

TEST(QvDocumentLoad, CirclesBecomeEllipsesAndAreWrittenBackAsCircles)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\"><circle id=\"c\" "
                                     "cx=\"10\" cy=\"10\" r=\"5\" fill=\"blue\"/></svg>"),
                                 wxString(), true));
    const wxlunasvg::Element found = doc.GetElementModel()->getElementById("c");
    ASSERT_FALSE(found.isNull());
    // The model holds an ellipse under the circle's id, with the radius in rx. Code that looks for
    // circles in a loaded model has to expect ellipses, while the written text has the circle
    // element again.
    EXPECT_EQ(found.element()->id(), wxlunasvg::ElementID::Ellipse);
    EXPECT_EQ(found.getAttribute("rx"), "5");
    const wxString text = doc.GetSvgText();
    EXPECT_TRUE(text.Contains(wxS("<circle"))) << text;
}

// The normalisation of an edit reads again only what the edit changed; what
// it writes must still be what a fresh load writes. The refresh writes
// nothing.
TEST(QvDocumentLoad, EditNormalizationRewritesWhatChanged)
{
    // The settings are shared by the whole process, so they are kept here and put back once the
    // check with another precision is done.
    const sw::Settings saved = sw::CurrentSettings();
    // Gives the path data a fresh load writes for one path on its own. It runs under the settings
    // current at the time of the call, so the same text can give another result after the
    // precision has changed.
    const auto loadedData = [](const char* d) {
        qvSvgDocument fresh;
        EXPECT_TRUE(fresh.LoadFromUtf8(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">"
                                                   "<path id=\"p\" d=\"") +
                                           d + "\"/></svg>",
                                       wxString(), true));
        return fresh.GetElementModel()->getElementById("p").getAttribute("d");
    };
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromUtf8("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><g id=\"g\">"
                                 "<path id=\"a\" d=\"M 0.125 0 L 4 4 L 4 0 Z\"/>"
                                 "<path id=\"b\" d=\"M0 0L1 1M2 2L3 3\" fill=\"#0000FF\"/></g></svg>",
                                 wxString(), true));
    // These pointers are used to the end of the test: the refreshes and normalisations below work
    // on the elements in place, and no further load replaces the model of doc.
    wxlunasvg::SVGElement* a = doc.GetElementModel()->getElementById("a").element();
    wxlunasvg::SVGElement* b = doc.GetElementModel()->getElementById("b").element();
    wxlunasvg::SVGElement* group = doc.GetElementModel()->getElementById("g").element();
    const std::string loadedA = a->getAttribute(wxlunasvg::PropertyID::D);
    EXPECT_EQ(loadedA, loadedData("M 0.125 0 L 4 4 L 4 0 Z"));
    EXPECT_EQ(b->getAttribute(wxlunasvg::PropertyID::D), "M0 0L1 1M2 2L3 3");
    // Normalising what a load normalised, or refreshing the index, changes
    // nothing.
    doc.NormalizeEdited({group, a, b});
    doc.UpdateAfterEdit();
    EXPECT_EQ(a->getAttribute(wxlunasvg::PropertyID::D), loadedA);
    EXPECT_EQ(b->getAttribute(wxlunasvg::PropertyID::D), "M0 0L1 1M2 2L3 3");

    // An edited path is read again; the one beside it keeps its text.
    a->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M 1 1 L 5 5 L 5 1");
    doc.UpdateAfterEdit();
    // The refresh left the edited text exactly as written; it is the normalisation after it that
    // brings the text into the form a load gives.
    EXPECT_EQ(a->getAttribute(wxlunasvg::PropertyID::D), "M 1 1 L 5 5 L 5 1");
    doc.NormalizeEdited({a});
    EXPECT_EQ(a->getAttribute(wxlunasvg::PropertyID::D), loadedData("M 1 1 L 5 5 L 5 1"));
    EXPECT_EQ(b->getAttribute(wxlunasvg::PropertyID::D), "M0 0L1 1M2 2L3 3");

    // Another precision writes every path anew, edited or not.
    sw::Settings coarse = saved;
    // The path starts at 0.125, which one decimal place cannot hold, so its text has to come out
    // differently from the one written under the saved settings.
    coarse.decimalPrecision = 1;
    sw::SetCurrentSettings(coarse);
    // The source text of the first load is set again, so a difference from loadedA can come from
    // the precision alone.
    a->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M 0.125 0 L 4 4 L 4 0 Z");
    doc.NormalizeEdited({a});
    const std::string coarseA = a->getAttribute(wxlunasvg::PropertyID::D);
    EXPECT_EQ(coarseA, loadedData("M 0.125 0 L 4 4 L 4 0 Z"));
    EXPECT_NE(coarseA, loadedA);
    sw::SetCurrentSettings(saved);

    // A paint put on the group after loading still goes down to the shapes.
    group->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#00FF00");
    doc.NormalizeEdited({group});
    // The fill moves off the group. Path a stated none and takes it over; path b has its own blue,
    // which must win over the group's as it did by inheritance.
    EXPECT_FALSE(group->hasAttribute(wxlunasvg::PropertyID::Fill));
    EXPECT_EQ(a->getAttribute(wxlunasvg::PropertyID::Fill), "#00FF00");
    EXPECT_EQ(b->getAttribute(wxlunasvg::PropertyID::Fill), "#0000FF");
}

// Dropping the root's size changes only its tag; a tag that reads an entity
// of the document type is checked with the rest of the text.
TEST(QvDocumentLoad, RootSizeRemovedBesideDocumentTypeEntities)
{
    qvSvgDocument doc;
    // The entity stands in the very tag that loses width and height, and it has a value only
    // through the declaration in the document type ahead of it.
    ASSERT_TRUE(doc.LoadFromUtf8("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns_x \"urn:x\">]>"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:x=\"&ns_x;\" width=\"48\" "
                                 "height=\"32\" viewBox=\"0 0 24 16\"><rect width=\"4\" height=\"4\"/></svg>",
                                 wxString(), true));
    EXPECT_EQ(doc.GetWidthText(), "48");
    EXPECT_EQ(doc.GetHeightText(), "32");
    EXPECT_FALSE(doc.GetElementModel()->rootElement()->hasAttribute(wxlunasvg::PropertyID::Width));
}

// A text handed over to the load is rewritten and freed in place of a copy:
// the document is the one a load of the same text as a view gives.
TEST(QvDocumentLoad, AHandedOverTextLoadsAsTheSameTextRead)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    // The texts vary what a rewrite of the root tag in place could disturb: no size at all,
    // characters of several bytes and an escaped ampersand behind the tag, height before width
    // without a viewBox, a tag behind a comment with a long description after it, and an entity
    // inside the tag. The last one is refused, since 1e999 is beyond any finite number the load
    // can hold.
    const std::string icons[] = {
        open + "viewBox=\"0 0 24 24\"><rect width=\"4\" height=\"4\"/></svg>",
        open + "width=\"48\" height=\"32\" viewBox=\"0 0 24 16\"><title>t\xc3\xa9</title>"
               "<desc>a &amp; b</desc><circle r=\"3\"/></svg>",
        open + "height=\"10\" width=\"10.5\" id=\"icon\"><g fill=\"red\"><path d=\"M0 0H4V4z\"/></g></svg>",
        "<?xml version=\"1.0\"?><!-- lead -->" + open + "width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">"
            "<desc>" + std::string(40000, 'd') + "\xe2\x82\xac</desc><rect width=\"4\" height=\"4\"/></svg>",
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns_x \"urn:x\">]>" + open +
            "xmlns:x=\"&ns_x;\" width=\"48\" height=\"32\" viewBox=\"0 0 24 16\"><rect width=\"4\" height=\"4\"/></svg>",
        open + "width=\"8\" height=\"8\"><rect width=\"1e999\" height=\"4\"/></svg>",
    };
    for (const std::string& icon : icons) {
        qvSvgDocument viewed, handed;
        const bool read = viewed.LoadFromUtf8(icon, wxString(), true);
        // The load takes over this copy, so icon stays whole for the messages below.
        std::string text = icon;
        // Both ways must agree on refusal too. After a refusal there are no documents to compare,
        // so the loop goes on to the next text.
        EXPECT_EQ(handed.LoadFromOwnedUtf8(std::move(text), wxString(), true), read) << icon;
        if (!read)
            continue;
        EXPECT_TRUE(handed.GetSvgTextForSaveUtf8() == viewed.GetSvgTextForSaveUtf8()) << icon;
        EXPECT_EQ(handed.GetWidthText(), viewed.GetWidthText()) << icon;
        EXPECT_EQ(handed.GetHeightText(), viewed.GetHeightText()) << icon;
        EXPECT_TRUE(handed.GetDescriptionUtf8() == viewed.GetDescriptionUtf8()) << icon;
        EXPECT_EQ(handed.GetTitle(), viewed.GetTitle()) << icon;
    }
}

TEST(QvDocumentNew, TemplatesAndRefusals)
{
    qvSvgDocument doc;
    // A width of zero is refused, and a document that had no model before still has none.
    EXPECT_FALSE(doc.New(wxS("icon"), 0, 16, true, false));
    EXPECT_EQ(doc.GetElementModel(), nullptr);

    // The quote tests two sides of one name: file name and root id hold it as given, while the
    // written attribute needs it as &quot; to stay well-formed.
    ASSERT_TRUE(doc.New(wxS("a\"b"), 32, 24, false, false));
    EXPECT_EQ(doc.GetFileName(), "a\"b");
    EXPECT_EQ(doc.GetWidthText(), "32");
    EXPECT_EQ(doc.GetHeightText(), "24");
    EXPECT_EQ(doc.GetRootId(), "a\"b");
    EXPECT_TRUE(doc.GetSvgText().Contains(wxS("id=\"a&quot;b\""))) << doc.GetSvgText();
    // A new document states black in six digits, where a load that finds no colour puts in the
    // short #000; a comparison of the texts would see two different values.
    EXPECT_EQ(doc.GetElementModel()->rootElement()->getAttribute(wxlunasvg::PropertyID::Color), "#000000");

    ASSERT_TRUE(doc.New(wxS("plain"), 16, 16, true, false));
    // With true as the fourth argument the size texts stay empty, yet the pixel size is still the
    // 16 by 16 asked for. An empty text therefore does not mean that the size is unknown.
    EXPECT_EQ(doc.GetWidthText(), "");
    int w = 0, h = 0;
    doc.GetPixelSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
}

TEST(QvDocumentOpenRoad, StripRepairMarker)
{
    struct Case {
        std::string input;
        std::string expected;
        bool marker;
    };
    const std::string marker = kRepairMarker;
    // A leading comment goes, with the marker behind it if that is complete. The line break after
    // the comment goes when content follows, but stays when there is nothing but white space, as
    // in the third text. A marker cut off after 20 characters is no marker: it remains in the text
    // and is not reported.
    const Case cases[] = {
        {"<!--header-->\n" + marker + "\n<svg/>", "<svg/>", true},
        {"<!--header-->\n<svg/>", "<svg/>", false},
        {"<!--header-->\n \r\n", "\n \r\n", false},
        {"<svg/>", "<svg/>", false},
        {"<!--header-->" + marker.substr(0, 20), "<!--Shapewright: rep", false},
    };
    for (const Case& c : cases) {
        // Starts as true so that the cases without a marker pass only if the function itself
        // writes false.
        bool found = true;
        EXPECT_EQ(StripRepairMarker(c.input, found), c.expected) << c.input;
        EXPECT_EQ(found, c.marker) << c.input;
    }
}

TEST(QvDocumentOpenRoad, EvaluateOpenSteps)
{
    using Result = InteractiveDocumentOpenResult;
    InteractiveDocumentOpenSteps none;
    // With no step set at all the outcome is a failure, not a success by default.
    EXPECT_EQ(EvaluateOpenSteps(none), Result::Failed);

    int actions = 0;
    InteractiveDocumentOpenSteps steps;
    steps.isAlreadyActive = [] { return false; };
    // A result returned by the load step ends the run with that result, and the matching callback
    // is called once.
    steps.loadDocument = [] { return std::optional<Result>(Result::Cancelled); };
    steps.onCancelled = [&] { ++actions; };
    EXPECT_EQ(EvaluateOpenSteps(steps), Result::Cancelled);
    EXPECT_EQ(actions, 1);

    InteractiveDocumentOpenSteps success;
    // An empty optional means that the load has no final result to report, so the run goes on to
    // the steps after it; when these accept and attach, the outcome is Opened.
    success.loadDocument = [] { return std::optional<Result>(); };
    success.explorerTargetAccepted = [] { return true; };
    success.attachDocument = [] { return true; };
    EXPECT_EQ(EvaluateOpenSteps(success), Result::Opened);

    InteractiveDocumentOpenSteps declined;
    // A user who declines the replacement cancels the open. No load step is set here, and the
    // outcome is still Cancelled rather than the Failed of the empty steps.
    declined.replaceAccepted = [] { return false; };
    EXPECT_EQ(EvaluateOpenSteps(declined), Result::Cancelled);
}

TEST(QvDocumentState, ModifiedStateAndPixelSize)
{
    qvSvgDocument doc;
    doc.MarkModified();
    EXPECT_TRUE(doc.IsModified());
    // An explicit mark outlasts MarkSaved, unlike the noted changes and the set flag of the second
    // document below, which MarkSaved clears together. A successful load is what removes the mark,
    // as the path rules above show.
    doc.MarkSaved();
    EXPECT_TRUE(doc.IsModified());

    qvSvgDocument plain;
    plain.NoteChange();
    plain.NoteChange();
    plain.SetModified(true);
    plain.MarkSaved();
    EXPECT_FALSE(plain.IsModified());

    struct Case {
        const char* svg;
        int w, h;
    };
    // Sizes are cut to whole pixels and kept at 1 or more: 16.7 gives 16 and not 17, and 0.4 would
    // give 0 but is raised to 1, so that a bitmap of that size can exist.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0.4\" height=\"300\"/>", 1, 300},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16.7\" height=\"16.7\"/>", 16, 16},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plain.LoadFromData(wxString::FromUTF8(c.svg), wxString(), true)) << c.svg;
        int w = 0, h = 0;
        plain.GetPixelSize(w, h);
        EXPECT_EQ(w, c.w) << c.svg;
        EXPECT_EQ(h, c.h) << c.svg;
    }
    // Drawn from the last text loaded, a root without children: an icon with nothing in it still
    // renders successfully.
    EXPECT_TRUE(plain.RenderToCanvasBitmap(1.f, false));
}

}  // namespace
