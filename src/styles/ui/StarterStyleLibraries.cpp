/*
 * Copies the starter libraries into the user's store and records each success in the settings,
 * then makes the first starter active once. Settings go through a helper that saves the old
 * values, writes, flushes and restores on failure, so the in-memory configuration does not keep a
 * mark whose write failed. A library that fails stays unmarked and is tried again on the next
 * call.
 */
#include "styles/ui/StarterStyleLibraries.h"

#include <optional>

#include <wx/config.h>

namespace swstylesui {

bool WriteConfigEntries(wxConfigBase& config, const std::vector<ConfigEntry>& entries)
{
    struct Previous {
        bool existed = false;
        bool boolValue = false;
        wxString text;
    };
    std::vector<Previous> previous;
    previous.reserve(entries.size());
    // All old values are read before the first write, so a failure at any entry can restore the
    // whole set. Whether the key existed is kept apart from its value, since a missing key must be
    // deleted again and not written as empty or false.
    for (const ConfigEntry& entry : entries) {
        Previous before;
        before.existed = config.HasEntry(entry.key);
        if (before.existed) {
            if (entry.isBool)
                config.Read(entry.key, &before.boolValue, false);
            else
                config.Read(entry.key, &before.text);
        }
        previous.push_back(before);
    }
    bool written = true;
    for (const ConfigEntry& entry : entries) {
        const bool ok = entry.isBool ? config.Write(entry.key, entry.value == wxS("1")) : config.Write(entry.key, entry.value);
        if (!ok) {
            written = false;
            break;
        }
    }
    // A write may only change the configuration in memory, so success also needs the flush.
    if (written && config.Flush())
        return true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Passing false keeps the parent group even when this was its last entry.
        if (!previous[i].existed)
            config.DeleteEntry(entries[i].key, false);
        else if (entries[i].isBool)
            config.Write(entries[i].key, previous[i].boolValue);
        else
            config.Write(entries[i].key, previous[i].text);
    }
    config.Flush();
    return false;
}

namespace {

bool LoadsFrom(const swstyles::StyleLibraryStore& store, const std::string& id)
{
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    return swstyles::LoadLibrary(store, id, stored, diagnostic);
}

// True when the Styles folder holds the library afterwards.
bool CopyStarter(const swstyles::StyleLibraryStore& store, const std::vector<std::filesystem::path>& sources,
                 const std::string& id)
{
    // A copy that already loads counts as success, so a missing mark alone does not cause a second
    // copy.
    if (LoadsFrom(store, id))
        return true;
    for (const std::filesystem::path& folder : sources) {
        swstyles::StoredLibrary source;
        swstyles::Diagnostic diagnostic;
        // A folder without a loadable copy is passed over. Once one loads, a failed creation ends
        // the search.
        if (!swstyles::LoadLibrary(swstyles::StyleLibraryStore(folder), id, source, diagnostic))
            continue;
        swstyles::StoredLibrary created;
        if (swstyles::CreateLibrary(store, source.library, created, diagnostic))
            return true;
        // Another editor may have copied it a moment ago.
        if (diagnostic.code == "styles.exists")
            return LoadsFrom(store, id);
        return false;
    }
    return false;
}

}  // namespace

std::string InstallStarterStyleLibraries(const swstyles::StyleLibraryStore& store,
                                         const std::vector<std::filesystem::path>& sourceFolders,
                                         wxConfigBase& config)
{
    wxString activeText;
    config.Read(kActiveLibraryKey, &activeText);
    std::string active = activeText.utf8_string();
    bool firstInstalled = false;
    for (std::size_t i = 0; i < kStarterLibraryIds.size(); ++i) {
        const std::string id = kStarterLibraryIds[i];
        const wxString key = kBundledLibrariesKey + wxString::FromUTF8(id);
        bool installed = false;
        config.Read(key, &installed, false);
        // A marked library is skipped without looking in the store, so a starter the user has
        // deleted does not come back.
        if (!installed && CopyStarter(store, sourceFolders, id)) {
            std::vector<ConfigEntry> mark(1);
            mark[0].key = key;
            mark[0].value = wxS("1");
            mark[0].isBool = true;
            installed = WriteConfigEntries(config, mark);
        }
        if (i == 0)
            firstInstalled = installed;
    }
    bool selectionMade = false;
    config.Read(kBundledSelectionKey, &selectionMade, false);
    // Only this flag decides, not whether an active id exists. Once it is set, the user's later
    // choice is kept.
    if (selectionMade)
        return active;
    const std::string first = kStarterLibraryIds[0];
    // The mark may be older than the folder's present content, so the library must also load
    // before it becomes active.
    if (!firstInstalled || !LoadsFrom(store, first))
        return active;
    // The active id and the flag are written together, so a failure leaves neither and the choice
    // is made on a later call.
    std::vector<ConfigEntry> selection(2);
    selection[0].key = kActiveLibraryKey;
    selection[0].value = wxString::FromUTF8(first);
    selection[1].key = kBundledSelectionKey;
    selection[1].value = wxS("1");
    selection[1].isBool = true;
    if (WriteConfigEntries(config, selection))
        active = first;
    return active;
}

}  // namespace swstylesui
