/*
 * Judges proposed file and folder names and assembles generated ones. A path is cut to its last
 * element, which is split at the last dot into stem and extension; small predicates then test
 * characters, endings and device names. The public checks combine these predicates in a fixed
 * order, and that order decides which answer a name breaking several rules gets. Device names are
 * looked for before the last dot in a file name, but before the first dot in a folder name. The
 * calls share no state beyond two constants.
 */
#include "explorer/operations/ExplorerNameRules.h"

#include <cstddef>
#include <string_view>

#include "explorer/model/ExplorerPaths.h"

namespace sw {

namespace {

constexpr std::size_t kMaxNameUnits = 255;
constexpr std::string_view kReservedCharacters = "\"*/:<>?\\|";

// UTF-16 units of the UTF-8 text: a four-byte sequence takes two; a stray
// byte counts as one.
std::size_t Utf16Units(const std::string& text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing, as their lead byte has already counted the character: a
        // two-byte letter gives 1 unit, a four-byte emoji 2.
        if ((byte & 0xC0) == 0x80)
            continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool HasReservedCharacter(const std::string& name)
{
    for (const char c : name) {
        // Plain char may be signed; without the cast, bytes of non-ASCII letters would be negative
        // and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || kReservedCharacters.find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

bool EndsInDotOrSpace(const std::string& name)
{
    return !name.empty() && (name.back() == '.' || name.back() == ' ');
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A separator of either desktop convention, or a drive prefix: not one name.
bool HasPathParts(const std::string& name)
{
    if (name.find_first_of("/\\") != std::string::npos)
        return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// Takes exactly one digit from 1 to 9: COM1 is a device, COM0 and COM10 are not.
bool IsDeviceNumber(std::string_view rest, bool superscripts)
{
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9')
        return true;
    // U+00B9, U+00B2, U+00B3 in UTF-8.
    return superscripts && (rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3");
}

// Expects text already in upper case. The two flags widen the set for folder names; file names
// pass false for both.
bool IsDeviceStem(const std::string& upper, bool withClockAndConsole, bool superscripts)
{
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    if (withClockAndConsole && (upper == "CLOCK$" || upper == "CONIN$" || upper == "CONOUT$"))
        return true;
    const std::string_view text(upper);
    return text.size() >= 4 && (text.substr(0, 3) == "COM" || text.substr(0, 3) == "LPT") &&
           IsDeviceNumber(text.substr(3), superscripts);
}

std::string StemOfName(const std::string& name)
{
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".svg" is all stem, so ExtensionOfName gives nothing for
    // it. With several dots the last one counts, "a.b.svg" splitting into "a.b" and ".svg".
    if (dot == std::string::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

std::string ExtensionOfName(const std::string& name)
{
    if (name == "." || name == "..")
        return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return name.substr(dot);
}

}  // namespace

std::string ExplorerFileNameOf(const std::string& path)
{
    // Only '/' separates here, so a backslash stays in the name for the later checks to find. A
    // path ending in '/' gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsInvalidWindowsFileName(const std::string& name)
{
    const std::size_t units = Utf16Units(name);
    // Both limits are needed: 100 three-byte characters are only 100 units but 300 bytes, and are
    // refused.
    if (units == 0 || units > kMaxNameUnits || name.size() > kMaxNameUnits)
        return true;
    if (EndsInDotOrSpace(name))
        return true;
    if (HasReservedCharacter(name))
        return true;
    return IsDeviceStem(AsciiUpper(StemOfName(name)), false, false);
}

bool IsReservedFolderName(const std::string& name)
{
    // Without a dot, find gives npos and the whole name is taken. "con .icons" gives "con ", which
    // the loop trims to "con": reserved.
    std::string head = name.substr(0, name.find('.'));
    while (!head.empty() && (head.back() == ' ' || head.back() == '.'))
        head.pop_back();
    return IsDeviceStem(AsciiUpper(head), true, true);
}

bool IsValidNameComponent(const std::string& text)
{
    return !text.empty() && text != "." && text != ".." && !HasPathParts(text) && !HasReservedCharacter(text) &&
           !EndsInDotOrSpace(text);
}

IconExplorerSvgNameCheck ValidateSvgFileName(const std::string& name)
{
    try {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return IconExplorerSvgNameCheck::Invalid;
        // Runs before the extension test, so "con.txt" is Invalid rather than NotSvgExtension.
        if (IsInvalidWindowsFileName(name))
            return IconExplorerSvgNameCheck::Invalid;
        if (FoldExplorerName(ExtensionOfName(name)) != ".svg")
            return IconExplorerSvgNameCheck::NotSvgExtension;
        return IconExplorerSvgNameCheck::Valid;
    } catch (...) {
        return IconExplorerSvgNameCheck::Invalid;
    }
}

IconExplorerSvgNameProblem DescribeSvgFileNameProblem(const std::string& name)
{
    using Problem = IconExplorerSvgNameProblem;
    if (name.empty())
        return Problem::Empty;
    if (name == "." || name == "..")
        return Problem::DotName;
    // Must precede the reserved character test, which also matches '/', '\' and ':'; "a/b.svg" is
    // thus told as PathParts.
    if (HasPathParts(name))
        return Problem::PathParts;
    if (Utf16Units(name) > kMaxNameUnits || name.size() > kMaxNameUnits)
        return Problem::TooLong;
    // Comes before HasReservedCharacter, which also matches bytes below 0x20 and would report a
    // tab as a reserved character.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Problem::ControlCharacter;
    if (HasReservedCharacter(name))
        return Problem::ReservedCharacter;
    if (EndsInDotOrSpace(name))
        return Problem::TrailingDotOrSpace;
    if (IsDeviceStem(AsciiUpper(StemOfName(name)), false, false))
        return Problem::ReservedName;
    switch (ValidateSvgFileName(name)) {
    case IconExplorerSvgNameCheck::Valid:
        return Problem::None;
    case IconExplorerSvgNameCheck::NotSvgExtension:
        return Problem::NotSvgExtension;
    default:
        return Problem::PathParts;
    }
}

IconExplorerNameRefusal RefuseExplorerSourceName(const std::string& path)
{
    IconExplorerNameRefusal refusal;
    try {
        const std::string name = ExplorerFileNameOf(path);
        // A name without the SVG extension is passed over here, however bad it is; ".svg" alone
        // has no extension and is passed over too.
        if (ValidateSvgFileName(name) == IconExplorerSvgNameCheck::Valid ||
            FoldExplorerName(ExtensionOfName(name)) != ".svg")
            return refusal;
        refusal.path = path;
        refusal.problem = DescribeSvgFileNameProblem(name);
        // The name has already failed validation, so a problem that would read as no refusal, or
        // blame the extension, is replaced; Refused() then holds.
        if (refusal.problem == IconExplorerSvgNameProblem::None ||
            refusal.problem == IconExplorerSvgNameProblem::NotSvgExtension)
            refusal.problem = IconExplorerSvgNameProblem::PathParts;
    } catch (...) {
        // Drops a path that may already be set, so a failure midway reads as nothing refused.
        refusal = {};
    }
    return refusal;
}

IconExplorerFolderNameCheck ValidateExplorerFolderName(const std::string& name)
{
    try {
        // Stays true for an empty name as well. Testing blanks first makes "   " Empty instead of
        // TrailingDotOrSpace.
        bool blank = true;
        for (const char c : name)
            if (!(c == ' ' || (c >= '\t' && c <= '\r')))
                blank = false;
        if (blank)
            return IconExplorerFolderNameCheck::Empty;
        if (name == "." || name == "..")
            return IconExplorerFolderNameCheck::DotName;
        if (HasPathParts(name))
            return IconExplorerFolderNameCheck::NotSingleName;
        if (EndsInDotOrSpace(name))
            return IconExplorerFolderNameCheck::TrailingDotOrSpace;
        if (HasReservedCharacter(name))
            return IconExplorerFolderNameCheck::InvalidCharacter;
        if (IsReservedFolderName(name))
            return IconExplorerFolderNameCheck::ReservedName;
        return IconExplorerFolderNameCheck::Valid;
    } catch (...) {
        return IconExplorerFolderNameCheck::InvalidCharacter;
    }
}

std::string BuildBatchRenameName(const IconExplorerBatchRenamePattern& pattern, std::uint64_t number,
                                 std::uint32_t width)
{
    std::string digits = std::to_string(number);
    // Padding never shortens: with width 3, 7 becomes "007" while 1234 stays whole.
    if (pattern.zeroPad && digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return pattern.prefix + (pattern.separator ? "-" : "") + digits + ".svg";
}

std::uint32_t BatchRenameWidth(std::uint64_t count)
{
    // Starts at 1, so a count of 0 still gives one digit; 100 is divided twice and gives 3.
    std::uint32_t width = 1;
    while (count >= 10) {
        count /= 10;
        ++width;
    }
    return width;
}

std::string BuildCopyFileName(const std::string& sourcePath, std::uint64_t n)
{
    std::string name = ExplorerFileStem(sourcePath) + "-copy";
    if (n > 1)
        name += "-" + std::to_string(n);
    return name + ".svg";
}

std::string SuggestBatchRenamePrefix(const std::string& path)
{
    try {
        std::string stem = ExplorerFileStem(path);
        const std::size_t before = stem.size();
        while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9')
            stem.pop_back();
        // The dash goes only if digits were removed: "icon-012" becomes "icon", but "icon-" keeps
        // its dash. An all-digit stem ends up empty.
        if (stem.size() < before && !stem.empty() && stem.back() == '-')
            stem.pop_back();
        while (!stem.empty() && stem.back() == ' ')
            stem.pop_back();
        return stem;
    } catch (...) {
        return {};
    }
}

std::string ExplorerFileStem(const std::string& path)
{
    try {
        return StemOfName(ExplorerFileNameOf(path));
    } catch (...) {
        return {};
    }
}

}  // namespace sw
