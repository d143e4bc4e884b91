// The sprites that real icon sets ship (scripts/fetch-icons.sh, kept under
// .cache/icons): every exportable icon's standalone SVG and the sprite
// drawing the same icon through <use>, both drawn by librsvg as rsvg-convert
// draws them, at 24 and 256 pixels, agree within a small per-channel difference; and a few
// icons of each sprite go through the engine in every format, each written
// file holding its planned bytes and accepted by pngcheck, icotool or
// icns2png. Counts are printed for review. One entry per sprite and size, so
// that each stays short; a missing sprite or tool skips.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "common/raster/ui/ImageRender.h"
#include "common/text/Sha256.h"
#include "common/text/StringOutputStream.h"
#include "common/text/TextConversion.h"
#include "graphics/ImageDecoder.h"
#include "graphics/Surface.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/export/SpriteExport.h"
#include "graphics/support/RsvgReference.h"

// Holds real icon sets against librsvg and against the export engine. CompareSprite loads one
// sprite twice, once into the engine's Source and once into a plain wx tree, writes a pair of SVG
// files per icon, one from each side, and RenderAll draws the pairs for PictureDifference to
// judge. ExportEveryFormat instead plans and applies exports through the engine and compares the
// files on disk with the hashes in the plan. A last test converts a small hand-written sheet and
// compares its tiles with crops of the sheet. The helpers share no state beyond the temporary
// folders, which carry the process id, and the bitmap encoder that ExportEveryFormat installs for
// its run.
extern char** environ;

namespace fs = std::filesystem;
using namespace swsprite;

namespace {

const fs::path kCache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";

struct ShippedSprite {
    // Shown in messages and built into the temporary folder names, so each entry of the list needs
    // its own.
    const char* name;
    fs::path path;
    // Presentation added to the sprite's root: the shipped lucide sprite
    // leaves its strokes to the page's style sheet, so a stroked copy
    // carries them on its root, where every icon inherits them.
    const char* rootPresentation = nullptr;
};

// The tests at the end pick sprites by position, so the order is part of the contract: an entry
// inserted in the middle would silently point them at another set.
const std::vector<ShippedSprite>& ShippedSprites()
{
    // Built once, on the first call, and alive until the program ends, so the returned reference
    // stays valid for every test.
    static const std::vector<ShippedSprite> sprites = {
        {"lucide", kCache / "lucide-static/node_modules/lucide-static/sprite.svg"},
        {"bootstrap", kCache / "bootstrap-icons/node_modules/bootstrap-icons/bootstrap-icons.svg"},
        {"remixicon", kCache / "remixicon/node_modules/remixicon/fonts/remixicon.symbol.svg"},
        {"lucide stroked", kCache / "lucide-static/node_modules/lucide-static/sprite.svg",
         "fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\""}};
    return sprites;
}

// A file that cannot be opened gives an empty string and no error, so callers that care check for
// the file first or notice it in what they do with the bytes.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs a program found on PATH with an argument vector; its exit status.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& output = {})
{
    // The pointers lead into the caller's strings, which outlive the call; posix_spawnp takes
    // char* for historical reasons but does not write through them, hence the const_cast below.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The argument vector has no length of its own; the program finds its end by this null
    // pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string sink = output.empty() ? std::string("/dev/null") : output.string();
    // Descriptor 1 goes to the requested file, or to /dev/null when none is given, so that tool
    // output does not mix with the test report. Descriptor 2 is always discarded.
    posix_spawn_file_actions_addopen(&actions, 1, sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A normal exit gives 0 to 255, so -1 cannot be confused with one; it stands for a program
    // that could not be started or waited for, or that ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lookup needs a shell because "command" is a shell builtin, not a program to spawn. The name
// is pasted into the command text, so it has to be a plain program name.
bool HaveProgram(const char* name) { return RunProgram({"sh", "-c", std::string("command -v ") + name}) == 0; }

// Gives an empty string when saving fails. Indentation is switched off so that the serializer adds
// no white space between elements, which could matter inside text content.
std::string WriteXml(wxXmlDocument& document)
{
    sw::StringOutputStream stream;
    wxLogNull quiet;
    return document.Save(stream, wxXML_NO_INDENTATION) ? stream.TakeText() : std::string();
}

// The top-level sheets and the shared definitions beside the symbols (a
// sprite may keep all its symbols in one defs), which every icon's <use>
// document carries.
std::vector<const wxXmlNode*> SharedParts(const wxXmlNode* spriteRoot)
{
    // These point into the caller's tree and own nothing, so the parsed document has to outlive
    // the vector. They keep document order, which decides between CSS rules of equal weight when
    // there are several sheets.
    std::vector<const wxXmlNode*> parts;
    for (const wxXmlNode* child = spriteRoot->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "style")
            parts.push_back(child);
        // Symbols are left out here because UseDocument adds just the ones an icon needs; taking
        // them all would copy the whole sprite into each icon's file.
        if (child->GetName() == "defs")
            for (const wxXmlNode* inner = child->GetChildren(); inner; inner = inner->GetNext())
                if (inner->GetType() == wxXML_ELEMENT_NODE && inner->GetName() != "symbol")
                    parts.push_back(inner);
    }
    return parts;
}

// The sprite drawing one symbol through <use>: the root's presentation and
// namespaces, its shared parts, the symbol and every symbol it uses.
std::string UseDocument(const wxXmlNode* spriteRoot, const std::vector<const wxXmlNode*>& sharedParts,
                        const std::map<std::string, const wxXmlNode*>& symbols, const std::string& id)
{
    // Throws when the id is unknown, so CompareSprite checks the map before it calls.
    const wxXmlNode* symbol = symbols.at(id);
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    // The document takes ownership of the root, and each AddChild below passes a node on to its
    // parent, so nothing made with new here is deleted by hand.
    document.SetRoot(root);
    // Inherited presentation attributes that change how an icon looks. Other root attributes, such
    // as width, height or class, are not carried over.
    static const std::set<std::string> kept{"fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin",
                                            "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "fill-rule",
                                            "fill-opacity", "stroke-opacity", "color", "clip-rule", "visibility"};
    root->AddAttribute("xmlns", "http://www.w3.org/2000/svg");
    root->AddAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
    for (const wxXmlAttribute* a = spriteRoot->GetAttributes(); a; a = a->GetNext())
        if (kept.count(sw::ToUtf8(a->GetName())))
            root->AddAttribute(a->GetName(), a->GetValue());
    // Giving the new root the symbol's own viewBox makes the drawing area match the icon exactly.
    // A symbol without one is taken as 24 by 24, the same fallback as the numbers parsed below.
    const wxString viewBox = symbol->GetAttribute("viewBox", "0 0 24 24");
    root->AddAttribute("viewBox", viewBox);
    auto* defs = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
    root->AddChild(defs);
    // Copies, because a node can have only one parent and the parsed sprite is reused for the next
    // icon. The copy constructor takes attributes and children along, but not siblings.
    for (const wxXmlNode* shared : sharedParts)
        defs->AddChild(new wxXmlNode(*shared));
    // A work list that grows while it is walked, hence the index instead of an iterator, which
    // push_back could invalidate. If a uses b and b uses a, the list becomes a, b and stops there,
    // because an id already listed is not added again.
    std::vector<std::string> included{id};
    for (std::size_t k = 0; k < included.size(); ++k) {
        const wxXmlNode* part = symbols.at(included[k]);
        defs->AddChild(new wxXmlNode(*part));
        // An explicit stack walks the whole symbol, since a <use> may sit at any depth inside
        // groups.
        std::vector<const wxXmlNode*> stack{part};
        while (!stack.empty()) {
            const wxXmlNode* node = stack.back();
            stack.pop_back();
            if (node->GetName() == "use") {
                // The plain href wins over the older xlink:href when both are present.
                wxString href = node->GetAttribute("href", node->GetAttribute("xlink:href"));
                // Drops the leading "#", so "#base" is looked up as "base". A target that is not a
                // symbol is skipped here; if it is a definition in the sprite's top-level defs, it
                // came in with the shared parts.
                const std::string target = sw::ToUtf8(href.Mid(1));
                if (symbols.count(target) && std::find(included.begin(), included.end(), target) == included.end())
                    included.push_back(target);
            }
            for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
                if (c->GetType() == wxXML_ELEMENT_NODE)
                    stack.push_back(c);
        }
    }
    std::vector<double> box;
    std::string numbers = sw::ToUtf8(viewBox);
    // A viewBox may separate its numbers with commas, at which sscanf would stop: "0,0,16,16"
    // would yield only the first number and leave the others at their defaults.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    double x = 0, y = 0, w = 24, h = 24;
    std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h);
    // The <use> covers exactly the root's viewBox, so the symbol is drawn without extra scale or
    // offset. For "0 0 16 16" it gets x 0, y 0, width 16 and height 16.
    auto* use = new wxXmlNode(wxXML_ELEMENT_NODE, "use");
    use->AddAttribute("href", wxString::FromUTF8("#" + id));
    // FromCDouble writes a point as the decimal separator whatever the locale, as SVG requires.
    use->AddAttribute("x", wxString::FromCDouble(x));
    use->AddAttribute("y", wxString::FromCDouble(y));
    use->AddAttribute("width", wxString::FromCDouble(w));
    use->AddAttribute("height", wxString::FromCDouble(h));
    root->AddChild(use);
    return WriteXml(document);
}

// Draws every file at `size` pixels with librsvg, as rsvg-convert draws it,
// on four workers; a file librsvg refuses leaves an empty picture.
std::vector<swtest::RsvgPicture> RenderAll(const std::vector<fs::path>& files, int size)
{
    // Sized before the threads start and never resized, so each worker can write its own elements
    // without a lock. Results stay in the order of the files, whichever worker draws them.
    std::vector<swtest::RsvgPicture> pictures(files.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            std::string error;
            // Each fetch of the counter hands out an index once. With three files the workers get
            // 0, 1 and 2, and any further fetch returns 3 or more and ends that worker's loop.
            for (std::size_t i = next++; i < files.size(); i = next++)
                swtest::RenderLikeRsvgConvert(files[i].string(), size, size, pictures[i], error);
        });
    // The workers hold references to locals of this function, so they must all finish before it
    // returns.
    for (std::thread& worker : workers)
        worker.join();
    return pictures;
}

swgfx::Surface Decode(const fs::path& path)
{
    const std::string bytes = ReadWhole(path);
    return swgfx::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Share of a cell's pixels whose premultiplied channels differ by more than
// 32 in any channel.
double Difference(const swgfx::Surface& a, const swgfx::Surface& b, int cell)
{
    int off = 0;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            // Rows are fetched one by one, so the two surfaces may have different strides. Both
            // must be at least cell pixels wide and high; the caller checks that.
            const std::uint32_t p = a.row(y)[x], q = b.row(y)[x];
            int worst = 0;
            // Takes the four bytes of a pixel in turn. Their order does not matter as long as both
            // pictures share it. A difference of exactly 32 still passes: 0x80 against 0x60 is not
            // counted, 0x80 against 0x5F is.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
            off += worst > 32;
        }
    return static_cast<double>(off) / (cell * cell);
}

// The same share for two of librsvg's pictures of `cell` pixels a side.
double PictureDifference(const swtest::RsvgPicture& a, const swtest::RsvgPicture& b, int cell)
{
    int off = 0;
    // Reads the pixels as one run without row padding, so both pictures must hold at least cell
    // times cell of them. CompareSprite checks the dimensions before it calls.
    for (std::size_t i = 0; i < static_cast<std::size_t>(cell) * cell; ++i) {
        const std::uint32_t p = a.pixels[i], q = b.pixels[i];
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
        off += worst > 32;
    }
    return static_cast<double>(off) / (cell * cell);
}

// Shard `shard` of `shards` takes every shards-th icon, so that each entry
// stays short.
void CompareSprite(const ShippedSprite& sprite, int cell, std::size_t shard = 0, std::size_t shards = 1)
{
    ASSERT_TRUE(fs::is_regular_file(sprite.path)) << "no " << sprite.path << ": the test run fetches the icon sets";
    std::string bytes = ReadWhole(sprite.path);
    // Done on the raw text before either parse, so that the engine and the reference document both
    // see the added attributes. They go straight after the five characters of "<svg ", and the
    // added space separates them from what follows.
    if (sprite.rootPresentation)
        bytes.insert(bytes.find("<svg ") + 5, std::string(sprite.rootPresentation) + " ");
    Source source;
    wxString error;
    ASSERT_EQ(source.Load(wxString::FromUTF8(bytes), &error), Source::LoadResult::Loaded) << error;
    // Owns the nodes that symbols and sharedParts point to, so it has to live until the last
    // UseDocument call.
    wxXmlDocument parsed;
    {
        wxLogNull quiet;
        wxStringInputStream in(wxString::FromUTF8(bytes));
        ASSERT_TRUE(parsed.Load(in));
    }
    // The walk covers the whole tree, so symbols inside defs are found too. The stack visits later
    // siblings first, so of two separate symbols with the same id the earlier one in the document
    // ends up in the map.
    std::map<std::string, const wxXmlNode*> symbols;
    std::vector<const wxXmlNode*> stack{parsed.GetRoot()};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        if (node->GetName() == "symbol" && node->HasAttribute("id"))
            symbols[sw::ToUtf8(node->GetAttribute("id"))] = node;
        for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(c);
    }

    std::string tag = sprite.name;
    std::replace(tag.begin(), tag.end(), ' ', '-');
    // Sprite, size, shard and process id together keep entries that run at the same time out of
    // each other's files.
    const fs::path folder = fs::temp_directory_path() / ("sw-sprite-real-" + tag + "-" +
                                                         std::to_string(cell) + "-" + std::to_string(shard) + "-" +
                                                         std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> standalone, used, ids;
    // Both count icons by reason, but they weigh differently: refusals fail the test at the end,
    // protected icons are only printed.
    std::map<std::string, int> refusals, protectedIcons;
    const std::vector<const wxXmlNode*> sharedParts = SharedParts(parsed.GetRoot());
    const SvgCodeFormatOptions options;
    for (std::size_t i = shard; i < source.Entries().size(); i += shards) {
        const Entry& entry = source.Entries()[i];
        const std::string id = sw::ToUtf8(entry.id);
        // Icons the sprite engine protects are not exportable; they are
        // counted, not compared.
        if (!entry.previewable || entry.kind != EntryKind::Symbol || !symbols.count(id)) {
            // Keyed by the engine's reason, or by "not a symbol" when the engine would show the
            // entry but there is no symbol to draw through <use>.
            ++protectedIcons[entry.previewable ? "not a symbol" : sw::ToUtf8(entry.reason)];
            continue;
        }
        wxString text;
        if (!source.FormatStandaloneEntrySvg(i, text, &error, options)) {
            ++refusals[sw::ToUtf8(error)];
            continue;
        }
        // Numbered by accepted icons, not by entry index, so skipped entries leave no gaps and
        // ids[n], s<n>.svg and u<n>.svg belong together. Plain numbers also keep ids with unusual
        // characters out of file names.
        const std::string n = std::to_string(ids.size());
        WriteWhole(folder / ("s" + n + ".svg"), sw::ToUtf8(text));
        WriteWhole(folder / ("u" + n + ".svg"), UseDocument(parsed.GetRoot(), sharedParts, symbols, id));
        standalone.push_back("s" + n + ".svg");
        used.push_back("u" + n + ".svg");
        ids.push_back(id);
    }
    std::vector<fs::path> files;
    for (std::size_t n = 0; n < ids.size(); ++n) {
        // The two files of an icon sit side by side, so icon n is found again at pictures 2n and
        // 2n + 1.
        files.push_back(folder / standalone[n]);
        files.push_back(folder / used[n]);
    }
    const auto renderStart = std::chrono::steady_clock::now();
    const std::vector<swtest::RsvgPicture> pictures = RenderAll(files, cell);
    const double renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();

    int agree = 0, near = 0;
    std::vector<std::string> differing;
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const swtest::RsvgPicture &left = pictures[2 * n], &right = pictures[2 * n + 1];
        // Must come before the pixel loop, which trusts the size. It also makes an icon count as
        // differing when neither of its files could be drawn, instead of as two equal empty
        // pictures.
        if (left.width != cell || right.width != cell || left.height != cell || right.height != cell) {
            differing.push_back(ids[n] + " (not rendered)");
            continue;
        }
        // Up to 2% of the pixels may be off, which leaves room for differences in antialiasing. At
        // 24 pixels a side that is 11 of 576 (1.9%); 12 (2.08%) already differ. At 256 it is 1310
        // of 65536.
        const double share = PictureDifference(left, right, cell);
        if (share == 0)
            ++agree;
        else if (share <= 0.02)
            ++near;
        else
            differing.push_back(ids[n] + " (" + std::to_string(int(share * 1000) / 10.0) + "%)");
    }
    std::printf("%s (part %zu of %zu) at %d px: %zu icons, %zu standalone; %d identical, %d within 2%% of pixels by over 32, %zu differ "
                "(%zu renders, %.1f s)\n",
                sprite.name, shard + 1, shards, cell, source.Entries().size(), ids.size(), agree, near, differing.size(), files.size(),
                renderSeconds);
    for (const auto& [reason, count] : protectedIcons)
        std::printf("  not exportable (%d): %s\n", count, reason.c_str());
    for (const auto& [reason, count] : refusals)
        std::printf("  not converted (%d): %s\n", count, reason.c_str());
    // Lists at most 20 names to keep the report readable; the summary line above gives the full
    // count.
    for (std::size_t k = 0; k < differing.size() && k < 20; ++k)
        std::printf("  differs: %s\n", differing[k].c_str());
    // EXPECT rather than ASSERT, so that both results are reported and the folder is still removed
    // after a failure. An entry whose icons are all protected has nothing to render and passes.
    EXPECT_TRUE(differing.empty()) << sprite.name << ": " << differing.size() << " icons differ";
    EXPECT_TRUE(refusals.empty()) << sprite.name << ": " << refusals.size() << " kinds of refusal";
    fs::remove_all(folder);
}

}  // namespace

// The last two arguments are shard and shard count. The tests use three parts at 24 pixels and
// four at 256 for both lucide variants; changing a count means changing the set of tests with it.
TEST(SpriteExportReal, LucideAt24Part1) { CompareSprite(ShippedSprites()[0], 24, 0, 3); }
TEST(SpriteExportReal, LucideAt24Part2) { CompareSprite(ShippedSprites()[0], 24, 1, 3); }
TEST(SpriteExportReal, LucideAt24Part3) { CompareSprite(ShippedSprites()[0], 24, 2, 3); }
TEST(SpriteExportReal, LucideAt256Part1) { CompareSprite(ShippedSprites()[0], 256, 0, 4); }
TEST(SpriteExportReal, LucideAt256Part2) { CompareSprite(ShippedSprites()[0], 256, 1, 4); }
TEST(SpriteExportReal, LucideAt256Part3) { CompareSprite(ShippedSprites()[0], 256, 2, 4); }
TEST(SpriteExportReal, LucideAt256Part4) { CompareSprite(ShippedSprites()[0], 256, 3, 4); }
TEST(SpriteExportReal, LucideStrokedAt24Part1) { CompareSprite(ShippedSprites()[3], 24, 0, 3); }
TEST(SpriteExportReal, LucideStrokedAt24Part2) { CompareSprite(ShippedSprites()[3], 24, 1, 3); }
TEST(SpriteExportReal, LucideStrokedAt24Part3) { CompareSprite(ShippedSprites()[3], 24, 2, 3); }
TEST(SpriteExportReal, LucideStrokedAt256Part1) { CompareSprite(ShippedSprites()[3], 256, 0, 4); }
TEST(SpriteExportReal, LucideStrokedAt256Part2) { CompareSprite(ShippedSprites()[3], 256, 1, 4); }
TEST(SpriteExportReal, LucideStrokedAt256Part3) { CompareSprite(ShippedSprites()[3], 256, 2, 4); }
TEST(SpriteExportReal, LucideStrokedAt256Part4) { CompareSprite(ShippedSprites()[3], 256, 3, 4); }
TEST(SpriteExportReal, BootstrapAt24) { CompareSprite(ShippedSprites()[1], 24); }
TEST(SpriteExportReal, BootstrapAt256) { CompareSprite(ShippedSprites()[1], 256); }
TEST(SpriteExportReal, RemixiconAt24) { CompareSprite(ShippedSprites()[2], 24); }
TEST(SpriteExportReal, RemixiconAt256) { CompareSprite(ShippedSprites()[2], 256); }

namespace {

// A few icons of a sprite in every format through the engine, with the
// toolkit's encoders installed as the editor installs them.
void ExportEveryFormat(const ShippedSprite& sprite)
{
    ASSERT_TRUE(fs::is_regular_file(sprite.path)) << sprite.path << ": the test run fetches the icon sets";
    // Installed before anything is exported, because the engine calls back into this function for
    // its bitmaps. The lambda captures nothing, so it depends on no local of this function.
    InstallSpriteBitmapEncoder([](const std::string& svg, std::uint32_t colour, const std::string& format,
                                  const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message) {
        // The colour is packed with red in the top byte, then green, then blue: 0x11223344 becomes
        // red 0x11, green 0x22 and blue 0x33. The lowest byte is not used.
        const wxColour fallback(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                                static_cast<unsigned char>(colour >> 8));
        return sw::ExportSpriteEntryBitmap(svg, fallback, format, sizes, bytes, message);
    });
    const std::string bytes = ReadWhole(sprite.path);
    Source source;
    ASSERT_EQ(source.Load(wxString::FromUTF8(bytes)), Source::LoadResult::Loaded);
    // Keeps indices into the source's entries, so the picks below can look up their ids.
    std::vector<std::size_t> exportable;
    for (std::size_t i = 0; i < source.Entries().size(); ++i)
        if (source.Entries()[i].previewable)
            exportable.push_back(i);
    ASSERT_FALSE(exportable.empty()) << sprite.name << " has no exportable icon";
    const fs::path folder = fs::temp_directory_path() / ("sw-sprite-formats-" + std::string(sprite.name) + "-" +
                                                         std::to_string(::getpid()));
    fs::remove_all(folder);
    // Formats are reached by their numeric codes, so one numbered above 14 would not be exercised
    // until this bound is raised.
    for (int code = 0; code <= 14; ++code) {
        const auto format = static_cast<SpriteExportFormat>(code);
        // Three icons spread over the sprite.
        for (std::size_t pick : {exportable.front(), exportable[exportable.size() / 2], exportable.back()}) {
            // With ten exportable icons the picks are positions 0, 5 and 9. With fewer than three
            // the same icon comes up more than once, and its files are then written again.
            SpriteExportRequest request;
            request.source = bytes;
            request.context = "real-formats";
            request.entryId = sw::ToUtf8(source.Entries()[pick].id);
            request.format = format;
            request.outputDirectory = folder / SpriteExportFormatName(format);
            request.createOutputDirectory = true;
            request.replaceExisting = true;
            // Multi-size formats are asked for first and get 16 and 32; other bitmap formats get
            // 16 and 48. Vector formats leave the list as it was, since they have no pixel size.
            if (IsMultiSizeSpriteExportFormat(format))
                request.sizes = {16, 32};
            else if (!IsVectorSpriteExportFormat(format))
                request.sizes = {16, 48};
            const SpriteExportPlan plan = ExportSpriteEntries({}, request, {});
            ASSERT_EQ(plan.plan.outcome, sw::IconExplorerExportOutcome::planned)
                << sprite.name << " " << SpriteExportFormatName(format) << " "
                << (plan.plan.diagnostics.empty() ? std::string() : plan.plan.diagnostics[0].message);
            // Applies the plan just made, identified by its id and with the same request, so the
            // request must not change between the two calls.
            const auto applied = ExportSpriteEntriesWithEngine({}, plan.plan, plan.plan.id, request, {});
            ASSERT_EQ(applied.outcome, sw::IconExplorerExportOutcome::completed)
                << (applied.diagnostics.empty() ? std::string() : applied.diagnostics[0].message);
            for (const auto& output : plan.plan.outputs) {
                // Compares what is really on disk with the hash fixed at planning time, before
                // anything was written.
                EXPECT_EQ(sw::Sha256Hex(ReadWhole(output.path)), output.sha256) << output.path;
                const std::string file = output.path.string();
                // Stays empty for formats without a checker here; for those the hash comparison is
                // the only test.
                std::vector<std::string> tool;
                if (format == SpriteExportFormat::Png)
                    tool = {"pngcheck", "-q", file};
                else if (format == SpriteExportFormat::Ico)
                    tool = {"icotool", "-l", file};
                else if (format == SpriteExportFormat::Icns)
                    tool = {"icns2png", "-l", file};
                else if (IsVectorSpriteExportFormat(format))
                    tool = {"xmllint", "--noout", file};
                if (!tool.empty()) {
                    EXPECT_EQ(RunProgram(tool), 0) << file;
                }
            }
        }
    }
    fs::remove_all(folder);
    InstallSpriteBitmapEncoder({});
}

}  // namespace

// One sprite each, so that each runs as an entry of its own. The third
// set's symbols are all kept from export (its root carries appearance the
// symbols would lose), as the comparisons above report.
TEST(SpriteExportReal, EveryFormatWritesItsPlannedBytesLucide) { ExportEveryFormat(ShippedSprites()[0]); }
TEST(SpriteExportReal, EveryFormatWritesItsPlannedBytesBootstrap) { ExportEveryFormat(ShippedSprites()[1]); }

// A legacy grid sheet converted into a sprite: each symbol, drawn through
// <use>, looks like its tile cut out of the rendered sheet by ImageMagick.
TEST(SpriteExportReal, LegacyTilesRenderLikeCropsOfTheSheet)
{
    if (!HaveProgram("rsvg-convert") || !HaveProgram("convert"))
        GTEST_SKIP() << "no rsvg-convert or convert";
    // The circle spans 12 to 52 in both directions and so crosses all four tiles. Its gradient
    // runs over the circle's own bounding box, so a tile that drew only a cut piece of the shape
    // would show the wrong colours.
    const std::string sheet =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
        "<defs><linearGradient id=\"g1\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f80\"/>"
        "<stop offset=\"1\" stop-color=\"#08f\"/></linearGradient></defs>"
        "<circle cx=\"32\" cy=\"32\" r=\"20\" fill=\"url(#g1)\" stroke=\"#000\" stroke-width=\"3\"/>"
        "<rect x=\"4\" y=\"4\" width=\"10\" height=\"10\" fill=\"#c00\"/>"
        "<path d=\"M40 44L60 60L40 60Z\" fill=\"#0a0\"/><g transform=\"rotate(20 48 16)\">"
        "<rect x=\"42\" y=\"10\" width=\"12\" height=\"12\" fill=\"none\" stroke=\"#00c\" stroke-width=\"2\"/></g></svg>";
    wxString sprite, message;
    // A 64 by 64 sheet in tiles of 32 gives two columns and two rows, hence the four icons checked
    // below.
    ASSERT_TRUE(ConvertLegacySpriteSheet(wxString::FromUTF8(sheet), 32, 32, sprite, &message)) << message;
    const fs::path folder = fs::temp_directory_path() / ("sw-legacy-crop-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteWhole(folder / "sheet.svg", sheet);
    // 128 pixels for 64 units is a scale of 2, the same as 64 pixels for each 32-unit tile below;
    // with unequal scales the pictures could not be compared pixel by pixel.
    ASSERT_EQ(RunProgram({"rsvg-convert", "-w", "128", "-h", "128", (folder / "sheet.svg").string(), "-o",
                          (folder / "sheet.png").string()}),
              0);
    std::string text = sw::ToUtf8(sprite);
    // Gives the sprite's root the size of one tile as its drawing area, so that the <use> added
    // below fills the picture.
    text.replace(text.find("<svg "), 5, "<svg viewBox=\"0 0 32 32\" ");
    int agree = 0;
    for (int n = 1; n <= 4; ++n) {
        const std::string id = "icon-" + std::to_string(n);
        std::string use = text;
        // The last closing tag belongs to the outermost svg, so the <use> lands after all the
        // symbols and not inside a nested element.
        use.insert(use.rfind("</svg>"), "<use href=\"#" + id + "\" width=\"32\" height=\"32\"/>");
        const fs::path svg = folder / (id + ".svg"), png = folder / (id + ".png"), crop = folder / (id + "-crop.png");
        WriteWhole(svg, use);
        ASSERT_EQ(RunProgram({"rsvg-convert", "-w", "64", "-h", "64", svg.string(), "-o", png.string()}), 0) << id;
        // Tiles are numbered row by row from 1. Icon 2 is cut at +64+0, icon 3 at +0+64 and icon 4
        // at +64+64.
        const std::string geometry = "64x64+" + std::to_string((n - 1) % 2 * 64) + "+" + std::to_string((n - 1) / 2 * 64);
        // "+repage" drops the offset that a crop otherwise keeps as its page position, and PNG32
        // forces four 8-bit channels even when the tile would fit a smaller PNG type.
        ASSERT_EQ(RunProgram({"convert", (folder / "sheet.png").string(), "-crop", geometry, "+repage",
                              "PNG32:" + crop.string()}),
                  0);
        const swgfx::Surface a = Decode(png), b = Decode(crop);
        // Also catches a picture that failed to decode, before Difference reads 64 rows of 64
        // pixels from each.
        ASSERT_TRUE(a && b && a.width() == 64 && b.width() == 64 && a.height() == 64 && b.height() == 64) << id;
        a.flush();
        b.flush();
        const double share = Difference(a, b, 64);
        // The limit allows 81 of the 4096 pixels to be off. EXPECT lets the remaining tiles be
        // compared after one fails.
        EXPECT_LE(share, 0.02) << id << ": " << share;
        agree += share <= 0.02;
    }
    std::printf("legacy sheet: %d of 4 tiles draw like their crop of the sheet\n", agree);
    fs::remove_all(folder);
}
