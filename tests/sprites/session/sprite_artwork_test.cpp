// Outside drawings entering a sprite icon: the qualification that turns a
// drawing into plain geometry of the icon, and the session's insertion and
// replacement with private ids and references that stay inside the drawing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/session/SpriteArtworkQualification.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

using swsprite::Session;
using ArtworkState = std::shared_ptr<Session::StructureState>;

namespace {

std::string ArtworkSvg(const std::string& attributes, const std::string& content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + content + "</svg>";
}

const char* const kArtworkSquare = "<path d=\"M2 2H8V8H2Z\"/>";

std::string ArtworkSprite()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
           "  <symbol id=\"a\" viewBox=\"0 0 24 24\"><title>First</title><desc>The first</desc>"
           "<path id=\"a-paste\" d=\"M0 0L9 9\"/></symbol>\n"
           "  <symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M1 1L5 5\"/></symbol>\n"
           "</svg>\n";
}

struct ArtworkOpened {
    std::unique_ptr<qvSvgDocument> carrier;
    std::shared_ptr<Session> session;
};

ArtworkOpened OpenArtworkSprite()
{
    ArtworkOpened open;
    wxString error;
    bool isSprite = false;
    open.carrier = Session::Create(sw::FromUtf8(ArtworkSprite()), wxString(), &error, &isSprite);
    EXPECT_TRUE(open.carrier) << error;
    if (open.carrier)
        open.session = std::dynamic_pointer_cast<Session>(open.carrier->GetSpriteSession());
    return open;
}

bool ArtworkHas(const wxString& text, const std::string& part)
{
    return sw::ToUtf8(text).find(part) != std::string::npos;
}

}  // namespace

TEST(SpriteArtworkQualification, RefusesWhatAnIconCannotHold)
{
    const struct {
        const char* name;
        std::string svg;
        double width;
        const char* message;  // empty: accepted
    } cases[] = {
        {"zero height", ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare), 0,
         "The destination icon needs finite positive logical dimensions."},
        {"too large", ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare), 1e40,
         "The destination icon needs finite positive logical dimensions."},
        {"xml declaration", "<?xml version=\"1.0\"?>" + ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare), 24, ""},
        {"stylesheet instruction",
         "<?xml-stylesheet href=\"a.css\"?>" + ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare), 24,
         "SVG processing instructions cannot be inserted into a sprite icon."},
        {"unfinished declaration", "<?xml version=\"1.0\"" + ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare), 24,
         "The SVG XML declaration is unfinished."},
        {"standard doctype",
         "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN'\n 'https://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>" +
             ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare),
         24, ""},
        {"internal subset", "<!DOCTYPE svg [<!ENTITY x \"y\">]>" + ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare),
         24, "Custom XML declarations, internal DTD subsets and entities cannot be inserted into a sprite icon."},
        {"doctype after the root", ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare) + "<!DOCTYPE svg>", 24,
         "Custom XML declarations, internal DTD subsets and entities cannot be inserted into a sprite icon."},
        {"unterminated comment", ArtworkSvg("viewBox=\"0 0 10 10\"", kArtworkSquare) + "<!-- x", 24,
         "The SVG contains an unfinished XML construct."},
        {"a whole sprite", ArtworkSvg("viewBox=\"0 0 10 10\"", "<symbol id=\"s\" viewBox=\"0 0 4 4\"/>"), 24,
         "A complete SVG sprite cannot be inserted as artwork into one icon."},
        {"percent width", ArtworkSvg("width=\"50%\" height=\"10\"", kArtworkSquare), 24,
         "Artwork without a viewBox needs finite absolute width and height."},
        {"zero viewBox", ArtworkSvg("viewBox=\"0 0 0 10\"", kArtworkSquare), 24,
         "The artwork needs a finite positive viewBox."},
        {"nested viewport", ArtworkSvg("viewBox=\"0 0 10 10\"", "<svg>" + std::string(kArtworkSquare) + "</svg>"), 24,
         "Artwork with nested SVG viewports requires protected mode for sprite insertion."},
        {"repeated id",
         ArtworkSvg("viewBox=\"0 0 10 10\"", "<path id=\"p\" d=\"M0 0h1\"/><path id=\"p\" d=\"M0 0h2\"/>"), 24,
         "The artwork contains duplicate or empty identifiers."},
        {"empty id below the root", ArtworkSvg("viewBox=\"0 0 10 10\"", "<path id=\"\" d=\"M0 0h1\"/>"), 24,
         "The artwork contains duplicate or empty identifiers."},
        {"display in a style", ArtworkSvg("viewBox=\"0 0 10 10\"", "<path style=\"display:none\" d=\"M0 0h1\"/>"), 24,
         "The artwork contains inline CSS that cannot be inserted safely."},
        {"fill in a style", ArtworkSvg("viewBox=\"0 0 10 10\"", "<path style=\"fill:red\" d=\"M2 2H8V8H2Z\"/>"), 24,
         ""},
        {"nothing drawn", ArtworkSvg("viewBox=\"0 0 10 10\"", "<defs/>"), 24,
         "The SVG contains no drawable artwork to insert."},
        {"clipped by its viewport",
         ArtworkSvg("viewBox=\"0 0 10 10\" overflow=\"hidden\"", "<path d=\"M2 2H11V8H2Z\"/>"), 24,
         "The artwork is clipped by its SVG viewport; that clipping cannot be preserved safely during sprite "
         "insertion."},
    };
    for (const auto& c : cases) {
        wxString prepared = "untouched";
        wxString error = "stale";
        const bool ok = swsprite::QualifyArtworkForSprite(sw::FromUtf8(c.svg), c.width, 24, prepared, &error, false);
        EXPECT_EQ(ok, *c.message == '\0') << c.name << ": " << error;
        EXPECT_EQ(error, c.message) << c.name;
        if (!ok)
            EXPECT_EQ(prepared, "untouched") << c.name;
        else
            EXPECT_FALSE(ArtworkHas(prepared, "style=")) << c.name << ": " << sw::ToUtf8(prepared);
    }
}

TEST(SpriteArtworkQualification, PlacesTheDrawingInTheIcon)
{
    wxString prepared;
    wxString error;
    // Inside the icon already: neither moved nor scaled.
    ASSERT_TRUE(swsprite::QualifyArtworkForSprite(ArtworkSvg("viewBox=\"0 0 24 24\"", kArtworkSquare), 24, 24, prepared,
                                                  &error, false))
        << error;
    EXPECT_TRUE(ArtworkHas(prepared, "viewBox=\"0 0 24 24\"")) << sw::ToUtf8(prepared);
    EXPECT_TRUE(ArtworkHas(prepared, "M2 2")) << sw::ToUtf8(prepared);
    // Forced: centred, not enlarged.
    ASSERT_TRUE(swsprite::QualifyArtworkForSprite(ArtworkSvg("viewBox=\"0 0 24 24\"", kArtworkSquare), 24, 24, prepared,
                                                  &error, true))
        << error;
    EXPECT_TRUE(ArtworkHas(prepared, "M9 9")) << sw::ToUtf8(prepared);
    // Inches without a viewBox become pixels; mapped onto a destination
    // viewBox, the origin is the destination's.
    ASSERT_TRUE(
        swsprite::QualifyArtworkForSprite(ArtworkSvg("width=\"2in\" height=\"1in\"", "<path d=\"M0 0H192V96H0Z\"/>"),
                                          48, 24, prepared, &error, false, std::array<double, 4>{10, 10, 48, 24}))
        << error;
    EXPECT_TRUE(ArtworkHas(prepared, "viewBox=\"10 10 48 24\"")) << sw::ToUtf8(prepared);
    EXPECT_TRUE(ArtworkHas(prepared, "M10 10")) << sw::ToUtf8(prepared);
}

TEST(SpriteArtwork, IdStems)
{
    const struct {
        const char* text;
        const char* stem;
    } cases[] = {
        {"1st icon", "artwork-1st-icon"}, {"a--b..", "a--b"}, {"_x", "_x"},
        {"\xc3\xa9\xc3\xa9", "artwork"},  {"", "artwork"},    {"Logo", "Logo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsprite::MakeArtworkIdStem(sw::FromUtf8(c.text)), c.stem) << c.text;
    EXPECT_EQ(swsprite::MakeArtworkIdStem(wxString(200, 'x')).size(), 80u);
}

TEST(SpriteArtwork, PrivateIdsAndReferencesStayInsideTheDrawing)
{
    const struct {
        const char* fill;
        const char* result;  // null: refused with `message`
        const char* message;
    } cases[] = {
        {"URL( '#g1' )", "URL( '#g1-paste' )", ""},
        {"url(#g1)", "url(#g1-paste)", ""},
        {"red", "red", ""},
        {"none", "none", ""},
        {"url(#g1) red", nullptr, "An inserted paint URL is not a qualified local reference."},
        {"url('#g1)", nullptr, "An inserted paint URL has unmatched quotes."},
        {"url(other.svg#g1)", nullptr, "Inserted artwork cannot reference resources outside its own drawing."},
        {"url()", nullptr, "Inserted artwork cannot reference resources outside its own drawing."},
        {"url(#g2)", nullptr, "An inserted artwork reference has no private resource target."},
    };
    for (const auto& c : cases) {
        wxXmlNode root(wxXML_ELEMENT_NODE, "svg");
        auto* gradient = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "linearGradient");
        gradient->AddAttribute("id", "g1");
        auto* path = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "path");
        path->AddAttribute("fill", c.fill);
        auto* use = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "use");
        use->AddAttribute("href", " #g1 ");
        std::set<std::string> reserved{"g1-paste-x"};
        wxString message;
        EXPECT_EQ(swsprite::MakeArtworkIdsPrivate(&root, reserved, message), c.result != nullptr) << c.fill;
        EXPECT_EQ(message, c.message) << c.fill;
        if (!c.result)
            continue;
        EXPECT_EQ(path->GetAttribute("fill"), c.result) << c.fill;
        EXPECT_EQ(gradient->GetAttribute("id"), "g1-paste");
        EXPECT_EQ(use->GetAttribute("href"), " #g1-paste ");
        EXPECT_TRUE(reserved.count("g1-paste"));
    }
    // Repeated ids are refused before anything is renamed.
    wxXmlNode root(wxXML_ELEMENT_NODE, "svg");
    (new wxXmlNode(&root, wxXML_ELEMENT_NODE, "path"))->AddAttribute("id", "p");
    (new wxXmlNode(&root, wxXML_ELEMENT_NODE, "path"))->AddAttribute("id", "p");
    std::set<std::string> reserved;
    wxString message;
    EXPECT_FALSE(swsprite::MakeArtworkIdsPrivate(&root, reserved, message));
    EXPECT_EQ(message, "The inserted artwork contains repeated or empty SVG identifiers.");
}

TEST(SpriteArtwork, InsertedDrawingsGetPrivateIdsAndStayInside)
{
    ArtworkOpened open = OpenArtworkSprite();
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    ArtworkState before;
    ArtworkState after;
    std::vector<std::int32_t> ids;
    wxString error;

    ASSERT_TRUE(session.InsertArtwork(0, {}, before, after, ids, &error)) << error;
    EXPECT_FALSE(before || after);
    EXPECT_TRUE(ids.empty());
    // Refused before any drawing is read.
    std::vector<swsprite::ArtworkDrawing> many(1001, swsprite::ArtworkDrawing{"not svg", "", false, true});
    EXPECT_FALSE(session.InsertArtwork(0, many, before, after, ids, &error));
    EXPECT_EQ(error, "Insert at most 1,000 SVG drawings in one operation.");

    // A reference the sprite engine cannot keep inside the icon already
    // fails the qualification.
    const swsprite::ArtworkDrawing outside{
        sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\"", "<path fill=\"url(other.svg#g1)\" d=\"M2 2H8V8Z\"/>")), "x",
        false, true};
    EXPECT_FALSE(session.InsertArtwork(0, {outside}, before, after, ids, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(before || after);
    const swsprite::ArtworkDrawing definitions{
        sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\"", "<defs><linearGradient id=\"g1\"><stop offset=\"0\" "
                                                         "stop-color=\"red\"/></linearGradient></defs>")),
        "x", false, true};
    EXPECT_FALSE(session.InsertArtwork(0, {definitions}, before, after, ids, &error));
    EXPECT_EQ(error, "The SVG contains no drawable artwork to insert.");

    const wxString original = session.EffectiveSource(nullptr);
    const swsprite::ArtworkDrawing drawing{
        sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\"",
                                "<path id=\"a\" d=\"M2 2H8V8Z\"/><path id=\"b\" fill=\"red\" d=\"M10 10H12V12Z\"/>")),
        "Logo", false, false};
    ASSERT_TRUE(session.InsertArtwork(1, {drawing}, before, after, ids, &error)) << error;
    ASSERT_TRUE(before && after);
    EXPECT_EQ(ids.size(), 2u);
    const wxString text = after->source.Text();
    // "a-paste" is taken in the sprite already.
    EXPECT_TRUE(ArtworkHas(text, "id=\"a-paste-2\"")) << sw::ToUtf8(text);
    EXPECT_TRUE(ArtworkHas(text, "id=\"b-paste\"")) << sw::ToUtf8(text);
    EXPECT_TRUE(ArtworkHas(text, "fill-opacity=\"1\""));
    EXPECT_EQ(session.EffectiveSource(nullptr), original) << "nothing applied until the states are";
    ASSERT_TRUE(after->workspaces[1]);

    const swsprite::ArtworkDrawing group{
        sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\"", "<g><path d=\"M2 2H8V8Z\"/></g>")), "Logo", false, false};
    EXPECT_FALSE(session.InsertArtwork(1, {group}, before, after, ids, &error));
    EXPECT_EQ(error, "Only paths can be placed without a group.");

    // As one group named after the drawing (an id the icon has already gets
    // a number), its paint written onto its shapes.
    const swsprite::ArtworkDrawing named{
        sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\" fill=\"blue\"", "<path d=\"M2 2H8V8Z\"/>")), "a", false, true};
    ASSERT_TRUE(session.InsertArtwork(0, {named}, before, after, ids, &error)) << error;
    ASSERT_EQ(ids.size(), 1u);
    const std::string grouped = sw::ToUtf8(after->source.Text());
    const std::size_t g = grouped.find("<g ");
    ASSERT_NE(g, std::string::npos) << grouped;
    const std::string tag = grouped.substr(g, grouped.find('>', g) - g);
    EXPECT_NE(tag.find("id=\"a-2\""), std::string::npos) << tag;
    EXPECT_NE(grouped.find("fill=\"blue\"", g), std::string::npos) << grouped;

    // A paint reference in any letter case and spacing follows its gradient.
    for (const char* paint : {"URL( '#g1' )", "url(#g1)", "Url(&quot;#g1&quot;)"}) {
        const swsprite::ArtworkDrawing painted{
            sw::FromUtf8(ArtworkSvg("viewBox=\"0 0 24 24\"",
                                    "<defs><linearGradient id=\"g1\"><stop offset=\"0\" stop-color=\"red\"/>"
                                    "</linearGradient></defs><path fill=\"" +
                                        std::string(paint) + "\" d=\"M2 2H8V8Z\"/>")),
            "painted", false, true};
        ASSERT_TRUE(session.InsertArtwork(0, {painted}, before, after, ids, &error)) << paint << ": " << error;
        const std::string written = sw::ToUtf8(after->source.Text());
        EXPECT_NE(written.find("#g1-paste"), std::string::npos) << paint << "\n" << written;
    }
}

TEST(SpriteArtwork, AReplacementKeepsTheIconsIdentity)
{
    ArtworkOpened open = OpenArtworkSprite();
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    ArtworkState before;
    ArtworkState after;
    wxString error;
    const wxString replacement =
        sw::FromUtf8(ArtworkSvg("id=\"other\" viewBox=\"0 0 24 24\" role=\"img\" data-x=\"1\" aria-label=\"z\"",
                                "<title>Other</title><path d=\"M3 3H20V20Z\"/>"));
    ASSERT_TRUE(session.ReplaceEntryArtwork(0, replacement, before, after, &error)) << error;
    ASSERT_TRUE(after);
    const std::string text = sw::ToUtf8(after->source.Text());
    // The icon is its first element; the composer writes its attributes
    // afresh.
    const std::string icon = text.substr(text.find("<symbol"), text.find("</symbol>") - text.find("<symbol"));
    EXPECT_NE(icon.find("id=\"a\""), std::string::npos) << icon;
    EXPECT_NE(icon.find("viewBox=\"0 0 24 24\""), std::string::npos) << icon;
    EXPECT_NE(icon.find("<title>First</title>"), std::string::npos) << icon;
    EXPECT_NE(icon.find("<desc>The first</desc>"), std::string::npos) << icon;
    EXPECT_EQ(icon.find("Other"), std::string::npos) << icon;
    EXPECT_EQ(icon.find("role="), std::string::npos) << icon;
    EXPECT_EQ(icon.find("aria-label"), std::string::npos) << icon;
    EXPECT_NE(icon.find("M3 3"), std::string::npos) << icon;
    EXPECT_EQ(after->source.Entries()[0].id, "a");

    EXPECT_FALSE(session.ReplaceEntryArtwork(5, replacement, before, after, &error));
    EXPECT_EQ(error, "The requested sprite icon does not exist.");
}
