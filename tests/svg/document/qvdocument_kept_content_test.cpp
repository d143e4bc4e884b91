// Opening and saving keeps what an icon draws where the element model does
// not read every value itself: coordinate lists and length keywords, dash
// arrays in percentages and units, zero-length subpaths with caps, text
// whose whitespace draws, paint-order, blend modes, an element with both
// href and xlink:href, and comments inside text, titles, descriptions and
// style sheets. Each named row and each generated icon goes through the
// document's open and save (straight and after the import sanitiser, as
// File > Open runs it) and through the clean text, and is drawn by the
// element model and by resvg before and after; comments stay out of the
// text that draws, each text element's character data reads back as it
// was, and a second round writes the bytes of the first.
#include <gtest/gtest.h>

#include <expat.h>

#include <cstdio>
#include <deque>
#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <wx/log.h>

#include "common/text/XmlIndentation.h"
#include "graphics/support/PixelCompare.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/support/GeneratedIcons.h"
#include "svg/sanitize/support/ResvgRender.h"

using namespace pixel_test;

namespace {

constexpr int kKeptPictureSize = 96;
constexpr int kRepeatedRounds = 10;

swgfx::Surface DrawKept(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kKeptPictureSize, kKeptPictureSize).surface();
}

std::string IconText(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\" viewBox=\"0 0 24 24\">" +
           body + "</svg>";
}

enum class Road { Document, Sanitized, CleanText };

const char* RoadName(Road road)
{
    switch (road) {
    case Road::Document:
        return "open and save";
    case Road::Sanitized:
        return "sanitised open and save";
    default:
        return "clean text";
    }
}

struct RoadResult {
    std::string text;
    std::string title;
    std::string description;
};

// What the road writes for the source, as the save writes it (re-indented
// under the default settings); empty when it does not open.
RoadResult Through(const std::string& source, Road road)
{
    wxLogNull quiet;
    std::string text = source;
    if (road == Road::Sanitized) {
        swsvg::PixelSize size;
        text = swsvg::SanitizeSvgText(wxString::FromUTF8(source), size).utf8_string();
        if (text.empty())
            return {};
    }
    qvSvgDocument document;
    if (!document.LoadFromData(wxString::FromUTF8(text), wxString(), true))
        return {};
    RoadResult result;
    result.title = document.GetTitle().utf8_string();
    result.description = document.GetDescription().utf8_string();
    if (road == Road::CleanText) {
        result.text = document.GetCleanSvgText().utf8_string();
        return result;
    }
    result.text = document.GetSvgTextForSaveUtf8(true);
    std::string indented;
    if (sw::FormatXmlIndentedUtf8(result.text, indented))
        result.text = std::move(indented);
    return result;
}

// The character data of each text element (text, tspan, textPath) in
// document order, and of the first title and description, as an XML reader
// reads it: comments are not character data.
struct TextCollector {
    std::deque<std::string> texts;  // stays in place as it grows
    std::string title;
    std::string description;
    bool titleSeen = false;
    bool descriptionSeen = false;
    std::vector<std::string*> open;  // where each open element's text goes, or null
};

void XMLCALL OnCollectStart(void* data, const XML_Char* name, const XML_Char**)
{
    auto& c = *static_cast<TextCollector*>(data);
    const std::string_view tag(name);
    std::string* target = nullptr;
    if (tag == "text" || tag == "tspan" || tag == "textPath") {
        c.texts.emplace_back();
        target = &c.texts.back();
    } else if (tag == "title" && !c.titleSeen) {
        c.titleSeen = true;
        target = &c.title;
    } else if (tag == "desc" && !c.descriptionSeen) {
        c.descriptionSeen = true;
        target = &c.description;
    }
    c.open.push_back(target);
}

void XMLCALL OnCollectEnd(void* data, const XML_Char*) { static_cast<TextCollector*>(data)->open.pop_back(); }

void XMLCALL OnCollectText(void* data, const XML_Char* text, int length)
{
    auto& c = *static_cast<TextCollector*>(data);
    if (!c.open.empty() && c.open.back())
        c.open.back()->append(text, std::size_t(length));
}

bool CollectTexts(const std::string& xml, TextCollector& collector)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &collector);
    XML_SetElementHandler(parser, OnCollectStart, OnCollectEnd);
    XML_SetCharacterDataHandler(parser, OnCollectText);
    const bool ok = XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// The style sheets' text, comments left out, as an XML reader gives it.
std::string StyleSheetText(const std::string& xml)
{
    std::string sheets;
    for (std::size_t at = xml.find("<style"); at != std::string::npos; at = xml.find("<style", at + 1)) {
        const std::size_t open = xml.find('>', at);
        const std::size_t close = xml.find("</style>", open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        sheets += xml.substr(open + 1, close - open - 1);
    }
    return sheets;
}

struct Checked {
    std::string name;
    std::string source;
    std::string written;
    bool byResvg = true;
};

// One source through one road: the checks that need no second renderer.
// Gives the written text for resvg, empty when the road refused it.
std::string CheckRoad(const std::string& name, const std::string& source, Road road)
{
    const RoadResult first = Through(source, road);
    if (first.text.empty()) {
        ADD_FAILURE() << name << ": " << RoadName(road) << " gives nothing\n" << source;
        return {};
    }
    const std::string context = name + " (" + RoadName(road) + ")\n" + source + "\n" + first.text;
    EXPECT_LE(DifferingShare(DrawKept(source), DrawKept(first.text)), kMaxDifferingShare)
        << context << "\ndraws differently";

    TextCollector before, after;
    EXPECT_TRUE(CollectTexts(source, before)) << context;
    EXPECT_TRUE(CollectTexts(first.text, after)) << context;
    // Each text element's character data reads back byte for byte.
    EXPECT_EQ(after.texts, before.texts) << context;
    for (const std::string& text : after.texts) {
        EXPECT_EQ(text.find("hidden"), std::string::npos) << context << "\na comment became text";
    }
    EXPECT_EQ(StyleSheetText(first.text).find("d02020"), std::string::npos) << context << "\na comment became CSS";
    // The document reads its title and description back unchanged, and
    // writes them so.
    EXPECT_EQ(first.title, before.title) << context;
    EXPECT_EQ(first.description, before.description) << context;
    EXPECT_EQ(after.title, before.title) << context;
    EXPECT_EQ(after.description, before.description) << context;

    if (road == Road::CleanText)
        return first.text;
    // Repeated rounds: after the first, the text stays byte for byte.
    std::string previous = first.text;
    for (int round = 2; round <= kRepeatedRounds; ++round) {
        const std::string again = Through(previous, road).text;
        if (again != previous) {
            ADD_FAILURE() << context << "\nround " << round << " writes\n" << again;
            break;
        }
    }
    return first.text;
}

std::vector<Checked> CheckEveryRoad(const std::string& name, const std::string& source)
{
    std::vector<Checked> written;
    for (const Road road : {Road::Document, Road::Sanitized, Road::CleanText}) {
        std::string text = CheckRoad(name, source, road);
        if (!text.empty())
            written.push_back({name + " (" + RoadName(road) + ")", source, std::move(text)});
    }
    return written;
}

void CompareByResvg(const std::vector<Checked>& checked)
{
    const std::string modules = resvg_test::ResvgModules();
    if (modules.empty()) {
        std::printf("resvg for node not installed (scripts/fetch-resvg.sh): compared by the element model only\n");
        return;
    }
    // Each distinct text is drawn once: the roads often write the same.
    std::vector<std::string> texts;
    std::map<std::string, std::size_t> index;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    const auto picture = [&](const std::string& text) {
        const auto [at, added] = index.emplace(text, texts.size());
        if (added)
            texts.push_back(text);
        return at->second;
    };
    for (const Checked& one : checked)
        pairs.emplace_back(one.byResvg ? picture(one.source) : 0, one.byResvg ? picture(one.written) : 0);
    std::vector<swgfx::Surface> pictures;
    ASSERT_TRUE(resvg_test::RenderWithResvg(modules, texts, kKeptPictureSize, pictures));
    ASSERT_EQ(pictures.size(), texts.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        if (!checked[i].byResvg)
            continue;
        const auto [before, after] = pairs[i];
        ASSERT_TRUE(pictures[before]) << checked[i].name << " not drawn by resvg\n" << checked[i].source;
        EXPECT_LE(DifferingShare(pictures[before], pictures[after]), kMaxDifferingShare)
            << checked[i].name << " draws differently by resvg\n"
            << checked[i].source << "\n"
            << checked[i].written;
    }
}

TEST(QvDocumentKeptContent, NamedRowsDrawTheSameAndKeepTheirText)
{
    std::vector<Checked> checked;
    for (const generated_icons::KeptContentRow& row : generated_icons::KeptContentRows()) {
        std::vector<Checked> written = CheckEveryRoad(row.name, IconText(row.body));
        for (Checked& one : written) {
            one.byResvg = row.resvgDeparts == nullptr;
            // Both references given: the plain href ("#a") is the one kept.
            if (std::string_view(row.family) == "both hrefs") {
                EXPECT_EQ(one.written.find("href=\"#b\""), std::string::npos) << one.name << "\n" << one.written;
            }
        }
        checked.insert(checked.end(), written.begin(), written.end());
    }
    CompareByResvg(checked);
}

void CheckGenerated(std::uint32_t seed, int count)
{
    generated_icons::KeptContentGenerator generator(seed);
    std::vector<Checked> checked;
    std::map<std::string, int> families;
    for (int i = 0; i < count; ++i) {
        const generated_icons::GeneratedIcon icon = generator.Next();
        for (std::string_view rest = icon.families; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            ++families[std::string(rest.substr(0, comma))];
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        const std::vector<Checked> written = CheckEveryRoad(icon.name + " (" + icon.families + ")", icon.text);
        checked.insert(checked.end(), written.begin(), written.end());
    }
    std::printf("kept-content seed %u: %d icons, %zu written texts;", seed, count, checked.size());
    for (const auto& [family, uses] : families)
        std::printf(" %s %d;", family.c_str(), uses);
    std::printf("\n");
    CompareByResvg(checked);
}

// Two seeds, each its own test, so that each stays short with resvg.
TEST(QvDocumentKeptContent, GeneratedIconsDrawTheSameAndKeepTheirText)
{
    CheckGenerated(186u, 30);
}

TEST(QvDocumentKeptContent, MoreGeneratedIconsDrawTheSameAndKeepTheirText)
{
    CheckGenerated(187u, 30);
}

}  // namespace
