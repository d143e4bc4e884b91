// The busy windows shown modelessly while the editor waits on the network:
// a download with a progress bar and Cancel, the update check, and the
// download of a document named by a link. Their openers show them, keep
// events flowing and close them when the operation ends.
#pragma once

#include <cstdint>

#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxCloseEvent;
class wxStaticText;
class qvProgressBar;
class wxAnimatedBitmapCtrl;

// The bar's value for a transfer: 100 x received / expected, truncated and
// kept within 0..100; 0 while the size is unknown (0).
int DownloadProgressPercent(std::uint64_t received, std::uint64_t expected);

class qvProgressDialog : public wxDialog {
public:
    // The bar's range is 100 whatever `range` says.
    qvProgressDialog(const wxString& title, const wxString& message, int range, wxWindow* parent);
    ~qvProgressDialog() override;

    qvProgressBar* GetProgressBar() const { return m_bar; }
    wxButton* GetCancelButton() const { return m_cancel; }
    wxStaticText* GetMessageLabel() const { return m_label; }
    // Set by Cancel and Escape; the opener clears it when the user decides
    // to go on.
    bool IsCancelRequested() const { return m_cancelRequested; }
    void ClearCancelRequest() { m_cancelRequested = false; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxString m_message;
    wxStaticText* m_label = nullptr;
    wxAnimatedBitmapCtrl* m_animation = nullptr;
    wxButton* m_cancel = nullptr;
    qvProgressBar* m_bar = nullptr;
    bool m_cancelRequested = false;
};

class CheckForUpdateProgressDialog : public wxDialog {
public:
    explicit CheckForUpdateProgressDialog(wxWindow* parent);
    ~CheckForUpdateProgressDialog() override;
    wxStaticText* GetMessageLabel() const { return m_label; }

private:
    wxStaticText* m_label = nullptr;
    wxAnimatedBitmapCtrl* m_animation = nullptr;
};

class DownloadProgressDialog : public wxDialog {
public:
    DownloadProgressDialog(wxWindow* parent, const wxString& source);
    ~DownloadProgressDialog() override;
    wxStaticText* GetMessageLabel() const { return m_label; }

private:
    wxStaticText* m_label = nullptr;
    wxAnimatedBitmapCtrl* m_animation = nullptr;
    wxString m_source;
};
