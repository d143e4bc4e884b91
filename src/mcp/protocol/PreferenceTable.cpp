/*
 * Holds the fixed table of preferences and checks a JSON value against its row before anyone
 * applies it. FindPref turns a key into a row, and CheckPrefValue takes that row and yields either
 * a typed value or a refusal text. AreSpriteSafePrefsKeys runs the same check over a whole set of
 * parameters, limited to a short list of keys that must also be in the table. The table and the
 * list are built on first use and never change, so pointers to rows stay valid.
 */
#include "mcp/protocol/PreferenceTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace swmcp {

namespace {

// An integer of either sign that fits 64 bits; floats and booleans are not.
bool ReadWholeNumber(const nlohmann::json& value, std::int64_t& out)
{
    // The unsigned test has to come first, because the library's is_number_integer is true for
    // unsigned numbers as well; read as signed, 2^64 - 1 would turn into -1.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Saturating keeps an oversized number a whole number, so an integer row refuses it as out
        // of range rather than as no integer.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            out = std::numeric_limits<std::int64_t>::max();  // beyond every range of the table
        else
            out = static_cast<std::int64_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return true;
    }
    return false;
}

}  // namespace

const std::vector<PrefRow>& GetPrefsTable()
{
    static const std::vector<PrefRow> table{
        {"Options/UseGPUAcceleration", PrefKind::Boolean},
        {"Options/DrawGridInBack", PrefKind::Boolean},
        {"Options/DrawCheckerBoard", PrefKind::Boolean},
        {"Options/ShowCornerHandles", PrefKind::Boolean},
        {"Options/ShowCursorMessage", PrefKind::Boolean},
        {"Options/ShowCanvasHelpMessage", PrefKind::Boolean},
        {"Options/ShowSelectionInformationInControlBar", PrefKind::Boolean},
        {"Options/NewDrawingAsPath", PrefKind::Boolean},
        {"Options/DefaultDocWidth", PrefKind::Integer, 4, 4096},
        {"Options/DefaultDocHeight", PrefKind::Integer, 4, 4096},
        {"UI/ShowPreviewPanel", PrefKind::Boolean},
        {"UI/ShowLayersPanel", PrefKind::Boolean},
        {"UI/ShowColorPalettesPanel", PrefKind::Boolean},
        {"UI/PreviewPanelPixelMode", PrefKind::Boolean},
        {"UI/PreviewPanelDarkBackground", PrefKind::Boolean},
        {"UI/PreviewPanelScalePercent", PrefKind::Integer, 50, 1000},
        {"Options/SvgCodeResponsive", PrefKind::Boolean},
        {"Options/SvgCodeAddGeneratorComment", PrefKind::Boolean},
        {"Options/SvgCodeIndent", PrefKind::Boolean},
        {"Options/SvgCodeIndentSpaces", PrefKind::Integer, 1, 8},
        {"Options/DecimalPrecision", PrefKind::Integer, 0, 5},
        {"Options/DecimalPrecisionMinify", PrefKind::Integer, 0, 5},
    };
    return table;
}

const PrefRow* FindPref(std::string_view key)
{
    // A linear search with exact, case-sensitive comparison; an unknown key gives null, which
    // callers must rule out before using the row.
    const auto& table = GetPrefsTable();
    const auto it = std::find_if(table.begin(), table.end(), [key](const PrefRow& row) { return key == row.key; });
    return it == table.end() ? nullptr : &*it;
}

bool CheckPrefValue(const PrefRow& row, const nlohmann::json& value, PrefValue& checked, std::string& message)
{
    const std::string key = row.key;
    std::int64_t number = 0;
    if (row.kind == PrefKind::Boolean) {
        if (value.is_boolean()) {
            checked.boolean = value.get<bool>();
            return true;
        }
        // Any other number falls through to the refusal: 2 is as little a boolean as 1.0, which
        // ReadWholeNumber turns down for being a float.
        if (ReadWholeNumber(value, number) && (number == 0 || number == 1)) {
            checked.boolean = number == 1;
            return true;
        }
        // Only this key has ever said that 0 and 1 are accepted.
        message = key == "UI/PreviewPanelPixelMode" ? key + " must be boolean (or 0/1)." : key + " must be boolean.";
        return false;
    }
    if (!ReadWholeNumber(value, number)) {
        message = key + " must be integer.";
        return false;
    }
    // Both ends are allowed: with a range of 1 to 8, the values 1 and 8 pass and 9 is refused.
    // `checked` is written only after this test, so a refusal leaves it as the caller passed it.
    if (number < row.minimum || number > row.maximum) {
        message = key + " out of range.";
        return false;
    }
    checked.integer = number;
    return true;
}

const std::vector<std::string>& GetSpriteSafePrefsKeys()
{
    // Each key here must also be a row of the table, since AreSpriteSafePrefsKeys dereferences
    // FindPref's answer without a test.
    static const std::vector<std::string> keys{
        "Options/DecimalPrecision",
        "Options/SvgCodeAddGeneratorComment",
        "Options/SvgCodeIndent",
        "Options/SvgCodeIndentSpaces",
    };
    return keys;
}

bool AreSpriteSafePrefsKeys(const nlohmann::json& params)
{
    // The check for "values" must precede the indexing below: on a const object the library's
    // operator[] requires the key to exist. The size test refuses any further member beside it.
    if (!params.is_object() || params.size() != 1 || !params.contains("values"))
        return false;
    const nlohmann::json& values = params["values"];
    // Keys of a JSON object are unique, so four is the most that the safe list can match.
    if (!values.is_object() || values.empty() || values.size() > 4)
        return false;
    const auto& safe = GetSpriteSafePrefsKeys();
    for (const auto& [key, value] : values.items()) {
        if (std::find(safe.begin(), safe.end(), key) == safe.end())
            return false;
        PrefValue checked;
        std::string message;
        // One bad value refuses the whole set; the checked value and the message serve only this
        // test and are dropped.
        if (!CheckPrefValue(*FindPref(key), value, checked, message))
            return false;
    }
    return true;
}

}  // namespace swmcp
