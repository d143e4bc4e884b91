/*
 * Turns typed text into a list of exact ids, or into a message saying why it was refused. The size
 * of the whole text is checked first, then each line is trimmed and tested in turn, and the first
 * failure ends the work. Results gather in a local list, so the caller's list is filled only when
 * every line has passed.
 */
#include "styles/ui/ApplyStyleChecks.h"

#include <algorithm>

#include <wx/translation.h>

namespace swstylesui {

namespace {

bool IsExactIdSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ParseExactIds(const wxString& text, std::vector<std::string>& ids, wxString& message)
{
    ids.clear();
    const std::string utf8 = text.utf8_string();
    if (utf8.size() > kMaxExactIdListBytes || utf8.find('\0') != std::string::npos) {
        message = _("The SVG ID list must contain no more than 32,768 UTF-8 bytes.");
        return false;
    }
    std::vector<std::string> parsed;
    std::size_t start = 0;
    // Either line break character ends a piece, so "a\r\nb" yields "a", an empty piece that is
    // skipped, and "b". At the end of the text `start` becomes size + 1, which stops the loop.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string_view piece(utf8.data() + start, end - start);
        start = end + 1;
        while (!piece.empty() && IsExactIdSpace(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && IsExactIdSpace(piece.back()))
            piece.remove_suffix(1);
        if (piece.empty())
            continue;
        if (piece.find_first_of(" \t\r\n") != std::string_view::npos) {
            message = _("Enter one exact SVG ID per line, without whitespace.");
            return false;
        }
        if (piece.size() > kMaxExactIdBytes) {
            message = _("Each exact SVG ID must contain no more than 1,024 UTF-8 bytes.");
            return false;
        }
        if (std::find(parsed.begin(), parsed.end(), piece) != parsed.end()) {
            message = _("Each exact SVG ID must appear only once.");
            return false;
        }
        parsed.emplace_back(piece);
        // Checked after adding, so exactly kMaxExactIds ids still pass.
        if (parsed.size() > kMaxExactIds) {
            message = _("Select no more than 256 exact SVG IDs.");
            return false;
        }
    }
    ids = std::move(parsed);
    message.clear();
    return true;
}

}  // namespace swstylesui
