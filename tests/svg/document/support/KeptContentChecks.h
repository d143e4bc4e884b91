// The checks of what an open and save must keep, over the named rows and
// the generated icons of GeneratedIcons.h, for any road that opens a text
// and writes it again: each written text is drawn by the element model
// and by resvg against its source, each text element's character data and
// the title and description read back unchanged, no comment turns into
// text or rules, and a road that saves writes the bytes of its first round
// at each of ten rounds.
#pragma once

#include <gtest/gtest.h>

#include <expat.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/support/PixelCompare.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/support/GeneratedIcons.h"
#include "svg/sanitize/support/ResvgRender.h"

namespace kept_content {

struct RoadResult {
    std::string text;  // empty when the road does not open the source
    std::string title;
    std::string description;
    std::string refusal;  // the code and message of a refusal by name
};

struct Road {
    std::string name;
    std::function<RoadResult(const std::string&)> run;
    bool repeated;  // a save, whose text is opened again for the rounds
};

constexpr int kKeptPictureSize = 96;
constexpr int kRepeatedRounds = 10;

inline swgfx::Surface DrawKept(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kKeptPictureSize, kKeptPictureSize).surface();
}

inline std::string IconText(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\" viewBox=\"0 0 24 24\">" +
           body + "</svg>";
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

inline void XMLCALL OnCollectStart(void* data, const XML_Char* name, const XML_Char**)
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

inline void XMLCALL OnCollectEnd(void* data, const XML_Char*) { static_cast<TextCollector*>(data)->open.pop_back(); }

inline void XMLCALL OnCollectText(void* data, const XML_Char* text, int length)
{
    auto& c = *static_cast<TextCollector*>(data);
    if (!c.open.empty() && c.open.back())
        c.open.back()->append(text, std::size_t(length));
}

inline bool CollectTexts(const std::string& xml, TextCollector& collector)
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
inline std::string StyleSheetText(const std::string& xml)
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
// `refused` counts the refusals by name; without it a refusal fails.
inline std::string CheckRoad(const std::string& name, const std::string& source, const Road& road,
                             int* refused = nullptr)
{
    const RoadResult first = road.run(source);
    if (first.text.empty()) {
        if (refused && !first.refusal.empty())
            ++*refused;
        else
            ADD_FAILURE() << name << ": " << road.name << " gives nothing " << first.refusal << "\n" << source;
        return {};
    }
    const std::string context = name + " (" + road.name + ")\n" + source + "\n" + first.text;
    EXPECT_LE(pixel_test::DifferingShare(DrawKept(source), DrawKept(first.text)), pixel_test::kMaxDifferingShare)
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

    if (!road.repeated)
        return first.text;
    // Repeated rounds: after the first, the text stays byte for byte.
    std::string previous = first.text;
    for (int round = 2; round <= kRepeatedRounds; ++round) {
        const std::string again = road.run(previous).text;
        if (again != previous) {
            ADD_FAILURE() << context << "\nround " << round << " writes\n" << again;
            break;
        }
    }
    return first.text;
}

inline std::vector<Checked> CheckEveryRoad(const std::string& name, const std::string& source,
                                           const std::vector<Road>& roads, int* refused = nullptr)
{
    std::vector<Checked> written;
    for (const Road& road : roads) {
        std::string text = CheckRoad(name, source, road, refused);
        if (!text.empty())
            written.push_back({name + " (" + road.name + ")", source, std::move(text)});
    }
    return written;
}

inline void CompareByResvg(const std::vector<Checked>& checked)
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
        EXPECT_LE(pixel_test::DifferingShare(pictures[before], pictures[after]), pixel_test::kMaxDifferingShare)
            << checked[i].name << " draws differently by resvg\n"
            << checked[i].source << "\n"
            << checked[i].written;
    }
}

// Every named row through the roads, then drawn by resvg.
inline void CheckNamedRows(const std::vector<Road>& roads)
{
    std::vector<Checked> checked;
    for (const generated_icons::KeptContentRow& row : generated_icons::KeptContentRows()) {
        std::vector<Checked> written = CheckEveryRoad(row.name, IconText(row.body), roads);
        for (Checked& one : written) {
            one.byResvg = row.resvgDeparts == nullptr;
            // A property the element model does not draw is still written:
            // other readers draw it (resvg does not read every one).
            const std::string_view family = row.family;
            if (family == "paint-order" || family == "mix-blend-mode" || family == "vector-effect" ||
                family == "color-interpolation" || family == "color-interpolation-filters") {
                EXPECT_NE(one.written.find(family), std::string::npos) << one.name << "\n" << one.written;
            }
            if (family == "focal radius") {
                EXPECT_NE(one.written.find(" fr=\""), std::string::npos) << one.name << "\n" << one.written;
            }
            // Both references given: the plain href ("#a") is the one kept.
            if (std::string_view(row.family) == "both hrefs") {
                EXPECT_EQ(one.written.find("href=\"#b\""), std::string::npos) << one.name << "\n" << one.written;
            }
        }
        checked.insert(checked.end(), written.begin(), written.end());
    }
    CompareByResvg(checked);
}

// Generated icons through the roads, then drawn by resvg.
// With `refusalsAllowed`, a road may refuse an icon by name (counted).
inline void CheckGenerated(std::uint32_t seed, int count, const std::vector<Road>& roads, bool refusalsAllowed = false)
{
    int refused = 0;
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
        const std::vector<Checked> written = CheckEveryRoad(icon.name + " (" + icon.families + ")", icon.text, roads,
                                                            refusalsAllowed ? &refused : nullptr);
        checked.insert(checked.end(), written.begin(), written.end());
    }
    std::printf("kept-content seed %u: %d icons, %zu written texts, %d refused by name;", seed, count, checked.size(),
                refused);
    for (const auto& [family, uses] : families)
        std::printf(" %s %d;", family.c_str(), uses);
    std::printf("\n");
    CompareByResvg(checked);
}

}  // namespace kept_content
