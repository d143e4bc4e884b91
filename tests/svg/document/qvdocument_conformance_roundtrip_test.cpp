// Saving must not change what a document draws: every conformance case that
// the element model renders like its reference from the source must still do
// so after the document has been opened (as the editor opens it) and saved.
// The counts per group are printed; any case lost on the way fails the test.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/log.h>

#include "graphics/Surface.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

// Largest difference allowed in one 8-bit channel, in either direction. A difference of 40 still
// counts as equal and 41 does not.
constexpr int kChannelTolerance = 40;
// Share of all pixels that may differ before a picture counts as changed. For 200 by 200 pixels
// this allows 0.002 * 40000 = 80 of them.
constexpr double kMaxDifferingShare = 0.002;

// Folders below the conformance root that are walked, in the order in which the results are
// printed. A folder that is not there is passed over.
const char* const kGroups[] = {"structure", "shapes", "painting", "masking", "paint-servers"};

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened
    // gives an empty string and no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same cases the rendering conformance test leaves out.
bool OutsideTheModel(const std::string& rel, const std::string& src)
{
    // A plain text search without parsing, so a match inside a comment also excludes the case. The
    // path is needed only for the two folders that are left out as a whole.
    auto has = [&](const char* s) { return src.find(s) != std::string::npos; };
    if (has("<filter") || has("filter=\"") || has("filter:") || has("<script") || has("onload=") || has("<animate") ||
        has("<set ") || has("<text") || has("<textPath") || has("simple-text.svg") || has("mix-blend-mode") ||
        has("isolation") || rel.rfind("painting/mix-blend-mode", 0) == 0 || rel.rfind("painting/isolation", 0) == 0)
        return true;
    // Images alone do not exclude a case. It is left out only if the text also names an SVG, WebP
    // or http source, so an embedded PNG stays in.
    const bool images = has("<image");
    return images && (has(".svg\"") || has(".svgz\"") || has("image/svg+xml") || has(".webp\"") || has("image/webp") ||
                      has("href=\"http"));
}

swgfx::Surface LoadReference(const fs::path& png)
{
    // Cairo reports a failed read through a surface in an error state and not through a null
    // pointer. The status is therefore checked before use, and the surface is destroyed on both
    // paths. A failure gives an empty Surface, which the caller tests for.
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    swgfx::Surface out;
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        out = swgfx::Surface::create(cairo_image_surface_get_width(img), cairo_image_surface_get_height(img));
        if (out) {
            cairo_t* cr = cairo_create(out.native());
            cairo_set_source_surface(cr, img, 0, 0);
            // The source operator copies the pixels together with their alpha instead of blending
            // them over the target, so transparent parts of the reference stay exactly as stored.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            out.flush();
        }
    }
    cairo_surface_destroy(img);
    return out;
}

// Compares the four bytes of a pixel one by one, alpha included. Which channel sits in which byte
// does not matter as long as both pixels share a layout. For one byte, 0x80 against 0xA8 is 40
// apart and passes, while 0xA9 fails.
bool Close(std::uint32_t u, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((u >> shift) & 0xFF) - int((v >> shift) & 0xFF);
        if (d > kChannelTolerance || d < -kChannelTolerance)
            return false;
    }
    return true;
}

// Looks for a close pixel in the 3 by 3 block around the same place, so an edge that moved by one
// pixel is not a difference. The block is cut off at the borders: at a corner four pixels remain.
bool Unmatched(std::uint32_t p, const swgfx::Surface& other, int x, int y)
{
    for (int yy = std::max(0, y - 1); yy <= std::min(other.height() - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(other.width() - 1, x + 1); ++xx)
            if (Close(p, other.row(yy)[xx]))
                return false;
    return true;
}

double DifferingShare(const swgfx::Surface& a, const swgfx::Surface& b)
{
    // Missing pictures or different sizes count as wholly different. The value 1.0 lies far above
    // the allowed share, so callers need no separate error path.
    if (!a || !b || a.width() != b.width() || a.height() != b.height())
        return 1.0;
    // Cairo may hold back drawing, so both surfaces are flushed before their rows are read
    // directly.
    a.flush();
    b.flush();
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t pa = a.row(y)[x];
            const std::uint32_t pb = b.row(y)[x];
            // Both directions are needed. If a thin line exists only in b, the background pixel of
            // a finds a match in b, and the loss shows only when the line pixel of b finds none in
            // a.
            if (!Close(pa, pb) && (Unmatched(pa, b, x, y) || Unmatched(pb, a, x, y)))
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

// True when the text, read with the model, renders like the reference.
bool RendersLikeReference(const std::string& text, const fs::path& folder, const swgfx::Surface& reference)
{
    auto document = wxlunasvg::Document::loadFromData(text.data(), text.size(), folder.string());
    if (!document)
        return false;
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(reference.width(), reference.height(), 0x00000000);
    // A null bitmap is compared as an empty picture of the reference's size. A case whose
    // reference is blank can so still pass, and one that should show something fails.
    if (bitmap.isNull())
        return DifferingShare(swgfx::Surface::create(reference.width(), reference.height()), reference) <=
               kMaxDifferingShare;
    return DifferingShare(bitmap.surface(), reference) <= kMaxDifferingShare;
}

// The first number is the base and the second can at most equal it, since a case is counted after
// saving only once it has been counted from its source.
struct Counts {
    int fromSource = 0;
    int afterSave = 0;
};

}  // namespace

TEST(QvDocumentConformanceRoundTrip, SavedTextRendersAsTheSourceDid)
{
    const fs::path root = fs::path(SW_SHARED_DIR) / "conformance" / "resvg";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "conformance material not found at " << root.string();
    // Silences wxWidgets log messages for as long as the object lives, which here is the rest of
    // the test. It needs a name, because a temporary would end at once.
    wxLogNull quiet;

    std::map<std::string, Counts> counts;
    std::vector<std::string> lost;
    for (const char* group : kGroups) {
        if (!fs::is_directory(root / group))
            continue;
        std::vector<fs::path> cases;
        for (const auto& entry : fs::recursive_directory_iterator(root / group))
            if (entry.is_regular_file() && entry.path().extension() == ".svg")
                cases.push_back(entry.path());
        // Directory iteration has no fixed order. Sorting keeps the list of lost cases the same
        // from run to run.
        std::sort(cases.begin(), cases.end());
        for (const fs::path& svg : cases) {
            fs::path png = svg;
            png.replace_extension(".png");
            if (!fs::exists(png))
                continue;
            const std::string rel = svg.lexically_relative(root).string();
            const std::string source = ReadText(svg);
            if (OutsideTheModel(rel, source))
                continue;
            const swgfx::Surface reference = LoadReference(png);
            // A case that is already drawn wrongly from its source says nothing about saving, so
            // it is dropped before it is counted.
            if (!reference || !RendersLikeReference(source, svg.parent_path(), reference))
                continue;
            ++counts[group].fromSource;

            qvSvgDocument document;
            std::string saved;
            // If loading fails, the saved text stays empty. The case then counts as lost and is
            // marked as not opening, so it can be told from one that opens but draws differently.
            if (document.LoadFromData(wxString::FromUTF8(source), wxString::FromUTF8(svg.string()), true))
                saved = document.GetSvgTextForSave(true).utf8_string();
            // The saved text is read with the folder of the source, so relative links are resolved
            // from the same place in both renderings.
            if (!saved.empty() && RendersLikeReference(saved, svg.parent_path(), reference))
                ++counts[group].afterSave;
            else
                lost.push_back(rel + (saved.empty() ? " (does not open)" : ""));
        }
    }

    // Indexing the map creates a zero entry for a group that had no cases, which prints as 0 of 0.
    for (const char* group : kGroups)
        std::printf("round trip %-14s %d of %d\n", group, counts[group].afterSave, counts[group].fromSource);
    for (const std::string& name : lost)
        std::printf("LOST %s\n", name.c_str());
    EXPECT_TRUE(lost.empty()) << lost.size() << " cases render differently after saving";
}

// A sprite sheet of symbols survives open and save whole: each symbol with
// its id and viewBox, and the uses that show them.
TEST(QvDocumentConformanceRoundTrip, SymbolSpriteKeepsEverySymbol)
{
    std::string sprite = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                         "viewBox='0 0 48 24'><defs>";
    // The viewBox widths run from 16 to 27, so no two symbols are alike. A symbol that was saved
    // with the viewBox of another would not be found below.
    for (int i = 0; i < 12; ++i)
        sprite += "<symbol id='icon-" + std::to_string(i) + "' viewBox='0 0 " + std::to_string(16 + i) +
                  " 24'>"
                  "<path d='M2 2h" +
                  std::to_string(4 + i) + "v12z'/></symbol>";
    // One use has a plain href and the other an xlink:href, so both spellings have to survive the
    // way through the document.
    sprite += "</defs><use href='#icon-3' x='0' y='0' width='24' height='24'/>"
              "<use xlink:href='#icon-7' x='24' y='0' width='24' height='24'/></svg>";
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(sprite), wxString(), true));
    const std::string saved = document.GetSvgTextForSave(true).utf8_string();
    for (int i = 0; i < 12; ++i) {
        // The source uses single quotes and the expected tag double ones, because the text is
        // compared in the form the writer gives it. For icon-3 the viewBox is "0 0 19 24".
        const std::string tag =
            "<symbol id=\"icon-" + std::to_string(i) + "\" viewBox=\"0 0 " + std::to_string(16 + i) + " 24\">";
        EXPECT_NE(saved.find(tag), std::string::npos) << tag << "\n" << saved;
    }
    EXPECT_NE(saved.find("href=\"#icon-3\""), std::string::npos) << saved;
    // The searched text also occurs inside xlink:href, so the check holds whichever of the two
    // spellings is written.
    EXPECT_NE(saved.find("href=\"#icon-7\""), std::string::npos) << saved;

    const auto before = wxlunasvg::Document::loadFromData(sprite);
    const auto after = wxlunasvg::Document::loadFromData(saved);
    ASSERT_TRUE(before && after);
    // Twice the size of the viewBox. The picture shows only the two symbols that are used, so the
    // other ten are covered by the text checks above.
    const swgfx::Surface a = before->renderToBitmap(96, 48).surface();
    const swgfx::Surface b = after->renderToBitmap(96, 48).surface();
    EXPECT_LE(DifferingShare(a, b), kMaxDifferingShare);
}
