#include "mcp/protocol/ToolArguments.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace swmcp {

namespace {

// Tools that take whatever else params holds and read only their own
// members: the identity and capability tools, the workspace query, the
// Explorer's paste and duplicate, and the icon colour, size, variant and
// badge tools.
constexpr std::string_view kIgnoringTools[] = {
    "app_ping",
    "app_getInfo",
    "app_getCapabilities",
    "app_get_workspace",
    "explorer_paste",
    "explorer_duplicate",
    "icon_colors_desaturate",
    "icon_colors_brightnessContrast",
    "icon_colors_hueSaturation",
    "icon_colors_levels",
    "icon_colors_invert",
    "icon_addAllColorsToPalette",
    "icon_recolorWithPalette",
    "icon_resize",
    "icon_resizeCanvas",
    "icon_variants_makeHotVersion",
    "icon_variants_makeDisabledVersion",
    "icon_variants_makeDarkThemeVersion",
    "icon_badge_add",
    "icon_badge_cutout",
    "icon_badge_shadow",
};

// Tools that check every member themselves and answer an unlisted one with
// a text of their own: the sprite tools, the style library tools, the
// bitmap trace, the Explorer folder tools, copy and grouping, and the batch
// tools, whose option readers and apply calls take exact member sets.
constexpr std::string_view kSelfCheckingTools[] = {
    "sprite_inspect",
    "sprite_select",
    "sprite_manage",
    "sprite_export",
    "sprite_create",
    "styles_list",
    "styles_manage",
    "styles_capture",
    "styles_apply",
    "document_placeTraceBitmap",
    "explorer_create_folder",
    "explorer_rename_folder",
    "explorer_delete_folder",
    "explorer_copy",
    "explorer_group_icons",
};
constexpr std::string_view kSelfCheckingPrefix = "explorer_batch_";

struct ToolArgumentTable {
    // The listed names of each checked tool, sorted.
    std::unordered_map<std::string_view, std::vector<std::string_view>> names;
};

const ToolArgumentTable& TheToolArguments()
{
    static const ToolArgumentTable table = [] {
        ToolArgumentTable built;
        const std::string_view text = ToolArgumentNamesText();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            std::vector<std::string_view> words;
            for (std::size_t at = 0; at < line.size();) {
                const std::size_t space = std::min(line.find(' ', at), line.size());
                if (space > at)
                    words.push_back(line.substr(at, space - at));
                at = space + 1;
            }
            // A schema that allows unlisted members is not checked.
            if (words.empty() || (words.size() > 1 && words[1] == "*"))
                continue;
            const std::string_view tool = words.front();
            words.erase(words.begin());
            std::sort(words.begin(), words.end());
            built.names.emplace(tool, std::move(words));
        }
        return built;
    }();
    return table;
}

bool IsListedIn(std::string_view name, const std::string_view* first, const std::string_view* last)
{
    return std::find(first, last, name) != last;
}

}  // namespace

std::optional<std::string> FindUnexpectedToolArgument(std::string_view tool, const nlohmann::json& arguments)
{
    if (!arguments.is_object() || arguments.empty())
        return std::nullopt;
    if (IsListedIn(tool, std::begin(kIgnoringTools), std::end(kIgnoringTools)) ||
        IsListedIn(tool, std::begin(kSelfCheckingTools), std::end(kSelfCheckingTools)) ||
        tool.substr(0, kSelfCheckingPrefix.size()) == kSelfCheckingPrefix)
        return std::nullopt;
    const ToolArgumentTable& table = TheToolArguments();
    const auto found = table.names.find(tool);
    if (found == table.names.end())
        return std::nullopt;
    const std::vector<std::string_view>& listed = found->second;
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        if (!std::binary_search(listed.begin(), listed.end(), std::string_view(it.key())))
            return it.key();
    return std::nullopt;
}

bool ArgumentReading::Lists(std::string_view name) const
{
    return every || (listed && std::binary_search(listed->begin(), listed->end(), name));
}

ArgumentReading ReadingOfArguments(std::string_view tool)
{
    ArgumentReading reading;
    if (IsListedIn(tool, std::begin(kSelfCheckingTools), std::end(kSelfCheckingTools)) ||
        tool.substr(0, kSelfCheckingPrefix.size()) == kSelfCheckingPrefix)
        return reading;
    const ToolArgumentTable& table = TheToolArguments();
    const auto found = table.names.find(tool);
    if (found == table.names.end())
        return reading;
    reading.every = false;
    reading.listed = &found->second;
    reading.refusesUnlisted = !IsListedIn(tool, std::begin(kIgnoringTools), std::end(kIgnoringTools));
    return reading;
}

std::string QuotedName(std::string_view name)
{
    if (name.size() <= kQuotedNameBytes)
        return std::string(name);
    std::size_t cut = kQuotedNameBytes;
    // Back to the first byte of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(name.substr(0, cut)) + "\u2026 (" + std::to_string(name.size()) + " bytes)";
}

std::string UnexpectedArgumentText(const std::string& name) { return "Unexpected argument: " + QuotedName(name) + "."; }

}  // namespace swmcp
