// Every colour spelling the value checks call valid, in an attribute, a
// style attribute and a style sheet, through the open's preparation: the
// loaded text keeps it as written, nothing is removed, and the icon draws
// what its hex spelling draws. Functions the kept-CSS grammar refuses are
// named as the CSS they are, never as a script.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/documents/DocumentPreparation.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"

namespace colour_open_test {

// Pairs a spelling with its plain hex form. The hex form goes through the same open and is drawn
// too, so the expected pixels come from the program itself and not from stored images.
struct ColourForm {
    const char* written;
    const char* hex;  // the same colour as six or eight hex digits
};

// Alpha 0.2 or 20 % of 255 is 51, which is 33 in hex, hence the endings in 33. Half a turn is 180
// degrees, which is cyan. The keyword none counts as 0, and the short #f003 doubles each digit to
// #ff000033.
const ColourForm kForms[] = {
    {"hsl(0,100%,50%)", "#ff0000"},
    {"hsl(120deg,100%,50%)", "#00ff00"},
    {"hsl(240 100% 50%)", "#0000ff"},
    {"hsl(0.5turn 100% 50%)", "#00ffff"},
    {"HSL(60, 100%, 50%)", "#ffff00"},
    {"hsla(0,100%,50%,0.2)", "#ff000033"},
    {"hsl(240 100% 50% / 20%)", "#0000ff33"},
    {"rgb(255 0 0)", "#ff0000"},
    {"hsl(120 100 50)", "#00ff00"},
    {"rgb(none 0 100%)", "#0000ff"},
    {"rgb(0 0 255 / 0.2)", "#0000ff33"},
    {"rgb(0%, 100%, 0%)", "#00ff00"},
    {"rgba(0,0,255,0.2)", "#0000ff33"},
    {"red", "#ff0000"},
    {"RebeccaPurple", "#663399"},
    {"#f00", "#ff0000"},
    {"#f003", "#ff000033"},
    {"#00FF00", "#00ff00"},
    {"#0000ff33", "#0000ff33"},
};

enum class Place { Attribute, Style, Sheet };

// Builds the same icon with the colour in one of three places. The rectangle covers the left 12 of
// 24 units, so the drawing holds both painted and empty pixels. The last return is reached only
// for a value outside the enumeration.
std::string Icon(const std::string& colour, Place place)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                             "viewBox=\"0 0 24 24\">";
    switch (place) {
    case Place::Attribute:
        return open + "<rect width=\"12\" height=\"24\" fill=\"" + colour + "\"/></svg>";
    case Place::Style:
        return open + "<rect width=\"12\" height=\"24\" style=\"fill:" + colour + "\"/></svg>";
    case Place::Sheet:
        return open + "<style>.a{fill:" + colour + "}</style><rect class=\"a\" width=\"12\" height=\"24\"/></svg>";
    }
    return std::string();
}

const char* PlaceName(Place place)
{
    return place == Place::Attribute ? "attribute" : place == Place::Style ? "style" : "sheet";
}

// Gathers all that one open yields. A refused open leaves the document null and explains itself in
// the diagnostic, while parts dropped from an accepted one are listed in removed.
struct Opened {
    std::unique_ptr<qvSvgDocument> document;
    swsvg::SvgSourceDiagnostic diagnostic;
    std::vector<swsvg::SvgSourceDiagnostic> removed;
};

Opened Open(const std::string& bytes, bool flatten = false)
{
    Opened opened;
    bool declined = false;
    const sw::DocumentRoadSeams seams;
    opened.document = sw::PrepareDocumentForEditing(bytes, wxS("/icons/colour.svg"), false, opened.diagnostic,
                                                    declined, flatten, false, seams, &opened.removed);
    EXPECT_FALSE(declined);
    return opened;
}

std::vector<std::uint8_t> Pixels(const qvSvgDocument& document)
{
    wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return {};
    // The layout has to be brought up to date before drawing, as the model comes straight from the
    // open and has not been shown in a window.
    model->updateLayout();
    const wxlunasvg::Bitmap bitmap = model->renderToBitmap(24, 24);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        // Rows are copied one at a time because the stride may be larger than the width times 4
        // bytes. Padding at the row ends would otherwise enter the comparison and could differ
        // between two equal drawings.
        const std::uint8_t* row = bitmap.data() + static_cast<std::ptrdiff_t>(y) * bitmap.stride();
        pixels.insert(pixels.end(), row, row + bitmap.width() * 4);
    }
    return pixels;
}

// The parameter says whether the style engine is installed, so each test runs once with it and
// once without.
class ColourOpen : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // With the style engine the sheet is kept as a sheet; without it the
        // open writes its rules into the artwork.
        if (GetParam()) {
            swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
            swsvgstyles::InstallEmbeddedStyleReaders();
        }
    }
    void TearDown() override
    {
        // The services and the reader are shared by the whole process. They are cleared after
        // either variant, so that a run without the engine does not inherit one from the run
        // before.
        swsvg::InstallDocumentServices(nullptr);
        swsvg::SetEmbeddedStyleReader(nullptr);
    }
};

TEST_P(ColourOpen, EveryValidSpellingOpensAsWrittenAndDrawsAsItsHex)
{
    for (const Place place : {Place::Attribute, Place::Style, Place::Sheet}) {
        for (const ColourForm& form : kForms) {
            SCOPED_TRACE(std::string(form.written) + " in the " + PlaceName(place));
            Opened opened = Open(Icon(form.written, place));
            // Lower-casing first also catches the spelling HSL, and the prefix covers hsla as
            // well.
            const bool hsl = wxString::FromUTF8(form.written).Lower().StartsWith(wxS("hsl"));
            if (GetParam() && place == Place::Sheet && hsl) {
                // The Styles features keep sheets of their own, smaller
                // subset (rgb and rgba only): the open offers a flattened
                // copy, which keeps the colour in the artwork.
                EXPECT_FALSE(opened.document);
                EXPECT_EQ(opened.diagnostic.code, "svg.styles.embedded_styles.unsupported_css");
                // The second open passes flatten as true, which stands for accepting that offer.
                // The checks that follow then apply to the flattened document as to any other.
                opened = Open(Icon(form.written, place), true);
            }
            ASSERT_TRUE(opened.document) << opened.diagnostic.code << ": " << opened.diagnostic.message;
            for (const swsvg::SvgSourceDiagnostic& removed : opened.removed)
                ADD_FAILURE() << "removed at open: " << removed.message;
            const std::string saved = opened.document->GetSvgTextForSaveUtf8();
            EXPECT_NE(saved.find(form.written), std::string::npos) << saved;
            EXPECT_EQ(saved.find("Scripts"), std::string::npos) << saved;
            // The hex icon is opened with the same flatten setting, so both drawings come from the
            // same kind of document and differ only in the spelling of the colour.
            const Opened hex = Open(Icon(form.hex, place), GetParam() && place == Place::Sheet && hsl);
            ASSERT_TRUE(hex.document);
            const std::vector<std::uint8_t> drawn = Pixels(*opened.document);
            // Pixels returns nothing when a document has no model, and two empty results would
            // compare as equal. This check keeps that from passing as a match.
            EXPECT_FALSE(drawn.empty());
            EXPECT_EQ(drawn, Pixels(*hex.document));
        }
    }
}

// These values do not stop the open: the document loads and exactly one removal is reported,
// whichever place held the value and whether or not the engine is installed.
TEST_P(ColourOpen, RefusedFunctionsAreNamedAsUnsupportedCss)
{
    const struct {
        const char* value;
        const char* named;
    } refused[] = {
        {"var(--accent)", "the var() function"},
        {"calc(1)", "the calc() function"},
        {"image-set('a.png' 1x)", "the image-set() function"},
        {"hwb(0 0% 0%)", "the hwb() function"},
    };
    for (const Place place : {Place::Attribute, Place::Style, Place::Sheet}) {
        for (const auto& c : refused) {
            SCOPED_TRACE(std::string(c.value) + " in the " + PlaceName(place));
            const Opened opened = Open(Icon(c.value, place));
            ASSERT_TRUE(opened.document) << opened.diagnostic.code << ": " << opened.diagnostic.message;
            // Fatal on purpose, because the next line reads the first entry and a vector without
            // entries has none to read.
            ASSERT_EQ(opened.removed.size(), 1u);
            const std::string message = opened.removed.front().message.utf8_string();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find("unsupported CSS"), std::string::npos) << message;
            EXPECT_EQ(message.find("script"), std::string::npos) << message;
        }
    }
}

// Bool supplies false and true, and the naming function turns them into readable test names in
// place of plain indexes.
INSTANTIATE_TEST_SUITE_P(StyleEngine, ColourOpen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithEngine") : std::string("WithoutEngine");
                         });

}  // namespace colour_open_test
