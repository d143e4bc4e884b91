// The names of the bridge's tools: the catalogue in the order capabilities
// report it, and the fixed lists the dispatcher's guards rest on. Names are
// compared exactly (no case folding, no trimming).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcp {

// The 175 tool names, from sprite_inspect to explorer_batch_auto_gradient.
const std::vector<std::string>& GetToolCatalogue();
// The 18 tools an SVG sprite document allows.
const std::vector<std::string>& GetSpriteQualifiedTools();
// The 11 tools allowed while a shared sprite symbol is being edited.
const std::vector<std::string>& GetSharedEditingAllowedTools();

bool IsCatalogueTool(std::string_view name);
bool IsSpriteQualifiedTool(std::string_view name);
// app_ping, app_getInfo and app_getCapabilities: answered even while the
// editor waits for an interactive choice.
bool IsLifecycleGuardExempt(std::string_view name);

// What the capability report needs to know of the active document: present
// only for an SVG sprite document (the window side finds it).
struct ActiveSpriteState {
    bool sharedEditingActive = false;
};

// {tools (the catalogue), supportsUndoTransactions, supportsDomMutation,
// supportsPaletteTools, supportsStyleLibraryTools} and, for a sprite
// document, activeDocumentRestrictions with the tools and preference keys it
// allows.
nlohmann::json MakeCapabilitiesJson(const std::optional<ActiveSpriteState>& sprite);

// Every "." becomes "_", so "app.ping" reaches app_ping.
std::string CanonicalizeMethodName(std::string name);

}  // namespace swmcp
