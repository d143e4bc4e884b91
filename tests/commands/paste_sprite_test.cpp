/*
 * Checks that duplicating or pasting artwork into an icon opened as a sprite entry yields ids
 * unused anywhere in the sprite, and that input which can't be handled is refused with an exact
 * message. Each test builds a SpriteEntryIcon, which ties a loaded icon to a fake session holding
 * the sprite's source text. The code under test sees both the open document and that text, so ids
 * can clash with either. The two refusal tests run tables of cases through RefusalOf, which turns
 * a thrown PreservationError into a comparable string.
 */
#include <gtest/gtest.h>

#include "commands/PasteCommand.h"
#include "commands/SimpleElementCommands.h"
#include "commands/SpriteDuplicate.h"
#include "commands/SpritePasteQualification.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using wxlunasvg::PropertyID;

namespace {

class FakeSpriteSession : public swsvg::SpriteSession {
public:
    std::string source;
    // An empty source stands for failure: the reason is filled in and the empty string is
    // returned. The last duplicate refusal case expects this same sentence to come back as the
    // error message.
    std::string EffectiveSource(std::string& reason) const override
    {
        if (source.empty())
            reason = "The sprite source is unavailable.";
        return source;
    }
};

// An icon open as entry 0 of a sprite whose whole source is `spriteSource`.
struct SpriteEntryIcon {
    // The sprite text is independent of the entry markup, so a test can place an id in the sprite
    // that the open document lacks.
    explicit SpriteEntryIcon(const std::string& entry, const std::string& spriteSource) : icon(entry)
    {
        session->source = spriteSource;
        icon.document.AttachSpriteWorkspace(session, 0);
    }
    // Declared before the icon, so it is constructed first and the constructor body can use both;
    // on destruction the icon goes first.
    std::shared_ptr<FakeSpriteSession> session = std::make_shared<FakeSpriteSession>();
    LoadedIcon icon;
};

// The references differ on purpose: inner names g1 in two spellings of url(), shared names an id
// that nothing here defines, and the two use elements differ only in the leading '#'.
const char kEntry[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                      "<path id='a' d='M0 0L1 1'/>"
                      "<g id='grp'><defs><linearGradient id='g1'><stop offset='0'/></linearGradient></defs>"
                      "<path id='inner' fill='url(#g1)' stroke=\"URL( '#g1' )\" d='M0 0L2 2'/>"
                      "<path id='shared' fill='url(#s)' d='M0 0L2 2'/>"
                      "<use id='u' href='#g1'/><use id='v' href='g1'/><path d='M0 0'/></g></svg>";

// Takes the first two names a copy of "a" would get, although neither occurs in the entry itself.
const char kSprite[] = "<svg xmlns='http://www.w3.org/2000/svg'><symbol id='one'><path id='a-copy'/>"
                       "<path id='a-copy-2'/></symbol></svg>";

// Only PreservationError becomes text; another exception type escapes and fails the test.
// "(accepted)" marks a normal return, so one table can hold accepted and refused cases.
std::string RefusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const swsvg::PreservationError& error) {
        return error.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(PasteSpriteDuplicate, CopiesTakeIdsFreeInTheSpriteAndFollowCopiedReferences)
{
    SpriteEntryIcon sprite(kEntry, kSprite);
    sw::DuplicateCommand command({sprite.icon.byId("a"), sprite.icon.byId("grp")});
    command.execute();
    // Found by position, since its id is what the next check is about: a-copy and a-copy-2 are
    // taken in the sprite, which leaves a-copy-3.
    auto* copyOfA = sprite.icon.byId("a")->nextSiblingElement();
    EXPECT_EQ(copyOfA->getAttribute(PropertyID::Id), "a-copy-3");
    EXPECT_EQ(sprite.icon.byId("grp-copy")->previousSiblingElement(), sprite.icon.byId("grp"));
    EXPECT_EQ(sprite.icon.byId("inner-copy")->getAttribute(PropertyID::Fill), "url(#g1-copy)");
    // The source value was URL( '#g1' ); the remapped reference comes out in the plain lowercase
    // form without quotes or spaces.
    EXPECT_EQ(sprite.icon.byId("inner-copy")->getAttribute(PropertyID::Stroke), "url(#g1-copy)");
    // The target of #s is not among the copied elements, so the copy keeps pointing at the
    // original id.
    EXPECT_EQ(sprite.icon.byId("shared-copy")->getAttribute(PropertyID::Fill), "url(#s)");
    EXPECT_NE(sprite.icon.byId("g1-copy"), nullptr);
    EXPECT_EQ(sprite.icon.byId("u-copy")->getAttribute(PropertyID::Href), "#g1-copy");
    // Without '#' the value is not a fragment reference, so it stays as written even though g1 was
    // copied.
    EXPECT_EQ(sprite.icon.byId("v-copy")->getAttribute(PropertyID::Href), "g1");
}

TEST(PasteSpriteDuplicate, RefusesWhatCannotBeCopiedSafely)
{
    struct Case {
        const char* entry;
        const char* sprite;
        const char* message;
    };
    // The first case shows that distinct ids at different depths pass. In the last two the group
    // is empty, so the refusal can only come from the sprite source: mismatched tags, then no
    // source at all.
    const Case cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg'><g id='t'><path id='x'/><g><path id='y'/></g></g></svg>", "<svg/>",
         "(accepted)"},
        {"<svg xmlns='http://www.w3.org/2000/svg'><g id='t'><path id='x'/><path id='x'/></g></svg>", "<svg/>",
         "The copied artwork contains repeated SVG IDs."},
        {"<svg xmlns='http://www.w3.org/2000/svg'><g id='t'><path id='x' fill='url(#other'/></g></svg>", "<svg/>",
         "A copied paint reference could not be remapped safely."},
        {"<svg xmlns='http://www.w3.org/2000/svg'><g id='t'/></svg>", "<svg><unclosed></svg>",
         "The sprite ID inventory could not be read safely."},
        {"<svg xmlns='http://www.w3.org/2000/svg'><g id='t'/></svg>", "", "The sprite source is unavailable."},
    };
    for (const Case& c : cases) {
        SpriteEntryIcon sprite(c.entry, c.sprite);
        EXPECT_EQ(RefusalOf([&] { sw::PrepareSpriteDuplicates({sprite.icon.byId("t")}, sprite.icon.document); }),
                  c.message)
            << c.entry;
    }
}

TEST(PasteSpriteQualification, RewritesIdsAndGroupsTheRootPresentation)
{
    // The entry already uses "a" and the sprite uses "a-paste", so a pasted "a" has to become
    // "a-paste-2".
    SpriteEntryIcon sprite(kEntry, "<svg><symbol id='one'><path id='a-paste'/></symbol></svg>");
    std::set<std::string> inventory;
    const std::string out =
        sw::QualifySpritePaste("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' fill='red' "
                               "stroke-width='2'><title>t</title><defs><linearGradient id='a'><stop "
                               "offset='0'/></linearGradient></defs><path id='p' fill=\"url( '#a' )\" "
                               "stroke='url(#ab)' d='M0 0L1 1'/></svg>",
                               sprite.icon.document, inventory)
            .utf8_string();
    EXPECT_NE(out.find("<linearGradient id=\"a-paste-2\""), std::string::npos) << out;
    // Only the id inside the reference changes here; the quotes and spaces of the pasted text
    // survive.
    EXPECT_NE(out.find("fill=\"url( '#a-paste-2' )\""), std::string::npos) << out;
    // "ab" merely begins with the renamed id "a"; replacing by prefix would wrongly give
    // "a-paste-2b".
    EXPECT_NE(out.find("stroke=\"url(#ab)\""), std::string::npos) << out;
    // The root's fill and stroke-width move to a group around the geometry. "p" gets a suffix
    // although neither the entry nor the sprite uses it.
    EXPECT_NE(out.find("<g fill=\"red\" stroke-width=\"2\"><path id=\"p-paste\""), std::string::npos) << out;
    EXPECT_EQ(out.find("<title>"), std::string::npos) << out;
    // The inventory gathers names from several sides: the newly assigned id, "inner" from the open
    // entry, and "p" as it was spelled in the pasted text.
    EXPECT_TRUE(inventory.count("a-paste-2") && inventory.count("inner") && inventory.count("p"));
}

TEST(PasteSpriteQualification, RefusesWhatTheSpriteCannotKeepEditable)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each case breaks one requirement. A text element is refused even beside a usable path, and
    // width='24px' fails on its unit although the number matches the viewBox.
    const Case cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><text>x</text><path d='M0 0'/></svg>",
         "Sprite insertion accepts class-free geometry and local gradients only."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path class='c' d='M0 0'/></svg>",
         "Sprite insertion accepts class-free geometry and local gradients only."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24px'><path d='M0 0'/></svg>",
         "Sprite insertion requires matching numeric viewport dimensions."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='1 0 24 24'><path d='M0 0'/></svg>",
         "Sprite insertion requires a zero-origin finite viewport."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><defs/></svg>",
         "The inserted SVG contains no editable geometry."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path id='d' d='M0 0'/><path id='d' "
         "d='M0 0'/></svg>",
         "The inserted artwork contains repeated SVG IDs."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path fill='url(#a' d='M0 0'/></svg>",
         "An inserted paint reference is invalid."},
    };
    for (const Case& c : cases) {
        SpriteEntryIcon sprite(kEntry, kSprite);
        std::set<std::string> inventory;
        EXPECT_EQ(RefusalOf([&] { sw::QualifySpritePaste(c.text, sprite.icon.document, inventory); }), c.message)
            << c.text;
    }
}

TEST(PasteSpriteQualification, PasteIntoAnEntryGivesFreshIds)
{
    SpriteEntryIcon sprite(kEntry, kSprite);
    sw::PasteCommand command("<path id='a' d='M0 0L1 1'/>", sprite.icon.model(), nullptr, false, false);
    command.execute();
    // Stops the test here on a wrong count, because calling front() on an empty vector is
    // undefined.
    ASSERT_EQ(command.InsertedElements().size(), 1u);
    const wxlunasvg::SVGElement* pasted = command.InsertedElements().front();
    // The wrap gives the pasted group no presentation; the path is inside.
    ASSERT_EQ(pasted->id(), wxlunasvg::ElementID::G);
    EXPECT_EQ(pasted->firstChildElement()->getAttribute(PropertyID::Id), "a-paste");
}
