/*
 * Turns a sprite command's offset into three things: its label, the structure request it stands
 * for, and whether it may run now. The request builder checks the active index against the entry
 * count, and the session's committed source then judges the finished request. The menu builder
 * puts labels and enable rules together for one moment's state. No state is kept between calls, so
 * a result describes the session as it was when asked.
 */
#include "sprites/ui/SpriteCommandRules.h"

#include <algorithm>
#include <cstdint>

#include <wx/menu.h>
#include <wx/translation.h>

#include "editor/actions/ActionIds.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"

namespace sw {

namespace {

// Requests carry their kind as one of these integers, so the enum is converted here once, at
// compile time.
constexpr std::int32_t StructureKindValue(swsprite::StructureKind kind) { return static_cast<std::int32_t>(kind); }
constexpr std::int32_t kStructureInsert = StructureKindValue(swsprite::StructureKind::Insert);
constexpr std::int32_t kStructureDuplicate = StructureKindValue(swsprite::StructureKind::Duplicate);
constexpr std::int32_t kStructureRename = StructureKindValue(swsprite::StructureKind::Rename);
constexpr std::int32_t kStructureRemove = StructureKindValue(swsprite::StructureKind::Remove);
constexpr std::int32_t kStructureMove = StructureKindValue(swsprite::StructureKind::Move);
constexpr std::int32_t kStructureSort = StructureKindValue(swsprite::StructureKind::Sort);

// A placeholder id: only whether the entry may take a new id is asked.
constexpr const char* kPreviewId = "sw-structure-id-preview";

// Asks about a rename with no id filled in, the same request Rename Icon makes. It is the fallback
// for entries that refuse a removal or a direct edit, and the caller has to make sure that index
// is in range.
bool RenameAllowed(const swsprite::Session& session, std::size_t index)
{
    swsprite::StructureRequest rename;
    rename.kind = kStructureRename;
    rename.index = index;
    return session.CommittedSource().QualifyStructureChange(rename).allowed;
}

}  // namespace

// The strings are marked for the catalogue but returned untranslated; a caller that shows one
// passes it through wxGetTranslation first, as BuildSpriteMenu does.
const char* SpriteCommandLabel(int offset, bool sharedEditing)
{
    switch (offset) {
    case kSpriteNewSprite: return wxTRANSLATE("New &Sprite...");
    case kSpriteNewIcon: return wxTRANSLATE("New Icon...");
    case kSpriteImportFiles: return wxTRANSLATE("Import SVG Files...");
    case kSpriteDuplicateIcon: return wxTRANSLATE("Duplicate Icon");
    case kSpriteRenameIcon: return wxTRANSLATE("Rename Icon...");
    case kSpriteChangeId: return wxTRANSLATE("Change SVG ID...");
    case kSpriteRemoveIcon: return wxTRANSLATE("Remove Icon");
    case kSpriteMoveLeft: return wxTRANSLATE("Move Icon Left");
    case kSpriteMoveRight: return wxTRANSLATE("Move Icon Right");
    case kSpriteSortByName: return wxTRANSLATE("Sort Icons by Name");
    case kSpriteExportIcons: return wxTRANSLATE("Export Icons...");
    case kSpriteCopyUsageCode: return wxTRANSLATE("Copy SVG Usage Code");
    case kSpriteSharedResources: return wxTRANSLATE("Shared Resources...");
    case kSpriteProperties: return wxTRANSLATE("Sprite Properties...");
    case kSpriteEditSharedSymbol: return sharedEditing ? wxTRANSLATE("Finish Shared Symbol Editing") : wxTRANSLATE("Edit Shared Symbol...");
    case kSpriteOpenLegacy: return wxTRANSLATE("Open Legacy SVG Sprite...");
    default: return "";
    }
}

bool BuildSpriteStructureRequest(int offset, std::size_t active, std::size_t count,
                                 swsprite::StructureRequest& request)
{
    // The request is reset before the offset is looked at, so nothing from an earlier use
    // survives. It is overwritten even when the result is false, so callers use it only after
    // true.
    request = swsprite::StructureRequest();
    request.index = active;
    switch (offset) {
    case kSpriteNewIcon:
    case kSpriteImportFiles:
        request.kind = kStructureInsert;
        // An insert is possible in an empty sprite too, hence no range test. The clamp keeps the
        // target within 0 to count: active 7 of 5 entries gives target 5.
        request.target = std::min(active, count);
        return true;
    case kSpriteDuplicateIcon:
        request.kind = kStructureDuplicate;
        return active < count;
    case kSpriteRenameIcon:
        request.kind = kStructureRename;
        return active < count;
    case kSpriteChangeId:
        request.kind = kStructureRename;
        // Change SVG ID is a rename as well; the id being set is what tells this request from
        // Rename Icon's.
        request.id = kPreviewId;
        return active < count;
    case kSpriteRemoveIcon:
        request.kind = kStructureRemove;
        return active < count;
    case kSpriteMoveLeft:
        request.kind = kStructureMove;
        // The index is unsigned, so without the test for 0 the subtraction below would wrap round
        // to a huge target.
        if (active < count && active > 0) {
            request.target = active - 1;
            return true;
        }
        return false;
    case kSpriteMoveRight:
        request.kind = kStructureMove;
        // Adding to active rather than subtracting from count keeps an empty sprite from wrapping.
        // With 3 entries, active 1 gives target 2, while active 2 fails because 3 < 3 is false.
        if (active + 1 < count) {
            request.target = active + 1;
            return true;
        }
        return false;
    case kSpriteSortByName:
        request.kind = kStructureSort;
        // Sorting none or one entry could not change the order.
        return count > 1;
    default:
        return false;
    }
}

// Two stages: the index arithmetic first, then the committed source's verdict on the request.
// Offsets that make no structure request end as false in the first stage.
bool CanRunSpriteCommand(const swsprite::Session* session, int offset)
{
    if (session == nullptr || session->IsSharedEditingActive())
        return false;
    swsprite::StructureRequest request;
    if (!BuildSpriteStructureRequest(offset, session->ActiveEntry(), session->EntryCount(), request))
        return false;
    if (session->CommittedSource().QualifyStructureChange(request).allowed)
        return true;
    // Reached only after a refusal. The index is known to be in range here, because the request
    // builder returned true for Remove Icon.
    return offset == kSpriteRemoveIcon && RenameAllowed(*session, request.index);
}

bool CanManageActiveSpriteEntry(const swsprite::Session* session)
{
    if (session == nullptr || session->IsSharedEditingActive())
        return false;
    const std::size_t active = session->ActiveEntry();
    // The range test has to come before the two questions below, which both take the index as
    // given; an empty sprite ends here.
    if (active >= session->EntryCount())
        return false;
    return session->IsEntryEditable(active) || RenameAllowed(*session, active);
}

bool IsSpriteCommandEnabled(const swsprite::Session* session, int offset, bool free)
{
    if (session == nullptr)
        return false;
    switch (offset) {
    case kSpriteExportIcons:
    case kSpriteCopyUsageCode:
        return session->EntryCount() > 0 && free;
    case kSpriteSharedResources:
        // This one ignores free and shared editing; an open session is enough.
        return true;
    case kSpriteProperties:
        return !session->IsSharedEditingActive() && free;
    case kSpriteEditSharedSymbol:
        // While shared editing runs the command means finishing it, so whether the active entry
        // could start such editing is not asked.
        return free && (session->IsSharedEditingActive() || session->CanEditSharedSymbol(session->ActiveEntry()));
    default:
        // The comparison relies on the enum keeping New Icon to Sort Icons by Name contiguous, 1
        // to 9. New Sprite (0), the menu button (15) and Open Legacy (16) fall outside and give
        // false.
        return offset >= kSpriteNewIcon && offset <= kSpriteSortByName && free && CanRunSpriteCommand(session, offset);
    }
}

// Enabled states are worked out once, while the menu is built, so a menu kept for later would show
// old ones. Without a session the menu still has all its items, each disabled.
wxMenu* BuildSpriteMenu(const swsprite::Session* session, bool free)
{
    // -1 stands for a separator.
    static const int kOrder[] = {kSpriteNewIcon,        kSpriteImportFiles,   -1,
                                 kSpriteDuplicateIcon,  kSpriteRenameIcon,    kSpriteChangeId,
                                 kSpriteRemoveIcon,     -1,                   kSpriteMoveLeft,
                                 kSpriteMoveRight,      kSpriteSortByName,    -1,
                                 kSpriteExportIcons,    kSpriteCopyUsageCode, -1,
                                 kSpriteEditSharedSymbol, kSpriteSharedResources, -1,
                                 kSpriteProperties};
    const bool sharedEditing = session != nullptr && session->IsSharedEditingActive();
    auto* menu = new wxMenu;
    for (const int offset : kOrder) {
        // Offsets start at 0, so a negative number can't be mistaken for a command.
        if (offset < 0) {
            menu->AppendSeparator();
            continue;
        }
        wxMenuItem* item = menu->Append(SpriteCommandBase() + offset,
                                        wxGetTranslation(SpriteCommandLabel(offset, sharedEditing)));
        item->Enable(IsSpriteCommandEnabled(session, offset, free));
    }
    return menu;
}

}  // namespace sw
