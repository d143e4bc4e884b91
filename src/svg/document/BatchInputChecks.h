// Checks a batch runs before it touches a file: the badge overlay options,
// and whether an SVG source is a symbol sprite (which needs whole-document
// handling and is refused by batches).
#pragma once

#include <cstdint>
#include <string_view>

class wxXmlNode;

namespace sw {

// The options of the Add Badge Overlays batch.
struct IconExplorerBatchOverlayOptions {
    std::int32_t anchor = 0;  // one of nine positions, 0 to 8
    double sizePercent = 0;   // overlay size as a percentage of the icon
    double margin = 0;        // distance from the icon's edge
    bool cutout = false;      // cut a gap around the overlay
    double clearance = 0;     // width of that gap
    bool overwrite = false;   // replace existing output files

    // Anchor 0 to 8; size finite, above 0 and at most 100; margin and
    // clearance finite and not negative.
    bool IsValid() const;
};

}  // namespace sw

namespace swsvg {

// Whether the element's name belongs to the SVG namespace, by the nearest
// declaration of its prefix (an unprefixed name without one counts as SVG).
bool IsInSvgNamespace(const wxXmlNode* element);

// True when an SVG symbol or view element occurs outside metadata, title,
// desc and foreignObject.
bool ContainsSvgSymbolOrView(const wxXmlNode* root);

// True when the bytes parse as XML and hold an SVG symbol or view. Input
// nested deeper than kMaxSpriteCheckDepth is not parsed and is no sprite.
bool IsSvgSpriteSource(std::string_view bytes);

constexpr int kMaxSpriteCheckDepth = 1024;

}  // namespace swsvg
