// The rules a new file or folder name of the Icon Explorer must pass, and the
// builders of the names that batch rename and copies generate. The rules are
// those of the strictest common desktop file system, so a folder made here
// can be carried to any other machine; 255 bounds both the UTF-16 length and
// the UTF-8 bytes of a name. Names are UTF-8 text. All of it is pure and may
// be called from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

enum class IconExplorerFolderNameCheck : std::int32_t {
    Valid = 0,
    Empty = 1,
    DotName = 2,
    NotSingleName = 3,
    InvalidCharacter = 4,
    TrailingDotOrSpace = 5,
    ReservedName = 6,
};

enum class IconExplorerSvgNameCheck : std::int32_t { Valid = 0, Invalid = 1, NotSvgExtension = 2 };

// Which rule an SVG file name breaks, for the message that names it.
enum class IconExplorerSvgNameProblem : std::int32_t {
    None = 0,
    Empty = 1,
    DotName = 2,
    PathParts = 3,
    TooLong = 4,             // more than 255 bytes or UTF-16 units
    ControlCharacter = 5,    // a line break, tab or other control character
    ReservedCharacter = 6,   // one of " * / : < > ? \ |
    TrailingDotOrSpace = 7,
    ReservedName = 8,        // a device name as its stem
    NotSvgExtension = 9,
};

struct IconExplorerBatchRenamePattern {
    std::string prefix;
    bool separator = false;  // "-" between prefix and number
    bool zeroPad = false;    // numbers padded to the width of the file count
};

// Empty, too long, ending in a dot or space, holding a control or reserved
// character, or a device name as its stem (con.svg, Lpt3.svg; not COM0.svg
// nor con.backup.svg).
bool IsInvalidWindowsFileName(const std::string& name);
// The part before the first dot, trailing spaces and dots dropped, is a
// device name (CON, CLOCK$, CONIN$, COM1, LPT²...).
bool IsReservedFolderName(const std::string& name);
// One relative name without reserved characters, not "." nor "..", not
// ending in a dot or space: the batch rename prefix rule.
bool IsValidNameComponent(const std::string& text);

IconExplorerSvgNameCheck ValidateSvgFileName(const std::string& name);
// The first rule, in the order above, that the name breaks; None when
// ValidateSvgFileName accepts it.
IconExplorerSvgNameProblem DescribeSvgFileNameProblem(const std::string& name);
IconExplorerFolderNameCheck ValidateExplorerFolderName(const std::string& name);

// A file that an operation refuses by name before it starts: its name (with
// `copyName`, the name its copy would take) breaks `problem`.
struct IconExplorerNameRefusal {
    std::string path;
    IconExplorerSvgNameProblem problem = IconExplorerSvgNameProblem::None;
    bool copyName = false;
    bool Refused() const { return problem != IconExplorerSvgNameProblem::None; }
};
// The refusal for an SVG file (by its extension) whose own name breaks a
// rule that every name a copy or move gives must keep; nothing refused for
// a good name or another kind of file.
IconExplorerNameRefusal RefuseExplorerSourceName(const std::string& path);

// prefix, "-" with the separator, the number padded to `width` digits with
// zeroPad, ".svg".
std::string BuildBatchRenameName(const IconExplorerBatchRenamePattern& pattern, std::uint64_t number,
                                 std::uint32_t width);
// The decimal digits of the count: the width batch rename pads to.
std::uint32_t BatchRenameWidth(std::uint64_t count);
// stem-copy.svg for n = 1, stem-copy-<n>.svg above.
std::string BuildCopyFileName(const std::string& sourcePath, std::uint64_t n);
// The stem without its trailing number (and the "-" before it) and spaces.
std::string SuggestBatchRenamePrefix(const std::string& path);
// The file name without its last extension; ".svg" alone is its own stem.
std::string ExplorerFileStem(const std::string& path);
// The last element of a path.
std::string ExplorerFileNameOf(const std::string& path);

}  // namespace sw
