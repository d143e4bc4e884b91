// The one solid colour the selection shows, read the way an SVG reader sees
// it: fill and stroke inherit through `inherit`, `unset` and absence, and
// `initial` falls back to black fill and no stroke. The colours panel
// follows the selection with it. Every walk is bounded, so a hostile tree
// gives "no colour" rather than a long stall.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/paint/ColorPanelColours.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

// The raw text of a presentation property of one element (attribute or
// style declaration), empty when absent.
using PresentationReader = std::function<std::string(const wxlunasvg::Element&, std::string_view property)>;
// A colour text to a colour, or nothing.
using PanelColourParser = std::function<std::optional<ColorPanelRgb>(std::string_view text)>;

// The reader and parser the colours panel uses: the element's attribute,
// else its style declaration; any CSS colour form the program reads.
std::string ReadPresentationProperty(const wxlunasvg::Element& element, std::string_view property);
std::optional<ColorPanelRgb> ParsePanelColour(std::string_view text);

// The value of "fill" or "stroke" in force at the element, letters as
// written; nothing when the chain of inheriting ancestors exceeds 1024.
std::optional<std::string> ResolveInheritedPaint(const wxlunasvg::Element& element, std::string_view property,
                                                 const PresentationReader& reader);
// The colour shown for one shape: its fill, or its stroke when the fill is
// none. currentColor and url(...) paints have no solid colour.
std::optional<ColorPanelRgb> ElementDisplayColour(const wxlunasvg::Element& element, const PresentationReader& reader,
                                                  const PanelColourParser& parser);

struct SelectionColourSummary {
    const wxlunasvg::Document* document = nullptr;
    // (element address, serial), sorted, without duplicates.
    std::vector<std::pair<std::uintptr_t, int>> key;
    std::optional<ColorPanelRgb> colour;
    bool operator==(const SelectionColourSummary&) const = default;
};

inline constexpr std::size_t kMaxSummarizedElements = 10000;

// The colour every shape of the selection shares, groups searched through;
// none when any shape differs, has no solid colour, or the selection holds
// text, images, uses or more than 10,000 elements.
SelectionColourSummary SummarizeSelectionColour(const wxlunasvg::Document* document,
                                                const std::vector<wxlunasvg::Element>& selection,
                                                const PresentationReader& reader, const PanelColourParser& parser);

}  // namespace sw
