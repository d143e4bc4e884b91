// Content the editor does not edit comes through every door into a
// document and back out of the writer where it stood: text, images, foreign
// objects, switches and elements of no known kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/writer/SvgDomSerializer.h"
#include "support/InertOutput.h"

namespace {

// Sends SVG texts through five import routes and checks what is kept, what is removed and what is
// refused. Doors wraps the routes as functions from text to text, so the tests loop over one list
// and name the route in a failure. Written carries a result on through the element model and the
// serializer. Results are judged by plain searches, by swtest::FindActiveMarkup on the output and
// by CheckFinds, which applies the program's own check to a text. The only state the routes share
// is a temporary file, which the insert route overwrites on each call and the test removes at its
// end.
const std::string kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
    "height=\"24\" viewBox=\"0 0 24 24\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"
    "<text x=\"2\" y=\"23\" font-size=\"4\" fill=\"#00aa00\">Hi<tspan fill=\"#f00\">!</tspan></text>"
    "<image x=\"6\" y=\"1\" width=\"4\" height=\"4\" xlink:href=\"data:image/png;base64,AAAA\"/>"
    "<foreignObject x=\"1\" y=\"8\" width=\"8\" height=\"8\"><div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>"
    "</foreignObject>"
    "<switch><circle systemLanguage=\"de\" cx=\"12\" cy=\"12\" r=\"2\"/><circle cx=\"12\" cy=\"12\" r=\"3\"/></switch>"
    "<sparkle class=\"s5\"/><circle cx=\"20\" cy=\"20\" r=\"2\"/></svg>";

// Loads sanitised text into the element model and writes it out again, to show that content
// survives the model as well as the sanitiser. If the model refuses the text, the answer is a
// sentence in parentheses, so the searches that follow fail and print the reason.
std::string Written(const std::string& sanitised)
{
    const auto document = wxlunasvg::Document::loadFromData(sanitised);
    if (!document)
        return "(the model refused: " + sanitised + ")";
    return swsvg::SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
}

// One import route under the name used in failure messages. sanitise takes the icon as UTF-8 and
// returns UTF-8. A refusal shows as an empty string or, from the drop route, as a sentence that
// starts with "(", so a test that expects a refusal has to accept both.
struct Door {
    const char* door;
    std::function<std::string(const std::string&)> sanitise;
};

// Each door as its road calls it: open and the bridge's document_open and
// document_setSvg (bytes), insert and the Element Library (the file), paste
// (text), a sprite's entry workspace (text in sprite mode) and a drop (text
// prepared for merging).
std::vector<Door> Doors(const std::filesystem::path& file)
{
    // Only the insert route needs the path. It captures it by value, so the functions stay usable
    // after this call has returned.
    return {
        {"open, document_open, document_setSvg",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic);
         }},
        {"insert, Element Library",
         [file](const std::string& icon) {
             // The stream is a temporary and closes at the end of this statement, so the whole
             // icon is on disk before the loader opens the file. Truncation matters because the
             // same path is written again for each icon, and a shorter one would otherwise keep
             // the tail of the one before.
             std::ofstream(file, std::ios::binary | std::ios::trunc) << icon;
             swsvg::PixelSize size;
             return swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(file.string()), size).utf8_string();
         }},
        {"paste",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             return swsvg::SanitizeSvgText(wxString::FromUTF8(icon), size).utf8_string();
         }},
        {"sprite entry",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgTextWithDiagnostics(wxString::FromUTF8(icon), size, &diagnostic).utf8_string();
         }},
        {"drop",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             // Two steps in a fixed order: the text is sanitised first and only the result is
             // prepared for merging. What the test sees has therefore also had its ids renamed,
             // which is why the tests look for path data such as "M0 0H4" and not for an id.
             const wxString text = swsvg::SanitizeSvgText(wxString::FromUTF8(icon), size);
             swsvg::SvgEditorImportPreparation prepared;
             wxString error;
             // The error is returned as text so that a failed search prints why the preparation
             // stopped.
             if (!swsvg::PrepareSvgForEditorImport(text, "drop-1", "Dropped", prepared, &error))
                 return "(preparation failed: " + error.utf8_string() + ")";
             return prepared.svgText.utf8_string();
         }},
    };
}

}  // namespace

TEST(SanitizeKeptContent, EveryDoorKeepsWhatTheEditorDoesNotEdit)
{
    // Each test that writes a file uses a name of its own, so tests run side by side in separate
    // processes do not overwrite each other's icon.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-kept-content.svg";
    for (const Door& door : Doors(file)) {
        SCOPED_TRACE(door.door);
        const std::string sanitised = door.sanitise(kIcon);
        ASSERT_FALSE(sanitised.empty());
        // The searches below run on the serializer's output, not on the sanitiser's, so a loss in
        // either stage shows here.
        const std::string written = Written(sanitised);
        for (const char* kept : {
                 // The text in the writer's order of attributes, its runs
                 // without a break between them (which would draw a space).
                 "<text fill=\"#00aa00\" font-size=\"4\" x=\"2\" y=\"23\">Hi<tspan fill=\"#f00\">!</tspan></text>",
                 "data:image/png;base64,AAAA",
                 "<div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>",
                 "systemLanguage=\"de\"",
                 "<sparkle class=\"s5\"/>",
             })
            EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
        // Where each stood: between the rect and the last circle, in order.
        std::size_t at = written.find("<rect");
        // The circles inside the switch have cx="12", so the last entry can match only the circle
        // that closes the icon.
        for (const char* next : {"<text", "<image", "<foreignObject", "<switch", "<sparkle", "<circle cx=\"20\""}) {
            // Each search starts where the one before it matched, so an element that moved ahead
            // of its neighbour is not found.
            const std::size_t found = written.find(next, at);
            EXPECT_NE(found, std::string::npos) << next << "\n" << written;
            // On a miss the position stays put. One lost element then gives one failure, and the
            // later ones are still checked from the last good place.
            at = found == std::string::npos ? at : found;
        }
    }
    std::filesystem::remove(file);
}

// Markup that runs script, loads a document or reaches outside the file,
// spelled as hostile files spell it (prefixes bound to XHTML or SVG, case,
// entities, CDATA, lists of values): after every door none of it is left,
// the artwork beside it stays, and the open names what went.
TEST(SanitizeKeptContent, NothingThatActsPassesAnyDoor)
{
    const char* const xhtml = "http://www.w3.org/1999/xhtml";
    // Left open on purpose: every body that starts with it has to add its own closing tag.
    const std::string fo = "<foreignObject x=\"1\" y=\"1\" width=\"8\" height=\"8\">";
    // The script is escaped inside the attribute value, so an XML reader sees no script element
    // here. Only a page that opens the srcdoc as a document would run it, so the iframe itself has
    // to be recognised.
    const std::string iframe = std::string("<iframe xmlns=\"") + xhtml +
                               "\" srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"/>";
    // A row that leaves out the last value gets refused = false, which means the icon must come
    // through with the hostile part gone. The rows with true are style sheets, where a route may
    // turn the whole file away.
    const struct {
        const char* name;
        std::string body;
        bool refused = false;  // the whole file is refused instead
    } hostile[] = {
        {"prefixed XHTML script", fo + "<h:script xmlns:h=\"" + xhtml + "\">alert(1)</h:script></foreignObject>"},
        {"XHTML prefix bound on the foreign object",
         "<foreignObject xmlns:h=\"" + std::string(xhtml) +
             "\" width=\"8\" height=\"8\"><h:div><h:script>alert(1)</h:script></h:div></foreignObject>"},
        {"SVG-prefixed script in a foreign object",
         fo + "<s:script xmlns:s=\"http://www.w3.org/2000/svg\">alert(1)</s:script></foreignObject>"},
        {"script inside XHTML without a foreign object",
         "<blink xmlns=\"" + std::string(xhtml) + "\" xmlns:x=\"" + xhtml +
             "\"><x:script>alert(1)</x:script></blink>"},
        {"iframe srcdoc at the top", iframe},
        {"iframe srcdoc in a foreign object", fo + iframe + "</foreignObject>"},
        {"iframe srcdoc in a switch", "<switch>" + iframe + "</switch>"},
        {"object loading a page",
         fo + "<object xmlns=\"" + xhtml + "\" data=\"http://127.0.0.1:9/o\"/></foreignObject>"},
        {"meta refresh",
         fo + "<meta xmlns=\"" + xhtml + "\" http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/m\"/>" +
             "</foreignObject>"},
        {"upper-case XHTML iframe",
         fo + "<H:IFRAME xmlns:H=\"" + xhtml + "\" SRC=\"http://127.0.0.1:9/f\"/></foreignObject>"},
        {"animated link into a script URL",
         "<rect id=\"r\" width=\"2\" height=\"2\"/><a href=\"#r\"><animate attributeName=\"href\" "
         "values=\"#r;javascript:alert(1)\"/><rect width=\"1\" height=\"1\"/></a>"},
        {"animated link out of the file",
         "<use href=\"#r\"><animate attributeName=\"xlink:href\" values=\"#r;http://127.0.0.1:9/a\"/></use>"},
        {"handler", "<handler type=\"application/ecmascript\">alert(1)</handler>"},
        {"mixed-case script", "<ScRiPt>alert(1)</ScRiPt>"},
        {"script in metadata", "<metadata><script>alert(1)</script></metadata>"},
        {"script in CDATA", "<script><![CDATA[alert(1)]]></script>"},
        {"XHTML image with an error handler",
         fo + "<div xmlns=\"" + xhtml + "\"><img src=\"x\" onerror=\"alert(1)\"/></div></foreignObject>"},
        {"XHTML body with a load handler",
         fo + "<body xmlns=\"" + xhtml + "\" onload=\"alert(1)\"><p>x</p></body></foreignObject>"},
        {"link to a script URL", "<a href=\"javascript:alert(1)\"><rect width=\"2\" height=\"2\"/></a>"},
        {"link to a script URL through entities",
         "<a xlink:href=\"&#106;ava&#x09;script:alert(1)\"><rect width=\"2\" height=\"2\"/></a>"},
        {"handlers on kept elements",
         "<text onclick=\"alert(1)\" x=\"1\" y=\"9\">t</text><circle r=\"1\" onbegin=\"alert(1)\"/>"},
        {"image of a local file", "<image href=\"file:///etc/passwd\" width=\"2\" height=\"2\"/>"},
        {"image from the network", "<image xlink:href=\"http://127.0.0.1:9/i.png\" width=\"2\" height=\"2\"/>"},
        {"HTML as an image", "<image href=\"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\" width=\"2\" "
                             "height=\"2\"/>"},
        {"filter image from the network",
         "<filter id=\"f\"><feImage href=\"http://127.0.0.1:9/f.png\"/></filter>"},
        {"style sheet in the body", "<?xml-stylesheet href=\"http://127.0.0.1:9/s.css\"?>", true},
        {"imported style sheet", "<style><![CDATA[@import url(http://127.0.0.1:9/s.css);]]></style>", true},
        {"XHTML style sheet in a foreign object",
         fo + "<h:style xmlns:h=\"" + xhtml + "\">p{background:url(http://127.0.0.1:9/b)}</h:style></foreignObject>"},
        {"outside background in kept markup",
         fo + "<div xmlns=\"" + xhtml + "\" style=\"background:url(http://127.0.0.1:9/b);color:red\">t</div>" +
             "</foreignObject>"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-inert-content.svg";
    for (const auto& c : hostile) {
        // The root has a load handler of its own, so there is something to remove in every case,
        // even before the body is looked at. The path stands after the body to show that a removal
        // does not take the artwork behind it along.
        const std::string icon =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
            "height=\"24\" onload=\"alert(1)\">" +
            c.body + "<path id=\"kept\" d=\"M0 0H4\"/></svg>";
        for (const Door& door : Doors(file)) {
            SCOPED_TRACE(std::string(c.name) + " through " + door.door);
            const std::string sanitised = door.sanitise(icon);
            // A refusal is accepted here but not demanded. A route that does return text for such
            // a case still has to pass the checks below.
            if (c.refused && (sanitised.empty() || sanitised.front() == '('))
                continue;
            ASSERT_FALSE(sanitised.empty());
            // An empty answer means nothing active was found. Anything else is the finding, which
            // the failure then prints.
            EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << sanitised;
            // Guards against passing by emptiness: a sanitiser that threw all the content away
            // would satisfy the check above.
            EXPECT_NE(sanitised.find("M0 0H4"), std::string::npos) << sanitised;
        }
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::ImportWarnings warnings;
        // Opened once more outside the routes, because those return only text and the warnings
        // would be lost.
        const std::string opened = swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic, nullptr, &warnings);
        // The root's handler and the case's own removal.
        if (!opened.empty()) {
            EXPECT_GE(warnings.size(), 2u) << c.name;
        }
    }
    std::filesystem::remove(file);

    // What is passive stays whole: text structure in kept markup and an
    // embedded raster picture.
    const std::string passive =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">" + fo + "<div xmlns=\"" + xhtml +
        "\"><p>a <b>b</b></p><img src=\"data:image/png;base64,AAAA\"/></div></foreignObject></svg>";
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::ImportWarnings warnings;
    // The counterpart to the hostile table. It uses the same kind of wrapper and an img element as
    // well, but with embedded data and no handler, so a rule that removed by element name alone
    // would fail here.
    const std::string kept = swsvg::SanitizeSvgBytesToUtf8(passive, size, &diagnostic, nullptr, &warnings);
    for (const char* part : {"<b>b</b>", "<img src=\"data:image/png;base64,AAAA\"/>"})
        EXPECT_NE(kept.find(part), std::string::npos) << part << "\n" << kept;
    // No warning may appear when nothing was taken out, or users would be told of a loss that did
    // not happen.
    EXPECT_TRUE(warnings.empty());
}

namespace {

const char* const kXhtml = "http://www.w3.org/1999/xhtml";

// A label with a piece of markup. The name is more than a label: the generator uses the name of a
// loading element as its tag, and it skips the namespace spelling named "empty" when a prefix is
// used. Renaming an entry changes what is tested.
struct Spelled {
    std::string name;
    std::string markup;
};

// The ways a file can name a namespace that is not the one a browser
// acts on, or that a page does not read at all.
std::vector<Spelled> NamespaceSpellings()
{
    // Each declaration begins with a space because it is pasted straight after the tag name.
    // Namespace names are compared character by character, so the upper-case form and the one with
    // a trailing slash are different namespaces from the exact one, however alike they look.
    return {
        {"inherited", ""},
        {"empty", " xmlns=\"\""},
        {"other", " xmlns=\"urn:q\""},
        {"upper case", " xmlns=\"HTTP://WWW.W3.ORG/1999/XHTML\""},
        {"trailing slash", " xmlns=\"http://www.w3.org/1999/xhtml/\""},
        {"exact", std::string(" xmlns=\"") + kXhtml + "\""},
    };
}

// Loading elements, each reaching the listener its own way; `T` stands for
// the tag name as spelled.
std::vector<Spelled> LoadingElements()
{
    // Every entry needs the opening "<T " with its space, since the generator searches for just
    // that to insert a declaration. An entry with content also needs "</T>", which is replaced
    // separately.
    const std::string out = "http://127.0.0.1:9/";
    return {
        {"object", "<T data=\"" + out + "o\"/>"},
        {"iframe", "<T src=\"" + out + "f\"/>"},
        {"img", "<T src=\"" + out + "i.png\"/>"},
        {"embed", "<T src=\"" + out + "e\"/>"},
        {"meta", "<T http-equiv=\"refresh\" content=\"0;url=" + out + "m\"/>"},
        {"link", "<T rel=\"stylesheet\" href=\"" + out + "l.css\"/>"},
        {"video", "<T poster=\"" + out + "v.png\"/>"},
        {"div", "<T style=\"background:image-set('" + out + "b.png' 1x)\">t</T>"},
    };
}

// Variant 0 returns the name as it is, 1 puts it all in upper case and 2 only the letters at even
// positions, counted from 0. "object" thus gives "object", "OBJECT" and "ObJeCt". XML tells these
// apart, while an HTML parser folds them into one tag.
std::string CaseVariant(const std::string& name, int variant)
{
    std::string out = name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool upper = variant == 1 || (variant == 2 && i % 2 == 0);
        if (upper && out[i] >= 'a' && out[i] <= 'z')
            out[i] = char(out[i] - 'a' + 'A');
    }
    return out;
}

// Replaces every occurrence and goes on searching behind the inserted text. This matters because
// the replacement may contain the pattern: "<T " becomes "<T " again for the inherited namespace,
// and a search from the same place would never end. For the same reason the pattern must not be
// empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Unlike the icons of the hostile table, this root has no handler. Whatever the check finds must
// therefore come from the body, which lets a test demand that an icon has a finding.
std::string HostileIcon(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\" viewBox=\"0 0 24 24\">" +
           body + "<path id=\"kept\" d=\"M0 0H4\"/></svg>";
}

// What the command line's check finds in the text before any door.
std::string CheckFinds(const std::string& icon)
{
    // Text that does not load gives a non-empty answer, so it cannot be mistaken for text without
    // a finding when a test expects "".
    wxXmlDocument document;
    if (!swsvg::LoadXmlWithinLimits(icon, document))
        return "(not loaded)";
    return swsvg::FindActiveContent(document.GetRoot());
}

}  // namespace

// Generated spellings of loading markup (every namespace spelling, case,
// prefix and place a foreign object, title, desc or group gives it) are
// found by the check and leave every door inert, in XML and in a page.
TEST(SanitizeKeptContent, GeneratedNamespaceSpellingsLeaveEveryDoorInert)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-generated-spellings.svg";
    const std::vector<Door> doors = Doors(file);
    // The capital X marks where the markup goes, and every X in the wrapper is replaced. A new
    // place must not use that letter for anything else.
    const std::vector<std::pair<std::string, std::string>> places = {
        {"foreign object", "<foreignObject width=\"8\" height=\"8\">X</foreignObject>"},
        {"foreign object in any case", "<FOREIGNOBJECT width=\"8\" height=\"8\">X</FOREIGNOBJECT>"},
        {"passive XHTML", std::string("<foreignObject width=\"8\" height=\"8\"><div xmlns=\"") + kXhtml +
                              "\">X</div></foreignObject>"},
        {"span of another namespace", "<foreignObject width=\"8\" height=\"8\"><span xmlns=\"urn:q\">X</span>"
                                      "</foreignObject>"},
        {"title", "<title>X</title>"},
        {"desc", "<desc>X</desc>"},
        {"group", "<g>X</g>"},
    };
    // Eight elements, six namespace spellings and three cases, with and without a prefix, less the
    // empty prefixed one, make 8 * 3 * (6 + 5) = 264 pieces of markup. In seven places that is
    // 1848 icons, each sent through five routes.
    for (const Spelled& element : LoadingElements()) {
        for (const Spelled& space : NamespaceSpellings()) {
            for (int variant = 0; variant < 3; ++variant) {
                for (const bool prefixed : {false, true}) {
                    const std::string tag = CaseVariant(element.name, variant);
                    std::string markup;
                    // A prefix cannot be declared empty.
                    if (prefixed && space.name == "empty")
                        continue;
                    if (prefixed) {
                        // The inherited spelling has no declaration to carry over, but a prefix
                        // must be bound to something for the XML to be namespace-correct, so it
                        // gets a namespace of no meaning here.
                        const std::string declaration =
                            space.markup.empty() ? " xmlns:h=\"urn:x\"" : Replaced(space.markup, "xmlns=", "xmlns:h=");
                        // The declaration goes in while the tag is still the placeholder, and the
                        // real name comes last. For "object" in upper case with the exact
                        // namespace, "<T data=" turns into "<h:T xmlns:h=...", and then into
                        // "<h:OBJECT xmlns:h=...".
                        markup = Replaced(Replaced(element.markup, "<T ", "<h:T" + declaration + " "), "</T>",
                                          "</h:T>");
                        markup = Replaced(markup, "h:T", "h:" + tag);
                    } else {
                        // Here the closing tag gets its real name at once, so the step after it
                        // only has the opening "<T" left to fill in.
                        markup = Replaced(Replaced(element.markup, "<T ", "<T" + space.markup + " "), "</T>",
                                          "</" + tag + ">");
                        markup = Replaced(markup, "<T", "<" + tag);
                    }
                    for (const auto& [place, wrapper] : places) {
                        const std::string icon = HostileIcon(Replaced(wrapper, "X", markup));
                        const std::string label = element.name + ", " + space.name + (prefixed ? ", prefixed" : "") +
                                                  ", case " + std::to_string(variant) + ", in " + place;
                        // Taken from the icon as generated, once, before any route has changed it.
                        // It is compared further down with what a reader of the same text would
                        // load.
                        const std::string checked = CheckFinds(icon);
                        for (const Door& door : doors) {
                            const std::string sanitised = door.sanitise(icon);
                            ASSERT_FALSE(sanitised.empty()) << label << " through " << door.door;
                            EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "")
                                << label << " through " << door.door << "\n" << sanitised;
                            EXPECT_NE(sanitised.find("M0 0H4"), std::string::npos) << label << " through " << door.door;
                            // What the door kept, the check passes: both judge by one rule.
                            EXPECT_EQ(CheckFinds(sanitised), "") << label << " through " << door.door << "\n"
                                                                 << sanitised;
                        }
                        // Whatever a page or an XML reader would load is found.
                        if (swtest::FindActiveMarkup(icon) != "") {
                            // The demand goes one way only. Some spellings load nothing in either
                            // reading, and for those the check may report something or not.
                            EXPECT_NE(checked, "") << label;
                        }
                    }
                }
            }
        }
    }
    std::filesystem::remove(file);
}

// Kept text reads the same in a page as in XML: CDATA comes out as escaped
// text, its characters kept (a title's included); a comment a page would end
// early is spelled so that it does not; CSS in kept markup passes by the
// grammar, a quoted ";" staying inside its value.
TEST(SanitizeKeptContent, KeptTextAndCssReadTheSameInAPage)
{
    // In XML the first comment runs to the last "-->", but an HTML parser ends "<!-->" at once and
    // would read the img as markup. The section in desc is similar: where a page parses HTML, it
    // takes "<![CDATA[" for a comment that ends at the first ">", which stands right behind it.
    const std::string icon =
        "<!--><img src=x onerror=alert(1)>--><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
        "<title><![CDATA[Tom & Jerry <3]]></title><desc>a<![CDATA[><img src=x onerror=alert(1)>]]>b</desc>"
        "<foreignObject width=\"8\" height=\"8\"><div xmlns=\"http://www.w3.org/1999/xhtml\" class=\"k\" "
        "contenteditable=\"true\" style=\"font-family:'a;b';color:rgb(1,2,3);background:image-set('http://127.0.0.1:9/b.png' 1x)\">"
        "<!--><img src=x onerror=alert(1)>--><![CDATA[<b>]]>t</div></foreignObject>"
        "<text x=\"1\" y=\"9\" style=\"font-family:'c;d'\"><![CDATA[x<y]]></text>"
        "<path id=\"kept\" d=\"M0 0H4\"/>"
        // A presentation attribute is one value to a page, colons and all.
        "<circle r=\"2\" fill=\"#1E90FF::::\" stroke=\"rgb(1,2,3):a:b\"/></svg>";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-kept-text.svg";
    for (const Door& door : Doors(file)) {
        SCOPED_TRACE(door.door);
        const std::string sanitised = door.sanitise(icon);
        ASSERT_FALSE(sanitised.empty());
        EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << sanitised;
        // The element model keeps no title: the writer's text has none.
        EXPECT_NE(sanitised.find("<title>Tom &amp; Jerry &lt;3</title>"), std::string::npos) << sanitised;
        // Both stages are checked, since the serializer writes the text anew and could undo the
        // escaping or bring a section back.
        for (const std::string& written : {sanitised, Written(sanitised)}) {
            // The quoted ";" in 'a;b' would cut the value in two if declarations were split at
            // every semicolon. The color beside it and the image-set after it show that one
            // declaration can go without its neighbours.
            for (const char* kept : {"&lt;b&gt;", "font-family:'a;b'", "x&lt;y", "class=\"k\""})
                EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
            EXPECT_EQ(written.find("CDATA"), std::string::npos) << written;
            EXPECT_EQ(written.find("image-set"), std::string::npos) << written;
            EXPECT_EQ(swtest::FindActiveMarkup(written), "") << written;
        }
    }
    std::filesystem::remove(file);
    // The open names the declaration it took out, and what it was.
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::ImportWarnings warnings;
    ASSERT_FALSE(swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic, nullptr, &warnings).empty());
    bool named = false;
    // The warnings are searched as a whole, so their number and order may change without breaking
    // the test. This one has to match in both its code and the declaration it quotes.
    for (const swsvg::SvgSourceDiagnostic& warning : warnings)
        named = named || (warning.code == "svg.import.active_css" &&
                          warning.message.utf8_string().find("style=\"background:image-set(") != std::string::npos);
    EXPECT_TRUE(named);
    // Reset, or the match found above would answer for the second search too.
    named = false;
    for (const swsvg::SvgSourceDiagnostic& warning : warnings)
        named = named || warning.message.utf8_string().find("contenteditable attribute of the div element, which "
                                                            "kept markup may not carry") != std::string::npos;
    EXPECT_TRUE(named);
}

// A sheet with an at-rule is refused whole, by name, on every door: taking
// it out would open the icon changed in every rule it holds.
TEST(SanitizeKeptContent, SheetsWithAtRulesAreRefusedByName)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-at-rule.svg";
    // The at-rules stand first, after a comment, after a rule and in upper case. In the last sheet
    // "\69" is the CSS escape for "i", so the name reads "import" only once escapes are resolved.
    for (const char* sheet : {"@import url(x.css); .a{fill:#f00}", "@IMPORT 'x.css';.a{fill:red}",
                              "@media print{.a{fill:red}}", "/* c */ @font-face{src:local(a)}",
                              "@charset \"utf-8\"; .a{fill:red}", ".a{fill:red} @\\69mport 'x.css';"}) {
        const std::string icon = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                                             "<style>") +
                                 sheet + "</style><rect class=\"a\" width=\"4\" height=\"4\"/></svg>";
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        // Called directly because the routes do not hand out the diagnostic. An empty result alone
        // would not show that the sheet was the reason.
        EXPECT_EQ(swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic), "") << sheet;
        EXPECT_EQ(diagnostic.code, "svg.import.stylesheet") << sheet;
        EXPECT_EQ(diagnostic.message, "CSS imports, at-rules and escaped selectors are not supported.") << sheet;
        for (const Door& door : Doors(file)) {
            const std::string sanitised = door.sanitise(icon);
            // The drop route reports its failure as a sentence in parentheses, so an empty string
            // cannot be demanded of every route.
            EXPECT_TRUE(sanitised.empty() || sanitised.front() == '(') << sheet << " through " << door.door;
        }
    }
    std::filesystem::remove(file);
}

// Generated CSS that fetches, in every place CSS stands, and CDATA in every
// kept text: no door lets the CSS through, the check finds it first, and
// every text keeps its characters as escaped text.
TEST(SanitizeKeptContent, GeneratedCssAndSectionsLeaveEveryDoorInert)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-generated-css.svg";
    const std::vector<Door> doors = Doors(file);
    // Some names are spelled to slip past a plain text search: "\69mage-set" and "u\72l" resolve
    // to image-set and url, one is in upper case and one has a CSS comment in the middle.
    const std::vector<std::string> functions = {"image-set", "-webkit-image-set", "\\69mage-set", "IMAGE-SET",
                                                "cross-fade", "-webkit-cross-fade", "image", "element",
                                                "var", "u\\72l", "url", "im/**/age-set"};
    // V marks the value, under the same rule as X above: no other capital V may appear in a place.
    // The places cover a style in kept XHTML, a style on a shape and on a group, and presentation
    // attributes.
    const std::vector<std::string> places = {
        std::string("<foreignObject width=\"8\" height=\"8\"><div xmlns=\"") + kXhtml +
            "\" style=\"color:red;background:V\">t</div></foreignObject>",
        "<rect width=\"4\" height=\"4\" style=\"fill:#f00;background-image:V\"/>",
        "<rect width=\"4\" height=\"4\" cursor=\"V, auto\"/>",
        "<rect width=\"4\" height=\"4\" mask=\"V\"/>",
        "<g style=\"cursor:V\"><rect width=\"4\" height=\"4\"/></g>",
    };
    for (const std::string& function : functions) {
        // Single quotes inside, because the value is pasted into attributes that are delimited by
        // double quotes.
        const std::string value = function + "('http://127.0.0.1:9/c.png' 1x)";
        for (const std::string& place : places) {
            const std::string icon = HostileIcon(Replaced(place, "V", value));
            const std::string label = value + " in " + place;
            EXPECT_NE(CheckFinds(icon), "") << label;
            for (const Door& door : doors) {
                const std::string sanitised = door.sanitise(icon);
                ASSERT_FALSE(sanitised.empty()) << label << " through " << door.door;
                // Stricter than the check after it: the address must be gone altogether, even in a
                // spelling that would not count as active markup.
                EXPECT_EQ(sanitised.find("127.0.0.1"), std::string::npos) << label << " through " << door.door;
                EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << label << " through " << door.door;
                EXPECT_NE(sanitised.find("M0 0H4"), std::string::npos) << label << " through " << door.door;
            }
        }
    }
    // The leading ">" is what would end the section early in a page and leave the img as live
    // markup. The string must not contain "]]>", which would close the section in XML as well.
    const std::string hostile = "><img src=x onerror=alert(1)>";
    const std::vector<std::string> texts = {
        "<title>X</title>", "<desc>X</desc>", "<text x=\"1\" y=\"9\">X</text>",
        "<text x=\"1\" y=\"9\">a<tspan>X</tspan></text>",
        std::string("<foreignObject width=\"8\" height=\"8\"><p xmlns=\"") + kXhtml + "\">X</p></foreignObject>",
    };
    for (const std::string& text : texts) {
        const std::string icon = HostileIcon(Replaced(text, "X", "<![CDATA[" + hostile + "]]>"));
        for (const Door& door : doors) {
            const std::string sanitised = door.sanitise(icon);
            ASSERT_FALSE(sanitised.empty()) << text << " through " << door.door;
            EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << text << " through " << door.door << "\n" << sanitised;
            // Looks for the full text in its escaped form, so a route that dropped the characters
            // fails just like one that left them as markup.
            EXPECT_NE(sanitised.find("&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos)
                << text << " through " << door.door << "\n" << sanitised;
        }
    }
    std::filesystem::remove(file);
}
