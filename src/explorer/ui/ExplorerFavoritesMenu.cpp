/*
 * Shows the favorites popup, carries out the choice made in it, and runs the dialog that manages
 * the list. ShowFavoritesMenu loads the favorites from the store, finds the chosen one by the
 * position of its menu id, and opens it, adds the shown folder or starts FavoritesManager. The
 * manager works on its own copy, m_entries, in the same order as the list rows; a rename or
 * removal goes to the store first and is then read back by Reload. Folders are opened through the
 * caller's callback, after the dialog has closed.
 */
#include "explorer/ui/ExplorerFavoritesMenu.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/wrapsizer.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ShownNote.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// Counted in characters of the text field, so the UTF-8 form that is handed on can take more
// bytes.
constexpr int kFavoriteNameLength = 256;

// Names and paths may hold bytes that are not UTF-8 (a folder's own name
// proposed as the favourite's): they are shown marked, not dropped.
wxString FavoriteUtf8(const std::string& text) { return FromUtf8Marked(text); }

// For display only: the path given to the open callback is the stored one, with its prefix kept.
wxString FavoritePathText(const std::filesystem::path& path) { return StripLongPathPrefix(FavoriteUtf8(path.string())); }

// The window's display, less a margin on every side.
void FitToDisplay(wxWindow* window, const wxSize& initial, const wxSize& minimum)
{
    // The dialog has no final position yet, so the parent's display decides; a window without a
    // parent uses its own.
    wxWindow* parent = window->GetParent() ? window->GetParent() : window;
    int index = wxDisplay::GetFromWindow(parent);
    // A window that lies on no display gives wxNOT_FOUND, which is negative and would become a
    // huge index in the cast below.
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int margin = window->FromDIP(12);
    const wxSize usable(std::max(1, area.width - 2 * margin), std::max(1, area.height - 2 * margin));
    // The minimum is cut to the display as well and set first; a larger minimum would keep the
    // window from shrinking to fit. On an area 720 high with a margin of 12, both heights are held
    // to 696.
    window->SetMinSize(wxSize(std::min(minimum.x, usable.x), std::min(minimum.y, usable.y)));
    window->SetSize(wxSize(std::min(initial.x, usable.x), std::min(initial.y, usable.y)));
    // The size is read back because the window may not have taken exactly the one asked for.
    // Adding the area's origin keeps the window on its display: with area.x 1920, width 1920 and a
    // window 580 wide, x is 1920 + 670 = 2590.
    window->SetPosition(wxPoint(area.x + (area.width - window->GetSize().x) / 2,
                                area.y + (area.height - window->GetSize().y) / 2));
}

}  // namespace

wxString FormatFavoriteMenuLabel(const std::string& name, wxWindow* window)
{
    wxString text = FavoriteUtf8(name);
    // In a menu label a tab starts the shortcut text, so a tab in a name would split it.
    text.Replace(wxS("\t"), wxS(" "));
    if (window) {
        int index = wxDisplay::GetFromWindow(window);
        if (index == wxNOT_FOUND)
            index = 0;
        const int displayWidth = wxDisplay(static_cast<unsigned>(index)).GetClientArea().width;
        // At a DIP factor of 1 a display 1366 wide allows 320 pixels, and one 300 wide allows 204.
        // The lower bound of 1 keeps the width positive on very small displays.
        const int width = std::max(1, std::min(displayWidth - window->FromDIP(96), window->FromDIP(320)));
        wxClientDC dc(window);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, width);
    }
    // A single & would mark the next letter as the menu's access key. The doubling comes after the
    // shortening, which could otherwise cut a pair in half, and so the label "R&D" becomes "R&&D"
    // and is shown as "R&D".
    text.Replace(wxS("&"), wxS("&&"));
    return text;
}

wxString FavoritesErrorText(const IconExplorerFavoritesDiagnostic& diagnostic)
{
    wxString text = _("The favorite folders could not be updated.");
    // A note goes before the raw message, and only one of them is shown. The code, when there is
    // one, follows in brackets on its own line.
    if (diagnostic.note)
        text += wxS("\n\n") + ShownNote(*diagnostic.note);
    else if (!diagnostic.message.empty())
        text += wxS("\n\n") + FavoriteUtf8(diagnostic.message);
    if (!diagnostic.code.empty())
        text += wxS("\n[") + FavoriteUtf8(diagnostic.code) + wxS("]");
    return text;
}

void ShowFavoritesError(wxWindow* parent, const IconExplorerFavoritesDiagnostic& diagnostic)
{
    qvMessageBox(FavoritesErrorText(diagnostic), wxOK | wxICON_ERROR, wxString(), _("Favorite Folders"), parent);
}

// Returns true only with a name that is not empty, and writes `name` only then; after a cancel or
// an empty answer the caller's string is unchanged.
bool AskFavoriteName(wxWindow* parent, const wxString& caption, const std::string& proposed, std::string& name)
{
    ExplorerTextEntryDialog dialog(parent, _("Favorite name:"), caption, FavoriteUtf8(proposed));
    dialog.SetName(wxS("explorer.favorites.nameDialog"));
    dialog.GetTextCtrl()->SetMaxLength(kFavoriteNameLength);
    FitToDisplay(&dialog, dialog.GetSize(), dialog.GetMinSize());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString value = dialog.GetValue();
    // Trimming both ends makes an answer of nothing but spaces count as empty.
    value.Trim(true).Trim(false);
    if (value.empty()) {
        // The question is not asked again: an empty answer ends the change.
        qvMessageBox(_("Please enter a name."), wxOK | wxICON_INFORMATION, wxString(), caption, parent);
        return false;
    }
    name = value.utf8_string();
    return true;
}

std::unique_ptr<wxMenu> BuildFavoritesMenu(wxWindow* window, const std::vector<IconExplorerFavorite>& favorites,
                                           const std::filesystem::path& shownFolder, FavoritesMenuIds& ids)
{
    auto menu = std::make_unique<wxMenu>();
    // Ids left from an earlier menu would shift the positions that ShowFavoritesMenu relies on.
    ids = FavoritesMenuIds();
    for (const IconExplorerFavorite& favorite : favorites) {
        const int id = wxWindow::NewControlId();
        // One id is added for each favorite, in the same order, so ids.favorites[i] belongs to
        // favorites[i]. Skipping an entry in this loop would make the menu open the wrong folder.
        ids.favorites.push_back(id);
        menu->Append(id, FormatFavoriteMenuLabel(favorite.name, window),
                     FavoriteUtf8(favorite.name) + wxS("\n") + FavoritePathText(favorite.path));
    }
    // The placeholder is disabled and its id is not kept, so it cannot lead to an action.
    if (favorites.empty())
        menu->Append(wxWindow::NewControlId(), _("No favorite folders"))->Enable(false);
    menu->AppendSeparator();
    ids.add = wxWindow::NewControlId();
    ids.manage = wxWindow::NewControlId();
    // Without a shown folder there is nothing to add, so the item stays visible but disabled.
    menu->Append(ids.add, _("Add Current Folder..."))->Enable(!shownFolder.empty());
    menu->Append(ids.manage, _("Manage Favorites..."));
    return menu;
}

void ShowFavoritesMenu(wxWindow* window, wxWindow* anchor, const IconExplorerFavoritesStore& store,
                       const std::filesystem::path& shownFolder, const OpenFavoriteFolder& open)
{
    if (!window || !anchor)
        return;
    std::vector<IconExplorerFavorite> favorites;
    IconExplorerFavoritesDiagnostic diagnostic;
    // The list is read anew each time the menu opens, so changes made elsewhere appear. When it
    // cannot be read, the error takes the place of the menu.
    if (!store.Load(favorites, diagnostic)) {
        ShowFavoritesError(window, diagnostic);
        return;
    }
    FavoritesMenuIds ids;
    const std::unique_ptr<wxMenu> menu = BuildFavoritesMenu(window, favorites, shownFolder, ids);
    // The popup wants a position in `window`, while the anchor has coordinates of its own, so the
    // point goes through the screen. A y equal to the anchor's client height puts the menu just
    // below it.
    const wxPoint below = window->ScreenToClient(anchor->ClientToScreen(wxPoint(0, anchor->GetClientSize().y)));
    // This call waits until the menu closes and gives the chosen id, or wxID_NONE when it was
    // dismissed.
    const int chosen = window->GetPopupMenuSelectionFromUser(*menu, below);
    if (chosen == wxID_NONE)
        return;
    for (std::size_t i = 0; i < ids.favorites.size(); ++i)
        if (ids.favorites[i] == chosen) {
            if (open)
                open(favorites[i].path);
            return;
        }
    if (chosen == ids.add) {
        std::string name;
        if (!AskFavoriteName(window, _("Add Favorite Folder"), DefaultFavoriteName(shownFolder), name))
            return;
        IconExplorerFavorite added;
        if (!store.Add(shownFolder, name, added, diagnostic))
            ShowFavoritesError(window, diagnostic);
    } else if (chosen == ids.manage) {
        FavoritesManager manager(window, store);
        // wxID_OK comes only from OpenSelected; Close and Escape end with wxID_CANCEL and open
        // nothing. By now the modal loop is over, so the folder is not opened underneath the
        // dialog.
        if (manager.ShowModal() == wxID_OK && !manager.ChosenPath().empty() && open)
            open(manager.ChosenPath());
    }
}

// ---- Manage Favorites ----

FavoritesManager::FavoritesManager(wxWindow* parent, const IconExplorerFavoritesStore& store)
    : wxDialog(parent, wxID_ANY, _("Manage Favorites"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("explorer.favorites.manager")),
      m_store(store)
{
    const int m = FromDIP(12);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, _("Favorite Folders"));
    wxFont large = GetFont();
    large.SetFractionalPointSize(large.GetFractionalPointSize() * 1.5);
    heading->SetFont(large);
    column->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, m);
    m_description = new wxStaticText(this, wxID_ANY, wxString());
    column->Add(m_description, 0, wxEXPAND | wxALL, m);
    m_list = new qvThemedListBox(this, wxID_ANY, wxDefaultSize, wxHSCROLL, wxS("explorer.favorites.list"));
    m_list->SetHelpText(_("Favorite folders. Press Enter to open the selected folder."));
    m_list->SetMinSize(wxSize(-1, FromDIP(70)));
    // The list alone has a proportion of 1 and takes the height gained when the dialog grows.
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, m);
    column->Add(new wxStaticText(this, wxID_ANY, _("Folder path:")), 0, wxLEFT | wxRIGHT | wxBOTTOM, m);
    m_pathBox = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxTE_MULTILINE | wxHSCROLL, wxDefaultValidator,
                               wxS("explorer.favorites.path"));
    m_pathBox->SetHelpText(_("Full path of the selected favorite folder"));
    m_pathBox->SetMinSize(wxSize(-1, FromDIP(10) + 2 * m_pathBox->GetCharHeight()));
    column->Add(m_pathBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, m);
    // The buttons move to a further line when the dialog is narrow or their translated labels are
    // long.
    auto* buttons = new wxWrapSizer(wxHORIZONTAL, wxEXTEND_LAST_ON_EACH_LINE | wxREMOVE_LEADING_SPACES);
    m_open = new wxButton(this, wxID_OPEN, _("Open"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          wxS("explorer.favorites.open"));
    m_open->SetToolTip(_("Open the selected folder in Icon Explorer"));
    m_rename = new wxButton(this, wxID_ANY, _("Rename..."), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxS("explorer.favorites.rename"));
    m_remove = new wxButton(this, wxID_ANY, _("Remove"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxS("explorer.favorites.remove"));
    m_remove->SetToolTip(_("Remove only this shortcut. The folder and its files are not deleted."));
    buttons->Add(m_open, 0, wxRIGHT | wxBOTTOM, m / 2);
    buttons->Add(m_rename, 0, wxRIGHT | wxBOTTOM, m / 2);
    buttons->Add(m_remove, 0, wxBOTTOM, m / 2);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, m);
    column->Add(new wxButton(this, wxID_CANCEL, _("Close"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             wxS("explorer.favorites.close")),
                0, wxALIGN_RIGHT | wxALL, m);
    SetSizer(column);
    SetEscapeId(wxID_CANCEL);
    // The size handler is not bound yet at this point, so the first wrapping is done by the
    // explicit call near the end of the constructor.
    FitToDisplay(this, FromDIP(wxSize(580, 460)), FromDIP(wxSize(310, 310)));

    // The whole sentence is set again before each wrap, so a dialog made wider starts from
    // unbroken text. The 24 DIP taken off are the 12 of margin on each side.
    const auto wrap = [this] {
        m_description->SetLabel(_("Open or rename your shortcuts. Removing a favorite does not delete its folder or "
                                  "files. Accepted changes are saved immediately."));
        WrapLabel(*m_description, std::max(1, GetClientSize().x - FromDIP(24)));
        Layout();
    };
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        // Another editor may have changed the list while this one was away.
        if (event.GetActive() && !m_busy)
            Reload(std::string());
        event.Skip();
    });
    Bind(wxEVT_SIZE, [wrap](wxSizeEvent& event) {
        wrap();
        event.Skip();
    });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateSelection(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OpenSelected(); });
    m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // The handled keys return without Skip, so the list does not act on them a second time.
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            OpenSelected();
            return;
        case WXK_DELETE:
            RemoveSelected();
            return;
        case WXK_F2:
            RenameSelected();
            return;
        default:
            event.Skip();
        }
    });
    m_open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenSelected(); });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RenameSelected(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
    wrap();
    Reload(std::string());
    m_list->SetFocus();
}

// Null when no row is chosen or the row has no entry. The pointer leads into m_entries and is
// invalid once Reload has replaced the list, so a caller that needs the entry for longer copies it
// first.
const IconExplorerFavorite* FavoritesManager::Selected() const
{
    const int selection = m_list->GetSelection();
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(selection)];
}

void FavoritesManager::Reload(const std::string& wantedId)
{
    // The selection is kept by id, since rows can move or vanish between loads. The id must be
    // taken before m_entries is replaced.
    std::string wanted = wantedId;
    if (wanted.empty())
        if (const IconExplorerFavorite* selected = Selected())
            wanted = selected->id;
    std::vector<IconExplorerFavorite> loaded;
    IconExplorerFavoritesDiagnostic diagnostic;
    if (!m_store.Load(loaded, diagnostic)) {
        // A failed load keeps the old rows but disables them and the buttons that act on them. The
        // next load that succeeds enables the list again, and UpdateSelection the buttons.
        m_list->Enable(false);
        m_open->Enable(false);
        m_rename->Enable(false);
        m_remove->Enable(false);
        // Closing the error box can activate the dialog again; without the flag that would load,
        // fail and show the box once more.
        m_busy = true;
        ShowFavoritesError(this, diagnostic);
        m_busy = false;
        return;
    }
    m_entries = std::move(loaded);
    m_list->Freeze();
    m_list->Clear();
    // The first row is the fallback when the wanted id is gone. After B is removed from A, B, C
    // its id is no longer found, and A is chosen; an empty list gives -1.
    int select = m_entries.empty() ? -1 : 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_list->Append(FavoriteUtf8(m_entries[i].name));
        if (!wanted.empty() && m_entries[i].id == wanted)
            select = static_cast<int>(i);
    }
    m_list->SetSelection(select);
    m_list->Thaw();
    m_list->Enable(true);
    // Buttons, path and tooltip are brought up to date directly here, not left to the list's
    // selection event.
    UpdateSelection();
}

void FavoritesManager::UpdateSelection()
{
    const IconExplorerFavorite* selected = Selected();
    // Remove leaves no row chosen and so disables itself: the list takes the
    // focus.
    EnableHandingFocus(m_open, selected != nullptr, m_list);
    EnableHandingFocus(m_rename, selected != nullptr, m_list);
    EnableHandingFocus(m_remove, selected != nullptr, m_list);
    const wxString path = selected ? FavoritePathText(selected->path) : wxString();
    // ChangeValue sets the text without sending the text event that SetValue would send.
    m_pathBox->ChangeValue(path);
    m_pathBox->SetToolTip(path);
    m_list->SetToolTip(selected ? FavoriteUtf8(selected->name) + wxS("\n") + path : wxString());
    m_open->SetDefault();
}

void FavoritesManager::OpenSelected()
{
    // A disabled list means that the last load failed and its entries may be out of date, so
    // opening, renaming and removing all refuse to act on it.
    const IconExplorerFavorite* selected = m_list->IsEnabled() ? Selected() : nullptr;
    if (!selected)
        return;
    // The path is copied into the dialog before it ends, because the caller reads it only after
    // ShowModal has returned.
    m_chosenPath = selected->path;
    EndModal(wxID_OK);
}

void FavoritesManager::RenameSelected()
{
    const IconExplorerFavorite* selected = m_list->IsEnabled() ? Selected() : nullptr;
    if (!selected)
        return;
    // A copy, because the entry is still needed after the name dialog and its id picks the row in
    // Reload, which replaces m_entries.
    const IconExplorerFavorite known = *selected;
    m_busy = true;
    std::string name;
    if (AskFavoriteName(this, _("Rename Favorite"), known.name, name)) {
        IconExplorerFavorite renamed;
        IconExplorerFavoritesDiagnostic diagnostic;
        if (!m_store.Rename(known, name, renamed, diagnostic))
            ShowFavoritesError(this, diagnostic);
    }
    // This runs after a cancel or a failure too, as m_busy held back the reload on activation.
    // Passing the id keeps the favorite selected even if its new name moves it to another row.
    Reload(known.id);
    m_busy = false;
}

void FavoritesManager::RemoveSelected()
{
    const IconExplorerFavorite* selected = m_list->IsEnabled() ? Selected() : nullptr;
    if (!selected)
        return;
    const IconExplorerFavorite known = *selected;
    m_busy = true;
    IconExplorerFavoritesDiagnostic diagnostic;
    if (!m_store.Remove(known, diagnostic))
        ShowFavoritesError(this, diagnostic);
    // With no id given, Reload looks for the entry still selected: if the removal failed it stays
    // chosen, else the first row is.
    Reload(std::string());
    m_busy = false;
}

}  // namespace sw
