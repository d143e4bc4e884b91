/*
 * Reads a flag from its text and maps selected and focused element identifiers to row indices
 * after the list is rebuilt.
 */
#include "svg/document/LayerListRows.h"

#include <unordered_set>

namespace swsvg {

bool ParseBooleanText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text == "1" || text == "true" || text == "yes" || text == "on";
}

std::vector<int> MapSelectionToRows(const std::vector<std::uint32_t>& selected, std::uint32_t focused,
                                    const std::vector<std::uint32_t>& rows, int& focusedRow)
{
    std::vector<int> result;
    focusedRow = -1;
    const std::unordered_set<std::uint32_t> wanted(selected.begin(), selected.end());
    // Walking the rows gives ascending indices whatever the selection order; identifiers without a
    // row drop out, and focusedRow then stays -1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (wanted.count(rows[i]))
            result.push_back(static_cast<int>(i));
        if (rows[i] == focused)
            focusedRow = static_cast<int>(i);
    }
    return result;
}

}  // namespace swsvg
