// What a document opened from a file reaches beside it, and which gradient
// definitions survive pruning.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"

using namespace swsvg;

namespace fs = std::filesystem;

// The image is named by a relative href, so it can load only if the path handed to LoadFromData
// supplies the folder. icon.svg itself is not written to disk: its path serves to place pic.png,
// and the SVG text comes from memory.
TEST(QvDocumentLoadResources, ImageBesideTheFileShowsInTheEditor)
{
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing, or removing, one another's picture.
    const fs::path folder = fs::temp_directory_path() / ("sw-image-beside-" + std::to_string(getpid()));
    fs::create_directories(folder);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, (folder / "pic.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>"
                             "<image id='i' width='8' height='8' href='pic.png'/></svg>";
    qvSvgDocument document;
    ASSERT_TRUE(
        document.LoadFromData(wxString::FromUTF8(text), wxString::FromUTF8((folder / "icon.svg").string()), true));
    const auto* image =
        static_cast<const wxlunasvg::SVGImageElement*>(document.GetElementModel()->getElementById("i").element());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->image().isNull());
    fs::remove_all(folder);
}

TEST(QvDocumentLoadResources, PruningKeepsGradientsReachedFromPaint)
{
    auto document = wxlunasvg::Document::loadFromData(
        "<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='4' fill='url(#top)'/></svg>");
    ASSERT_TRUE(document);
    // One definition per case: base is reached through the href of top, top through the rect's
    // fill, unused has an id that nothing names, and the last has no id to be named by. So two of
    // the four stay, in the order given.
    const std::vector<wxString> definitions = {
        "<linearGradient id='base'><stop offset='0' stop-color='red'/></linearGradient>",
        "<linearGradient id='top' href='#base'/>",
        "<linearGradient id='unused'><stop offset='0' stop-color='blue'/></linearGradient>",
        "<linearGradient><stop offset='0'/></linearGradient>",
    };
    // The loaded text holds no gradients, so the definitions are put into the model before the
    // references among them are looked up.
    ASSERT_TRUE(ReplaceGradientDefinitions(document.get(), definitions));
    const std::vector<wxString> kept = PruneGradientDefinitions(document.get(), definitions, wxString());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], definitions[0]);
    EXPECT_EQ(kept[1], definitions[1]);
    // No paint names base; it counts as referenced because top, which the rect uses, points to it.
    EXPECT_TRUE(isGradientReferenced(document.get(), "base"));
    EXPECT_FALSE(isGradientReferenced(document.get(), "unused"));
}
