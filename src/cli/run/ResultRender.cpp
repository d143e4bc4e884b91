/*
 * Turns a finished envelope into terminal or machine output, reading it without changing it.
 * RenderTextResult either dumps the whole envelope as JSON or prints one body, then the
 * diagnostics, then the report line. In the text form, single strings go through Text and so
 * through TerminalSafeText, while whole JSON fragments go through WriteIndented, which escapes the
 * dumped text instead. Sections read with at(), such as "diagnostics" and "counts", must exist, or
 * nlohmann throws; those read with find() may be absent.
 */
#include "cli/run/ResultRender.h"

#include <ostream>
#include <string>

#include "cli/catalog/CommandDescribe.h"
#include "cli/result/ResultEnvelope.h"

namespace swcli {

namespace {

using nlohmann::json;

// An indent of -1 gives the compact one-line form, 0 or more a line per member. The replace
// handler matters because the default one throws on a string that is not valid UTF-8, which a file
// name may well be.
std::string Dump(const json& value, int indent)
{
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// The JSON text escapes C0 controls already; DEL and the C1 controls it
// writes as they are, so they get JSON's own \u escapes here.
void WriteIndented(std::ostream& out, const json& value)
{
    const std::string text = Dump(value, 2);
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x7F) {
            safe += "\\u007f";
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            static constexpr char kDigits[] = "0123456789abcdef";
            const unsigned char next = static_cast<unsigned char>(text[++i]);
            safe += "\\u00";
            safe.push_back(kDigits[next >> 4]);
            safe.push_back(kDigits[next & 0xF]);
        } else {
            safe.push_back(static_cast<char>(c));
        }
    }
    out << safe << '\n';
}

// Length of the well-formed UTF-8 sequence at `i` (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // These bounds apply to the second byte alone; some leads narrow them below. The leads C0, C1
    // and F5 to FF match no branch, as they could start only overlong forms or values past
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by less than A0 would encode a value below U+0800, which fits in two bytes;
        // ED followed by A0 or more would be a surrogate, from U+D800 on.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one allowed.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Has to come before the reads below. A text that ends in E2 82 fails here, since 0 + 3 is
    // more than its 2 bytes.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// Writes the low eight bits of `value` as two upper-case digits after the prefix, so 0x9B with the
// prefix \x gives \x9B.
void AppendHexEscape(std::string& out, const char* prefix, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    out.push_back(kDigits[(value >> 4) & 0xF]);
    out.push_back(kDigits[value & 0xF]);
}

// A missing key and a value that is not a string both give an empty text. Line breaks are escaped
// as well, so a path with a line feed in it still takes one row.
std::string Text(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? TerminalSafeText(it->get<std::string>()) : std::string();
}

// A missing key reads as 0, so the summary keeps its shape when a count is absent.
std::string Number(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() ? Dump(*it, -1) : std::string("0");
}

void WriteOperationSummary(const json& envelope, std::ostream& out)
{
    const json& counts = envelope.at("counts");
    out << Text(envelope, "command") << ": " << Text(envelope, "status") << "; reviewed " << Number(counts, "reviewed")
        << ", planned " << Number(counts, "planned") << ", written " << Number(counts, "written") << ", warnings "
        << Number(counts, "warnings") << '\n';
    for (const json& input : envelope.at("inputs")) {
        out << "  " << Text(input, "path") << " (" << Number(input, "byteSize") << " bytes)\n";
        if (const auto entries = input.find("entries"); entries != input.end()) {
            for (const json& entry : *entries) {
                out << "    " << Text(entry, "id") << "  " << Text(entry, "name");
                // contains() must come first: operator[] on a const json object requires the key
                // to exist. An entry without the flag is shown as unprotected; it takes an
                // explicit false to mark it.
                if (entry.contains("editable") && entry["editable"] == false)
                    out << " [protected]";
                out << '\n';
            }
        }
        if (const auto entry = input.find("entry"); entry != input.end())
            WriteIndented(out, *entry);
        if (const auto resources = input.find("resources"); resources != input.end())
            WriteIndented(out, *resources);
    }
    for (const json& output : envelope.at("outputs"))
        out << "  " << Text(output, "status") << ": " << Text(output, "path") << '\n';
    // A library or palette that is null, or anything else but an object, prints no line at all.
    if (const auto library = envelope.find("library"); library != envelope.end() && library->is_object())
        out << "Library: " << Text(*library, "name") << '\n';
    if (const auto palette = envelope.find("palette"); palette != envelope.end() && palette->is_object())
        out << "Palette: " << Text(*palette, "name") << " (" << Number(*palette, "colorCount") << " colors)\n";
    if (const auto styles = envelope.find("styles"); styles != envelope.end()) {
        for (const json& style : *styles)
            out << "  " << Text(style, "key") << "  " << Text(style, "name") << '\n';
    }
    if (const auto style = envelope.find("style"); style != envelope.end())
        WriteIndented(out, *style);
}

}  // namespace

// Goes through the text one character at a time: ASCII bytes and malformed bytes advance by one,
// well-formed sequences by their whole length.
std::string TerminalSafeText(std::string_view text, bool keepLineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // Doubling keeps a typed backslash and n (written \\n) apart from a real line feed
            // (written \n). With `keepLineBreaks` the backslash stays single. A carriage return is
            // escaped in both modes, since it would send the cursor back over the line.
            if (c == '\\' && !keepLineBreaks)
                out += "\\\\";
            else if ((c == '\n' || c == '\t') && keepLineBreaks)
                out.push_back(static_cast<char>(c));
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20 || c == 0x7F)
                AppendHexEscape(out, "\\x", c);
            else
                out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            // Consumes just the one byte, so that decoding picks up again at the next: E2 41 comes
            // out as \xE2 followed by A.
            AppendHexEscape(out, "\\x", c);
            ++i;
            continue;
        }
        // U+0080 to U+009F are the C1 controls (CSI, OSC and the like).
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            AppendHexEscape(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void RenderTextResult(const json& envelope, bool jsonForm, std::ostream& out, std::ostream& err)
{
    // Diagnostics and the report need no separate output here, as they are members of the envelope
    // being dumped.
    if (jsonForm) {
        out << Dump(envelope, -1) << '\n';
        out.flush();
        return;
    }

    // The first match wins and one body is printed. "version" is recognised by the command name,
    // the other forms by the presence of their member; whatever matches none of them gets the
    // operation summary.
    if (const auto help = envelope.find("help"); help != envelope.end())
        out << (help->is_string() ? TerminalSafeText(help->get<std::string>(), true) : std::string());
    else if (Text(envelope, "command") == "version")
        out << "Shapewright CLI " << kCliVersion << " (API " << kApiVersion << ")\n";
    else if (const auto catalog = envelope.find("catalog"); catalog != envelope.end())
        WriteIndented(out, *catalog);
    else if (const auto descriptor = envelope.find("descriptor"); descriptor != envelope.end())
        WriteIndented(out, *descriptor);
    else
        WriteOperationSummary(envelope, out);

    for (const json& diagnostic : envelope.at("diagnostics")) {
        std::string line =
            Text(diagnostic, "severity") + " [" + Text(diagnostic, "code") + "]: " + Text(diagnostic, "message");
        if (diagnostic.contains("path"))
            line += " (" + Text(diagnostic, "path") + ")";
        line += '\n';
        if (Text(diagnostic, "severity") == "error") {
            // Standard error is tied to standard output so that a console
            // showing both keeps the order above.
            out.flush();
            err << line;
            err.flush();
        } else {
            out << line;
        }
    }
    if (const auto report = envelope.find("report"); report != envelope.end() && report->is_object()) {
        out << "Report: " << Text(*report, "path");
        // A report without a "written" flag counts as not written.
        out << (report->value("written", false) ? "\n" : " (not written)\n");
    }
    out.flush();
}

}  // namespace swcli
