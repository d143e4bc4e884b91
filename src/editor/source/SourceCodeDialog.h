// The modeless "Source Code" window: the open icon as text in several
// formats, one read-only tab each, with optional XML indentation, a byte
// count, Copy and Close. The window produces no text itself: a generator
// given by the main window answers for every format, or the owner makes a
// tab's text elsewhere and hands it back with ApplyText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/string.h>

#include "editor/actions/WindowIds.h"

class wxAuiNotebook;
class wxCheckBox;
class wxStaticText;
class wxStyledTextCtrl;

namespace sw {

enum class SourceCodeFormat : int {
    SvgSprite = 0,
    Svg = 1,
    MinifiedSvg = 2,
    Xaml = 3,
    WpfGeometry = 4,
    SvgSymbol = 5,
    VueTs = 6,
    ReactTs = 7,
    Cpp = 8,
    VectorDrawable = 9,
    SwiftUi = 10,
};


class SourceCodeDialog : public wxDialog {
public:
    using Generator = std::function<wxString(SourceCodeFormat)>;
    // Called once as the window closes, with its screen position, before it
    // is destroyed; the owner forgets its pointer and remembers the place.
    using ClosedCallback = std::function<void(SourceCodeDialog*, const wxPoint&)>;

    // Asked first for the shown tab's text, with the Indent Code choice and
    // the ticket of this request: true when the owner makes it elsewhere and
    // hands it to ApplyText later, false to have the generator make it now.
    using TextRequest = std::function<bool(SourceCodeFormat, bool indent, std::uint64_t ticket)>;

    // With a text request the first text is left to the owner, which
    // refreshes the window once it is placed.
    SourceCodeDialog(wxWindow* parent, Generator generator, ClosedCallback closed = {}, TextRequest request = {});

    // The text shown for a format's generated text: the XML tabs indented
    // when asked. Touches no window, so any thread may call it.
    static wxString ShownText(SourceCodeFormat format, wxString text, bool indent);
    // Shows a text made for a request: only the newest request's text is
    // shown, in the tab it was asked for; an older one is dropped (false).
    bool ApplyText(std::uint64_t ticket, const wxString& text, std::size_t utf8Bytes);
    // A text made elsewhere, as UTF-8, and how it stands to `base`, the
    // tab's text when it was asked for: the first `prefix` and the last
    // `suffix` bytes of the two are the same. Without a base, or when the
    // tab no longer shows it, the whole text is set.
    struct MadeText {
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const std::string> base;
        std::size_t prefix = 0;
        std::size_t suffix = 0;
    };
    // The longest common prefix of the two, then the longest common suffix
    // of what remains, both ending between whole UTF-8 characters. Touches
    // no window, so any thread may call it.
    static void FindChangedRange(const std::string& before, const std::string& after, std::size_t& prefix,
                                 std::size_t& suffix);
    // As ApplyText; only the changed middle of the text is replaced when the
    // tab still shows the base, so the window's cost follows the change, and
    // the view keeps its scroll position and caret.
    bool ApplyMadeText(std::uint64_t ticket, const MadeText& made);
    // The shown tab's text when it was last set by ApplyMadeText; null once
    // it was set otherwise or emptied.
    std::shared_ptr<const std::string> ShownUtf8() const;
    // The newest request, and whether its text is still to come.
    std::uint64_t NewestTicket() const { return m_ticket; }
    bool TextPending() const { return m_textPending; }

    void ShowSpriteSource(bool show);
    void InvalidateOtherTabs();
    void UpdateSizeLabel();
    void GenerateCurrentTab();
    void FormatByteCount();

    // The format of a tab, or -1 for no such tab.
    int FormatOfTab(int tab) const;
    bool HasSpriteTab() const { return m_spriteView != nullptr; }
    wxAuiNotebook* Notebook() const { return m_notebook; }

    // The Indent Code choice of this run (on at start-up, not kept).
    static bool IndentCode();
    // Back to the choice the run starts with (tests that share one process
    // each start from it).
    static void ResetIndentCode();

private:
    void OnTabChanged(wxCommandEvent& event);
    void OnIndentCode(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void Dismiss();
    wxStyledTextCtrl* ViewOfTab(int tab) const;
    void EmptyView(wxStyledTextCtrl* view);
    void ShowText(wxStyledTextCtrl* view, const wxString& text);
    // A new ticket: any text asked for before it is stale.
    void NewTicket();

    wxAuiNotebook* m_notebook = nullptr;
    wxStyledTextCtrl* m_spriteView = nullptr;
    wxCheckBox* m_indentCode = nullptr;
    wxStaticText* m_byteCount = nullptr;
    Generator m_generator;
    ClosedCallback m_closed;
    TextRequest m_request;
    std::uint64_t m_ticket = 0;
    bool m_textPending = false;
    bool m_closing = false;
    // What each view shows when it was set from UTF-8 (see ShownUtf8).
    std::map<const wxStyledTextCtrl*, std::shared_ptr<const std::string>> m_shownUtf8;
};

}  // namespace sw
