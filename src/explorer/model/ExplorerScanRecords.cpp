/*
 * Builds the records a scan hands out and keeps its diagnostics within bounds. Messages are cut to
 * size, then sorted and deduplicated in a set that drops its largest items once it is too full.
 * Draining the set gives the final list, and the closing outcome sends its diagnostics through
 * such a set too.
 */
#include "explorer/model/ExplorerScanRecords.h"

#include <tuple>
#include <utility>

namespace sw {

std::string TruncateScanMessage(const std::string& message)
{
    if (message.size() <= kExplorerScanMessageLimit)
        return message;
    // 498 bytes plus the 14 of the suffix make exactly 512, so a text that was cut once passes a
    // second call unchanged.
    std::size_t cut = 498;
    // message[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte, the cut
    // would split a character, so it moves back to that character's lead byte.
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80)
        --cut;
    return message.substr(0, cut) + "...[truncated]";
}

IconExplorerScanDiagnostic MakeScanDiagnostic(IconExplorerScanDiagnosticCode code, const std::string& path,
                                              const std::error_code& error, const char* literal)
{
    IconExplorerScanDiagnostic diagnostic;
    diagnostic.code = static_cast<std::uint32_t>(code);
    diagnostic.path = path;
    // The literal is read only when there is no error, and it must not be null then.
    diagnostic.message = TruncateScanMessage(error ? ExplorerErrorText(error) : std::string(literal));
    return diagnostic;
}

bool ExplorerScanDiagnosticSet::Item::operator<(const Item& other) const
{
    // The path itself takes no part: two spellings with the same key, code and message count as
    // one, and the first added stays.
    return std::tie(sortKey, diagnostic.code, diagnostic.message) <
           std::tie(other.sortKey, other.diagnostic.code, other.diagnostic.message);
}

void ExplorerScanDiagnosticSet::Add(IconExplorerScanDiagnostic diagnostic)
{
    diagnostic.message = TruncateScanMessage(diagnostic.message);
    Item item;
    // The key has to be taken before the diagnostic is moved from.
    item.sortKey = MakeExplorerPathKey(diagnostic.path);
    item.diagnostic = std::move(diagnostic);
    m_items.insert(std::move(item));
    // The 257th distinct item sets the flag and shrinks the set to 255, leaving room for the
    // marker. From then on 255 is the limit, so the smallest items survive whatever order they
    // arrive in.
    const std::size_t limit = m_overflowed ? kExplorerScanDiagnosticLimit - 1 : kExplorerScanDiagnosticLimit;
    if (m_items.size() > limit) {
        m_overflowed = true;
        while (m_items.size() > kExplorerScanDiagnosticLimit - 1)
            m_items.erase(std::prev(m_items.end()));
    }
}

std::vector<IconExplorerScanDiagnostic> ExplorerScanDiagnosticSet::Drain(const std::string& folder)
{
    std::vector<IconExplorerScanDiagnostic> out;
    out.reserve(m_items.size() + 1);
    for (const Item& item : m_items)
        out.push_back(item.diagnostic);
    if (m_overflowed)
        out.push_back({static_cast<std::uint32_t>(IconExplorerScanDiagnosticCode::EntryUnavailable), folder,
                       kExplorerDiagnosticsSuppressed});
    m_items.clear();
    m_overflowed = false;
    return out;
}

IconExplorerScanOutcome FinishScan(const IconExplorerSource& source, IconExplorerScanOutcomeState state,
                                   const std::vector<IconExplorerScanDiagnostic>& diagnostics)
{
    IconExplorerScanOutcome outcome;
    outcome.generation = source.generation;
    outcome.token = source.token;
    outcome.folderPath = source.resolvedPath;
    outcome.folderKey = source.resolvedKey;
    outcome.folderIdentity = source.folderIdentity;
    outcome.state = state;
    ExplorerScanDiagnosticSet set;
    // A drained list has at most 256 items, marker included, so collecting it again drops nothing
    // for lack of room.
    for (const IconExplorerScanDiagnostic& diagnostic : diagnostics)
        set.Add(diagnostic);
    outcome.diagnostics = set.Drain(source.resolvedPath);
    return outcome;
}

IconExplorerScanBatch MakeScanBatch(const IconExplorerSource& source, std::vector<IconExplorerEntry> entries)
{
    IconExplorerScanBatch batch;
    batch.generation = source.generation;
    batch.token = source.token;
    batch.folderPath = source.resolvedPath;
    batch.folderKey = source.resolvedKey;
    batch.folderIdentity = source.folderIdentity;
    batch.entries = std::move(entries);
    return batch;
}

}  // namespace sw
