// The sprite commands' offsets within the block of SpriteCommandBase(), the
// structure request each of the icon-management commands makes, the rules
// that enable them, and the sprite pop-up menu built from those rules.
//
// Callers may rely on: every rule is false without a session and while
// shared-symbol editing is active (except Edit Shared Symbol, which then
// finishes it, and Shared Resources); a command is enabled only when the
// committed sprite would accept its change, with one exception: Remove Icon
// stays enabled for an icon other icons use whenever that icon could be
// renamed, so that choosing it can say why it cannot be removed.
#pragma once

#include <cstddef>

class wxMenu;

namespace swsprite {
class Session;
struct StructureRequest;
}  // namespace swsprite

namespace sw {

enum SpriteCommandOffset : int {
    kSpriteNewSprite = 0,
    kSpriteNewIcon = 1,
    kSpriteImportFiles = 2,
    kSpriteDuplicateIcon = 3,
    kSpriteRenameIcon = 4,
    kSpriteChangeId = 5,
    kSpriteRemoveIcon = 6,
    kSpriteMoveLeft = 7,
    kSpriteMoveRight = 8,
    kSpriteSortByName = 9,
    kSpriteExportIcons = 10,
    kSpriteCopyUsageCode = 11,
    kSpriteSharedResources = 12,
    kSpriteProperties = 13,
    kSpriteEditSharedSymbol = 14,
    kSpriteMenuButton = 15,
    kSpriteOpenLegacy = 16,
};

// The menu label of a command ("" for the tool bar's menu button); Edit
// Shared Symbol reads "Finish Shared Symbol Editing" while `sharedEditing`.
const char* SpriteCommandLabel(int offset, bool sharedEditing = false);

// Offsets 1 to 9 as the request they make at active index `active` of
// `count` entries; false when the command is not possible there.
bool BuildSpriteStructureRequest(int offset, std::size_t active, std::size_t count,
                                 swsprite::StructureRequest& request);
bool CanRunSpriteCommand(const swsprite::Session* session, int offset);
// The active icon may be edited directly, or may at least be renamed.
bool CanManageActiveSpriteEntry(const swsprite::Session* session);
// The enable rule of offsets 1 to 14 in the pop-up menu and the tool bar;
// `free`: no Explorer page, no blocked interaction, no open transaction.
bool IsSpriteCommandEnabled(const swsprite::Session* session, int offset, bool free);

// The sprite pop-up menu for the current state; the caller owns it. Items
// carry SpriteCommandBase() + offset as their ids.
wxMenu* BuildSpriteMenu(const swsprite::Session* session, bool free);

}  // namespace sw
