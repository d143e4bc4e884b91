// What the layers list keeps across a rebuild of its rows: the rows of the
// selected and the current element, and the locked flag read from text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swsvg {

bool ParseBooleanText(std::string text);
std::vector<int> MapSelectionToRows(const std::vector<std::uint32_t>& selected, std::uint32_t focused,
                                    const std::vector<std::uint32_t>& rows, int& focusedRow);

}  // namespace swsvg
