// The person's desktop files (the desktop's list of default programs, the
// editor's settings), as every program of the suite writes them: a line at a
// time, through a link the person keeps at the name, never replacing the
// link, and keeping the file's mode. Each line written says what it
// replaced, so that it can be put back line by line.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// The group of mimeapps.list that names the default program of a type.
inline constexpr char kDefaultApplicationsGroup[] = "Default Applications";

// One line written into a list: where, what, and what stood there before.
struct DesktopListLine {
    std::string group;  // without the brackets
    std::string key;
    std::string written;  // the whole line as written, "key=value"
    bool replacedPresent = false;
    std::string replaced;  // the whole line it replaced, as it stood
    bool groupAdded = false;  // the group's heading was made for it
};

// The value of `key` in `group` (the first such line), blanks around "="
// allowed; none when the group or the key is not there.
std::optional<std::string> DesktopListValue(const std::string& text, const std::string& group,
                                            const std::string& key);

// The text with `key=value` in `group`: the key's line replaced, or added at
// the end of the group, or the group added at the end. `line` says what was
// written and what it replaced. The text as it was when the line is there
// already (and `line.written` is then empty).
std::string WithDesktopListValue(const std::string& text, const std::string& group, const std::string& key,
                                 const std::string& value, DesktopListLine& line);

// Puts back each line (the last written first) while it still holds what
// was written: the line it replaced comes back, or the line goes, and a
// heading made for it that heads nothing goes with it. A line the person
// changed since stays as they left it.
std::string WithDesktopListLinesTakenBack(const std::string& text, const std::vector<DesktopListLine>& lines);

// The lines an edit of the key made over `before` (a record that did not
// keep its lines): written as `key=value`, replacing what `before` had.
DesktopListLine DesktopListLineOver(const std::string& before, const std::string& group, const std::string& key,
                                    const std::string& value);

// What is at a name that is written through.
enum class DesktopLinkKind {
    NoLink,      // a file, or nothing: written at the name
    FileOfOurs,  // a link to a file of the person's (or the system's) nobody else can change
    NotAFile,    // a link to nothing, a folder or a loop: refused
    Unsafe,      // a link of another user, or to a file others can change: refused
};
DesktopLinkKind JudgeDesktopFileLink(const std::filesystem::path& path, std::filesystem::path& target);

// The file the name stands for: the link's target for a link of ours, else
// the name itself.
std::filesystem::path DesktopFileWritten(const std::filesystem::path& path);

// Replaces `path` whole: the bytes go to "<path>.tmp-<16 hex digits>" beside
// it, flushed, then renamed over it with `mode`; `beforeRename` runs just
// before the rename. 0 or the errno value; a failure leaves the old file as
// it was and no temporary.
int ReplaceDesktopFileWhole(const std::string& path, std::string_view bytes, unsigned mode,
                            const std::function<void()>& beforeRename = {});

// Puts a link to `target` (as written) at `path`, replacing what is there
// in one step: the link is made at a temporary name beside it and renamed
// over it. 0 or the errno value.
int ReplaceWithDesktopLink(const std::string& path, const std::string& target);

// True for "<base>.tmp-" and 16 hexadecimal digits (or up to 10 decimal
// digits, which older writers used).
bool IsDesktopFileTemporary(const std::string& name, const std::string& base);

// Removes the temporaries (files, or links a killed ReplaceWithDesktopLink
// made) a killed write left beside `path`, and beside the file it leads to
// when it is a link.
void RemoveDesktopFileTemporaries(const std::filesystem::path& path);

// Writes `bytes` into the file at `path` itself, so that every name it has
// keeps naming it: over its bytes from the start, cut to their length, the
// mode set when asked, flushed. `halfway` runs when half the bytes are
// written. Not whole-or-nothing: the caller keeps the old text where a later
// run finds it first (RepairInPlaceWrite). 0 or the errno value.
int WriteDesktopFileInPlace(const std::string& path, std::string_view bytes, std::optional<unsigned> mode,
                            const std::function<void()>& halfway = {});

// A write in place that a kill may have torn: where the file holds neither
// the old text nor the text whose digest was to be written, the old text is
// written back in place. 0 or the errno value.
int RepairInPlaceWrite(const std::string& path, const std::string& before, const std::string& afterSha256);

// What becomes of a file that has more names than the one written (a hard
// link of the person's).
enum class HardLinkedWrite {
    Replace,  // replaced whole under the name written: its other names keep the old file
    InPlace,  // written in place, once `beforeInPlace` kept the old text
    Leave,    // not written (EMLINK)
};

struct DesktopWriteOptions {
    // The mode of a file that is made; an existing one keeps its own unless
    // `setMode`.
    unsigned mode = 0644;
    bool setMode = false;
    // Runs where the write becomes visible: just before the rename, or half
    // way through a write in place (where a kill would tear it).
    std::function<void()> atCommit;
    HardLinkedWrite hardLinked = HardLinkedWrite::Replace;
    // Told the file, its text now and the text about to be written before a
    // write in place; false keeps it from being written (EIO).
    std::function<bool(const std::string& file, const std::string& before, const std::string& after)> beforeInPlace;
};

struct DesktopWriteResult {
    int error = 0;  // 0 or the errno value
    DesktopLinkKind link = DesktopLinkKind::NoLink;
    std::filesystem::path target;  // the file written (the link's target for a link)
    bool written = false;          // false: it held the bytes (and mode) already
    bool inPlace = false;          // written in place (a file of several names)
};

// Writes the whole file at `path`, or, where a link of the person's is at
// `path`, the file it leads to, so that the link stays; a file of several
// names as `hardLinked` says. A refused link is EPERM with `link` saying
// why. Nothing is written when the file already holds the bytes (and the
// mode asked for).
DesktopWriteResult WriteDesktopFileThroughLink(const std::string& path, const std::string& bytes,
                                               const DesktopWriteOptions& options = {});

// Reads the file the name stands for (through a link); false when there is
// none or it cannot be read. At most 4 MiB.
bool ReadDesktopFile(const std::filesystem::path& path, std::string& text);

}  // namespace sw
