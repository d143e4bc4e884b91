/*
 * Checks the ids of listed items and gives ids and entries an order. Ids compare by token and key
 * with the path left out, in agreement with their equality; the sort text joins an entry's rank,
 * folded name and key into one string that plain byte comparison orders.
 */
#include "explorer/model/ExplorerEntries.h"

#include <algorithm>

namespace sw {

bool IconExplorerEntryId::IsWellFormed() const
{
    if (!IsExplorerAbsolutePath(path) || ExplorerLexicalForm(path) != path)
        return false;
    std::error_code error;
    // The key is made again and compared, so an id whose path and key do not belong together is
    // refused.
    const std::string made = MakeExplorerPathKey(path, &error);
    return !error && !made.empty() && made == key;
}

std::strong_ordering operator<=>(const IconExplorerEntryId& a, const IconExplorerEntryId& b)
{
    const auto tagA = static_cast<std::int32_t>(a.token.tag);
    const auto tagB = static_cast<std::int32_t>(b.token.tag);
    if (tagA != tagB)
        return tagA <=> tagB;
    if (a.token.number != b.token.number)
        return a.token.number <=> b.token.number;
    // Bytes compare unsigned, a proper prefix first.
    const int order = a.key.compare(b.key);
    return order < 0 ? std::strong_ordering::less : order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool ContainsExplorerEntryId(const std::vector<IconExplorerEntryId>& ids, const IconExplorerEntryId& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const char* ExplorerEntryKindText(IconExplorerEntryKind kind)
{
    switch (kind) {
    case IconExplorerEntryKind::ParentFolder:
        return "parent_folder";
    case IconExplorerEntryKind::Folder:
        return "folder";
    case IconExplorerEntryKind::SvgFile:
        return "svg_file";
    }
    return "unknown";
}

std::string MakeExplorerEntrySortText(const IconExplorerEntry& entry)
{
    std::string text;
    text.push_back(entry.kind == IconExplorerEntryKind::ParentFolder ? '\x10'
                   : entry.kind == IconExplorerEntryKind::Folder     ? '\x20'
                                                                     : '\x30');
    text += FoldExplorerName(entry.name);
    // NUL sorts below any other byte, so a shorter name comes before a longer one that starts with
    // it, whatever their keys. Equal folded names fall to the key.
    text.push_back('\0');
    text += entry.id.key;
    return text;
}

}  // namespace sw
