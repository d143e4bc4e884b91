// The 22 preferences the automation tools read and change: their keys, kinds,
// ranges and refusal texts, and the four that stay changeable on an SVG
// sprite document. Applying a value to the running editor is the tools'
// part; this is the check every value passes first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace swmcp {

enum class PrefKind { Boolean, Integer };

struct PrefRow {
    const char* key;
    PrefKind kind;
    std::int64_t minimum = 0;  // integer rows: inclusive range
    std::int64_t maximum = 0;
};

// In the order in which keys are matched.
const std::vector<PrefRow>& GetPrefsTable();
const PrefRow* FindPref(std::string_view key);

// A checked value: a boolean for boolean rows (JSON booleans and the integers
// 0 and 1), an integer for integer rows.
struct PrefValue {
    bool boolean = false;
    std::int64_t integer = 0;
};

// Checks type, then range. On refusal `message` holds the row's sentence
// ("<key> must be boolean.", "<key> must be integer.", "<key> out of
// range."). The row must come from the table.
bool CheckPrefValue(const PrefRow& row, const nlohmann::json& value, PrefValue& checked, std::string& message);

// Options/DecimalPrecision, Options/SvgCodeAddGeneratorComment,
// Options/SvgCodeIndent, Options/SvgCodeIndentSpaces.
const std::vector<std::string>& GetSpriteSafePrefsKeys();
// True for prefs_set parameters of exactly {"values": {...}} with one to four
// sprite-safe keys, each with an acceptable value.
bool AreSpriteSafePrefsKeys(const nlohmann::json& params);

}  // namespace swmcp
