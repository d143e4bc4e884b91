// The sprite services the application puts behind the document road: which
// texts open as sprites, the session a sprite opens as, and the icon ids the
// road reads back from its document.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SpriteRoad.h"
#include "commands/SpritePasteQualification.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// Checks sprite handling through a default-constructed DocumentRoadSeams, which reaches the
// services the fixture installed before each test. Text is first told apart as sprite or plain
// icon, then opened as a session that hands back a document, and the icon ids are read from that
// document. The installed services outlive a single seams object, so the fixture takes them away
// again after each test.
const std::string kSprite = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                            "<symbol id=\"one\" viewBox=\"0 0 24 24\"><path d=\"M0 0L5 5\"/></symbol>"
                            "<symbol id=\"two\" viewBox=\"0 0 24 24\"><path d=\"M1 1L6 6\"/></symbol></svg>";

class SpriteRoad : public ::testing::Test {
protected:
    void SetUp() override { sw::InstallSpriteServices(); }
    // Passing null removes the road service and the paste probe, so that a later test in the same
    // program does not find them.
    void TearDown() override
    {
        sw::InstallSpriteRoadService(nullptr);
        sw::InstallSpritePasteProbe(nullptr);
    }
};

}  // namespace

TEST_F(SpriteRoad, TellsSpritesFromPlainIcons)
{
    // Either sign is enough: the marker attribute makes even unusable symbols a sprite, and a real
    // symbol element counts without the marker.
    const struct {
        const char* name;
        std::string text;
        bool sprite;
    } cases[] = {
        {"marked sprite", kSprite, true},
        {"plain icon", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><path d=\"M0 0h1\"/></svg>",
         false},
        // Named in text but no sprite: the word alone decides nothing.
        {"word only", "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>symbol</desc></svg>", false},
        {"unmarked symbols",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"s\" viewBox=\"0 0 4 4\"><path d=\"M0 0h1\"/>"
         "</symbol></svg>",
         true},
        // A sprite the engine refuses is still a sprite: it must not open as
        // a plain icon.
        {"broken sprite",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol/><symbol/></svg>", true},
    };
    const sw::DocumentRoadSeams seams;
    for (const auto& c : cases)
        EXPECT_EQ(seams.IsSymbolSprite(c.text), c.sprite) << c.name;
}

TEST_F(SpriteRoad, OpensASessionWhoseDocumentNamesItsIcons)
{
    const sw::DocumentRoadSeams seams;
    std::unique_ptr<qvSvgDocument> document;
    wxString message;
    // The empty optional asks for no rounding. The result and the document are checked separately,
    // as the document comes back through the reference argument.
    ASSERT_TRUE(seams.CreateSpriteSession(kSprite, "/tmp/road.svg", std::nullopt, document, message)) << message;
    ASSERT_TRUE(document) << message;
    EXPECT_TRUE(message.empty());
    EXPECT_TRUE(document->GetSpriteSession());
    // The ids come in the order of the symbols in the text.
    EXPECT_EQ(seams.SpriteEntryIds(*document), (std::optional<std::vector<wxString>>{{"one", "two"}}));

    qvSvgDocument plain;
    ASSERT_TRUE(plain.New("p", 8, 8, false, false));
    // A document that is no sprite gives an empty optional, not an empty list.
    EXPECT_FALSE(seams.SpriteEntryIds(plain));

    std::unique_ptr<qvSvgDocument> none;
    // An SVG root without any symbol is refused, and the pointer passed in stays null.
    EXPECT_FALSE(seams.CreateSpriteSession("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", wxString(), std::nullopt,
                                           none, message));
    EXPECT_FALSE(none);
}

TEST_F(SpriteRoad, RoundingOnOpenMarksTheSpriteModified)
{
    // The coordinates have six decimals, so rounding to two must change them: 0.123456 to 0.12 and
    // 5.987654 to 5.99.
    const std::string fine =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
        "<symbol id=\"r\" viewBox=\"0 0 24 24\"><path d=\"M0.123456 0L5.987654 5\"/></symbol></svg>";
    const sw::DocumentRoadSeams seams;
    std::unique_ptr<qvSvgDocument> document;
    wxString message;
    ASSERT_TRUE(seams.CreateSpriteSession(fine, wxString(), 2, document, message));
    ASSERT_TRUE(document) << message;
    EXPECT_TRUE(document->IsModified());
    // The same text opened without a precision replaces the first document and must stay
    // unmodified, which ties the modified mark to the rounding and not to opening.
    ASSERT_TRUE(seams.CreateSpriteSession(fine, wxString(), std::nullopt, document, message));
    ASSERT_TRUE(document) << message;
    EXPECT_FALSE(document->IsModified());
}
