/*
 * Loads and saves whole SVG documents with the style engine installed and checks that sheet and
 * elements stay in step. Saving writes the sheet as the root's first child. A canvas edit that
 * departs from a rule is saved as an inline style, or stops the save with an exception where an
 * inline style could not win. Sources with a sheet the style model does not support are refused at
 * load.
 */
#include <gtest/gtest.h>

#include <wx/log.h>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "support/InstalledEngine.h"
#include "styles/embedded/StyleSheetOutput.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;
using style_test::Reconciling;

namespace {

// The sheet stands last in the source, so finding it first after a save shows that it was moved.
// Only the sheet refers to g1, through a quoted and padded url, and .empty matches no element.
const char* kStyledIcon = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                          "<defs><linearGradient id='g1'><stop offset='0'/></linearGradient></defs>"
                          "<path class='accent' d='M0 0h8v8z'/><rect class='b' width='4' height='4'/>"
                          "<style type='text/css'>.accent{fill:#1E90FF;stroke:none!important}.b{fill:url( '#g1' )}"
                          ".empty{}</style></svg>";

}  // namespace

TEST(EmbeddedStyleServices, StyledIconOpensBindsAndSavesUnchanged)
{
    // Declared before the document, so it is in place when the load runs and outlives the
    // document.
    InstalledEngine engine;
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(kStyledIcon, wxString(), false));
    ASSERT_TRUE(std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles()));
    const std::string first = document.GetSvgTextUtf8();
    const std::string second = document.GetSvgTextUtf8();
    EXPECT_EQ(first, second);
    const std::size_t root = first.find("<svg");
    const std::size_t style = first.find("<style type=\"text/css\">");
    ASSERT_NE(style, std::string::npos) << first;
    EXPECT_EQ(first.find('<', first.find('>', root) + 1), style) << "the sheet is the root's first child\n" << first;
    EXPECT_NE(first.find(".accent { fill: #1E90FF; stroke: none !important; }"), std::string::npos) << first;
    EXPECT_NE(first.find("class=\"accent\""), std::string::npos) << first;
    EXPECT_NE(first.find("id=\"g1\""), std::string::npos) << "the gradient only the sheet uses survives\n" << first;
    EXPECT_TRUE(IsIdReferencedByStyles(document.GetElementModel(), "g1"));
    // g10 starts with the used id g1 but must not count as used: ids are compared whole.
    EXPECT_FALSE(IsIdReferencedByStyles(document.GetElementModel(), "g10"));
}

TEST(EmbeddedStyleServices, CanvasEditsMoveInlineOrStopTheSave)
{
    // A sheet that is not automatic is written with the live check.
    InstalledEngine engine(Reconciling::AuthoredOnly);
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromUtf8(kStyledIcon, wxString(), false));
    wxlunasvg::SVGElement* path = nullptr;
    for (wxlunasvg::SVGElement* element : document.GetElements())
        if (element->id() == wxlunasvg::ElementID::Path)
            path = element;
    ASSERT_NE(path, nullptr);
    // The .accent fill is a normal declaration, which an inline style outranks, so this edit can
    // be saved as one.
    path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "red");
    const std::string text = document.GetSvgTextUtf8();
    EXPECT_NE(text.find("style=\"fill: red;\""), std::string::npos) << text;

    // The .accent stroke is none with !important, which beats a normal inline declaration. Blue
    // could not show in the saved file, so the save throws instead.
    path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Stroke, "blue");
    try {
        (void)document.GetSvgTextUtf8();
        ADD_FAILURE() << "a change under an !important rule is written";
    } catch (const swsvg::PreservationError& error) {
        EXPECT_STREQ(error.what(),
                     "This change conflicts with an !important embedded declaration. Review the SVG source before "
                     "continuing.");
    }
}

TEST(EmbeddedStyleServices, RefusedSourcesFailTheLoad)
{
    InstalledEngine engine;
    wxLogNull quiet;
    for (const char* text :
         {"<svg xmlns='http://www.w3.org/2000/svg'><style>.a{fill:red}</style><text class='a'>x</text></svg>",
          "<svg xmlns='http://www.w3.org/2000/svg'><style>path{fill:red}</style><path d='M0 0'/></svg>"}) {
        qvSvgDocument document;
        EXPECT_FALSE(document.LoadFromUtf8(text, wxString(), false)) << text;
    }
    // A text element loads when no sheet is present, so the first refusal above comes from
    // combining it with a styled class, not from text itself.
    qvSvgDocument plain;
    ASSERT_TRUE(plain.LoadFromUtf8("<svg xmlns='http://www.w3.org/2000/svg'><text>x</text></svg>", wxString(), false));
    EXPECT_FALSE(plain.GetEmbeddedStyles());
}
