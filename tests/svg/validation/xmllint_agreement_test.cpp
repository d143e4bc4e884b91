// The well-formedness verdict of the source checks agrees with an outside XML
// checker on real icons broken in the ways hand-edited files break.
#include <gtest/gtest.h>

#include "platform/support/Programs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"

namespace fs = std::filesystem;

namespace {

// The suite skips itself when this folder is absent, so a source tree without the fetched icons
// does not count as a failure.
const fs::path kIconFolder = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";

// Binary mode keeps line ends and malformed bytes exactly as stored, which both verdicts depend
// on. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Line of the first error in xmllint's output ("<file>:<line>: ..."), 0 when
// there is none.
int FirstXmllintLine(const std::string& output, const std::string& file)
{
    // The match needs the whole path followed by a colon, so the number after it is the line:
    // "/tmp/a/case.svg:12: ..." gives 12.
    const std::size_t at = output.find(file + ":");
    if (at == std::string::npos)
        return 0;
    const char* begin = output.data() + at + file.size() + 1;
    int line = 0;
    // When no digits follow the colon, from_chars leaves `line` at 0, the same answer as for no
    // match.
    std::from_chars(begin, output.data() + output.size(), line);
    return line;
}

// A line of 0 means no position. The code can be filled even when wellFormed is true, because
// CheckSource passes on the code of a later, non-XML check for the failure message.
struct Verdict {
    bool wellFormed = true;
    int line = 0;
    std::string code;
};

// Only XML-level findings count; a well-formed file may still fail later
// checks (an SVG root, numbers) that an XML checker does not make.
Verdict CheckSource(const std::string& bytes)
{
    wxString text;
    swsvg::SvgSourceDiagnostic decoding;
    // Bytes that cannot be decoded count as not well-formed whatever their code, and validation
    // never sees them.
    if (!swsvg::DecodeSourceBytes(bytes, text, decoding))
        return {false, decoding.line, decoding.code.ToStdString()};
    const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text);
    const std::string code = result.diagnostic.code.ToStdString();
    if (result.valid || (code != "svg.source.xml" && code != "svg.source.entity" && code != "svg.source.encoding"))
        return {true, 0, code};
    return {false, result.diagnostic.line, code};
}

// Small deterministic generator so that a failure names the same files on
// every run.
struct Lcg {
    std::uint64_t state;
    std::size_t Below(std::size_t n)
    {
        // The state wraps modulo 2^64. The low bits of such a generator repeat with short periods,
        // so the shift drops 33 of them before the remainder is taken. The state moves on even
        // when n is 0.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return n == 0 ? 0 : static_cast<std::size_t>((state >> 33) % n);
    }
};

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with)
{
    // When the wanted text is absent the icon comes back unchanged; that case then merely repeats
    // the original, and the two checkers must still agree on it.
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

std::string InsertAt(std::string text, std::size_t at, const std::string& what)
{
    // std::string::insert throws for a position past the end, so the offset is clamped and short
    // icons get the text appended.
    text.insert(std::min(at, text.size()), what);
    return text;
}

// Offset inside the value of the first `d` (or any) attribute.
std::size_t InsideValue(const std::string& text)
{
    // The leading space keeps the search from matching the end of `id="`.
    std::size_t at = text.find(" d=\"");
    if (at == std::string::npos)
        at = text.find("=\"");
    // Adding 2 steps over the quote and the first character of the value: in ` d="M12` the
    // insertion falls between M and 1.
    return at == std::string::npos ? text.size() / 2 : text.find('"', at) + 2;
}

// Offset just after a '>' past the root's start tag, in content.
std::size_t InContent(const std::string& text, Lcg& random)
{
    std::vector<std::size_t> places;
    // Without a root, find starts at npos, the loop does not run and the middle of the text is
    // used.
    const std::size_t root = text.find("<svg");
    for (std::size_t at = text.find('>', root); at != std::string::npos; at = text.find('>', at + 1))
        if (text.compare(at + 1, 2, "\n ") == 0)
            places.push_back(at + 1);
    return places.empty() ? text.size() / 2 : places[random.Below(places.size())];
}

std::vector<std::pair<std::string, std::string>> Mutations(const std::string& icon, Lcg& random)
{
    // If there is no closing root tag this is npos, and "unclosed-root" keeps the whole text.
    const std::size_t end = icon.rfind("</svg>");
    // A braced list is evaluated from left to right, so the random draws happen in a fixed order;
    // adding or moving a case that draws shifts the later ones. "truncated" keeps between 1 and
    // size - 1 bytes, and "truncated-in-tag" stops 8 characters into the path tag, as in `<path
    // d=`. Some cases, such as "original" and "escaped-amp", are not meant to break the icon.
    return {
        {"original", icon},
        {"truncated", icon.substr(0, 1 + random.Below(icon.size() - 1))},
        {"truncated-in-tag", icon.substr(0, icon.find("<path") != std::string::npos ? icon.find("<path") + 8 : 10)},
        {"unclosed-root", icon.substr(0, end)},
        {"unclosed-child", ReplaceFirst(icon, "/>", ">")},
        {"mismatched", ReplaceFirst(icon, "</svg>", "</g>")},
        {"unquoted", ReplaceFirst(icon, "width=\"24\"", "width=24")},
        {"unterminated-quote", ReplaceFirst(icon, "height=\"24\"", "height=\"24")},
        {"mixed-quotes", ReplaceFirst(icon, "fill=\"none\"", "fill=\"none'")},
        {"duplicate-attribute", ReplaceFirst(icon, "stroke-width=\"2\"", "stroke-width=\"2\" stroke-width=\"3\"")},
        {"stray-lt-content", InsertAt(icon, InContent(icon, random), " < ")},
        {"stray-lt-value", InsertAt(icon, InsideValue(icon), "<")},
        {"stray-amp-content", InsertAt(icon, InContent(icon, random), " & ")},
        {"stray-amp-value", InsertAt(icon, InsideValue(icon), "&")},
        {"bad-utf8-value", InsertAt(icon, InsideValue(icon), "\xC3\x28")},
        {"bad-utf8-comment", InsertAt(icon, 5, "\xFF")},
        {"second-root", icon + "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"},
        {"second-root-text", icon + "x\n"},
        {"escaped-amp", InsertAt(icon, InContent(icon, random), "&amp;&#38;")},
    };
}

// Each sampled icon is mutated, written to one scratch file and judged by both checkers. Verdicts
// must match on every file, while the reported lines only have to match often enough.
TEST(XmllintAgreement, WellFormedVerdictsOnBrokenIcons)
{
    const std::string xmllint = swtest::FindProgram("xmllint");
    if (xmllint.empty())
        GTEST_SKIP() << "xmllint is not installed";
    if (!fs::is_directory(kIconFolder))
        GTEST_SKIP() << "icons not fetched: " << kIconFolder;

    std::vector<fs::path> icons;
    for (const auto& entry : fs::directory_iterator(kIconFolder))
        if (entry.path().extension() == ".svg")
            icons.push_back(entry.path());
    // Directory order is unspecified. Sorting fixes which icons are sampled and which random draws
    // each one gets.
    std::sort(icons.begin(), icons.end());
    ASSERT_FALSE(icons.empty());
    // Samples about a hundred icons: 1500 give a step of 15, and 80 would give 0, which the lower
    // bound raises to 1 so that the loop advances.
    const std::size_t step = std::max<std::size_t>(1, icons.size() / 100);

    std::string pattern = (fs::temp_directory_path() / "xmllint_agreement.XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the path is read from `pattern` only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "case.svg";
    const fs::path errors = folder / "errors.txt";

    Lcg random{16};
    std::size_t files = 0;
    std::size_t refused = 0;
    std::size_t linesCompared = 0;
    std::size_t linesEqual = 0;
    std::size_t unlocated = 0;
    for (std::size_t i = 0; i < icons.size(); i += step) {
        const std::string icon = ReadBytes(icons[i]);
        for (const auto& [kind, bytes] : Mutations(icon, random)) {
            {
                // The inner scope closes the stream, so the bytes are on disk before xmllint opens
                // the file.
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out << bytes;
            }
            const int status = swtest::RunProgram(xmllint, {"--noout", file.string()}, errors);
            ASSERT_GE(status, 0) << "xmllint did not run";
            const bool lintWellFormed = status == 0;
            const Verdict ours = CheckSource(bytes);
            ++files;
            EXPECT_EQ(ours.wellFormed, lintWellFormed)
                << icons[i].filename() << " " << kind << " (" << ours.code << ")\n"
                << ReadBytes(errors);
            // Lines are compared only when both sides refuse; a disagreement has already been
            // reported above.
            if (lintWellFormed || ours.wellFormed)
                continue;
            ++refused;
            // Undecodable bytes are refused before any parsing, without a
            // position.
            const int lintLine = FirstXmllintLine(ReadBytes(errors), file.string());
            if (ours.line == 0)
                ++unlocated;
            if (lintLine == 0 || ours.line == 0)
                continue;
            ++linesCompared;
            if (lintLine == ours.line)
                ++linesEqual;
        }
    }
    fs::remove_all(folder);

    // Guards both divisions below, since `refused` is at least as large as `linesCompared`. It
    // also fails a run in which no position was ever compared.
    ASSERT_GT(linesCompared, 0u);
    const double rate = static_cast<double>(linesEqual) / static_cast<double>(linesCompared);
    std::printf("xmllint agreement: %zu files, %zu refused by both (%zu without a position), first error line "
                "equal on %zu of %zu located (%.1f%%), %zu of %zu refused (%.1f%%)\n",
                files, refused, unlocated, linesEqual, linesCompared, 100.0 * rate, linesEqual, refused,
                100.0 * static_cast<double>(linesEqual) / static_cast<double>(refused));
    // Two parsers may notice the same break on different lines, for instance at an unclosed tag or
    // at the end of the file, so one in five may differ.
    EXPECT_GE(rate, 0.8);
}

}  // namespace
