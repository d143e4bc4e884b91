/*
 * Edits group-and-key text lists as pure string operations, and writes the results to disk in a
 * way a killed run can recover from. An edit splits the text into lines, finds the group's span,
 * then the key inside it, and joins the lines again, recording what it replaced so that a later
 * call can undo it. On disk, a path is first judged for links, and the resolved target is then
 * replaced by renaming a temporary over it or, for a file with several names, overwritten in
 * place. The random suffix of temporaries and the cleanup's name test must agree.
 */
#include "common/files/DesktopFiles.h"

#include <cerrno>
#include <cstddef>
#include <algorithm>
#include <system_error>

#include "common/text/Sha256.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"
#include "platform/Random.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

// The lines of a text, and whether its last one ended with a line break.
struct Lines {
    std::vector<std::string> lines;
    bool finalBreak = true;
};

// JoinLines gives the same text back, byte for byte. "a\nb" becomes two lines with finalBreak
// false, "a\n" one line with it true, and empty text no lines. A carriage return stays part of its
// line.
Lines SplitLines(const std::string& text) {
    Lines split;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        split.lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    split.finalBreak = text.empty() || text.back() == '\n';
    return split;
}

std::string JoinLines(const Lines& split) {
    std::string text;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        text += split.lines[i];
        if (i + 1 < split.lines.size() || split.finalBreak) text += '\n';
    }
    return text;
}

// The carriage return is dropped at the end only, so headings and values in files with CRLF breaks
// still match.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r')) --last;
    return text.substr(first, last - first);
}

bool IsHeading(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

bool IsHeadingOf(const std::string& line, const std::string& group) { return Trimmed(line) == "[" + group + "]"; }

// The first "=" ends the key, so "a = b=c" is a line of key "a". A heading is ruled out even when
// it contains "=", and a commented line such as "#a=b" has the key "#a", so it doesn't match "a".
bool IsKeyLine(const std::string& line, const std::string& key) {
    const std::size_t equals = line.find('=');
    return equals != std::string::npos && !IsHeading(line) && Trimmed(line.substr(0, equals)) == key;
}

// Where the group's lines are: its heading and the end of its lines (the
// next heading or the end); npos when it has none.
struct GroupSpan {
    std::size_t heading = std::string::npos;
    std::size_t end = 0;
};

// Takes the first heading of that name; a second one with the same name ends the span like any
// other heading. When the group is missing, end is still the line count, so callers test heading
// before using the span.
GroupSpan FindGroup(const Lines& split, const std::string& group) {
    GroupSpan span;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        if (span.heading == std::string::npos) {
            if (IsHeadingOf(split.lines[i], group)) span.heading = i;
            continue;
        }
        if (IsHeading(split.lines[i])) {
            span.end = i;
            return span;
        }
    }
    span.end = split.lines.size();
    return span;
}

std::size_t FindKey(const Lines& split, const GroupSpan& span, const std::string& key) {
    if (span.heading == std::string::npos) return std::string::npos;
    for (std::size_t i = span.heading + 1; i < span.end; ++i) {
        if (IsKeyLine(split.lines[i], key)) return i;
    }
    return std::string::npos;
}

// Eight random bytes give 16 lowercase digits, high half first: 0xa7 becomes "a7". An empty result
// means that no random bytes could be had, and callers turn it into EIO before touching the disk.
std::string Hex16() {
    unsigned char bytes[8] = {};
    if (!swplatform::FillSecureRandom(bytes, sizeof bytes)) return {};
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

// Owner 0 is root, whose files count as the system's.
bool OwnedByUsOrSystem(const swplatform::FileIdentity& identity) {
    return identity.owner == 0 || identity.owner == swplatform::EffectiveUserId();
}

}  // namespace

std::optional<std::string> DesktopListValue(const std::string& text, const std::string& group,
                                            const std::string& key) {
    const Lines split = SplitLines(text);
    const std::size_t at = FindKey(split, FindGroup(split, group), key);
    if (at == std::string::npos) return std::nullopt;
    const std::string& line = split.lines[at];
    return Trimmed(line.substr(line.find('=') + 1));
}

std::string WithDesktopListValue(const std::string& text, const std::string& group, const std::string& key,
                                 const std::string& value, DesktopListLine& line) {
    line = DesktopListLine();
    line.group = group;
    line.key = key;
    const std::string written = key + "=" + value;
    Lines split = SplitLines(text);
    const GroupSpan span = FindGroup(split, group);
    const std::size_t at = FindKey(split, span, key);
    if (at != std::string::npos) {
        // Compared as a whole line, so "key = value" with blanks is not equal and is rewritten as
        // "key=value". The early return leaves line.written empty, which the undo skips.
        if (split.lines[at] == written) return text;
        line.replacedPresent = true;
        line.replaced = split.lines[at];
        split.lines[at] = written;
    } else if (span.heading != std::string::npos) {
        // After the group's last line, before the blank lines that part it
        // from the next one.
        std::size_t end = span.end;
        while (end > span.heading + 1 && Trimmed(split.lines[end - 1]).empty()) --end;
        // With "[G]", "a=1", "", "[H]" the span ends at 3, the blank line moves the end back to 2,
        // and the new line lands right below "a=1". In a group of blank lines only, it lands right
        // below the heading.
        split.lines.insert(split.lines.begin() + static_cast<std::ptrdiff_t>(end), written);
    } else {
        line.groupAdded = true;
        if (!split.lines.empty() && !Trimmed(split.lines.back()).empty()) split.lines.push_back("");
        split.lines.push_back("[" + group + "]");
        split.lines.push_back(written);
    }
    // A last line without its break gets one before anything follows it.
    split.finalBreak = true;
    line.written = written;
    return JoinLines(split);
}

std::string WithDesktopListLinesTakenBack(const std::string& text, const std::vector<DesktopListLine>& lines) {
    Lines split = SplitLines(text);
    // Backwards, because a later line may have replaced an earlier one or been added under a
    // heading the earlier one made. Undone forwards, the earlier line would no longer match its
    // written text, or its heading would still head something and stay.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->written.empty()) continue;
        const GroupSpan span = FindGroup(split, it->group);
        const std::size_t at = FindKey(split, span, it->key);
        // Any difference from the written text, even in blanks, counts as a change made since and
        // keeps the line.
        if (at == std::string::npos || split.lines[at] != it->written) continue;
        if (it->replacedPresent) {
            split.lines[at] = it->replaced;
            continue;
        }
        split.lines.erase(split.lines.begin() + static_cast<std::ptrdiff_t>(at));
        // The group has to be looked up again below, since the erase moved the lines after it and
        // the old span is stale.
        if (!it->groupAdded) continue;
        // The heading made for the line goes once it heads nothing, with
        // the blank line that was put before it.
        const GroupSpan now = FindGroup(split, it->group);
        bool empty = true;
        for (std::size_t i = now.heading + 1; i < now.end; ++i) empty = empty && Trimmed(split.lines[i]).empty();
        if (!empty) continue;
        // Its blank lines go too, and at the end of the text the blank
        // line before it.
        std::size_t first = now.heading;
        const std::size_t last = now.end;
        // Taking "k=v" out of "[A]", "x=1", "", "[B]", "k=v" leaves the heading at 3 and the end
        // at 4, which is the line count. The blank line at 2 is therefore taken as well, and
        // "[A]", "x=1" remain. With another group following, the blank line stays to part the
        // neighbours.
        if (last == split.lines.size() && first > 0 && Trimmed(split.lines[first - 1]).empty()) --first;
        split.lines.erase(split.lines.begin() + static_cast<std::ptrdiff_t>(first),
                          split.lines.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return JoinLines(split);
}

// Replays the edit on the old text just for its record; the edited text is compared and dropped.
DesktopListLine DesktopListLineOver(const std::string& before, const std::string& group, const std::string& key,
                                    const std::string& value) {
    DesktopListLine line;
    const std::string written = WithDesktopListValue(before, group, key, value, line);
    if (line.written.empty()) line.written = key + "=" + value;  // it was there before: it stays
    if (written == before) {
        // The line stood there already as written: taking it back keeps it.
        line.replacedPresent = true;
        line.replaced = line.written;
    }
    return line;
}

DesktopLinkKind JudgeDesktopFileLink(const fs::path& path, fs::path& target) {
    target = path;
    if (swplatform::QueryPathStatus(path, false).type != swplatform::PathType::Symlink) return DesktopLinkKind::NoLink;
    swplatform::FileIdentity linkIdentity, fileIdentity;
    std::error_code error = swplatform::QueryPathIdentity(path, linkIdentity);
    // Follows the whole chain of links, and fails on a loop or a missing target, which ends up as
    // NotAFile.
    target = fs::canonical(path, error);
    if (!error) error = swplatform::QueryPathIdentity(target, fileIdentity);
    if (error || swplatform::QueryPathStatus(target, false).type != swplatform::PathType::Regular) {
        std::error_code ignored;
        // There is no file to name, so the caller gets the link's own text, or an empty path if
        // that can't be read.
        target = fs::read_symlink(path, ignored);
        return DesktopLinkKind::NotAFile;
    }
    // 022 are the write bits of group and others: 0644 passes, while 0664 leaves 020 and is
    // refused.
    if (!OwnedByUsOrSystem(linkIdentity) || !OwnedByUsOrSystem(fileIdentity) || (fileIdentity.mode & 022) != 0) {
        return DesktopLinkKind::Unsafe;
    }
    return DesktopLinkKind::FileOfOurs;
}

fs::path DesktopFileWritten(const fs::path& path) {
    fs::path target;
    return JudgeDesktopFileLink(path, target) == DesktopLinkKind::FileOfOurs ? target : path;
}

int ReplaceDesktopFileWhole(const std::string& path, std::string_view bytes, unsigned mode,
                            const std::function<void()>& beforeRename) {
    const std::string suffix = Hex16();
    if (suffix.empty()) return EIO;
    // Beside the file, so that the rename stays within one file system and can replace it in one
    // step.
    const std::string temporary = path + ".tmp-" + suffix;
    swplatform::ScopedFileHandle handle;
    // Exclusive creation fails if the name is taken, so nothing already there is written into.
    // With 0600 the content is private to its owner until the final mode is set.
    if (const std::error_code error = swplatform::CreateExclusive(temporary, 0600, handle)) return error.value();
    std::error_code failed;
    std::size_t done = 0;
    while (!failed && done < bytes.size()) {
        std::size_t written = 0;
        // A write may take fewer bytes than offered, so the loop goes on from the count really
        // written.
        failed = swplatform::WriteSome(handle, bytes.data() + done, bytes.size() - done, written);
        done += written;
    }
    std::error_code ignored;
    if (!failed) fs::permissions(temporary, static_cast<fs::perms>(mode & 07777), failed);
    // Must come before the rename: otherwise a crash could leave the new name on a file whose
    // bytes had not reached the disk.
    if (!failed) failed = swplatform::FlushToDisk(handle);
    // The handle is closed even after a failure, but the first error is the one kept. A failing
    // close stops the rename too.
    if (const std::error_code closed = handle.Close(); !failed) failed = closed;
    if (!failed) {
        if (beforeRename) beforeRename();
        failed = swplatform::RenameReplacing(temporary, path);
    }
    if (failed) {
        fs::remove(temporary, ignored);
        return failed.value();
    }
    swplatform::SyncParentFolder(path);
    return 0;
}

int WriteDesktopFileInPlace(const std::string& path, std::string_view bytes, std::optional<unsigned> mode,
                            const std::function<void()>& halfway) {
    swplatform::ScopedFileHandle handle;
    if (const std::error_code error = swplatform::OpenForWritingInPlace(path, handle)) return error.value();
    std::error_code failed;
    std::size_t done = 0;
    bool told = !halfway;
    while (!failed && done < bytes.size()) {
        // The first part stops at the half so that the callback runs with the file really half
        // written. Five bytes go as 2, the callback, then 3. For a single byte the half is 0, and
        // the minimum of 1 keeps the loop moving.
        const std::size_t part = told ? bytes.size() - done : std::max<std::size_t>(1, bytes.size() / 2) - done;
        std::size_t written = 0;
        failed = swplatform::WriteSome(handle, bytes.data() + done, part, written);
        done += written;
        if (!told && done >= bytes.size() / 2) {
            told = true;
            halfway();
        }
    }
    if (!told) halfway();
    // Cut after writing: when 6 bytes go over 10, the last 4 old ones are still there until this
    // step.
    if (!failed) failed = swplatform::TruncateOpenFile(handle, bytes.size());
    if (!failed && mode) failed = swplatform::SetOpenFileMode(handle, *mode);
    if (!failed) failed = swplatform::FlushToDisk(handle);
    if (const std::error_code closed = handle.Close(); !failed) failed = closed;
    return failed.value();
}

int RepairInPlaceWrite(const std::string& path, const std::string& before, const std::string& afterSha256) {
    std::string now;
    if (swplatform::QueryPathStatus(path, false).type != swplatform::PathType::Regular || !ReadDesktopFile(path, now)) {
        return 0;
    }
    // The old text means that nothing has changed yet, the digest that the write was completed;
    // both are left alone. The mode is not touched by the repair.
    if (now == before || Sha256Hex(now) == afterSha256) return 0;
    return WriteDesktopFileInPlace(path, before, std::nullopt);
}

int ReplaceWithDesktopLink(const std::string& path, const std::string& target) {
    const std::string suffix = Hex16();
    if (suffix.empty()) return EIO;
    const std::string temporary = path + ".tmp-" + suffix;
    std::error_code error;
    // The target is stored as given and need not exist. Making the link at the temporary name
    // first means that `path` is not left empty in between.
    fs::create_symlink(target, temporary, error);
    if (error) return error.value();
    if (const std::error_code renamed = swplatform::RenameReplacing(temporary, path)) {
        fs::remove(temporary, error);
        return renamed.value();
    }
    swplatform::SyncParentFolder(path);
    return 0;
}

bool IsDesktopFileTemporary(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".tmp-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // Sixteen characters must all be 0-9 or a-f, and up to ten must all be decimal: "x.tmp-1234"
    // passes, while eleven decimal digits or uppercase hex do not. The size test above has ruled
    // out an empty rest.
    bool hex = rest.size() == 16, digits = rest.size() <= 10;
    for (const char c : rest) {
        const bool digit = c >= '0' && c <= '9';
        hex = hex && (digit || (c >= 'a' && c <= 'f'));
        digits = digits && digit;
    }
    return hex || digits;
}

void RemoveDesktopFileTemporaries(const fs::path& path) {
    std::vector<fs::path> places{path};
    fs::path target;
    // Writes through a link put their temporary beside the target and under its name, which may
    // differ from the link's in both folder and name.
    if (JudgeDesktopFileLink(path, target) == DesktopLinkKind::FileOfOurs) places.push_back(target);
    for (const fs::path& place : places) {
        const std::string base = place.filename().string();
        std::error_code error;
        // Names are gathered first and removed after the walk, as changing a folder while
        // iterating over it may or may not show in the iteration.
        std::vector<fs::path> stale;
        for (const auto& entry : fs::directory_iterator(place.parent_path(), error)) {
            std::error_code status;
            const fs::file_type type = entry.symlink_status(status).type();
            if (IsDesktopFileTemporary(entry.path().filename().string(), base) &&
                (type == fs::file_type::regular || type == fs::file_type::symlink)) {
                stale.push_back(entry.path());
            }
        }
        for (const fs::path& name : stale) fs::remove(name, error);
    }
}

bool ReadDesktopFile(const fs::path& path, std::string& text) {
    swplatform::ScopedFileHandle handle;
    const fs::path file = DesktopFileWritten(path);
    // A refused link comes back as the link itself, which is not a regular file when links aren't
    // followed, so it isn't read.
    if (swplatform::QueryPathStatus(file, false).type != swplatform::PathType::Regular) return false;
    if (swplatform::OpenForReading(file, handle)) return false;
    std::string read;
    char buffer[65536];
    while (true) {
        std::size_t got = 0;
        if (swplatform::ReadSome(handle, buffer, sizeof buffer, got)) return false;
        if (got == 0) break;
        read.append(buffer, got);
        // Exactly 4 MiB is still accepted, one byte more is not. `text` is assigned at the end
        // only, so a failed read leaves the caller's string as it was.
        if (read.size() > 4u * 1024 * 1024) return false;
    }
    text = std::move(read);
    return true;
}

DesktopWriteResult WriteDesktopFileThroughLink(const std::string& path, const std::string& bytes,
                                               const DesktopWriteOptions& options) {
    DesktopWriteResult result;
    result.link = JudgeDesktopFileLink(path, result.target);
    if (result.link == DesktopLinkKind::NotAFile || result.link == DesktopLinkKind::Unsafe) {
        result.error = EPERM;
        return result;
    }
    unsigned mode = options.mode & 07777;
    std::string now;
    const bool present = swplatform::QueryPathStatus(result.target, false).type == swplatform::PathType::Regular;
    bool shared = false;
    if (present) {
        swplatform::FileIdentity identity;
        if (!swplatform::QueryPathIdentity(result.target, identity)) {
            // A file of mode 0600 stays 0600 although options.mode is 0644 by default. This has to
            // precede the comparison below, which would otherwise see a different mode and write
            // again.
            if (!options.setMode) mode = identity.mode & 07777;
            if (ReadDesktopFile(result.target, now) && now == bytes && (identity.mode & 07777) == mode) return result;
            shared = identity.links > 1;
        }
    }
    if (shared && options.hardLinked == HardLinkedWrite::Leave) {
        result.error = EMLINK;
        return result;
    }
    if (shared && options.hardLinked == HardLinkedWrite::InPlace) {
        if (options.beforeInPlace && !options.beforeInPlace(result.target.string(), now, bytes)) {
            result.error = EIO;
            return result;
        }
        result.error = WriteDesktopFileInPlace(result.target.string(), bytes, mode, options.atCommit);
        result.written = result.error == 0;
        // Set even when the write failed, since the file may by then be partly overwritten.
        result.inPlace = true;
        return result;
    }
    // Gets the resolved target and not `path`, because a rename onto the link's name would replace
    // the link.
    result.error = ReplaceDesktopFileWhole(result.target.string(), bytes, mode, options.atCommit);
    result.written = result.error == 0;
    return result;
}

}  // namespace sw
