/*
 * Lets the toolkit's history keep the list and fill the menus, then overwrites the item labels
 * with its own. Each override calls the base first and relabels afterwards, because the base
 * writes its own labels and one changed entry can alter how all the others read.
 */
#include "editor/controllers/window/qvFriendlyFileHistory.h"

#include <wx/filename.h>
#include <wx/menu.h>

namespace {

// The folder part of a path, as written (no normalisation): compared exactly.
wxString RecentFileFolder(const wxString& path)
{
    const wxFileName name(path);
    return name.GetPath(wxPATH_GET_VOLUME);
}

}  // namespace

qvFriendlyFileHistory::qvFriendlyFileHistory() : wxFileHistory(kMaxFiles, kIdBase) {}

void qvFriendlyFileHistory::AddFileToHistory(const wxString& file)
{
    wxFileHistory::AddFileToHistory(file);
    RelabelAllMenus();
}

void qvFriendlyFileHistory::RemoveFileFromHistory(size_t index)
{
    // The entries after the removed one move up, so their numbers change too.
    wxFileHistory::RemoveFileFromHistory(index);
    RelabelAllMenus();
}

void qvFriendlyFileHistory::Load(const wxConfigBase& config)
{
    wxFileHistory::Load(config);
    RelabelAllMenus();
}

void qvFriendlyFileHistory::AddFilesToMenu()
{
    wxFileHistory::AddFilesToMenu();
    RelabelAllMenus();
}

void qvFriendlyFileHistory::AddFilesToMenu(wxMenu* menu)
{
    wxFileHistory::AddFilesToMenu(menu);
    RelabelMenu(menu);
}

wxString qvFriendlyFileHistory::EntryLabel(size_t index) const
{
    if (index >= GetCount())
        return wxString();
    const wxString path = GetHistoryFile(index);
    const wxFileName name(path);
    wxString text;
    switch (GetMenuPathStyle()) {
    case wxFH_PATH_SHOW_NEVER:
        text = name.GetFullName();
        break;
    case wxFH_PATH_SHOW_ALWAYS:
        text = path;
        break;
    default: {
        // Names alone only when every entry lies in one folder: a list where
        // some entries show their folder shows it for all, so that none
        // reads as if it had no folder.
        bool oneFolder = true;
        // With /a/x.svg and /a/y.svg both show the bare name; once /b/z.svg joins, all three show
        // the whole path.
        const wxString first = RecentFileFolder(GetHistoryFile(0));
        for (size_t i = 1; i < GetCount() && oneFolder; ++i)
            oneFolder = RecentFileFolder(GetHistoryFile(i)) == first;
        text = name.HasName() && oneFolder ? name.GetFullName() : path;
        break;
    }
    }
    // A single ampersand would become a mnemonic: "R&D.svg" is written "R&&D.svg".
    text.Replace(wxS("&"), wxS("&&"));
    // The count starts at 1, so index 0 reads "&1 ". U+202A starts a left-to-right run, which
    // keeps the path in order in right-to-left interfaces.
    return wxString::Format(wxS("&%d "), static_cast<int>(index + 1)) + wxUniChar(0x202A) + text;
}

void qvFriendlyFileHistory::RelabelMenu(wxMenu* menu) const
{
    if (!menu || GetCount() == 0)
        return;
    for (size_t i = 0; i < GetCount(); ++i) {
        // Entry i has the id base + i; a menu without that item is skipped.
        wxMenuItem* item = menu->FindItem(static_cast<int>(GetBaseId() + i));
        if (item)
            item->SetItemLabel(EntryLabel(i));
    }
}

void qvFriendlyFileHistory::RelabelAllMenus() const
{
    for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext())
        RelabelMenu(static_cast<wxMenu*>(node->GetData()));
}
