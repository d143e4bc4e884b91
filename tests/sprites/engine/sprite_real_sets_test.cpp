// The symbol sprites that real icon sets ship (scripts/fetch-icons.sh, kept
// under .cache/icons) load with every icon found, take a byte-range edit of
// every icon's title and of the root tag, reload with the same icons and
// reasons, and every icon draws exactly as before. Counts and reasons are
// printed for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "graphics/Surface.h"
#include "graphics/support/PixelCompare.h"
#include "sprites/engine/SpriteExpansion.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteXml.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;
using namespace swsprite;

namespace {

// Runs the engine over real icon sets and compares pixels, where exact text could not be written
// down. The first test edits whole sprites and compares each icon before and after; the others
// compare expanded or projected icons with a drawing of their source. RenderEntry and
// SpriteShowingEntry build that reference from the byte ranges in the model, so it does not pass
// through the projection under test. Input comes from under this folder, and a test whose icons
// are absent is skipped. Results are also printed as counts.
const fs::path kCache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";

// Binary mode keeps the bytes as they are on disk, which the byte comparison after loading depends
// on. A file that cannot be opened gives an empty string.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Symbols directly under the root or in a top-level defs, counted from the
// parsed tree without the engine's help.
std::size_t CountTopLevelSymbols(const Source::Impl& model)
{
    std::size_t count = 0;
    for (const wxXmlNode* child = model.document.GetRoot()->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (LocalName(child) == "symbol")
            ++count;
        // Only a defs directly under the root is searched, and only its direct children. A symbol
        // inside a group, or deeper in the defs, is not counted.
        if (LocalName(child) == "defs")
            for (const wxXmlNode* inner = child->GetChildren(); inner; inner = inner->GetNext())
                count += inner->GetType() == wxXML_ELEMENT_NODE && LocalName(inner) == "symbol";
    }
    // The result is compared with the number of entries, so it has to come from the tree and not
    // from anything the engine derived from it.
    return count;
}

// One icon drawn on its own: its element's bytes as they stand in the
// sprite, with the sprite's top-level sheets, instantiated at its viewBox
// and stroked, so icons drawn with strokes only show too.
swgfx::Surface RenderEntry(const Source::Impl& model, std::size_t entry)
{
    std::vector<double> box;
    // Without a viewBox of four numbers there is no box to draw, and the empty surface returned
    // counts as different in SamePixels and as blank in Draws.
    if (!ParseNumberList(sw::ToUtf8(model.placements[entry].viewBox), box) || box.size() != 4)
        return swgfx::Surface();
    const std::string x = FormatRoundTripNumber(box[0]);
    const std::string y = FormatRoundTripNumber(box[1]);
    const std::string w = FormatRoundTripNumber(box[2]);
    const std::string h = FormatRoundTripNumber(box[3]);
    // The viewBox is the icon's own box and the use below fills the same box, so the icon covers
    // the whole picture. A "0 0 24 24" icon is drawn at two pixels per unit.
    std::string text = std::string("<svg xmlns=\"") + kSvgNamespace + "\" xmlns:xlink=\"" + kXlinkNamespace +
                       "\" stroke=\"#000\" width=\"48\" height=\"48\" viewBox=\"" + x + " " + y + " " + w + " " + h + "\">";
    // The sheets are copied as bytes from start tag to end tag, because icons styled by class
    // would otherwise draw differently from the sprite.
    for (std::size_t top : model.topLevelSpans)
        if (LocalName(model.spans[top].name) == "style")
            text += model.sourceBytes.substr(model.spans[top].openStart, model.spans[top].closeEnd - model.spans[top].openStart);
    // The icon and, transitively, the definitions its uses draw.
    std::vector<std::size_t> included{model.entrySpans[entry]};
    // The list grows while it is walked, so that uses inside the added definitions are followed
    // too. An index is needed here because push_back can invalidate iterators; part refers to the
    // model's spans and stays valid.
    for (std::size_t k = 0; k < included.size(); ++k) {
        const XmlSpan& part = model.spans[included[k]];
        // Spans are taken to be in order of their start, so an element's descendants follow it
        // directly until one starts at or after its end.
        for (std::size_t i = included[k]; i < model.spans.size() && model.spans[i].openStart < part.closeEnd; ++i) {
            if (LocalName(model.spans[i].name) != "use")
                continue;
            // The plain href comes first, and xlink:href is read only when it is missing or empty.
            std::string href = AttributeUtf8(model.spans[i].node, "href");
            if (href.empty())
                href = AttributeUtf8(model.spans[i].node, "xlink:href");
            // The first character is cut off, so "#a" looks up "a". An empty href or a lone "#"
            // has no name to look up and is treated as not found.
            const auto target = href.size() > 1 ? model.elementsById.find(href.substr(1)) : model.elementsById.end();
            if (target == model.elementsById.end())
                continue;
            const std::size_t found = model.spanOfNode.at(target->second);
            // Each definition is added once. This also ends the walk when icons use each other in
            // a circle, which would otherwise never finish.
            if (std::find(included.begin(), included.end(), found) == included.end())
                included.push_back(found);
        }
    }
    // Inside defs nothing is drawn by itself, so the picture shows only what the use below
    // instantiates.
    text += "<defs>";
    for (std::size_t part : included)
        text += model.sourceBytes.substr(model.spans[part].openStart, model.spans[part].closeEnd - model.spans[part].openStart);
    text += "</defs>";
    text += "<use href=\"#" + sw::ToUtf8(model.entries[entry].id) + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"" + w +
            "\" height=\"" + h + "\"/></svg>";
    auto document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return swgfx::Surface();
    // The layout is computed before the drawing, as in every other place here that renders a
    // document.
    document->updateLayout();
    return document->renderToBitmap(48, 48).surface();
}

// Requires exact equality. An empty surface on either side counts as different, so two failed
// drawings do not pass as a match.
bool SamePixels(const swgfx::Surface& a, const swgfx::Surface& b)
{
    if (!a || !b || a.width() != b.width() || a.height() != b.height())
        return false;
    // Both surfaces are flushed before their rows are read directly.
    a.flush();
    b.flush();
    // Rows are compared one by one and over the visible width only, 48 * 4 = 192 bytes here, so
    // any padding at the end of a row has no influence.
    for (int row = 0; row < a.height(); ++row)
        if (std::memcmp(a.row(row), b.row(row), sizeof(std::uint32_t) * a.width()) != 0)
            return false;
    return true;
}

// True as soon as one pixel is not zero. It guards the comparisons, since two blank pictures would
// be equal without showing anything.
bool Draws(const swgfx::Surface& surface)
{
    if (!surface)
        return false;
    surface.flush();
    for (int row = 0; row < surface.height(); ++row)
        for (int col = 0; col < surface.width(); ++col)
            if (surface.row(row)[col] != 0)
                return true;
    return false;
}

}  // namespace

TEST(SpriteRealSets, ShippedSpritesLoadEditAndDrawTheSame)
{
    const fs::path& cache = kCache;
    const std::vector<fs::path> sprites = {cache / "lucide-static/node_modules/lucide-static/sprite.svg",
                                           cache / "bootstrap-icons/node_modules/bootstrap-icons/bootstrap-icons.svg",
                                           cache / "remixicon/node_modules/remixicon/fonts/remixicon.symbol.svg"};
    // Counts the sprites found, so the test runs with whichever sets were fetched and is skipped
    // only when there are none.
    int tested = 0;
    for (const fs::path& path : sprites) {
        if (!fs::is_regular_file(path))
            continue;
        ++tested;
        const std::string bytes = ReadWhole(path);
        Source before;
        wxString error;
        ASSERT_EQ(before.Load(sw::FromUtf8(bytes), &error), Source::LoadResult::Loaded) << path << " " << error;
        const Source::Impl& model = *before.Model();
        // The edits below cut pieces out of bytes with offsets from the model, so the loaded text
        // has to match the file byte for byte.
        ASSERT_EQ(sw::ToUtf8(before.Text()), bytes);
        const std::size_t symbols = CountTopLevelSymbols(model);
        EXPECT_EQ(before.Entries().size(), symbols) << path;
        std::map<std::string, int> reasons;
        for (const Entry& entry : before.Entries())
            ++reasons[entry.reason.empty() ? std::string("(editable)") : sw::ToUtf8(entry.reason)];
        std::printf("%s: %zu entries, %zu top-level symbols\n", path.filename().string().c_str(), before.Entries().size(),
                    symbols);
        for (const auto& [reason, count] : reasons)
            std::printf("  %5d  %s\n", count, reason.c_str());

        // Every title and the root tag change by byte-range edits only.
        EditSet edits;
        for (std::size_t e = 0; e < before.Entries().size(); ++e) {
            const XmlSpan& span = model.spans[model.entrySpans[e]];
            // Starts empty for each icon. Whatever StageMetadataText leaves in it is handed to
            // StageStartTag, so the two calls have to stay in this order.
            std::string children;
            ASSERT_TRUE(StageMetadataText(model.spans, model.entrySpans[e], "title",
                                          before.Entries()[e].title + " (edited)", edits, children, &error))
                << error;
            // The icon's own start tag is passed unchanged, so its attributes stay as shipped.
            StageStartTag(span, bytes.substr(span.openStart, span.openEnd - span.openStart), children, bytes, edits);
        }
        std::string rootTag = bytes.substr(model.spans[0].openStart, model.spans[0].openEnd - model.spans[0].openStart);
        // The attribute is set on a copy of the root tag, which is kept for the comparison after
        // reloading.
        SetRawAttribute(rootTag, "data-quorvel-sprite-icon-width", "32");
        StageStartTag(model.spans[0], rootTag, "", bytes, edits);
        const std::string edited = ApplyEditSet(bytes, edits);

        Source after;
        ASSERT_EQ(after.Load(sw::FromUtf8(edited), &error), Source::LoadResult::Loaded) << error;
        // Fatal, because the loop below uses the same index for both lists.
        ASSERT_EQ(after.Entries().size(), before.Entries().size());
        const Source::Impl& reloaded = *after.Model();
        // The root tag must come back exactly as it was staged, byte for byte.
        EXPECT_EQ(reloaded.sourceBytes.substr(reloaded.spans[0].openStart,
                                              reloaded.spans[0].openEnd - reloaded.spans[0].openStart),
                  rootTag);
        int drawn = 0;
        std::vector<std::string> differing;
        for (std::size_t e = 0; e < before.Entries().size(); ++e) {
            const Entry& old = before.Entries()[e];
            const Entry& now = after.Entries()[e];
            EXPECT_EQ(now.id, old.id);
            EXPECT_EQ(now.title, old.title + " (edited)");
            // A new title must not change whether an icon is editable or why it is not.
            EXPECT_EQ(now.reason, old.reason) << sw::ToUtf8(old.id);
            // Each drawing is made from its own model, since the edits moved the offsets and the
            // spans of one do not fit the bytes of the other.
            const swgfx::Surface first = RenderEntry(model, e);
            const swgfx::Surface second = RenderEntry(reloaded, e);
            drawn += Draws(first);
            if (!SamePixels(first, second))
                differing.push_back(sw::ToUtf8(old.id));
        }
        std::printf("  %d of %zu icons draw; %zu differ after the edit\n", drawn, before.Entries().size(), differing.size());
        EXPECT_TRUE(differing.empty()) << path << ": " << (differing.empty() ? "" : differing.front());
        // The comparison means something only when the icons draw at all.
        EXPECT_GT(drawn, static_cast<int>(before.Entries().size() * 9 / 10)) << path;
    }
    if (tested == 0)
        GTEST_SKIP() << "no fetched icon sets under " << cache;
}

// The icons of the lucide sprite that are aliases (a use of another icon)
// expand into plain copies that draw like the instance in the sprite.
TEST(SpriteRealSets, ExpandedAliasesDrawLikeTheirInstances)
{
    const fs::path path = kCache / "lucide-static/node_modules/lucide-static/sprite.svg";
    if (!fs::is_regular_file(path))
        GTEST_SKIP() << "no fetched lucide sprite";
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(ReadWhole(path))), Source::LoadResult::Loaded);
    const Source::Impl& model = *source.Model();
    int expanded = 0;
    for (std::size_t e = 0; e < model.entries.size(); ++e) {
        const XmlSpan& span = model.spans[model.entrySpans[e]];
        bool hasUse = false;
        // Looks for a use among the spans that start before the icon ends. The icon's own span is
        // included, which does no harm because its name is not "use".
        for (std::size_t i = model.entrySpans[e]; i < model.spans.size() && model.spans[i].openStart < span.closeEnd; ++i)
            hasUse = hasUse || model.spans[i].name == "use";
        // Icons without a use have nothing to expand, and protected icons are left out.
        if (!hasUse || !model.entries[e].editable)
            continue;
        // The copy constructor copies attributes and children but neither parent nor siblings, so
        // the changes below do not reach the model's tree, which RenderEntry still reads.
        auto* copy = new wxXmlNode(*span.node);
        // A fresh copy of the ids for each icon, so names reserved while one is expanded do not
        // affect the next.
        std::set<std::string> reserved = model.ids;
        wxString error;
        ASSERT_TRUE(ExpandUses(copy, model.elementsById, reserved, std::to_string(e + 1), &error)) << error;
        // A symbol does not draw by itself, so the copy is turned into a root element. It needs
        // the namespace to be read as SVG, and the stroke and size repeat those in RenderEntry so
        // that both pictures can be compared.
        copy->SetName("svg");
        copy->DeleteAttribute("id");
        copy->AddAttribute("xmlns", kSvgNamespace);
        copy->AddAttribute("stroke", "#000");
        copy->AddAttribute("width", "48");
        copy->AddAttribute("height", "48");
        const std::string text = SerializeWithoutDeclaration(copy);
        EXPECT_EQ(text.find("<use"), std::string::npos);
        auto document = wxlunasvg::Document::loadFromData(text);
        ASSERT_TRUE(document) << text;
        document->updateLayout();
        const swgfx::Surface standalone = document->renderToBitmap(48, 48).surface();
        const swgfx::Surface instance = RenderEntry(model, e);
        // A blank instance would match a blank copy, so the icon has to show something first.
        ASSERT_TRUE(Draws(instance)) << sw::ToUtf8(model.entries[e].id);
        // The two documents are built differently, so a small share of differing pixels is
        // accepted here, unlike the exact comparison after an edit.
        EXPECT_LE(pixel_test::DifferingShare(standalone, instance), pixel_test::kMaxDifferingShare)
            << sw::ToUtf8(model.entries[e].id) << "\n" << text;
        ++expanded;
    }
    std::printf("%d alias icons expanded\n", expanded);
    // Without this the test would pass with nothing checked if no icon had a use or none were
    // editable.
    EXPECT_GT(expanded, 0);
}

namespace {

// The sprite showing one icon through <use>: the root tag as shipped with
// the icon's viewBox and size set, every top-level element that is not an
// icon, the icon and the icons its uses reach, then the use.
std::string SpriteShowingEntry(const Source::Impl& model, std::size_t entry)
{
    const std::string box = sw::ToUtf8(model.placements[entry].viewBox);
    std::vector<double> numbers;
    // The empty text returned here cannot be loaded, so it leads to an empty surface later on.
    if (!ParseNumberList(box, numbers) || numbers.size() != 4)
        return std::string();
    const XmlSpan& root = model.spans[0];
    std::string rootTag = model.sourceBytes.substr(root.openStart, root.openEnd - root.openStart);
    // The shipped root may have another viewBox and size, or none. Setting them from the icon, for
    // example "0 0 24 24" with width 24 and height 24, makes the picture frame just this icon,
    // while the root's other attributes, such as a stroke, still reach it.
    SetRawAttribute(rootTag, "viewBox", sw::FromUtf8(box));
    SetRawAttribute(rootTag, "width", sw::FromUtf8(FormatRoundTripNumber(numbers[2])));
    SetRawAttribute(rootTag, "height", sw::FromUtf8(FormatRoundTripNumber(numbers[3])));
    std::string text = rootTag;
    const auto copy = [&](std::size_t span) {
        text += model.sourceBytes.substr(model.spans[span].openStart,
                                         model.spans[span].closeEnd - model.spans[span].openStart);
    };
    std::vector<std::size_t> included{model.entrySpans[entry]};
    // Follows uses in the same way as RenderEntry: the list grows during the walk, and the check
    // for spans already listed keeps circular uses from running on.
    for (std::size_t k = 0; k < included.size(); ++k) {
        const XmlSpan& part = model.spans[included[k]];
        for (std::size_t i = included[k]; i < model.spans.size() && model.spans[i].openStart < part.closeEnd; ++i) {
            if (LocalName(model.spans[i].name) != "use")
                continue;
            std::string href = AttributeUtf8(model.spans[i].node, "href");
            if (href.empty())
                href = AttributeUtf8(model.spans[i].node, "xlink:href");
            const auto target = href.size() > 1 ? model.elementsById.find(href.substr(1)) : model.elementsById.end();
            if (target != model.elementsById.end() &&
                std::find(included.begin(), included.end(), model.spanOfNode.at(target->second)) == included.end())
                included.push_back(model.spanOfNode.at(target->second));
        }
    }
    // Sheets, definitions and other top-level elements stay in their order, because an icon may
    // depend on them. Top-level icons are left out here; the shown one and those it uses follow
    // below.
    for (const std::size_t top : model.topLevelSpans)
        if (std::find(model.entrySpans.begin(), model.entrySpans.end(), top) == model.entrySpans.end())
            copy(top);
    for (const std::size_t part : included)
        copy(part);
    // The use sits at the corner of the viewBox with its full size, so a box that does not start
    // at 0 0 is still filled. The end tag takes the root's name as it was written, since it has to
    // match the copied start tag.
    text += "<use href=\"#" + sw::ToUtf8(model.entries[entry].id) + "\" x=\"" + FormatRoundTripNumber(numbers[0]) +
            "\" y=\"" + FormatRoundTripNumber(numbers[1]) + "\" width=\"" + FormatRoundTripNumber(numbers[2]) +
            "\" height=\"" + FormatRoundTripNumber(numbers[3]) + "\"/></" + root.name + ">";
    return text;
}

// Gives null when the text cannot be read. The layout is done once here, so the document can then
// be drawn at several sizes.
std::unique_ptr<wxlunasvg::Document> LoadLaidOut(const std::string& text)
{
    auto document = wxlunasvg::Document::loadFromData(text);
    if (document)
        document->updateLayout();
    return document;
}

// A null document gives an empty surface, so callers need no check of their own.
swgfx::Surface RenderDocument(const wxlunasvg::Document* document, int size)
{
    return document ? document->renderToBitmap(size, size).surface() : swgfx::Surface();
}

// Loads, lays out and draws in one step, for text that is needed at a single size.
swgfx::Surface RenderText(const std::string& text, int size)
{
    auto document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(size, size).surface();
}

}  // namespace

// Editable icons' standalone projections draw like the sprite showing the
// icon, at a small and a large size. Every eighth icon is drawn: a
// projection of a large sprite costs tens of milliseconds, and all of them
// would make this the slowest test of the tree (SW_ALL_ICONS=1 draws all;
// SW_PAIRS_OUT=<folder> writes each pair drawn there).
TEST(SpriteRealSets, ProjectionsDrawLikeTheSpriteShowingTheIcon)
{
    const std::vector<fs::path> sprites = {kCache / "lucide-static/node_modules/lucide-static/sprite.svg",
                                           kCache / "bootstrap-icons/node_modules/bootstrap-icons/bootstrap-icons.svg",
                                           kCache / "remixicon/node_modules/remixicon/fonts/remixicon.symbol.svg"};
    int tested = 0;
    for (const fs::path& path : sprites) {
        if (!fs::is_regular_file(path))
            continue;
        ++tested;
        Source source;
        wxString error;
        ASSERT_EQ(source.Load(sw::FromUtf8(ReadWhole(path)), &error), Source::LoadResult::Loaded) << error;
        const Source::Impl& model = *source.Model();
        int editable = 0;
        int alike = 0;
        std::vector<std::string> differing;
        // Only the presence of the variable counts, so SW_ALL_ICONS=0 draws every icon too.
        const std::size_t stride = std::getenv("SW_ALL_ICONS") ? 1 : 8;
        for (std::size_t e = 0; e < source.Entries().size(); e += stride) {
            // A protected icon at a visited position is passed over and not replaced by its
            // neighbour, so fewer than one in eight may be drawn.
            if (!source.Entries()[e].editable)
                continue;
            ++editable;
            wxString projection;
            ASSERT_TRUE(source.BuildEntrySource(e, projection, &error)) << error;
            const std::string standalone = sw::ToUtf8(projection);
            const std::string shown = SpriteShowingEntry(model, e);
            // Each text is read once and drawn at both sizes: the sprite
            // showing a lucide icon holds the whole sprite's defs.
            const auto shownDocument = LoadLaidOut(shown);
            const auto standaloneDocument = LoadLaidOut(standalone);
            bool same = true;
            // Both sizes have to agree. Once the small size has failed, the large one is no longer
            // drawn.
            for (const int size : {24, 256})
                same = same && pixel_test::DifferingShare(RenderDocument(shownDocument.get(), size),
                                                          RenderDocument(standaloneDocument.get(), size)) <=
                                   pixel_test::kMaxDifferingShare;
            // Pairs for drawing by other renderers (scripts/check-sprite-projections.sh).
            if (const char* pairs = std::getenv("SW_PAIRS_OUT")) {
                // The stem drops only the last extension, so remixicon.symbol.svg writes to a
                // folder named remixicon.symbol, and each sprite gets its own folder.
                const fs::path folder = fs::path(pairs) / path.stem();
                fs::create_directories(folder);
                // The index in front keeps the names distinct, and both files of a pair share the
                // stem.
                const std::string stem = std::to_string(e) + "-" + sw::ToUtf8(source.Entries()[e].id);
                std::ofstream(folder / (stem + ".entry.svg"), std::ios::binary) << standalone;
                std::ofstream(folder / (stem + ".sprite.svg"), std::ios::binary) << shown;
            }
            if (same)
                ++alike;
            else
                differing.push_back(sw::ToUtf8(source.Entries()[e].id));
        }
        std::printf("%s: %d of %d editable icons drawn project alike at 24 and 256 pixels\n",
                    path.filename().string().c_str(), alike, editable);
        EXPECT_TRUE(differing.empty()) << path << ": " << differing.size() << " differ, first "
                                       << (differing.empty() ? "" : differing.front());
    }
    // One sprite that was found is enough for a result; the test is skipped only when all are
    // absent.
    if (tested == 0)
        GTEST_SKIP() << "no fetched icon sets under " << kCache;
}

// A sprite made from fifty real standalone icons keeps every icon editable,
// and each projected icon draws like its source file.
TEST(SpriteRealSets, SpriteFromRealIconsProjectsLikeItsSources)
{
    const fs::path folder = kCache / "@mdi/svg/node_modules/@mdi/svg/svg";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no fetched @mdi/svg under " << kCache;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().extension() == ".svg")
            files.push_back(item.path());
    // A directory is listed in no fixed order. Sorting before the cut gives the same fifty icons
    // for the same folder.
    std::sort(files.begin(), files.end());
    // Has to come before resize, which would otherwise fill a short list up with empty paths.
    ASSERT_GE(files.size(), 50u);
    files.resize(50);
    std::vector<StandaloneIconInput> icons;
    // The icons are passed in the order of files, and the loop at the end relies on entry e having
    // come from files[e].
    for (const fs::path& file : files)
        icons.push_back({sw::FromUtf8(file.stem().string()), sw::FromUtf8(ReadWhole(file))});
    wxString text;
    std::size_t failed = 0;
    wxString error;
    ASSERT_TRUE(Source::CreateFromIcons("Material sample", icons, text, failed, &error)) << error << " " << failed;
    // When SW_SPRITE_OUT names a file, the created sprite is written there for inspection. The
    // test itself does not read it back.
    if (const char* out = std::getenv("SW_SPRITE_OUT"))
        std::ofstream(out, std::ios::binary) << sw::ToUtf8(text);
    Source sprite;
    ASSERT_EQ(sprite.Load(text, &error), Source::LoadResult::Loaded) << error;
    // An icon lost or added on the way would shift the pairs, so the sizes must agree before the
    // two lists are walked together.
    ASSERT_EQ(sprite.Entries().size(), files.size());
    int alike = 0;
    for (std::size_t e = 0; e < files.size(); ++e) {
        wxString projection;
        ASSERT_TRUE(sprite.BuildEntrySource(e, projection, &error)) << error;
        const swgfx::Surface original = RenderText(ReadWhole(files[e]), 96);
        // The source file has to draw something by itself, otherwise a blank projection of a blank
        // icon would count as alike.
        const bool same = Draws(original) && pixel_test::DifferingShare(RenderText(sw::ToUtf8(projection), 96),
                                                                        original) <= pixel_test::kMaxDifferingShare;
        alike += same;
        EXPECT_TRUE(same) << files[e];
    }
    std::printf("%d of %zu created icons project like their sources\n", alike, files.size());
}
