/*
 * Turns the bytes of a palette file into a name and a colour list, or into one error code with its
 * message. ReadPaletteFile first lets ScanPaletteXmlText walk the raw text, and only text that
 * passes is built into a wxWidgets tree. It then goes through the root's children, with
 * ReadPalettePlainText and ParsePaletteColor reading the leaves. Results gather in local variables
 * and reach the output after the last check, so a refused file yields no partial palette.
 */
#include "common/palette/PaletteFileReader.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/paint/ColourAdjustment.h"
#include "common/text/TextConversion.h"
#include "common/text/Utf8Validation.h"
#include "common/text/XmlText.h"
#include "graphics/Parsers.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/validation/PrologChecks.h"

namespace sw {

namespace {

// Returning false lets a caller record the error and leave in one statement.
bool Fail(PaletteReadError& error, const char* code, std::string message)
{
    error.code = code;
    error.message = std::move(message);
    return false;
}

// Clamping comes before the cast, since converting an out-of-range value to a byte is undefined:
// 1.7 gives 255, and 0.5 gives 127.5, rounded to 128. NaN would pass through the clamp, so
// ParsePaletteColor rules it out first.
unsigned char ToByte(float channel)
{
    return static_cast<unsigned char>(std::round(std::clamp(static_cast<double>(channel), 0.0, 1.0) * 255.0));
}

constexpr const char* kInvalidSwatch = "Each Swatch requires one valid solid Color and at most one plain-text Name.";

}  // namespace

bool IsIgnorablePaletteNode(const wxXmlNode* node)
{
    if (node->GetType() == wxXML_COMMENT_NODE)
        return true;
    // This lets the indentation between elements pass. A CDATA section is not ignorable, even when
    // it is blank.
    return node->GetType() == wxXML_TEXT_NODE && TrimXmlSpace(ToUtf8(node->GetContent())).empty();
}

bool ParsePaletteColor(std::string_view text, Colour& colour)
{
    if (text.empty() || text.size() > kMaxSwatchColorBytes)
        return false;
    swgfx::Color parsed;
    // The parser's result must equal the full length, so a colour followed by anything else is
    // refused. The length is at most 256 here and fits an int.
    if (swgfx::parseColor(parsed, text) != static_cast<int>(text.size()))
        return false;
    if (!std::isfinite(parsed.r) || !std::isfinite(parsed.g) || !std::isfinite(parsed.b) || !std::isfinite(parsed.a))
        return false;
    colour = Colour(ToByte(parsed.r), ToByte(parsed.g), ToByte(parsed.b), ToByte(parsed.a));
    return true;
}

bool ReadPalettePlainText(const wxXmlNode* element, std::size_t limit, std::string& text)
{
    if (element->GetAttributes() != nullptr)
        return false;
    std::string joined;
    // Comments are skipped without ending the text, so "Dark<!-- x -->Blue" reads as "DarkBlue". A
    // child element makes the whole text invalid.
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        const wxXmlNodeType type = child->GetType();
        if (type == wxXML_COMMENT_NODE)
            continue;
        if (type != wxXML_TEXT_NODE && type != wxXML_CDATA_SECTION_NODE)
            return false;
        const std::string piece = ToUtf8(child->GetContent());
        // The joined text never exceeds the limit, so the subtraction cannot wrap. With a limit of
        // 256 and 250 bytes joined, a piece of 7 is refused because only 6 remain.
        if (piece.size() > limit - joined.size())
            return false;
        joined += piece;
    }
    text = std::string(TrimXmlSpace(joined));
    return true;
}

bool ScanPaletteXmlText(std::string_view bytes, PaletteReadError& error)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxPaletteFileBytes))
        return Fail(error, "palette.file_limit", "An Quorvel palette must be nonempty and no larger than 4 MiB.");
    if (bytes.find('\0') != std::string_view::npos)
        return Fail(error, "palette.invalid_encoding", "Palette XML contains an illegal NUL byte.");
    std::string message;
    if (!ValidateUtf8(bytes, message))
        return Fail(error, "palette.invalid_encoding", message);

    std::string whole;
    std::size_t elements = 0;
    int depth = 0;
    std::size_t at = 0;
    // Each pass jumps to the next "<" and moves `at` behind that piece of markup; the text between
    // is not examined. The scan succeeds when no "<" is left, and it does not ask whether `depth`
    // is back at zero.
    for (;;) {
        const std::size_t lt = bytes.find('<', at);
        if (lt == std::string_view::npos)
            return true;
        const std::string_view rest = bytes.substr(lt);
        // Comments and CDATA are skipped whole because a "<" or ">" inside them is not markup.
        if (rest.substr(0, 4) == "<!--" || rest.substr(0, 9) == "<![CDATA[") {
            const bool comment = rest.substr(0, 4) == "<!--";
            const std::string_view terminator = comment ? "-->" : "]]>";
            // The search starts behind the opening mark, 4 or 9 characters long, so "<!-->" does
            // not count as a finished comment.
            const std::size_t end = bytes.find(terminator, lt + (comment ? 4 : 9));
            if (end == std::string_view::npos)
                return Fail(error, "palette.invalid_xml", "Unterminated palette XML text or comment.");
            at = end + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            const std::size_t end = bytes.find("?>", lt + 2);
            // Only the XML declaration may pass. The character after "<?xml" must be a space,
            // which refuses "<?xml-stylesheet"; the size test before it keeps rest[5] in range.
            if (end == std::string_view::npos || rest.substr(0, 5) != "<?xml" || rest.size() < 6 ||
                !IsXmlSpace(rest[5]))
                return Fail(error, "palette.unsupported_xml",
                            "Processing instructions are not supported in Quorvel palette files.");
            // The whole text is copied once, not once per declaration.
            if (whole.empty())
                whole.assign(bytes);
            if (!swsvg::CheckDeclaredEncoding(whole, std::string(bytes.substr(lt, end + 2 - lt)), message))
                return Fail(error, "palette.invalid_encoding", message);
            at = end + 2;
            continue;
        }
        // This test must follow the one for comments and CDATA, which also begin with "<!".
        if (rest.substr(0, 2) == "<!")
            return Fail(error, "palette.unsupported_xml",
                        "Palette DTDs, entities and external declarations are not supported.");
        char quote = 0;
        std::size_t gt = std::string_view::npos;
        // A ">" inside a quoted attribute value does not end the tag, as in <a b="x>y">. Only the
        // quote character that opened the value closes it, so an apostrophe within double quotes
        // is plain text.
        for (std::size_t i = lt + 1; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '>') {
                gt = i;
                break;
            }
        }
        if (gt == std::string_view::npos)
            return Fail(error, "palette.invalid_xml", "Unterminated palette XML element.");
        at = gt + 1;
        if (rest.substr(0, 2) == "</") {
            // An end tag with nothing open is refused before `depth` could turn negative.
            if (depth == 0)
                return Fail(error, "palette.invalid_xml", "Unbalanced palette XML elements.");
            --depth;
            continue;
        }
        // Empty-element tags count as well. The root is met at depth 0, a Swatch at 1 and its
        // Color at 2; an element inside that Color would meet depth 3 and is refused.
        if (++elements > kMaxPaletteStartTags || depth >= kMaxPaletteDepth)
            return Fail(error, "palette.file_limit", "Palette XML exceeds its supported element or nesting limit.");
        // A tag ending in "/>" has no content and opens no level. The index is valid because `gt`
        // lies behind `lt`.
        if (bytes[gt - 1] != '/')
            ++depth;
    }
}

bool ReadPaletteFile(std::string_view bytes, ValidatedPalette& palette, PaletteReadError& error)
{
    palette = ValidatedPalette();
    error = PaletteReadError();
    if (!ScanPaletteXmlText(bytes, error))
        return false;
    try {
        wxXmlDocument document;
        bool parsed = false;
        {
            // Silences wxWidgets' own log messages for this block only; the failure is reported
            // through `error` instead.
            wxLogNull quiet;
            parsed = swsvg::LoadXmlTreeInOnePass(bytes, document, true);
        }
        const wxXmlNode* root = parsed ? document.GetRoot() : nullptr;
        if (!root)
            return Fail(error, "palette.invalid_xml", "Unable to parse Quorvel palette XML.");
        if (root->GetName() != "QuorvelPalette" || root->GetAttributes() != nullptr)
            return Fail(error, "palette.unsupported_structure",
                        "Expected an inert QuorvelPalette root without attributes or a foreign namespace.");

        std::string name;
        bool hasName = false;
        std::size_t swatches = 0;
        std::vector<Colour> colours;
        for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
            if (IsIgnorablePaletteNode(child))
                continue;
            // Blank text and comments were passed over above, so other text, CDATA and any element
            // with attributes end here.
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetAttributes() != nullptr)
                return Fail(error, "palette.unsupported_structure",
                            "Unexpected text, attributes or active content in palette XML.");
            const wxString& kind = child->GetName();
            if (kind == "Name") {
                // `hasName` is tested first, so a second Name is refused without being read over
                // the first.
                if (hasName || !ReadPalettePlainText(child, kMaxPaletteNameBytes, name) || name.empty())
                    return Fail(error, "palette.invalid_name",
                                "A palette must have one nonempty Name, at most 1,024 UTF-8 bytes.");
                hasName = true;
            } else if (kind == "Break") {
                std::string text;
                // Comments and white space may stand inside a Break. It adds nothing to the
                // result, as only colours are returned.
                if (!ReadPalettePlainText(child, kMaxSwatchNameBytes, text) || !text.empty())
                    return Fail(error, "palette.unsupported_structure", "A palette Break must be an empty separator.");
            } else if (kind == "Swatch") {
                // The count rises before the swatch is read, so 4,096 pass and the next one fails.
                if (++swatches > kMaxPaletteSwatches)
                    return Fail(error, "palette.file_limit", "A palette may contain at most 4,096 swatches.");
                bool hasSwatchName = false, hasColour = false;
                Colour colour;
                for (const wxXmlNode* record = child->GetChildren(); record; record = record->GetNext()) {
                    if (IsIgnorablePaletteNode(record))
                        continue;
                    if (record->GetType() != wxXML_ELEMENT_NODE)
                        return Fail(error, "palette.unsupported_structure",
                                    "A Swatch may contain only Name and Color records.");
                    std::string text;
                    // A repeated record, an unknown element and unreadable content all fall
                    // through to the same error. The swatch's Name is optional and may be empty;
                    // it is checked but not kept.
                    if (record->GetName() == "Name" && !hasSwatchName &&
                        ReadPalettePlainText(record, kMaxSwatchNameBytes, text)) {
                        hasSwatchName = true;
                    } else if (record->GetName() == "Color" && !hasColour &&
                               ReadPalettePlainText(record, kMaxSwatchColorBytes, text) &&
                               ParsePaletteColor(text, colour)) {
                        hasColour = true;
                    } else {
                        return Fail(error, "palette.invalid_swatch", kInvalidSwatch);
                    }
                }
                if (!hasColour)
                    return Fail(error, "palette.invalid_swatch", "A palette Swatch is missing its solid Color.");
                colours.push_back(colour);
            } else {
                return Fail(error, "palette.unsupported_structure",
                            "Unsupported Quorvel palette record: " + ToUtf8(kind) + ".");
            }
        }
        if (!hasName)
            return Fail(error, "palette.invalid_name", "A palette Name is required.");
        // Filtering waits until all swatches are read, so invalid and marker colours still count
        // towards the swatch limit. A palette made up only of those ends as "palette.empty".
        std::vector<Colour> usable = FilterPaintableColours(colours);
        if (usable.empty())
            return Fail(error, "palette.empty", "The palette does not contain a usable solid color.");
        palette.name = std::move(name);
        palette.colors = std::move(usable);
        return true;
    } catch (const std::exception&) {
        // Empties the palette again in case the exception came after part of it was filled, and
        // keeps the promise that nothing derived from std::exception leaves this block.
        palette = ValidatedPalette();
        return Fail(error, "palette.parse_failure", "Unable to allocate or validate Quorvel palette data.");
    }
}

}  // namespace sw
