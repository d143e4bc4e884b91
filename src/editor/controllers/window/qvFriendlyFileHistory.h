// The main window's recent files: the toolkit's history (20 entries, menu
// identifiers kCommandRecentFileFirst + i, newest first) whose menu labels are rewritten so a
// path never makes a mnemonic and always reads left to right.
#pragma once

#include <wx/filehistory.h>

#include "editor/actions/ActionIds.h"

class qvFriendlyFileHistory : public wxFileHistory {
public:
    static constexpr size_t kMaxFiles = 20;
    static constexpr int kIdBase = sw::kCommandRecentFileFirst;

    qvFriendlyFileHistory();

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t index) override;
    void Load(const wxConfigBase& config) override;
    void AddFilesToMenu() override;
    void AddFilesToMenu(wxMenu* menu) override;

    // "&1 \u202Aname.svg": the entry's number as its mnemonic, then the file
    // name alone when the entry lies in the newest entry's folder, else the
    // whole path; ampersands doubled.
    void RelabelMenu(wxMenu* menu) const;
    wxString EntryLabel(size_t index) const;

private:
    void RelabelAllMenus() const;
};
