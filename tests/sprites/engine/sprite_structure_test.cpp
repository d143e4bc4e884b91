// Structure changes of sprites: the decision whether a change is safe, and
// the change itself as a splice of the loaded bytes that reloads checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Attributes are glued directly to the preceding one, so a non-empty string must begin with a
// space. An empty string yields a root without the sprite marker. The xlink prefix is declared so
// that bodies may use xlink:href. Tests compare whole texts with this output, so its exact
// spelling matters.
std::string RootedSprite(const std::string& body, const std::string& rootAttributes = " data-quorvel-sprite=\"1\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" +
           rootAttributes + ">" + body + "</svg>";
}

// The arguments are inserted without escaping, so a title or content with special characters must
// already be valid XML.
std::string TitledSymbol(const std::string& id, const std::string& title, const std::string& content = "<path d=\"M0 0L9 9\"/>")
{
    return "<symbol id=\"" + id + "\" viewBox=\"0 0 24 24\"><title>" + title + "</title>" + content + "</symbol>";
}

// A failed load is recorded but does not stop the caller, because a fatal assertion cannot be used
// in a function that returns a value. Later failures in the same test may therefore just be
// consequences of this one.
Source LoadedSprite(const std::string& text)
{
    Source source;
    wxString error;
    EXPECT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << error << "\n" << text;
    return source;
}

// The default target means no position was given, which makes an insertion append. Fields not set
// here, such as id, name and markup, keep their defaults until a test fills them.
StructureRequest ChangeRequest(StructureKind kind, std::size_t index = 0, std::size_t target = kNoIndex)
{
    StructureRequest request;
    // The request stores its kind as a plain integer, which is what lets a test below pass a value
    // that matches no operation.
    request.kind = static_cast<int>(kind);
    request.index = index;
    request.target = target;
    return request;
}

struct TransformOutcome {
    bool ok = false;
    std::string text;
    // For each icon of the new text this holds its old index, or kNoIndex for an icon that did not
    // exist before. Moving the first of three to the end gives 1, 2, 0.
    std::vector<std::size_t> origins;
    // No test expects 99, so a successful change that forgets to set the active icon is noticed.
    std::size_t active = 99;
    std::string error;
};

// Makes no checks of its own, so the same helper serves successes and refusals. Tests that expect
// success must assert ok before they look at the text.
TransformOutcome Transformed(const Source& source, const StructureRequest& request)
{
    TransformOutcome outcome;
    wxString text;
    wxString error;
    outcome.ok = source.Transform(request, text, outcome.origins, outcome.active, &error);
    outcome.text = sw::ToUtf8(text);
    outcome.error = sw::ToUtf8(error);
    return outcome;
}

// The ids come from loading the text again, so each use also checks that the changed text is still
// an accepted sprite, not merely that it contains certain strings.
std::vector<std::string> EntryIdsOf(const std::string& text)
{
    std::vector<std::string> ids;
    const Source source = LoadedSprite(text);
    for (const Entry& entry : source.Entries())
        ids.push_back(sw::ToUtf8(entry.id));
    return ids;
}

using IdList = std::vector<std::string>;
using OriginList = std::vector<std::size_t>;

}  // namespace

TEST(SpriteStructureQualification, UsersAndOutsideReferencesDecideRemoval)
{
    // The second icon draws the first through a use element, so a has one user, at index 1, and b
    // has none.
    const std::string twoSymbols =
        TitledSymbol("a", "First") + TitledSymbol("b", "Second", "<use href=\"#a\"/>");
    const Source source = LoadedSprite(RootedSprite(twoSymbols));

    StructureQualification remove = source.QualifyStructureChange(ChangeRequest(StructureKind::Remove, 0));
    EXPECT_FALSE(remove.allowed);
    EXPECT_EQ(remove.reason, "This icon is referenced by \"Second\". Remove or change those references first.");

    StructureQualification rename = source.QualifyStructureChange(ChangeRequest(StructureKind::Rename, 0));
    // Renaming stays allowed where removal is not, because the references can be rewritten to the
    // new id. The users list tells the caller which icons that affects.
    EXPECT_TRUE(rename.allowed) << rename.reason;
    EXPECT_EQ(rename.users, std::vector<std::size_t>{1});
    EXPECT_TRUE(source.QualifyStructureChange(ChangeRequest(StructureKind::Remove, 1)).allowed);

    // Asking again returns the stored decision.
    EXPECT_EQ(source.QualifyStructureChange(ChangeRequest(StructureKind::Remove, 0)).reason, remove.reason);

    // Content outside every icon is named first, icon users after it.
    const Source outside =
        LoadedSprite(RootedSprite("<g aria-labelledby=\"a\"/>" + twoSymbols));
    EXPECT_EQ(outside.QualifyStructureChange(ChangeRequest(StructureKind::Remove, 0)).reason,
              "This icon is referenced by other SVG/CSS content, \"Second\". Remove or change those references "
              "first.");

    // Two icons have indexes 0 and 1, so 2 is the first invalid one. The target 0 is valid, which
    // leaves the index as the only possible cause.
    const StructureQualification missing = source.QualifyStructureChange(ChangeRequest(StructureKind::Move, 2, 0));
    EXPECT_EQ(missing.reason, "The requested sprite icon does not exist.");
    StructureRequest unknown;
    unknown.kind = 9;
    EXPECT_EQ(source.QualifyStructureChange(unknown).reason, "This sprite operation is not supported.");
    // A default constructed source can be asked without loading anything; it answers with a reason
    // instead of failing.
    EXPECT_EQ(Source().QualifyStructureChange(ChangeRequest(StructureKind::Sort)).reason, "No sprite document is loaded.");
}

TEST(SpriteStructureQualification, OneViewLimitsTheSpriteToRenameMoveAndSort)
{
    // Each view only names a region of the shared drawing, and the artwork lies in separate nested
    // svg elements. Adding or removing an entry would therefore have to alter the atlas itself.
    const Source source = LoadedSprite(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
        "<view id=\"v0\" viewBox=\"0 0 24 24\"/><view id=\"v1\" viewBox=\"30 0 24 24\"/>"
        "<svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>"
        "<svg x=\"30\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L2 2\"/></svg>"
        "</svg>");
    ASSERT_EQ(source.Entries().size(), 2u);
    const wxString views =
        "Named views keep their existing atlas drawing; only metadata rename and view ordering are qualified.";
    // These three kinds would need artwork to be added or taken away, so they share one reason.
    // Renaming, sorting and moving affect only the view elements and stay permitted.
    for (const StructureKind kind : {StructureKind::Insert, StructureKind::Duplicate, StructureKind::Remove})
        EXPECT_EQ(source.QualifyStructureChange(ChangeRequest(kind)).reason, views);
    for (const StructureKind kind : {StructureKind::Rename, StructureKind::Sort})
        EXPECT_TRUE(source.QualifyStructureChange(ChangeRequest(kind)).allowed);
    EXPECT_TRUE(source.QualifyStructureChange(ChangeRequest(StructureKind::Move, 0, 1)).allowed);
}

TEST(SpriteStructureQualification, ContainersMustBeNeutralToMoveAcross)
{
    // Icons in the root and icons in a top-level defs: a defs whose id is
    // referenced gives its icons context, one with an unused id does not.
    const auto sprite = [](const std::string& defsAttributes) {
        return RootedSprite(TitledSymbol("a", "A") + "<defs" + defsAttributes + ">" + TitledSymbol("b", "B") + "</defs>" +
                      "<use id=\"u\" href=\"#lib\"/>");
    };
    EXPECT_EQ(LoadedSprite(sprite(" id=\"lib\"")).QualifyStructureChange(ChangeRequest(StructureKind::Move, 0, 1)).reason,
              "Moving between these SVG containers would change inherited or referenced container context.");
    // Only the id differs from the refused case. The use element still points at lib, which now
    // names nothing, so the defs gives its icons no referenced context.
    const StructureQualification neutral = LoadedSprite(sprite(" id=\"other\""))
                                               .QualifyStructureChange(ChangeRequest(StructureKind::Move, 0, 1));
    EXPECT_TRUE(neutral.allowed) << neutral.reason;
    // A move target is a final position, so two icons allow only 0 and 1. Both are in the root
    // here, which rules out the container rule as the cause.
    EXPECT_EQ(LoadedSprite(RootedSprite(TitledSymbol("a", "A") + TitledSymbol("b", "B")))
                  .QualifyStructureChange(ChangeRequest(StructureKind::Move, 0, 2))
                  .reason,
              "The destination is outside the sprite.");
}

TEST(SpriteStructureQualification, FullyQualifiedCollections)
{
    wxString reason;
    EXPECT_TRUE(LoadedSprite(RootedSprite(TitledSymbol("a", "A"))).IsFullyQualifiedCollection(&reason)) << reason;
    // One accessibility reference outside the icons is enough to disqualify the collection, even
    // though the icon itself is unchanged.
    EXPECT_FALSE(LoadedSprite(RootedSprite(TitledSymbol("a", "A") + "<g aria-labelledby=\"a\"/>"))
                     .IsFullyQualifiedCollection(&reason));
    EXPECT_EQ(reason, "Accessibility references require dependency-aware sprite management.") << reason;
    // A sprite without any icons still qualifies, so callers must not take this answer to mean
    // that an entry exists.
    EXPECT_TRUE(LoadedSprite(sw::ToUtf8(EmptySpriteText())).IsFullyQualifiedCollection(&reason)) << reason;
    EXPECT_FALSE(Source().IsFullyQualifiedCollection(&reason));
    EXPECT_EQ(reason, "No sprite document is loaded.");
}

TEST(SpriteTransform, RenameRewritesReferencesAndNothingElse)
{
    // The double space, the blanks around the equals sign, the single quotes and the newline in
    // the style would be lost if the document were parsed and written out again. They are here to
    // prove that only the affected bytes are replaced.
    const std::string body = "<style>.x { fill: url(#a); }\n.y{}</style>" +
                             TitledSymbol("a", "Alpha", "<linearGradient id=\"g\"/><path  fill = 'url(#g)' d=\"M0 0\"/>") +
                             TitledSymbol("b", "Beta", "<use xlink:href=\"#a\"/><path d=\"M1 1\"/>");
    const std::string text = RootedSprite(body);
    const Source source = LoadedSprite(text);
    StructureRequest request = ChangeRequest(StructureKind::Rename, 0);
    request.id = "b2";
    const TransformOutcome renamed = Transformed(source, request);
    ASSERT_TRUE(renamed.ok) << renamed.error;
    std::string expected = text;
    // These are the places that name the icon: its own id, the xlink:href of the second icon and
    // the url in the style sheet. The longer last pattern ties the match to the style rule.
    // Everything else, including url(#g), has to stay.
    const std::pair<std::string, std::string> replacements[] = {
        {"id=\"a\"", "id=\"b2\""}, {"\"#a\"", "\"#b2\""}, {"url(#a); }", "url(#b2); }"}};
    for (const auto& [from, to] : replacements) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(renamed.text, expected);
    EXPECT_EQ(renamed.origins, (OriginList{0, 1}));
    EXPECT_EQ(renamed.active, 0u);

    // A name alone changes only the title.
    request.id.clear();
    request.name = "New & name";
    const TransformOutcome titled = Transformed(source, request);
    ASSERT_TRUE(titled.ok) << titled.error;
    std::string retitled = text;
    // The 5 is the length of "Alpha". The requested name is plain text, and the change escapes its
    // ampersand when writing the title.
    retitled.replace(retitled.find("Alpha"), 5, "New &amp; name");
    EXPECT_EQ(titled.text, retitled);

    // Taken, dangling and malformed ids are refused.
    for (const char* id : {"b", "g", "1x", "x y"}) {
        request.id = id;
        request.name.clear();
        EXPECT_EQ(Transformed(source, request).error, "Choose an unused valid SVG ID.") << id;
    }
    // No element has the id ghost, but a reference to it exists. Giving that id to an icon would
    // silently connect the reference to it.
    const Source dangling = LoadedSprite(RootedSprite(TitledSymbol("a", "A") + TitledSymbol("b", "B") + "<g aria-labelledby=\"ghost\"/>"));
    request.id = "ghost";
    EXPECT_EQ(Transformed(dangling, request).error, "Choose an unused valid SVG ID.");
    request.id.clear();
    // The emoji takes four bytes in UTF-8, so this name has 257 characters and 1025 bytes.
    request.name = wxString(wxUniChar(0x1F600), 256) + "x";
    EXPECT_EQ(Transformed(source, request).error, "The icon name is too long.");
}

TEST(SpriteTransform, MoveAndSortSwapElementRangesInPlace)
{
    // The gaps between the icons differ, one even holding a comment, so the comparison shows
    // whether text between elements travels with an icon or stays where it is.
    const std::string text = RootedSprite("\n  " + TitledSymbol("a", "b") + "\n  <!-- keep -->\n  " + TitledSymbol("b", "A") + "\n\t" +
                                    TitledSymbol("c", "a") + "\n");
    const Source source = LoadedSprite(text);
    const TransformOutcome moved = Transformed(source, ChangeRequest(StructureKind::Move, 0, 2));
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_EQ(moved.origins, (OriginList{1, 2, 0}));
    // The active index follows the moved icon to its new place, so a selection stays on the same
    // drawing.
    EXPECT_EQ(moved.active, 2u);
    // Only the symbol elements change places. The comment still stands between the first and
    // second slot, and the tab still precedes the third.
    EXPECT_EQ(moved.text, RootedSprite("\n  " + TitledSymbol("b", "A") + "\n  <!-- keep -->\n  " + TitledSymbol("c", "a") + "\n\t" +
                                 TitledSymbol("a", "b") + "\n"));

    // The titles are b, A and a, which sort to A, a, b and so give the ids b, c, a. Sorting by id
    // would have changed nothing. The index in the request names the selected icon, which is now
    // last.
    const TransformOutcome sorted = Transformed(source, ChangeRequest(StructureKind::Sort, 0));
    ASSERT_TRUE(sorted.ok) << sorted.error;
    EXPECT_EQ(sorted.origins, (OriginList{1, 2, 0}));
    EXPECT_EQ(sorted.active, 2u);
    EXPECT_EQ(EntryIdsOf(sorted.text), (IdList{"b", "c", "a"}));

    EXPECT_EQ(Transformed(source, ChangeRequest(StructureKind::Move, 0, 3)).error, "The destination is outside the sprite.");
}

TEST(SpriteTransform, InsertAndDuplicateChooseFreeIdsAndPositions)
{
    // leaf-2 is already taken, so a generated name has to skip to leaf-3. The icon size on the
    // root is 32 by 16 to distinguish it from the 24 by 24 viewBox of the existing symbols.
    const std::string text =
        RootedSprite(TitledSymbol("leaf", "Leaf") + TitledSymbol("leaf-2", "Leaf two"),
               " data-quorvel-sprite=\"1\" data-quorvel-sprite-icon-width=\"32\" data-quorvel-sprite-icon-height=\"16\"");
    const Source source = LoadedSprite(text);

    const TransformOutcome duplicated = Transformed(source, ChangeRequest(StructureKind::Duplicate, 0));
    ASSERT_TRUE(duplicated.ok) << duplicated.error;
    // The copy is placed directly after its source, not at the end, and it becomes the active
    // icon.
    EXPECT_EQ(EntryIdsOf(duplicated.text), (IdList{"leaf", "leaf-3", "leaf-2"}));
    EXPECT_EQ(duplicated.origins, (OriginList{0, kNoIndex, 1}));
    EXPECT_EQ(duplicated.active, 1u);

    // Without markup, name or id the new icon is an empty symbol with a generated id. Target 0
    // puts it before all others, and its viewBox comes from the size on the root.
    const TransformOutcome blank = Transformed(source, ChangeRequest(StructureKind::Insert, 0, 0));
    ASSERT_TRUE(blank.ok) << blank.error;
    EXPECT_EQ(EntryIdsOf(blank.text), (IdList{"icon", "leaf", "leaf-2"}));
    EXPECT_NE(blank.text.find("<symbol xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 16\" id=\"icon\"/>"),
              std::string::npos)
        << blank.text;
    // Only the new element was added.
    std::string withoutNew = blank.text;
    // The new symbol starts with its xmlns attribute and the existing ones with their id, which
    // makes the two searches distinct. Cutting out everything between them must give back the
    // original bytes.
    withoutNew.erase(withoutNew.find("<symbol xmlns"), withoutNew.find("<symbol id=\"leaf\"") - withoutNew.find("<symbol xmlns"));
    EXPECT_EQ(withoutNew, text);

    StructureRequest request = ChangeRequest(StructureKind::Insert);
    // The imported root carries an id that is already used. That is no error: the import gets the
    // next free one, leaf-3, whereas an id requested explicitly must be free, as the refusals
    // below show.
    request.markup = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\" id=\"leaf\"><path id=\"p\" "
                     "d=\"M0 0\"/></svg>";
    request.name = "Added";
    const TransformOutcome appended = Transformed(source, request);
    ASSERT_TRUE(appended.ok) << appended.error;
    EXPECT_EQ(EntryIdsOf(appended.text), (IdList{"leaf", "leaf-2", "leaf-3"}));
    EXPECT_EQ(appended.active, 2u);
    EXPECT_NE(appended.text.find("<title>Added</title>"), std::string::npos);

    // Each row breaks one rule and leaves the other fields empty or at their defaults, so the
    // message can be traced to that field.
    const struct {
        const char* markup;
        const char* id;
        std::size_t target;
        const char* message;
    } refusals[] = {
        {"<nonsense", "", kNoIndex, "Import requires a valid standalone SVG."},
        {"", "leaf-2", kNoIndex, "Choose a unique SVG ID using letters, numbers, underscores, hyphens or periods."},
        {"", "9lives", kNoIndex, "Choose a unique SVG ID using letters, numbers, underscores, hyphens or periods."},
        {"", "", 3, "The insertion position is outside the sprite."},
    };
    for (const auto& refusal : refusals) {
        StructureRequest bad = ChangeRequest(StructureKind::Insert, 0, refusal.target);
        bad.markup = refusal.markup;
        bad.id = refusal.id;
        EXPECT_EQ(Transformed(source, bad).error, refusal.message) << refusal.markup << refusal.id;
    }
}

TEST(SpriteTransform, InsertIntoEmptyAndRemoveTheLastIcon)
{
    // With no icon to insert beside, the default position still works, and the single origin is
    // kNoIndex because nothing was there before.
    const Source empty = LoadedSprite(sw::ToUtf8(EmptySpriteText()));
    const TransformOutcome first = Transformed(empty, ChangeRequest(StructureKind::Insert));
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(EntryIdsOf(first.text), (IdList{"icon"}));
    EXPECT_EQ(first.origins, (OriginList{kNoIndex}));

    // Without the marker the remaining empty file would no longer be a
    // sprite, so the marker is written.
    const std::string unmarked = RootedSprite(TitledSymbol("only", "Only"), "");
    const TransformOutcome removed = Transformed(LoadedSprite(unmarked), ChangeRequest(StructureKind::Remove, 0));
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_TRUE(removed.origins.empty());
    // With no icon left the active index is 0, so a caller must check that there are entries
    // before using it.
    EXPECT_EQ(removed.active, 0u);
    EXPECT_EQ(removed.text, "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "data-quorvel-sprite=\"1\"></svg>");
    // Loading the result again confirms that the added marker is enough for a file without icons
    // to be accepted.
    Source reloaded;
    EXPECT_EQ(reloaded.Load(sw::FromUtf8(removed.text)), LoadResult::Loaded);

    const TransformOutcome middle = Transformed(LoadedSprite(RootedSprite(TitledSymbol("a", "A") + " " + TitledSymbol("b", "B") + " " + TitledSymbol("c", "C"))),
                               ChangeRequest(StructureKind::Remove, 1));
    ASSERT_TRUE(middle.ok) << middle.error;
    // Both single spaces around the removed symbol remain and now stand side by side; removal
    // takes the element and no whitespace.
    EXPECT_EQ(middle.text, RootedSprite(TitledSymbol("a", "A") + "  " + TitledSymbol("c", "C")));
    EXPECT_EQ(middle.origins, (OriginList{0, 2}));
    // The icon that followed the removed one takes over its position and becomes active.
    EXPECT_EQ(middle.active, 1u);
}

TEST(SpriteTransform, DefinitionLibraryLayersGetTheSharedCanvas)
{
    // The layers are plain groups without a viewBox of their own, so the root's 24 by 24 viewBox
    // is the canvas for each of them.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\" "
                             "data-quorvel-sprite-layout=\"defs-group\" viewBox=\"0 0 24 24\"><defs>"
                             "<g id=\"a\"><path d=\"M0 0L9 9\"/></g><g id=\"b\"><path d=\"M0 0L9 9\"/></g></defs></svg>";
    const Source source = LoadedSprite(text);
    ASSERT_EQ(source.Entries().size(), 2u);
    ASSERT_EQ(source.Entries()[0].kind, EntryKind::DefsGroupLayer);
    StructureRequest request = ChangeRequest(StructureKind::Insert);
    request.name = "New";
    const TransformOutcome inserted = Transformed(source, request);
    ASSERT_TRUE(inserted.ok) << inserted.error;
    EXPECT_EQ(EntryIdsOf(inserted.text), (IdList{"a", "b", "icon"}));
    // A group cannot hold a viewBox, so the new drawing is wrapped in a nested svg placed at 0,0
    // with the size of the shared canvas. The group takes the entry id, and the wrapper gets a
    // derived one to keep ids unique. The closing defs tag in the pattern shows that the layer was
    // appended inside the library.
    EXPECT_NE(inserted.text.find("<g id=\"icon\"><title>New</title><svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "viewBox=\"0 0 24 24\" id=\"icon-viewport\" x=\"0\" y=\"0\" width=\"24\" "
                                 "height=\"24\"><title>New</title></svg></g></defs>"),
              std::string::npos)
        << inserted.text;

    // One layer left of a library whose root lacks the marker: the marker
    // and the layout are written so the file stays a sprite.
    std::string unmarked = text;
    // The 24 is the length of the marker with its leading space, so the remaining attributes stay
    // correctly separated.
    unmarked.erase(unmarked.find(" data-quorvel-sprite=\"1\""), 24);
    const TransformOutcome removed = Transformed(LoadedSprite(unmarked), ChangeRequest(StructureKind::Remove, 1));
    ASSERT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(EntryIdsOf(removed.text), (IdList{"a"}));
    EXPECT_NE(removed.text.find("data-quorvel-sprite=\"1\""), std::string::npos) << removed.text;
}
