#include "explorer/operations/ExplorerOperationJournal.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "explorer/operations/ExplorerFileSteps.h"
#include "platform/FileIo.h"
#include "platform/ProcessIdentity.h"

namespace sw {

namespace {

constexpr std::string_view kJournalHeader = "shapewright-explorer-journal 1\n";
constexpr std::string_view kJournalInfix = "journal-";
constexpr std::size_t kMaxJournalBytes = 64u << 20;

std::atomic<std::uint64_t> g_journalCounter{0};

std::error_code JournalErrno(int value)
{
    return std::error_code(value, std::generic_category());
}

void AppendField(std::string& out, const std::string& field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

bool ReadNumber(std::string_view& text, std::uint64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool ReadLiteral(std::string_view& text, std::string_view literal)
{
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

bool ReadField(std::string_view& text, std::string& field)
{
    std::uint64_t length = 0;
    if (!ReadNumber(text, length) || !ReadLiteral(text, ":") || length > text.size())
        return false;
    field.assign(text.substr(0, length));
    text.remove_prefix(length);
    return true;
}

// A plain name of this folder: what the journal may name.
bool IsPlainName(const std::string& name, bool allowEmpty)
{
    if (name.empty())
        return allowEmpty;
    return name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string JournalPrefix()
{
    return std::string(kExplorerTemporaryMark);
}

// The pid of a journal name ".shapewright-rename-<pid>-journal-<n>", or 0.
std::uint64_t JournalOwner(const std::string& name)
{
    const std::string prefix = JournalPrefix();
    if (name.rfind(prefix, 0) != 0)
        return 0;
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    std::uint64_t pid = 0;
    if (!ReadNumber(rest, pid) || !ReadLiteral(rest, "-") || !ReadLiteral(rest, kJournalInfix))
        return 0;
    std::uint64_t n = 0;
    if (!ReadNumber(rest, n) || !rest.empty())
        return 0;
    return pid;
}

// The operation that wrote the journal can no longer be running: its process
// is gone, or the number now belongs to another program. This process runs
// one operation at a time, so its own journals are left over too.
bool OwnerIsGone(std::uint64_t pid)
{
    if (pid == swplatform::CurrentProcessId())
        return true;
    if (pid > static_cast<std::uint64_t>(INT32_MAX))
        return true;
    const int id = static_cast<int>(pid);
    if (!swplatform::IsProcessRunning(id))
        return true;
    const std::string theirs = swplatform::ProcessProgramPath(id);
    const std::string ours = swplatform::ProcessProgramPath(static_cast<int>(swplatform::CurrentProcessId()));
    return theirs.empty() || ours.empty() || theirs != ours;
}

bool ReadWholeFile(const swplatform::ScopedFileHandle& folder, const std::string& name, std::string& text)
{
    swplatform::ScopedFileHandle handle;
    if (swplatform::OpenForReadingIn(folder, name, handle))
        return false;
    swplatform::FileIdentity identity;
    if (swplatform::QueryIdentity(handle, identity) || !identity.regular || identity.size > kMaxJournalBytes)
        return false;
    text.clear();
    char buffer[1 << 14];
    for (;;) {
        std::size_t got = 0;
        if (swplatform::ReadSome(handle, buffer, sizeof buffer, got))
            return false;
        if (got == 0)
            return true;
        text.append(buffer, got);
        if (text.size() > kMaxJournalBytes)
            return false;
    }
}

bool IsItem(const swplatform::ScopedFileHandle& folder, const std::string& name, const IconExplorerJournalItem& item)
{
    if (name.empty())
        return false;
    swplatform::FileIdentity identity;
    return !swplatform::QueryIdentityIn(folder, name, identity) && identity.device == item.device &&
           identity.inode == item.inode;
}

}  // namespace

std::string EncodeExplorerJournal(const std::vector<IconExplorerJournalItem>& items)
{
    std::string text(kJournalHeader);
    for (const IconExplorerJournalItem& item : items) {
        if (item.stagedCopy) {
            text += "copy ";
            AppendField(text, item.temporaryName);
            text += ' ';
            AppendField(text, item.destinationName);
            text += '\n';
            continue;
        }
        text += "item ";
        text += std::to_string(item.device);
        text += ' ';
        text += std::to_string(item.inode);
        text += ' ';
        AppendField(text, item.originalName);
        text += ' ';
        AppendField(text, item.temporaryName);
        text += ' ';
        AppendField(text, item.destinationName);
        text += '\n';
    }
    text += "end\n";
    return text;
}

bool DecodeExplorerJournal(const std::string& text, std::vector<IconExplorerJournalItem>& items)
{
    items.clear();
    std::string_view rest(text);
    if (!ReadLiteral(rest, kJournalHeader))
        return false;
    while (!ReadLiteral(rest, "end\n")) {
        IconExplorerJournalItem item;
        if (ReadLiteral(rest, "copy ")) {
            item.stagedCopy = true;
            if (!ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
                !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n") ||
                !IsPlainName(item.temporaryName, false) || !IsPlainName(item.destinationName, false))
                return false;
            items.push_back(std::move(item));
            continue;
        }
        if (!ReadLiteral(rest, "item ") || !ReadNumber(rest, item.device) || !ReadLiteral(rest, " ") ||
            !ReadNumber(rest, item.inode) || !ReadLiteral(rest, " ") || !ReadField(rest, item.originalName) ||
            !ReadLiteral(rest, " ") || !ReadField(rest, item.temporaryName) || !ReadLiteral(rest, " ") ||
            !ReadField(rest, item.destinationName) || !ReadLiteral(rest, "\n"))
            return false;
        if (!IsPlainName(item.originalName, false) || !IsPlainName(item.temporaryName, false) ||
            !IsPlainName(item.destinationName, true))
            return false;
        items.push_back(std::move(item));
    }
    return rest.empty();
}

std::error_code IconExplorerOperationJournal::Begin(const std::string& folder,
                                                    const std::vector<IconExplorerJournalItem>& items)
{
    swplatform::ScopedFileHandle held;
    if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, held))
        return opened;
    const std::string name = JournalPrefix() + std::to_string(swplatform::CurrentProcessId()) + "-" +
                             std::string(kJournalInfix) +
                             std::to_string(g_journalCounter.fetch_add(1, std::memory_order_relaxed) + 1);
    swplatform::ScopedFileHandle file;
    if (std::error_code created = swplatform::CreateExclusiveIn(held, name, 0600, file))
        return created;
    const std::string text = EncodeExplorerJournal(items);
    std::error_code failure;
    std::size_t done = 0;
    while (!failure && done < text.size()) {
        std::size_t written = 0;
        failure = swplatform::WriteSome(file, text.data() + done, text.size() - done, written);
        if (!failure && written == 0)
            failure = JournalErrno(EIO);
        done += written;
    }
    if (!failure)
        failure = swplatform::FlushToDisk(file);
    if (std::error_code closed = file.Close(); !failure)
        failure = closed;
    if (!failure)
        failure = swplatform::SyncFolder(held);
    if (failure) {
        (void)swplatform::RemoveFileIn(held, name);
        return failure;
    }
    m_folder = folder;
    m_name = name;
    m_path = (folder.back() == '/' ? folder : folder + "/") + name;
    m_active = true;
    return {};
}

void IconExplorerOperationJournal::Finish()
{
    if (!m_active)
        return;
    m_active = false;
    swplatform::ScopedFileHandle held;
    if (swplatform::OpenFolderPathWithoutLinks(m_folder, held))
        return;
    if (!swplatform::RemoveFileIn(held, m_name))
        (void)swplatform::SyncFolder(held);
}

IconExplorerRecoveryResult RecoverExplorerFolderOperations(const std::string& folder)
{
    IconExplorerRecoveryResult result;
    swplatform::ScopedFileHandle held;
    if (std::error_code opened = swplatform::OpenFolderPathWithoutLinks(folder, held)) {
        result.error = opened;
        return result;
    }
    std::vector<std::string> journals;
    std::error_code listError;
    for (std::filesystem::directory_iterator it(folder, listError), end; !listError && it != end;
         it.increment(listError)) {
        const std::string name = it->path().filename().string();
        const std::uint64_t owner = JournalOwner(name);
        if (owner != 0 && OwnerIsGone(owner))
            journals.push_back(name);
    }
    if (listError) {
        result.error = listError;
        return result;
    }
    for (const std::string& journal : journals) {
        std::string text;
        std::vector<IconExplorerJournalItem> items;
        const bool read = ReadWholeFile(held, journal, text);
        if (!read || !DecodeExplorerJournal(text, items)) {
            // A journal cut short was being written when its process died:
            // no file had moved yet, since moves begin once it is flushed.
            const bool cutShort = read && (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0);
            if (cutShort && !swplatform::RemoveFileIn(held, journal)) {
                (void)swplatform::SyncFolder(held);
                continue;
            }
            if (!result.error)
                result.error = JournalErrno(EINVAL);
            continue;
        }
        bool whole = true;
        auto note = [&](std::error_code error) {
            whole = false;
            if (!result.error)
                result.error = error;
        };
        // Staged copies of a copy that never committed go; copies already
        // under their destination names are whole (each was verified before
        // its commit) and stay. Only a regular file under a temporary name
        // of the journal's own process is taken away.
        const std::string ownTemporary =
            JournalPrefix() + std::to_string(JournalOwner(journal)) + "-";
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!it->stagedCopy || it->temporaryName.rfind(ownTemporary, 0) != 0)
                continue;
            // Anything but a regular file there (a link, a folder) was not
            // made by the copy and stays.
            const swplatform::PathStatus status = swplatform::QueryStatusIn(held, it->temporaryName);
            if (status.type != swplatform::PathType::Regular)
                continue;
            if (std::error_code removed = swplatform::RemoveFileIn(held, it->temporaryName))
                note(removed);
            else
                ++result.stagedCopiesRemoved;
        }
        // Newest first, as the operation itself undoes: files already under
        // their new names go back to their temporary names, then every
        // staged file goes back to its old name.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!it->stagedCopy && IsItem(held, it->destinationName, *it) && !IsItem(held, it->originalName, *it) &&
                !IsItem(held, it->temporaryName, *it)) {
                if (std::error_code moved =
                        swplatform::RenameNoReplaceBetween(held, it->destinationName, held, it->temporaryName))
                    note(moved);
            }
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!it->stagedCopy && IsItem(held, it->temporaryName, *it)) {
                if (std::error_code moved =
                        swplatform::RenameNoReplaceBetween(held, it->temporaryName, held, it->originalName))
                    note(moved);
                else
                    ++result.filesRestored;
            }
        if (std::error_code synced = swplatform::SyncFolder(held))
            note(synced);
        if (whole) {
            if (std::error_code removed = swplatform::RemoveFileIn(held, journal))
                note(removed);
            else
                ++result.journalsReplayed;
            (void)swplatform::SyncFolder(held);
        }
    }
    return result;
}

}  // namespace sw
