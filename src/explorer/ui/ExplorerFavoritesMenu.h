// The favourite folders' windows: the menu under the Explorer's Favorites
// button, the name question, the Manage Favorites dialog and the box that
// reports a failed store operation. They only call the favourites store;
// the menu is rebuilt from it each time it opens, and the dialog reloads
// whenever it becomes active, so another editor's changes show.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "explorer/model/ExplorerFavorites.h"

class wxButton;
class wxMenu;
class wxStaticText;
class wxTextCtrl;
class qvThemedListBox;

namespace sw {

using OpenFavoriteFolder = std::function<void(const std::filesystem::path&)>;

struct FavoritesMenuIds {
    std::vector<int> favorites;  // in list order
    int add = 0;
    int manage = 0;
};
// The menu's items for these favourites.
std::unique_ptr<wxMenu> BuildFavoritesMenu(wxWindow* window, const std::vector<IconExplorerFavorite>& favorites,
                                           const std::filesystem::path& shownFolder, FavoritesMenuIds& ids);
// Shows the menu below `anchor`; `shownFolder` may be empty (then "Add
// Current Folder..." is disabled).
void ShowFavoritesMenu(wxWindow* window, wxWindow* anchor, const IconExplorerFavoritesStore& store,
                       const std::filesystem::path& shownFolder, const OpenFavoriteFolder& open);
// The trimmed name, or false (Cancel, or a blank name, which is told).
bool AskFavoriteName(wxWindow* parent, const wxString& caption, const std::string& proposed, std::string& name);
// The error box's text: the diagnostic in the interface language, its code
// as it is.
wxString FavoritesErrorText(const IconExplorerFavoritesDiagnostic& diagnostic);
void ShowFavoritesError(wxWindow* parent, const IconExplorerFavoritesDiagnostic& diagnostic);
// Tabs as spaces, shortened with an ellipsis, "&" shown literally.
wxString FormatFavoriteMenuLabel(const std::string& name, wxWindow* window);

class FavoritesManager : public wxDialog {
public:
    FavoritesManager(wxWindow* parent, const IconExplorerFavoritesStore& store);
    // The folder to open when the dialog ended with OK.
    const std::filesystem::path& ChosenPath() const { return m_chosenPath; }
    qvThemedListBox* List() const { return m_list; }
    wxTextCtrl* PathBox() const { return m_pathBox; }
    const std::vector<IconExplorerFavorite>& Entries() const { return m_entries; }

    void Reload(const std::string& wantedId);
    void OpenSelected();
    void RenameSelected();
    void RemoveSelected();

private:
    const IconExplorerFavorite* Selected() const;
    void UpdateSelection();

    const IconExplorerFavoritesStore& m_store;
    std::vector<IconExplorerFavorite> m_entries;
    std::filesystem::path m_chosenPath;
    wxStaticText* m_description = nullptr;
    qvThemedListBox* m_list = nullptr;
    wxTextCtrl* m_pathBox = nullptr;
    wxButton* m_open = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_remove = nullptr;
    bool m_busy = false;
};

}  // namespace sw
