// The sprite commands' requests and enable rules, and the pop-up menu made
// from them, over a real sprite session.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/menu.h>

#include "editor/actions/ActionIds.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// Three symbols make entries 0 to 2, so the tests below can treat index 2 as the last icon. Adding
// or removing one breaks the entry count check and the Move Right check at the end.
const char* const kThreeIconSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <symbol id=\"b-home\" viewBox=\"0 0 24 24\"><path d=\"M2 12L12 2L22 12z\"/></symbol>\n"
    "  <symbol id=\"a-star\" viewBox=\"0 0 24 24\"><path d=\"M12 2L15 9L22 9L16 14L18 22L12 17z\"/></symbol>\n"
    "  <symbol id=\"c-dot\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"6\"/></symbol>\n"
    "</svg>\n";

// The session is declared after the document that handed it out, so this reference is dropped
// first when the struct goes away.
struct OpenedSprite {
    std::unique_ptr<qvSvgDocument> carrier;
    std::shared_ptr<swsprite::Session> session;
};

// Failures here are non-fatal, because gtest's ASSERT macros need a void function. A caller can
// therefore get a null session back and must assert on it before use.
OpenedSprite OpenSprite(const char* text)
{
    OpenedSprite open;
    wxString error;
    bool isSprite = false;
    open.carrier = swsprite::Session::Create(wxString::FromUTF8(text), "/tmp/icons.svg", &error, &isSprite);
    EXPECT_TRUE(open.carrier) << error.utf8_string();
    // Skipped when creation failed, which would otherwise dereference null. The cast gives null
    // for any other session type, and the next check reports that.
    if (open.carrier)
        open.session = std::dynamic_pointer_cast<swsprite::Session>(open.carrier->GetSpriteSession());
    EXPECT_TRUE(open.session);
    return open;
}

TEST(SpriteCommandRules, RequestsFollowTheActiveIcon)
{
    constexpr std::size_t kNo = swsprite::kNoIndex;
    // The first three fields go in: command offset, active index and entry count. The last three
    // are the expected return value and the request's kind and target.
    struct Case {
        int offset;
        std::size_t active, count;
        bool possible;
        int kind;
        std::size_t target;
    } const cases[] = {
        {sw::kSpriteNewIcon, 1, 3, true, 0, 1},
        {sw::kSpriteImportFiles, 5, 3, true, 0, 3},  // never past the end
        {sw::kSpriteDuplicateIcon, 2, 3, true, 1, kNo},
        {sw::kSpriteDuplicateIcon, 3, 3, false, 1, kNo},
        {sw::kSpriteRenameIcon, 0, 1, true, 2, kNo},
        {sw::kSpriteChangeId, 0, 1, true, 2, kNo},
        {sw::kSpriteRemoveIcon, 0, 0, false, 3, kNo},
        {sw::kSpriteMoveLeft, 0, 3, false, 4, kNo},
        {sw::kSpriteMoveLeft, 2, 3, true, 4, 1},
        {sw::kSpriteMoveRight, 2, 3, false, 4, kNo},
        {sw::kSpriteMoveRight, 0, 3, true, 4, 1},
        {sw::kSpriteSortByName, 0, 1, false, 5, kNo},
        {sw::kSpriteSortByName, 0, 2, true, 5, kNo},
        {sw::kSpriteExportIcons, 0, 3, false, 0, kNo},
    };
    // Move Left at 2 of 3 is possible with target 1, while at 0 it is refused and the target stays
    // kNo. A refused command still fills in its kind, as Duplicate at 3 of 3 does with kind 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " at " << c.active << " of " << c.count);
        swsprite::StructureRequest request;
        // A stale value in the request shows that the builder resets it rather than only setting
        // the fields it needs.
        request.name = "left over";
        EXPECT_EQ(sw::BuildSpriteStructureRequest(c.offset, c.active, c.count, request), c.possible);
        EXPECT_EQ(request.kind, c.kind);
        // The index is passed through unclamped: importing with active 5 of 3 keeps index 5, and
        // only the target is limited to 3.
        EXPECT_EQ(request.index, c.active);
        EXPECT_EQ(request.target, c.target);
        EXPECT_TRUE(request.name.empty());
        // Only Change ID puts an id in the request; for every other row it must be empty.
        EXPECT_EQ(request.id, c.offset == sw::kSpriteChangeId ? "sw-structure-id-preview" : "");
    }
}

// The pop-up menu's items in order: offsets, and -1 for a separator.
std::vector<int> MenuOffsets(const wxMenu& menu)
{
    std::vector<int> offsets;
    // Separators have no command id of their own, so subtracting the base from theirs would give a
    // meaningless offset.
    for (const wxMenuItem* item : menu.GetMenuItems())
        offsets.push_back(item->IsSeparator() ? -1 : item->GetId() - sw::SpriteCommandBase());
    return offsets;
}

TEST(SpriteCommandRules, WithoutASessionEveryMenuItemIsOff)
{
    // The menu is never attached to a window or menu bar, so the test owns it and has to delete
    // it.
    std::unique_ptr<wxMenu> menu(sw::BuildSpriteMenu(nullptr, true));
    // Order and grouping both count, and the order is not numeric: 14 comes before 12, and 13
    // closes the menu.
    EXPECT_EQ(MenuOffsets(*menu), (std::vector<int>{1, 2, -1, 3, 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, -1, 14, 12, -1, 13}));
    int items = 0;
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator()) {
            // Counting the items keeps the loop from passing on a menu that holds nothing but
            // separators.
            ++items;
            EXPECT_FALSE(item->IsEnabled()) << item->GetItemLabelText();
            EXPECT_TRUE(item->GetHelp().empty());
        }
    EXPECT_EQ(items, 14);
    EXPECT_EQ(menu->FindItem(sw::SpriteCommandBase() + sw::kSpriteEditSharedSymbol)->GetItemLabelText(),
              "Edit Shared Symbol...");
    EXPECT_FALSE(sw::CanManageActiveSpriteEntry(nullptr));
    EXPECT_FALSE(sw::CanRunSpriteCommand(nullptr, sw::kSpriteNewIcon));
}

TEST(SpriteCommandRules, ASpriteEnablesWhatItsActiveIconAllows)
{
    OpenedSprite open = OpenSprite(kThreeIconSprite);
    ASSERT_TRUE(open.session);
    ASSERT_EQ(open.session->EntryCount(), 3u);
    // A plain pointer into the session that open keeps alive. It sees the later change of active
    // entry, as it is the same object.
    const swsprite::Session* session = open.session.get();
    EXPECT_TRUE(sw::CanManageActiveSpriteEntry(session));

    // These values hold for the first icon, which is active after opening: Move Left is off and
    // Move Right on.
    struct Case {
        int offset;
        bool enabled;
    } const atFirst[] = {
        {sw::kSpriteNewIcon, true},       {sw::kSpriteImportFiles, true},     {sw::kSpriteDuplicateIcon, true},
        {sw::kSpriteRenameIcon, true},    {sw::kSpriteChangeId, true},        {sw::kSpriteRemoveIcon, true},
        {sw::kSpriteMoveLeft, false},     {sw::kSpriteMoveRight, true},       {sw::kSpriteSortByName, true},
        {sw::kSpriteExportIcons, true},   {sw::kSpriteCopyUsageCode, true},   {sw::kSpriteSharedResources, true},
        {sw::kSpriteProperties, true},    {sw::kSpriteEditSharedSymbol, false},
    };
    // Both menus are built while the first icon is active. The second argument is false for a busy
    // window.
    std::unique_ptr<wxMenu> menu(sw::BuildSpriteMenu(session, true));
    std::unique_ptr<wxMenu> busy(sw::BuildSpriteMenu(session, false));
    for (const Case& c : atFirst) {
        SCOPED_TRACE(sw::SpriteCommandLabel(c.offset));
        EXPECT_EQ(menu->IsEnabled(sw::SpriteCommandBase() + c.offset), c.enabled);
        // A busy window leaves only Shared Resources, which only shows.
        EXPECT_EQ(busy->IsEnabled(sw::SpriteCommandBase() + c.offset), c.offset == sw::kSpriteSharedResources);
    }

    // At the last icon Move Right is off and Move Left on.
    open.session->SetActiveEntry(2);
    // The rule is asked directly here, since the menus above were built for the first icon. Index
    // 2 is the last of three.
    EXPECT_TRUE(sw::IsSpriteCommandEnabled(session, sw::kSpriteMoveLeft, true));
    EXPECT_FALSE(sw::IsSpriteCommandEnabled(session, sw::kSpriteMoveRight, true));
}

}  // namespace
