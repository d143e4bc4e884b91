/*
 * Turns path text into the forms the Explorer compares and stores, and asks the platform layer
 * what those paths really are. Comparison rests on the lexical normal form, from which keys,
 * parents and inside tests are made without touching the disk. Resolution builds on that form: an
 * input is made absolute, its file system is classified, and it then gets a key. Files and folders
 * are identified by device and inode where text is not enough. The functions share no state, and
 * failures come back mostly as error codes in the record or an out parameter.
 */
#include "explorer/model/ExplorerPaths.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string_view>
#include <vector>

#include "platform/FileIo.h"
#include "platform/FolderListing.h"
#include "platform/SamePath.h"

namespace sw {

namespace {

// Uses the generic category on purpose: ExplorerErrorText adds the symbolic error name for that
// category alone.
std::error_code PathErrorOf(int value) { return std::error_code(value, std::generic_category()); }

// One code point of UTF-8 at `i`; -1 (and one byte) for a malformed
// sequence, which is then kept as it is.
std::int32_t DecodeFoldPoint(const std::string& text, std::size_t i, std::size_t& length)
{
    // `i` must lie inside the text. For the bytes C3 89 the lead gives count 2 and point 3, and
    // the next byte adds 9, so the result is (3 << 6) | 9 = 0xC9 with length 2.
    const auto lead = static_cast<unsigned char>(text[i]);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    std::int32_t point = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        point = lead & 0x07;
    } else {
        return -1;
    }
    // A sequence cut off by the end of the text is malformed. Without this test the loop below
    // would read past the last byte.
    if (i + count > text.size())
        return -1;
    for (std::size_t k = 1; k < count; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return -1;
        point = (point << 6) | (next & 0x3F);
    }
    // Set after the whole sequence has passed, so a failure in the middle leaves length at 1 and
    // the caller resumes at the very next byte.
    length = count;
    return point;
}

// The reverse of DecodeFoldPoint: 0xE9 becomes C3 A9. The point must not be negative, because -1
// would pass the first test and be written as a single byte; FoldExplorerText checks for that
// before calling.
void EncodeFoldPoint(std::int32_t point, std::string& out)
{
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// Maps one code point to one code point, without locale or library tables. Letters outside the
// ranges tested here come back unchanged, so this is a partial case fold for Latin, Greek and
// Cyrillic.
std::int32_t LowerFoldPoint(std::int32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // Capitals in these three blocks sit 32 below their small letters. U+00D7 is the
    // multiplication sign and U+03A2 is unassigned, so both are left out of the shift.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    // This Cyrillic row lies 80 below its small letters, not 32: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    // The excluded points do not follow the pairing rule. By parity alone U+0130 would turn into
    // U+0131, U+0138 into U+0139 and U+017F into U+0180, none of which is its small form.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs capital and small letters, even code points
        // first, except in the run from U+0139 to U+0148 and from U+0179 on.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        // U+0100 is even and becomes U+0101, while U+0141 lies in the odd run and becomes U+0142.
        // A small letter has the other parity and falls through unchanged.
        if (oddCapitals ? (c % 2 == 1) : (c % 2 == 0))
            return c + 1;
    }
    return c;
}

// Decides from the names alone how many leading elements form a media root: /media/u/stick has 3,
// /run/media/u/stick has 4 and /mnt/disk has 2. Deeper paths match too, and `length` then tells
// the caller where the root ends. It is not written when the answer is false.
bool IsMediaRoot(const std::vector<std::string>& elements, std::size_t& length)
{
    if (elements.size() >= 3 && elements[0] == "media") {
        length = 3;
        return true;
    }
    if (elements.size() >= 4 && elements[0] == "run" && elements[1] == "media") {
        length = 4;
        return true;
    }
    if (elements.size() >= 2 && elements[0] == "mnt") {
        length = 2;
        return true;
    }
    return false;
}

// Empty pieces are dropped, so the leading slash, doubled slashes and a trailing slash yield no
// element: "/media//u/" gives "media" and "u".
std::vector<std::string> SplitPathElements(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t start = 0;
    // `start` may equal the size after a trailing slash. find then returns npos, nothing is added
    // and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            elements.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return elements;
}

// Counts in steps of 100 ns: 2 s and 350 ns give 20,000,003. The remainder below 100 ns is
// dropped, so two times within the same step compare equal.
std::int64_t TicksOf(const swplatform::FileIdentity& identity)
{
    return identity.modifiedSeconds * 10'000'000 + identity.modifiedNanoseconds / 100;
}

}  // namespace

bool IsExplorerAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

namespace {

// No doubled separator and no "." or ".." element: already normal, which is
// what nearly every path the Explorer makes itself is.
bool IsPlainlyNormal(const std::string& path)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        const std::size_t length = end - start;
        // An empty piece is allowed in two places: before the root slash, where start is 0, and
        // after a trailing slash, where no further slash is found. In "/a//b" the piece at index 3
        // is empty with a slash after it, so the path needs the full normalization.
        if (length == 0 && start != 0 && slash != std::string::npos)
            return false;
        // The length test keeps names that merely begin with dots, such as ".config" or "...",
        // from being taken for "." or "..".
        if ((length == 1 && path[start] == '.') || (length == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

}  // namespace

// Works on the text alone, so ".." removes the element before it even if that element is a link on
// disk. A trailing slash survives: "/a/" and "/a" stay different forms, which matters wherever
// forms or keys are compared.
std::string ExplorerLexicalForm(const std::string& path)
{
    if (path.empty())
        return {};
    if (IsPlainlyNormal(path))
        return path;
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// `in` and `out` must be different strings, because `out` is emptied before `in` is read. On
// failure `out` is empty and `error` is set; an empty input succeeds with an empty result.
bool NormalizeExplorerPath(const std::string& in, std::string& out, std::error_code& error)
{
    out.clear();
    error.clear();
    // System calls take C strings and would stop at the NUL, so the path acted on would be shorter
    // than the one compared.
    if (in.find('\0') != std::string::npos) {
        error = PathErrorOf(EINVAL);
        return false;
    }
    try {
        out = ExplorerLexicalForm(in);
    } catch (const std::bad_alloc&) {
        error = PathErrorOf(ENOMEM);
        out.clear();
        return false;
    } catch (...) {
        error = PathErrorOf(EINVAL);
        out.clear();
        return false;
    }
    return true;
}

// Malformed bytes are copied one at a time, since a Linux file name need not be valid UTF-8. As in
// NormalizeExplorerPath, `in` and `out` must not be the same string.
bool FoldExplorerText(const std::string& in, std::string& out, std::error_code& error)
{
    out.clear();
    error.clear();
    try {
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size();) {
            std::size_t length = 1;
            const std::int32_t point = DecodeFoldPoint(in, i, length);
            if (point < 0)
                out.push_back(in[i]);
            else
                EncodeFoldPoint(LowerFoldPoint(point), out);
            i += length;
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        error = PathErrorOf(ENOMEM);
        return false;
    }
    return true;
}

// Running out of memory yields an empty string here, the same as folding an empty text. A caller
// that must tell them apart needs FoldExplorerText.
std::string FoldExplorerName(const std::string& text)
{
    std::string out;
    std::error_code error;
    if (!FoldExplorerText(text, out, error))
        return {};
    return out;
}

// The key is the normalized path with its letter case kept, so "/A" and "/a" have different keys.
// An empty path gives an empty key without an error, which is why callers test for both.
std::string MakeExplorerPathKey(const std::string& path, std::error_code* error)
{
    std::string key;
    std::error_code local;
    if (!NormalizeExplorerPath(path, key, local))
        key.clear();
    if (error)
        *error = local;
    return key;
}

IconExplorerLocation ClassifyExplorerLocation(const std::string& path)
{
    IconExplorerLocation answer;
    try {
        if (!IsExplorerAbsolutePath(path)) {
            answer.locationClass = IconExplorerLocationClass::Unsupported;
            return answer;
        }
        // A folder that does not exist yet lies on the file system of its
        // nearest existing parent.
        std::string probe = ExplorerLexicalForm(path);
        // Each failed query moves one level up, whatever the error was. The walk ends because
        // ExplorerParentPath has no answer for "/"; the error reported is then the one from the
        // last level tried.
        for (;;) {
            swplatform::FileSystemClass kind = swplatform::FileSystemClass::Local;
            const std::error_code error = swplatform::QueryFileSystemClass(probe, kind);
            if (!error) {
                answer.locationClass = kind == swplatform::FileSystemClass::Local     ? IconExplorerLocationClass::Local
                                       : kind == swplatform::FileSystemClass::Network ? IconExplorerLocationClass::Network
                                                                                      : IconExplorerLocationClass::Unsupported;
                return answer;
            }
            const std::optional<std::string> parent = ExplorerParentPath(probe);
            if (!parent) {
                answer.error = error;
                return answer;
            }
            probe = *parent;
        }
    } catch (const std::bad_alloc&) {
        answer = {IconExplorerLocationClass::Failed, PathErrorOf(ENOMEM)};
    } catch (...) {
        answer = {IconExplorerLocationClass::Failed, PathErrorOf(EINVAL)};
    }
    return answer;
}

namespace {

// Steps 4 to 6 of both resolutions: the location, the absolute test and the
// key of `record.resolvedPath`; false when the record was refused.
bool FinishResolution(IconExplorerPathResolution& record, IconExplorerPathStatus onFailure)
{
    const IconExplorerLocation location = ClassifyExplorerLocation(record.resolvedPath);
    // Network and unsupported locations are refused alike as Unsupported; Failed is kept for a
    // classification that broke down. Path and key are cleared, so a refused record cannot be used
    // as if it had been resolved.
    if (location.locationClass != IconExplorerLocationClass::Local) {
        record.status = location.locationClass == IconExplorerLocationClass::Failed ? IconExplorerPathStatus::Failed
                                                                                    : IconExplorerPathStatus::Unsupported;
        record.error = location.error;
        record.resolvedPath.clear();
        record.resolvedKey.clear();
        return false;
    }
    if (!IsExplorerAbsolutePath(record.resolvedPath)) {
        record.status = onFailure;
        record.resolvedPath.clear();
        return false;
    }
    std::error_code error;
    record.resolvedKey = MakeExplorerPathKey(record.resolvedPath, &error);
    if (error || record.resolvedKey.empty()) {
        record.status = IconExplorerPathStatus::Failed;
        record.error = error ? error : PathErrorOf(EINVAL);
        record.resolvedPath.clear();
        record.resolvedKey.clear();
        return false;
    }
    record.status = IconExplorerPathStatus::Resolved;
    record.error.clear();
    return true;
}

}  // namespace

// Resolves without consulting links: a relative input is joined to the current directory, then
// normalized and classified. With "/home/u" as current directory, "x/../y" becomes "/home/u/y".
// The original text stays in `input` whatever the outcome.
IconExplorerPathResolution ResolveExplorerPathLexically(const std::string& input)
{
    IconExplorerPathResolution record;
    record.input = input;
    try {
        if (input.empty())
            return record;
        std::string absolute = input;
        if (!IsExplorerAbsolutePath(input)) {
            std::error_code error;
            const std::filesystem::path cwd = std::filesystem::current_path(error);
            if (error) {
                record.status = IconExplorerPathStatus::Failed;
                record.error = error;
                return record;
            }
            absolute = (cwd / input).string();
        }
        // Must come before ExplorerLexicalForm, which does not look for a NUL itself.
        if (absolute.find('\0') != std::string::npos) {
            record.error = PathErrorOf(EINVAL);
            return record;
        }
        record.resolvedPath = ExplorerLexicalForm(absolute);
        FinishResolution(record, IconExplorerPathStatus::Invalid);
    } catch (const std::bad_alloc&) {
        // Memory exhaustion in this function's own steps is passed on as an exception, while
        // inside ClassifyExplorerLocation or MakeExplorerPathKey it comes back as an error in the
        // record. Callers have to expect both.
        throw;
    } catch (...) {
        record.status = IconExplorerPathStatus::Invalid;
        record.error = PathErrorOf(EINVAL);
        record.resolvedPath.clear();
        record.resolvedKey.clear();
    }
    return record;
}

IconExplorerPathResolution ResolveExplorerPath(const std::string& input)
{
    IconExplorerPathResolution record = ResolveExplorerPathLexically(input);
    if (record.status != IconExplorerPathStatus::Resolved)
        return record;
    try {
        const std::string canonical = swplatform::ComparablePathForm(record.resolvedPath);
        if (canonical.empty()) {
            record.status = IconExplorerPathStatus::Failed;
            record.error = PathErrorOf(EINVAL);
            record.resolvedPath.clear();
            record.resolvedKey.clear();
            return record;
        }
        record.resolvedPath = ExplorerLexicalForm(canonical);
        // The platform's comparable form may name another place than the lexical path did, so
        // location and key are worked out again for it. Keeping the first pass's key would leave
        // it paired with a different path.
        FinishResolution(record, IconExplorerPathStatus::Failed);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        record.status = IconExplorerPathStatus::Failed;
        record.error = PathErrorOf(EINVAL);
        record.resolvedPath.clear();
        record.resolvedKey.clear();
    }
    return record;
}

// Works on text: "/a/b" gives "/a", "/a" gives "/", while "/", an empty path and a single relative
// name have no parent. A trailing slash counts as a level of its own, so "/a/b/" gives "/a/b".
// Exceptions, including lack of memory, also end as no parent.
std::optional<std::string> ExplorerParentPath(const std::string& path)
{
    try {
        const std::string n = ExplorerLexicalForm(path);
        if (n.empty() || n == "/")
            return std::nullopt;
        std::string p = n;
        if (p.back() == '/') {
            p.pop_back();
        } else {
            const std::size_t slash = p.rfind('/');
            if (slash == std::string::npos)
                return std::nullopt;
            p.resize(slash);
            while (p.size() > 1 && p.back() == '/')
                p.pop_back();
            // For "/a" the last slash is at index 0, so the resize leaves nothing and the root has
            // to be put back.
            if (p.empty())
                p = "/";
        }
        p = ExplorerLexicalForm(p);
        if (p.empty() || p == n)
            return std::nullopt;
        return p;
    } catch (...) {
        return std::nullopt;
    }
}

bool IsDirectChildPath(const std::string& folder, const std::string& candidate)
{
    try {
        const std::optional<std::string> parent = ExplorerParentPath(candidate);
        if (!parent)
            return false;
        std::error_code a, b;
        const std::string folderKey = MakeExplorerPathKey(ExplorerLexicalForm(folder), &a);
        const std::string parentKey = MakeExplorerPathKey(*parent, &b);
        return !a && !b && !folderKey.empty() && folderKey == parentKey;
    } catch (...) {
        return false;
    }
}

IconExplorerInsideTest TestExplorerPathInside(const std::string& folder, const std::string& candidate)
{
    IconExplorerInsideTest test;
    try {
        std::error_code a, b;
        std::string folderKey = MakeExplorerPathKey(folder, &a);
        const std::string candidateKey = MakeExplorerPathKey(candidate, &b);
        if (a || b || folderKey.empty() || candidateKey.empty()) {
            test.error = a ? a : b ? b : PathErrorOf(EINVAL);
            return test;
        }
        // The closing slash makes the prefix end at an element border: "/a/b" becomes "/a/b/",
        // which "/a/b/c" starts with and "/a/bc" does not. The root already ends in a slash and
        // must not get a second one.
        if (folderKey.back() != '/')
            folderKey.push_back('/');
        test.valid = true;
        // Strictly longer, so a folder does not lie inside itself, with or without a trailing
        // slash on the candidate.
        test.inside = candidateKey.size() > folderKey.size() && candidateKey.starts_with(folderKey);
    } catch (const std::bad_alloc&) {
        test = {false, false, PathErrorOf(ENOMEM)};
    } catch (...) {
        test = {false, false, PathErrorOf(EINVAL)};
    }
    return test;
}

// Folds a failed test into false. Use TestExplorerPathInside where "outside" and "could not tell"
// must lead to different actions.
bool IsExplorerPathInside(const std::string& folder, const std::string& candidate)
{
    const IconExplorerInsideTest test = TestExplorerPathInside(folder, candidate);
    return test.valid && test.inside;
}

// Unset means that the volume serial and the whole file id are zero; one nonzero byte in either is
// enough to count as set.
bool IconExplorerFolderIdentity::IsSet() const
{
    if (volumeSerial != 0)
        return true;
    for (const std::uint8_t byte : fileId)
        if (byte != 0)
            return true;
    return false;
}

// The file id catches a file replaced by another of equal size and time, while size and time catch
// a change made in place.
bool SameExplorerFileIdentity(const IconExplorerFileIdentity& a, const IconExplorerFileIdentity& b)
{
    return a.size == b.size && a.lastWriteTime == b.lastWriteTime && a.fileId == b.fileId;
}

// False with a clear `error` means the path was queried but is not a folder; `isReparsePoint` then
// tells whether it is a symbolic link. Callers need to look at more than the return value.
bool ReadExplorerFolderIdentity(const std::string& path, IconExplorerFolderIdentity& out, std::error_code& error,
                                bool& isReparsePoint)
{
    out = {};
    error.clear();
    isReparsePoint = false;
    swplatform::FileIdentity identity;
    if (const std::error_code failed = swplatform::QueryPathIdentity(path, identity)) {
        error = failed;
        return false;
    }
    if (!identity.directory) {
        isReparsePoint = !identity.regular && swplatform::QueryPathStatus(path, false).type ==
                                                  swplatform::PathType::Symlink;
        return false;
    }
    out.volumeSerial = identity.device;
    // Stores the inode with its lowest byte first: 0x0102 gives 02, 01 and then six zeros. Writing
    // and comparing must keep the same order.
    for (int i = 0; i < 8; ++i)
        out.fileId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity.inode >> (8 * i));
    return true;
}

bool IsSameExplorerFolder(const std::string& a, const std::string& b, std::error_code& error)
{
    IconExplorerFolderIdentity first, second;
    bool link = false;
    // The second read is skipped when the first fails, since it would clear the error already
    // reported. False without an error means two different folders, or a path that is not a
    // folder.
    if (!ReadExplorerFolderIdentity(a, first, error, link) || !ReadExplorerFolderIdentity(b, second, error, link))
        return false;
    return first == second;
}

// Checks from cheap to costly: the parent by text, the type without opening, then the opened
// file's identity and final path. RegularFile is reported after the last of these has passed, and
// the identity is filled in at that point alone.
IconExplorerFileProbe ProbeExplorerFile(const std::string& folder, const std::string& file)
{
    using Status = IconExplorerFileProbeStatus;
    IconExplorerFileProbe probe;
    const std::optional<std::string> parent = ExplorerParentPath(file);
    std::error_code a, b;
    const std::string folderKey = MakeExplorerPathKey(folder, &a);
    const std::string parentKey = parent ? MakeExplorerPathKey(*parent, &b) : std::string();
    // With no parent, `b` is untouched and `parentKey` is empty, so the missing parent is tested
    // by itself.
    if (!parent || a || b || folderKey.empty() || folderKey != parentKey) {
        probe.status = Status::NotInFolder;
        return probe;
    }
    // The type first, without opening: a link is not followed and a FIFO or
    // device is never opened.
    const swplatform::PathStatus status = swplatform::QueryPathStatus(file, false);
    switch (status.type) {
    case swplatform::PathType::NotFound:
        probe.error = status.error ? status.error : PathErrorOf(ENOENT);
        return probe;
    case swplatform::PathType::Symlink:
        probe.status = Status::ReparsePoint;
        return probe;
    case swplatform::PathType::Directory:
        probe.status = Status::Directory;
        return probe;
    case swplatform::PathType::Other:
        return probe;
    case swplatform::PathType::Regular:
        break;
    }
    swplatform::ScopedFileHandle handle;
    if (const std::error_code failed = swplatform::OpenForReading(file, handle)) {
        // The name can become a link after its type was read. That error code is therefore
        // reported as a link, with `error` left clear, and not as a failed read.
        probe.status = failed == std::errc::too_many_symbolic_link_levels ? Status::ReparsePoint : Status::Failed;
        probe.error = probe.status == Status::Failed ? failed : std::error_code();
        return probe;
    }
    // Asks the open handle and not the path, so size, time and id belong to the file that was
    // opened even if the name now leads elsewhere.
    swplatform::FileIdentity identity;
    if (const std::error_code failed = swplatform::QueryIdentity(handle, identity)) {
        probe.error = failed;
        return probe;
    }
    if (!identity.regular) {
        // Replaced since the type was read.
        probe.status = identity.directory ? Status::Directory : Status::Failed;
        return probe;
    }
    std::string finalPath;
    if (const std::error_code failed = swplatform::QueryFinalPath(handle, finalPath)) {
        probe.error = failed;
        return probe;
    }
    std::error_code c, d;
    const std::string finalKey = MakeExplorerPathKey(finalPath, &c);
    const std::string fileKey = MakeExplorerPathKey(file, &d);
    if (c || d || finalKey.empty() || fileKey.empty()) {
        probe.error = c ? c : d ? d : PathErrorOf(EINVAL);
        return probe;
    }
    if (finalKey != fileKey) {
        // Reached through a link on the way: the same name in the same
        // folder by identity is still the file asked for.
        const std::optional<std::string> finalParent = ExplorerParentPath(finalPath);
        const std::string finalName = std::filesystem::path(finalPath).filename().string();
        const std::string fileName = std::filesystem::path(ExplorerLexicalForm(file)).filename().string();
        std::error_code same;
        // With /l linking to /d, the file /l/x.svg has the final path /d/x.svg. The keys differ,
        // but the name is equal and /l and /d share one identity, so it is accepted. A different
        // final name is refused before the folders are compared, and `same` then stays clear.
        if (!finalParent || finalName.empty() || finalName != fileName ||
            !IsSameExplorerFolder(folder, *finalParent, same)) {
            probe.status = Status::NotInFolder;
            probe.error = same;
            return probe;
        }
    }
    probe.status = Status::RegularFile;
    probe.identity.size = identity.size;
    probe.identity.lastWriteTime = TicksOf(identity);
    probe.identity.fileId = IconExplorerFileIdPair{identity.device, identity.inode};
    return probe;
}

bool QueryExplorerFileIdentity(const std::string& file, IconExplorerFileIdentity& out, std::error_code& error)
{
    out = {};
    error.clear();
    try {
        // The path must already be absolute and normal; "/a/../b" is refused with EINVAL and not
        // quietly rewritten.
        if (!IsExplorerAbsolutePath(file) || ExplorerLexicalForm(file) != file) {
            error = PathErrorOf(EINVAL);
            return false;
        }
        const std::optional<std::string> parent = ExplorerParentPath(file);
        if (!parent) {
            error = PathErrorOf(EINVAL);
            return false;
        }
        const IconExplorerFileProbe probe = ProbeExplorerFile(*parent, file);
        if (probe.status == IconExplorerFileProbeStatus::RegularFile) {
            out = probe.identity;
            return true;
        }
        // Links, folders and files outside the parent can arrive without an error code. EINVAL
        // fills the gap, so a false result from this function carries an error.
        error = probe.error ? probe.error : PathErrorOf(EINVAL);
        return false;
    } catch (...) {
        out = {};
        error = PathErrorOf(EIO);
        return false;
    }
}

bool ExplorerFolderExists(const std::string& path, std::error_code& error)
{
    error.clear();
    if (path.empty()) {
        error = PathErrorOf(EINVAL);
        return false;
    }
    // The final `true` follows links, unlike the call in ProbeExplorerFile, so a link to a folder
    // counts as a folder.
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    if (status.type == swplatform::PathType::Directory)
        return true;
    if (status.type == swplatform::PathType::NotFound)
        error = status.error ? status.error : PathErrorOf(ENOENT);
    else
        error = PathErrorOf(ENOTDIR);
    return false;
}

std::string ExplorerShareOrVolumeRoot(const std::string& path)
{
    if (!IsExplorerAbsolutePath(path))
        return {};
    std::string n = ExplorerLexicalForm(path);
    const std::vector<std::string> elements = SplitPathElements(n);
    std::size_t mediaLength = 0;
    // Media roots are recognized before the mount table is read, so /media/u/stick/x gives
    // /media/u/stick even when nothing is mounted there.
    if (IsMediaRoot(elements, mediaLength)) {
        std::string root;
        for (std::size_t i = 0; i < mediaLength; ++i)
            root += "/" + elements[i];
        return root;
    }
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    std::vector<swplatform::MountPoint> mounts;
    std::string best = "/";
    // A nonzero error code converts to true, so this branch is the failure case and falls back to
    // "/".
    if (swplatform::ReadMountPoints(mounts))
        return best;
    for (const swplatform::MountPoint& mount : mounts) {
        const std::string& m = mount.path;
        // Keeps the longest match: for /home/u/x with mounts /home and /home/u the result is
        // /home/u, in whichever order they are listed.
        if (m.size() <= best.size() || !IsExplorerAbsolutePath(m))
            continue;
        // The slash after the prefix is required, otherwise a mount at /home would claim
        // /homework.
        if (n == m || (n.size() > m.size() && n.starts_with(m) && n[m.size()] == '/'))
            best = m;
    }
    return best;
}

bool IsExplorerRemovableMediaFolder(const std::string& path)
{
    if (!IsExplorerAbsolutePath(path))
        return false;
    const std::vector<std::string> elements = SplitPathElements(ExplorerLexicalForm(path));
    std::size_t length = 0;
    // The path must be the media root itself: /media/u/stick passes, /media/u/stick/x is too deep
    // and /media/u too short. Whether it exists or is mounted is not asked.
    return IsMediaRoot(elements, length) && length == elements.size();
}

bool IsExplorerMountPoint(const std::string& path)
{
    std::string n = ExplorerLexicalForm(path);
    // The comparison below is exact, so "/home/" has to become "/home" first. The size test keeps
    // "/" from becoming empty.
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    std::vector<swplatform::MountPoint> mounts;
    // An unreadable mount table gives the same false as a folder that is not a mount point.
    if (swplatform::ReadMountPoints(mounts))
        return false;
    for (const swplatform::MountPoint& mount : mounts)
        if (mount.path == n)
            return true;
    return false;
}

std::optional<IconExplorerDriveShortcut> MakeExplorerDriveShortcut(const std::string& path)
{
    if (!IsExplorerAbsolutePath(path))
        return std::nullopt;
    IconExplorerDriveShortcut shortcut;
    // The key is made from the root and not from the path given, so two folders on the same volume
    // produce equal shortcuts.
    shortcut.root = ExplorerShareOrVolumeRoot(path);
    std::error_code error;
    shortcut.key = MakeExplorerPathKey(shortcut.root, &error);
    if (error || shortcut.key.empty())
        return std::nullopt;
    return shortcut;
}

std::string ExplorerErrorText(const std::error_code& error)
{
    if (!error)
        return {};
    // ErrorName is given the bare number, which has its errno meaning in the generic category.
    // Codes of other categories, such as those std::filesystem returns, get the message without a
    // name.
    if (error.category() == std::generic_category())
        return error.message() + " (" + swplatform::ErrorName(error.value()) + ")";
    return error.message();
}

}  // namespace sw
