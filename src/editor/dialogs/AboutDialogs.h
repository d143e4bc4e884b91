// The Help menu's two information windows: About (logo, name, version,
// copyright, links) and What's New (the release notes, an HTML page in the
// program's data folder in the interface language, shown in a web view that
// a module beside the program makes, loaded when the window first opens).
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxCloseEvent;

namespace sw {

// The release-notes page for the locale (as in fr_FR, pt_BR.UTF-8 or
// sr_RS@latin) in `folder`, found as the catalogues are:
// whatsnew_<name>.html with territory and script first, then the language
// alone, then the page of the interface language the name reads as (Czech's
// _cz, Norwegian's _no for Bokmål and Nynorsk, Croatian's for Bosnian), and
// whatsnew_en.html last. Empty when none exists.
wxString FindWhatsNewPage(const wxString& folder, const wxString& localeName);

// The folders searched for the pages, in order: the program's data folder
// (where updates replace them), then the pages installed beside the program.
std::vector<wxString> WhatsNewFolders();
// The canonical name of the interface locale; empty when none was set up.
wxString InterfaceLocaleName();

// The page text as the dark appearance shows it: the three colour
// declarations of its style sheet replaced, everything else unchanged.
wxString RecolourWhatsNewPageForDark(const wxString& page);

// The page as loaded into the view: a content policy that runs no script and
// loads nothing but local files is put in front of everything else.
wxString RestrictWhatsNewPage(const wxString& page);

// "2026" in the copyright text becomes the current year.
wxString AboutCopyrightText();

}  // namespace sw

class qvAboutDialog : public wxDialog {
public:
    explicit qvAboutDialog(wxWindow* parent);
    ~qvAboutDialog() override;

private:
    void OnClose(wxCloseEvent& event);
};

class qvWhatsNewDialog : public wxDialog {
public:
    qvWhatsNewDialog(wxWindow* parent, const wxString& localeName = sw::InterfaceLocaleName(),
                     const std::vector<wxString>& folders = sw::WhatsNewFolders());
    ~qvWhatsNewDialog() override;

    // The web view (a wxWebView; null when the view module or the toolkit's
    // backend is missing).
    wxWindow* GetWebView() const { return m_view; }
    // The page shown (empty: none) and the text given to the view.
    const wxString& GetPagePath() const { return m_pagePath; }
    const wxString& GetLoadedText() const { return m_loadedText; }
    // Where a followed link goes instead of this window; tests replace it.
    std::function<void(const wxString& url)> openExternally;

private:
    void OnClose(wxCloseEvent& event);
    // Whether the view may follow `url`; links to the web (and, in the page
    // itself, to mail) go to the desktop's browser instead.
    static bool CheckNavigation(void* dialog, const wxString& url, bool newWindow);
    bool IsOwnPage(const wxString& url) const;

    wxWindow* m_view = nullptr;
    wxString m_pagePath;
    wxString m_baseUrl;
    wxString m_loadedText;
};
