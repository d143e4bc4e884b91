/*
 * Turns the state of an open sprite session into the text tokens and JSON that clients see. The
 * id, revision and active-icon functions are used directly by the inventory and, wrapped in
 * adapters, are handed over as formatters, so both routes give the same text. The inventory first
 * settles on a pending source it can query, then probes that source for each management action and
 * reports permission, reason and affected icons. Session ids rest on one remembered slot shared by
 * all callers, while the revision and active id are computed from the session on each call.
 */
#include "mcp/tools/SpriteInventory.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/Utf8Text.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// Holds the last session that was given an id. The weak pointer lets that session be destroyed
// while its id is still remembered, and the sequence carries on when the slot is taken over:
// asking for sessions A, B and A again uses sequences 1, 2 and 3.
struct RememberedSessionId {
    std::weak_ptr<swsprite::Session> session;
    std::string text;
    std::uint64_t sequence = 0;
};

RememberedSessionId& Remembered()
{
    static RememberedSessionId remembered;
    return remembered;
}

}  // namespace

std::string MakeSpriteSessionId(const std::shared_ptr<swsprite::Session>& session)
{
    RememberedSessionId& remembered = Remembered();
    // Locking before comparing means an expired session never matches, even if a new one were
    // allocated at the same address. A null session does not match either and gets a fresh id on
    // each call.
    if (const std::shared_ptr<swsprite::Session> known = remembered.session.lock(); known && known == session)
        return remembered.text;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    remembered.session = session;
    remembered.text = "sprite-" + std::to_string(static_cast<unsigned long>(::getpid())) + "-" +
                      std::to_string(static_cast<long long>(now)) + "-" + std::to_string(++remembered.sequence);
    return remembered.text;
}

std::string MakeSpriteRevision(const swsprite::Session& session)
{
    const std::size_t active = session.ActiveEntry();
    // An active index at or past the entry count means no icon is active, and the serial is then
    // written as 0. With 7 changes, content state 3, no restores and no active icon the token is
    // "7:3:0:0".
    const std::uint64_t serial = active < session.EntryCount() ? session.EntryIdentity(active) : 0;
    return std::to_string(session.ChangeCount()) + ":" + std::to_string(session.CurrentRevision()) + ":" +
           std::to_string(session.InventoryRevision()) + ":" + std::to_string(serial);
}

std::string ActiveSpriteEntryId(const swsprite::Session& session)
{
    const std::size_t active = session.ActiveEntry();
    return active < session.EntryCount() ? ToUtf8String(session.Entries()[active].id) : std::string();
}

std::shared_ptr<swsprite::Session> SpriteSessionOf(const qvSvgDocument* document)
{
    // The cast yields null both for a document without a sprite session and for a session of
    // another type.
    return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
}

void InstallSpriteFormatters()
{
    SpriteFormatters formatters;
    // The formatters receive the base session type, so each adapter casts down to the concrete
    // session first. A session of another type gives an empty string instead of an error.
    formatters.sessionId = [](const std::shared_ptr<swsvg::SpriteSession>& session) {
        const auto sprite = std::dynamic_pointer_cast<swsprite::Session>(session);
        return sprite ? MakeSpriteSessionId(sprite) : std::string();
    };
    formatters.revision = [](const swsvg::SpriteSession& session) {
        const auto* sprite = dynamic_cast<const swsprite::Session*>(&session);
        return sprite ? MakeSpriteRevision(*sprite) : std::string();
    };
    formatters.activeEntryId = [](const qvSvgDocument&, const swsvg::SpriteSession& session) {
        const auto* sprite = dynamic_cast<const swsprite::Session*>(&session);
        return sprite ? ActiveSpriteEntryId(*sprite) : std::string();
    };
    SetSpriteFormatters(std::move(formatters));
}

nlohmann::json EntryIdsToJson(const swsprite::Session& session, const std::vector<std::size_t>& indices)
{
    nlohmann::json ids = nlohmann::json::array();
    // The order of `indices` is kept and repeats are not removed.
    for (const std::size_t index : indices)
        if (index < session.EntryCount())
            ids.push_back(ToUtf8String(session.Entries()[index].id));
    return ids;
}

nlohmann::json SpritePropertiesToJson(const swsprite::SpriteInfo& info)
{
    return {{"name", ToUtf8String(info.name)},
            {"description", ToUtf8String(info.description)},
            {"default_width", info.iconWidth},
            {"default_height", info.iconHeight}};
}

// The session is dereferenced at once and must not be null; a null `frame` merely skips the
// transaction test.
nlohmann::json BuildSpriteInventoryJson(sw::MainFrame* frame, const std::shared_ptr<swsprite::Session>& session)
{
    const std::size_t count = session->EntryCount();
    const std::size_t active = session->ActiveEntry();
    const bool hasActive = active < count;

    nlohmann::json entries = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const swsprite::Entry& entry = session->Entries()[i];
        // An icon counts as editable only if both its own flag and the session's answer for that
        // index agree.
        entries.push_back({{"entry_id", ToUtf8String(entry.id)},
                           {"name", ToUtf8String(entry.title)},
                           {"editable", entry.editable && session->IsEntryEditable(i)},
                           {"shared_editing", session->IsSharedEditingEntry(i)},
                           {"reason", ToUtf8String(session->EntryUnavailableReason(i))}});
    }

    std::string reason;
    bool sharedEditing = false;
    bool qualified = false;
    swsprite::Source pending;
    // The order matters: shared editing and an open transaction are ruled out before any source is
    // read, and each leaves `qualified` false with a reason, so `pending` stays empty and must not
    // be queried.
    if (session->IsSharedEditingActive()) {
        reason = "Finish shared-symbol editing before managing sprite icons.";
        sharedEditing = true;
    } else if (frame && frame->Tools().History().HasOpenTransaction()) {
        reason = "Finish the current transaction before managing sprite icons.";
    } else if (session->IsCommittedEffective()) {
        // Nothing pending: the committed model is the pending one. Loading
        // its text again would cost the window's thread as long as the
        // sprite's own load (most of a second for deeply nested uses).
        pending = session->CommittedSource();
        qualified = true;
    } else {
        wxString error;
        const wxString text = session->EffectiveSource(&error);
        // Both calls write to the same `error`, so whichever fails can supply the reason. Empty
        // text skips the load, and a result other than `Loaded` leaves management disabled, with a
        // general reason if no error text was given.
        qualified = !text.empty() && pending.Load(text, &error) == swsprite::Source::LoadResult::Loaded;
        if (!qualified)
            reason = error.empty() ? std::string("The pending sprite source cannot be qualified for management.")
                                   : ToUtf8String(error);
    }

    struct Probe {
        const char* name;
        swsprite::StructureKind kind;
    };
    // Two pairs share a kind and are told apart by name when the request is built: rename and
    // change_id by the id, the two moves by their target. The order also decides which refusal is
    // reported first.
    const Probe probes[] = {
        {"add", swsprite::StructureKind::Insert},         {"duplicate", swsprite::StructureKind::Duplicate},
        {"rename", swsprite::StructureKind::Rename},      {"change_id", swsprite::StructureKind::Rename},
        {"remove", swsprite::StructureKind::Remove},      {"move_left", swsprite::StructureKind::Move},
        {"move_right", swsprite::StructureKind::Move},    {"sort", swsprite::StructureKind::Sort},
    };
    // Taken before the loop, which may fill `reason`, so that without a qualified source every
    // action repeats the same original cause.
    const std::string managementReasonBefore = reason;
    bool canManage = false;
    nlohmann::json capabilities = nlohmann::json::object();
    for (const Probe& probe : probes) {
        swsprite::StructureQualification answer;
        const std::string name = probe.name;
        if (!qualified) {
            // Adding is the one action that is probed even when no icon is active.
            answer.reason = wxString::FromUTF8(managementReasonBefore);
        } else if (name != "add" && !hasActive) {
            answer.reason = "Select a sprite icon first.";
        } else {
            swsprite::StructureRequest request;
            request.kind = static_cast<std::int32_t>(probe.kind);
            request.index = active;
            if (name == "change_id")
                request.id = "sw-public-id-capability-probe";
            bool refused = false;
            if (name == "move_left" || name == "move_right") {
                // `count` stands in for "before the first icon", as subtracting one from index 0
                // would wrap. With 3 icons, moving left from 0 and right from 2 both give target 3
                // and are refused, while moving left from 1 gives 0.
                request.target = name == "move_left" ? (active == 0 ? count : active - 1) : active + 1;
                if (request.target >= count) {
                    answer.reason = "The icon is already at this end of the sprite.";
                    refused = true;
                }
            }
            if (name == "sort" && count < 2) {
                answer.reason = "At least two icons are required to sort the sprite.";
                refused = true;
            }
            // A refusal decided here keeps its own reason; otherwise the pending source gives the
            // whole answer, including the icons it lists as users.
            if (!refused)
                answer = pending.QualifyStructureChange(request);
        }
        canManage = canManage || answer.allowed;
        // The first refusal fills the overall reason even if other actions are allowed. With the
        // first of several icons active, the refused left move can set it while `can_manage` is
        // true.
        if (reason.empty() && !answer.allowed)
            reason = ToUtf8String(answer.reason);
        capabilities[name] = {{"allowed", answer.allowed},
                              {"reason", ToUtf8String(answer.reason)},
                              {"users", EntryIdsToJson(*session, answer.users)}};
    }

    // Either an explicit modified mark or a current revision that differs from the saved one makes
    // the sprite dirty.
    const bool dirty = session->markedModified || session->currentRevision != session->savedRevision;
    nlohmann::json data = {{"session_id", MakeSpriteSessionId(session)},
                           {"revision", MakeSpriteRevision(*session)},
                           {"entry_count", count},
                           {"entries", std::move(entries)},
                           {"active_entry_id", ActiveSpriteEntryId(*session)},
                           {"dirty", dirty},
                           {"can_manage", canManage},
                           {"management_reason", reason},
                           {"management_capabilities", std::move(capabilities)},
                           {"management_scope", "active_entry"},
                           {"save_scope", "whole_sprite"},
                           {"generic_drawing_tools", false},
                           {"shared_symbol_editing", "gui_only"},
                           {"shared_symbol_replacement", "plan_apply"},
                           {"shared_editing_active", sharedEditing}};
    // Without a qualified source `pending` holds no loaded sprite, so the key is left out rather
    // than sent with default values.
    if (qualified)
        data["sprite_properties"] = SpritePropertiesToJson(pending.GetSpriteInfo());
    return data;
}

}  // namespace swmcp
