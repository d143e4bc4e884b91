/*
 * Turns a set of dragged files into one block of bytes and back, and settles which description of
 * a drop is used. Encoding starts with the validity check and decoding ends with it, so a payload
 * that fails is neither sent nor accepted. For an incoming drop the private block is tried first:
 * it must decode, name the same files as the path list and find each of them unchanged. Otherwise
 * the list is resolved afresh and a new payload is built from it, with snapshots taken at that
 * moment. Files and folders are matched by path key rather than by path text.
 */
#include "explorer/operations/ExplorerDragPayload.h"

#include <cstring>
#include <set>
#include <string_view>

#include "platform/FileIo.h"
#include "platform/ProcessIdentity.h"
#include "platform/Random.h"

namespace sw {

namespace {

// Eight bytes with the closing zero, which is why the reader starts at position 8 and the decoder
// refuses a shorter block before it compares.
constexpr std::uint8_t kDragMagic[8] = {'S', 'W', 'D', 'N', 'D', '0', '2', 0};

// A path or key as it names a file: any bytes but NUL. Names that are not
// valid UTF-8 are files like any other and travel as their own bytes.
bool IsFileNameText(const std::string& text) { return text.find('\0') == std::string::npos; }

// A path with no parent, a key that cannot be made and an empty key all answer false, so an empty
// folderKey matches nothing.
bool ParentKeyEquals(const std::string& path, const std::string& folderKey)
{
    const std::optional<std::string> parent = ExplorerParentPath(path);
    if (!parent)
        return false;
    std::error_code error;
    const std::string key = MakeExplorerPathKey(*parent, &error);
    return !error && !key.empty() && key == folderKey;
}

// Fields are appended without tags or padding, so the order and widths of the calls are the
// format: a change in the encoder needs the same change in the decoder.
class BlobWriter {
public:
    explicit BlobWriter(std::size_t reserve) { m_bytes.reserve(reserve); }
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    // Writes the low `width` bytes, lowest first: 0x1234 at width 4 becomes 34 12 00 00. Bytes
    // above the width are dropped without notice, so the caller must pick a width that holds the
    // value.
    void Unsigned(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // A four-byte length, then the raw bytes with no terminator.
    void Text(const std::string& text)
    {
        Unsigned(text.size(), 4);
        Bytes(text.data(), text.size());
    }
    // Hands out a reference so that the encoder can move the buffer out instead of copying it.
    std::vector<std::uint8_t>& Result() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Keeps m_at at or below m_size: each read compares its need with what remains before it touches a
// byte. The block must hold at least the 8 bytes of the magic, or Remaining would wrap round to a
// huge number.
class BlobReader {
public:
    BlobReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // On a short block neither `value` nor the position changes.
    bool Unsigned(std::uint64_t& value, int width)
    {
        if (Remaining() < static_cast<std::size_t>(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value |= static_cast<std::uint64_t>(m_data[m_at + i]) << (8 * i);
        m_at += static_cast<std::size_t>(width);
        return true;
    }
    // Casts back what the encoder cast to unsigned, such as the last write time. T must be at
    // least `width` bytes wide or high bits are lost; `out` is left alone on failure.
    template <typename T>
    bool Number(T& out, int width)
    {
        std::uint64_t value = 0;
        if (!Unsigned(value, width))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    bool Text(std::string& out)
    {
        std::uint64_t length = 0;
        // The length is held against the limit and the bytes left before anything is copied, so a
        // false length cannot cause a large allocation.
        if (!Unsigned(length, 4) || length > kExplorerDragMaxString || length > Remaining())
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_at), static_cast<std::size_t>(length));
        m_at += static_cast<std::size_t>(length);
        return true;
    }
    std::size_t Remaining() const { return m_size - m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 8;
};

}  // namespace

// The rules both kinds of payload keep. One made from a file list is let off two of them: it needs
// no sender process, and its files may come from several folders.
bool IconExplorerDragPayload::IsValid() const
{
    if (version != 2 || items.empty() || items.size() > kExplorerDragMaxItems)
        return false;
    if (sourceGeneration == 0 || senderWindowId == 0 || sourceFolder.empty() || sourceFolderKey.empty())
        return false;
    if (!IsExplorerAbsolutePath(sourceFolder))
        return false;
    // The folder's key is worked out again instead of being taken as given, because same-folder
    // decisions later compare this key with the target's.
    std::error_code error;
    const std::string folderKey = MakeExplorerPathKey(sourceFolder, &error);
    if (error || folderKey != sourceFolderKey)
        return false;
    // The views point into the items, which do not change while this runs. Two items with one key
    // make the whole payload invalid.
    std::set<std::string_view> keys;
    for (const IconExplorerDragItem& item : items) {
        const IconExplorerDragSourceSnapshot& snapshot = item.snapshot;
        if (snapshot.path.empty() || snapshot.key.empty() || !IsExplorerAbsolutePath(snapshot.path))
            return false;
        if (!keys.insert(snapshot.key).second)
            return false;
        if (!fromFileList && (senderProcessId == 0 || !ParentKeyEquals(snapshot.path, sourceFolderKey)))
            return false;
    }
    return true;
}

// Pairs are compared by position, so a list of a, b does not match items b, a. A payload made from
// a file list never matches.
bool IconExplorerDragPayload::MatchesFileList(const std::vector<std::string>& paths) const
{
    if (!IsValid() || fromFileList || items.size() != paths.size())
        return false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::error_code error;
        const std::string key = MakeExplorerPathKey(ExplorerLexicalForm(paths[i]), &error);
        if (error || key != items[i].snapshot.key)
            return false;
    }
    return true;
}

// Looks at each item's own parent, not at sourceFolderKey, which for a file list is only the
// folder of the first file accepted.
bool IconExplorerDragPayload::HasItemInFolder(const IconExplorerDropTarget& target) const
{
    for (const IconExplorerDragItem& item : items)
        if (ParentKeyEquals(item.snapshot.path, target.folderKey))
            return true;
    return false;
}

// The first item that is not on the target's volume decides, and a serial of 0 means unknown. With
// a target on volume 7, items on 7, 0, 9 give 2 and items on 7, 9, 0 give 1; only a full pass
// gives 0. The drop code acts on 0 alone and treats 1 and 2 alike.
std::uint8_t IconExplorerDragPayload::CompareVolume(const IconExplorerDropTarget& target) const
{
    if (!target.folderIdentity || items.empty() || target.folderIdentity->volumeSerial == 0)
        return 2;
    for (const IconExplorerDragItem& item : items) {
        const auto& id = item.snapshot.identity.fileId;
        if (!id || id->volumeSerial == 0)
            return 2;
        if (id->volumeSerial != target.folderIdentity->volumeSerial)
            return 1;
    }
    return 0;
}

// An empty result means failure: the payload is invalid or its block is over the size limit.
// fromFileList and unsupportedCount are not written; the decoder sets them to false and 0.
std::vector<std::uint8_t> EncodeExplorerDragPayload(const IconExplorerDragPayload& payload)
{
    if (!payload.IsValid())
        return {};
    // Only a starting size to spare reallocations, 2176 bytes for 10 items; longer paths make the
    // buffer grow.
    BlobWriter out(192 * payload.items.size() + 256);
    out.Bytes(kDragMagic, sizeof kDragMagic);
    out.Unsigned(payload.version, 4);
    out.Unsigned(payload.sourceGeneration, 8);
    out.Unsigned(payload.senderWindowId, 8);
    out.Unsigned(payload.senderProcessId, 4);
    out.Unsigned(payload.hiddenByFilterCount, 8);
    out.Unsigned(payload.savedVersionAcknowledged ? 1 : 0, 1);
    out.Unsigned(payload.preferredOperation, 1);
    out.Text(payload.sourceFolder);
    out.Text(payload.sourceFolderKey);
    out.Unsigned(payload.items.size(), 4);
    for (const IconExplorerDragItem& item : payload.items) {
        const IconExplorerDragSourceSnapshot& snapshot = item.snapshot;
        out.Text(snapshot.path);
        out.Text(snapshot.key);
        out.Unsigned(snapshot.identity.size, 8);
        out.Unsigned(static_cast<std::uint64_t>(snapshot.identity.lastWriteTime), 8);
        // The flag tells the decoder whether 16 bytes of file id follow, so items differ in
        // length.
        out.Unsigned(snapshot.identity.fileId ? 1 : 0, 1);
        if (snapshot.identity.fileId) {
            out.Unsigned(snapshot.identity.fileId->volumeSerial, 8);
            out.Unsigned(snapshot.identity.fileId->fileIndex, 8);
        }
        out.Unsigned(item.openInEditor ? 1 : 0, 1);
        out.Unsigned(item.hasUnsavedChanges ? 1 : 0, 1);
    }
    if (out.Result().size() > kExplorerDragMaxBytes)
        return {};
    return std::move(out.Result());
}

// Gives up at the first field that is short or out of range, so no half-read payload gets out.
std::optional<IconExplorerDragPayload> DecodeExplorerDragPayload(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < 8 || size > kExplorerDragMaxBytes || std::memcmp(data, kDragMagic, 8) != 0)
        return std::nullopt;
    BlobReader in(data, size);
    IconExplorerDragPayload payload;
    std::uint8_t acknowledged = 0;
    if (!in.Number(payload.version, 4) || !in.Number(payload.sourceGeneration, 8) ||
        !in.Number(payload.senderWindowId, 8) || !in.Number(payload.senderProcessId, 4) ||
        !in.Number(payload.hiddenByFilterCount, 8) || !in.Number(acknowledged, 1) || acknowledged > 1 ||
        !in.Number(payload.preferredOperation, 1))
        return std::nullopt;
    payload.savedVersionAcknowledged = acknowledged == 1;
    std::uint32_t count = 0;
    if (!in.Text(payload.sourceFolder) || !in.Text(payload.sourceFolderKey) || !in.Number(count, 4))
        return std::nullopt;
    // Checked before the reserve below: a four-byte count could otherwise ask for room for some
    // four billion items.
    if (count == 0 || count > kExplorerDragMaxItems || payload.hiddenByFilterCount > kExplorerDragMaxItems)
        return std::nullopt;
    // A system call ends a name at its first NUL, so a path holding one would name another file
    // than its full text says.
    if (!IsFileNameText(payload.sourceFolder) || !IsFileNameText(payload.sourceFolderKey))
        return std::nullopt;
    payload.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        IconExplorerDragItem item;
        IconExplorerDragSourceSnapshot& snapshot = item.snapshot;
        std::uint8_t hasId = 0;
        if (!in.Text(snapshot.path) || !in.Text(snapshot.key) || !in.Number(snapshot.identity.size, 8) ||
            !in.Number(snapshot.identity.lastWriteTime, 8) || !in.Number(hasId, 1))
            return std::nullopt;
        if (hasId != 0) {
            IconExplorerFileIdPair id;
            if (!in.Number(id.volumeSerial, 8) || !in.Number(id.fileIndex, 8))
                return std::nullopt;
            snapshot.identity.fileId = id;
        }
        std::uint8_t open = 0;
        std::uint8_t unsaved = 0;
        if (in.Remaining() < 2 || !in.Number(open, 1) || !in.Number(unsaved, 1) || open > 1 || unsaved > 1)
            return std::nullopt;
        item.openInEditor = open == 1;
        item.hasUnsavedChanges = unsaved == 1;
        if (!IsFileNameText(snapshot.path) || !IsFileNameText(snapshot.key))
            return std::nullopt;
        payload.items.push_back(std::move(item));
    }
    // The block must end exactly with the last item. fromFileList is still false here, so the
    // stricter rules for a private payload apply.
    if (in.Remaining() != 0 || !payload.IsValid())
        return std::nullopt;
    payload.fromFileList = false;
    payload.unsupportedCount = 0;
    return payload;
}

// Works the key out again too, so that a snapshot whose path and key name different files is
// refused. An exception counts as changed.
bool IsExplorerFileUnchanged(const IconExplorerDragSourceSnapshot& snapshot)
{
    try {
        IconExplorerFileIdentity now;
        std::error_code error;
        if (!QueryExplorerFileIdentity(snapshot.path, now, error) || error)
            return false;
        const std::string key = MakeExplorerPathKey(snapshot.path, &error);
        if (error || key.empty() || key != snapshot.key)
            return false;
        if (now.size != snapshot.identity.size || now.lastWriteTime != snapshot.identity.lastWriteTime)
            return false;
        // An id on one side only counts as a change; with none on either side, key, size and time
        // decide.
        if (now.fileId.has_value() != snapshot.identity.fileId.has_value())
            return false;
        return !now.fileId || *now.fileId == *snapshot.identity.fileId;
    } catch (...) {
        return false;
    }
}

// "a.SVG" passes, as 5 - 1 is 4. ".svg" has its dot at 0 and is a name without an extension, and
// "a.svgz" leaves 5 characters from the dot.
bool HasSvgExtension(const std::string& path)
{
    const std::string name = ExplorerFileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 4)
        return false;
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == ".svg";
}

// Draws again on zero, since IsValid refuses a zero window id. If no random bytes can be had, the
// id is made from the process id.
std::uint64_t MakeExplorerSenderWindowId()
{
    std::uint64_t id = 0;
    // No address goes out with a drag: a random number tells windows apart.
    while (id == 0)
        if (!swplatform::FillSecureRandom(&id, sizeof id))
            id = 0x5357444E44ull ^ (swplatform::CurrentProcessId() << 20);
    return id;
}

// Compares the owners of the two /proc entries, then the program paths. A failed query refuses the
// sender, and so does an empty path, since two unreadable paths would otherwise count as equal.
bool IsTrustedExplorerSender(std::uint32_t processId)
{
    if (processId == 0)
        return false;
    swplatform::FileIdentity process;
    swplatform::FileIdentity self;
    if (swplatform::QueryPathIdentity("/proc/" + std::to_string(processId), process) ||
        swplatform::QueryPathIdentity("/proc/" + std::to_string(swplatform::CurrentProcessId()), self))
        return false;
    if (process.owner != self.owner)
        return false;
    const std::string theirs = swplatform::ProcessProgramPath(static_cast<int>(processId));
    const std::string ours = swplatform::ProcessProgramPath(static_cast<int>(swplatform::CurrentProcessId()));
    return !theirs.empty() && theirs == ours;
}

namespace {

// A file list carries no sender, so generation and window id are set to 1 merely to pass the
// non-zero rule in IsValid.
IconExplorerDragPayload FileListPayloadStart()
{
    IconExplorerDragPayload payload;
    payload.sourceGeneration = 1;
    payload.senderWindowId = 1;
    payload.preferredOperation = 2;
    payload.fromFileList = true;
    return payload;
}

// The first accepted file gives the payload its folder; later calls return at once because items
// is no longer empty. It must therefore run before the file is added. On failure the payload is
// unchanged.
bool TakeSourceFolder(IconExplorerDragPayload& payload, const std::string& path)
{
    if (!payload.items.empty())
        return true;
    const std::optional<std::string> parent = ExplorerParentPath(path);
    if (!parent)
        return false;
    std::error_code error;
    const std::string folder = ExplorerLexicalForm(*parent);
    const std::string key = MakeExplorerPathKey(folder, &error);
    if (error || key.empty())
        return false;
    payload.sourceFolder = folder;
    payload.sourceFolderKey = key;
    return true;
}

}  // namespace

// The items' identities stay empty, so CompareVolume answers 2 for this payload.
std::optional<IconExplorerDragPayload> MakeExplorerDragPayloadFromFileList(const std::vector<std::string>& paths)
{
    IconExplorerDragPayload payload = FileListPayloadStart();
    std::set<std::string> keys;
    for (const std::string& raw : paths) {
        const std::string path = ExplorerLexicalForm(raw);
        std::error_code error;
        const std::string key = MakeExplorerPathKey(path, &error);
        // TakeSourceFolder stands last so that only a file that passed every other test can set
        // the source folder.
        if (!ExplorerParentPath(path) || !IsExplorerAbsolutePath(path) || !HasSvgExtension(path) || error ||
            key.empty() || keys.count(key) || !TakeSourceFolder(payload, path)) {
            ++payload.unsupportedCount;
            continue;
        }
        keys.insert(key);
        payload.items.push_back({{path, key, {}}, false, false});
    }
    // Fails when no path was accepted or more than the item limit were; the count of unsupported
    // paths is then lost.
    if (!payload.IsValid())
        return std::nullopt;
    return payload;
}

// trustPrivate is the caller's verdict on the sender; without it the private block is not even
// decoded.
IconExplorerInboundPayload ReadExplorerInboundPayload(const std::uint8_t* privateData, std::size_t privateSize,
                                                      const std::vector<std::string>& paths, bool trustPrivate,
                                                      const IconExplorerDropHooks& hooks)
{
    IconExplorerInboundPayload result;
    const auto unchanged = hooks.snapshotUnchanged ? hooks.snapshotUnchanged : IsExplorerFileUnchanged;
    if (trustPrivate && privateData && privateSize > 0) {
        std::optional<IconExplorerDragPayload> decoded = DecodeExplorerDragPayload(privateData, privateSize);
        if (decoded && decoded->MatchesFileList(paths)) {
            bool same = true;
            // One changed file discards the whole private payload, not just that item, and the
            // list is read instead.
            for (const IconExplorerDragItem& item : decoded->items)
                if (!unchanged(item.snapshot)) {
                    same = false;
                    break;
                }
            if (same) {
                result.kind = 1;
                result.payload = std::move(decoded);
                return result;
            }
        }
    }
    IconExplorerDragPayload payload = FileListPayloadStart();
    std::set<std::string> keys;
    std::uint64_t unsupported = 0;
    for (const std::string& raw : paths) {
        const IconExplorerPathResolution resolved = ResolveExplorerPath(raw);
        if (resolved.status != IconExplorerPathStatus::Resolved || resolved.resolvedPath.empty() ||
            resolved.resolvedKey.empty()) {
            ++unsupported;
            continue;
        }
        // The set holds resolved keys, so two paths that lead to one file give one item and one
        // unsupported count.
        const std::string& path = resolved.resolvedPath;
        if (!ExplorerParentPath(path) || !IsExplorerAbsolutePath(path) || !HasSvgExtension(path) ||
            !keys.insert(resolved.resolvedKey).second) {
            ++unsupported;
            continue;
        }
        // This identity becomes the snapshot that planning and execution later compare the file
        // with.
        IconExplorerFileIdentity identity;
        std::error_code error;
        if (!QueryExplorerFileIdentity(path, identity, error) || error || !TakeSourceFolder(payload, path)) {
            ++unsupported;
            continue;
        }
        IconExplorerDragItem item{{path, resolved.resolvedKey, identity}, false, false};
        if (hooks.openDocumentState) {
            const IconExplorerOpenDocumentState state = hooks.openDocumentState(path);
            item.openInEditor = state != IconExplorerOpenDocumentState::NotOpen;
            item.hasUnsavedChanges = state == IconExplorerOpenDocumentState::OpenWithUnsavedChanges;
        }
        payload.items.push_back(std::move(item));
    }
    // Reported even when no payload comes of the list, so the caller can tell refused files from
    // an empty drop.
    result.unsupportedCount = unsupported;
    if (payload.IsValid()) {
        payload.unsupportedCount = unsupported;
        result.kind = 2;
        result.payload = std::move(payload);
    }
    return result;
}

}  // namespace sw
