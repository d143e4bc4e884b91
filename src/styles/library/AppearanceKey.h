// The appearance key: one canonical text of everything a style shows, made of
// length-prefixed fields, so that two styles that look the same (whatever
// their keys, names and the way their numbers and colours are written) have
// equal keys. Compared as text, never parsed back. Also the merge of
// captured styles into a library, which skips appearances already present.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "styles/library/ElementStyle.h"

namespace swstyles {

// Appends the byte length in decimal, ':' and the text.
void AppendKeyField(std::string& key, std::string_view text);
// "-"? significant digits "e" exponent; "0" for any zero. A number whose
// exponent is absurdly large keeps its text behind "decimal:".
std::string CanonicalDecimal(std::string_view text, bool allowPercent);
std::vector<std::string> CanonicalNumberList(std::string_view text);
// "currentColor", or "#RRGGBB:" and the alpha (canonical decimal or exact
// fraction of 255).
std::string CanonicalColorKey(std::string_view color);
std::string CanonicalTransformKey(std::string_view transform);
void AppendPaintKey(std::string& key, const Paint& paint);
std::map<std::string, std::string> EffectiveGradientCoordinates(const Paint& paint);
// False only when the style does not validate (its key and name aside).
bool MakeAppearanceKey(const ElementStyle& style, std::string& key, Diagnostic& diagnostic);

struct CapturedStyleOutcome {
    std::uint64_t selectedIndex = 0;
    std::uint64_t libraryIndex = 0;
    bool alreadyPresent = false;
};

struct AddCapturedStylesResult {
    StyleLibrary library;
    std::uint64_t addedCount = 0;
    std::uint64_t presentCount = 0;
    std::vector<CapturedStyleOutcome> outcomes;
};

// Merges the selected styles into a copy of the destination; `result` is
// replaced only on success.
bool AddCapturedStyles(const StyleLibrary& destination, const std::vector<ElementStyle>& selected,
                       AddCapturedStylesResult& result, Diagnostic& diagnostic);

}  // namespace swstyles
