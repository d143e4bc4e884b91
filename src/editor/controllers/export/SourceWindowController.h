// The source code window (F3): opens and closes it beside the main window,
// remembers where the user left it, and produces the texts of its tabs from
// the active document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <wx/gdicmn.h>
#include <wx/string.h>

class qvSvgDocument;
class wxWindow;

namespace sw {

class SourceCodeDialog;
enum class SourceCodeFormat : int;


// The symbol, Vue, React and C++ texts of the cleaned SVG text: the C++
// sample keeps its line breaks, the others take it on one line.
wxString TemplateText(SourceCodeFormat format, wxString cleanSvg, const wxString& iconName);

// Formats 4 to 8 name the icon by the root's id, else the file name, else
// "icon".
wxString CodeIconName(const qvSvgDocument& document);
// The text of a tab for this document: format 0 is the whole text of the
// sprite the document is an icon of (empty for a plain icon), and the other
// formats are empty for a protected sprite icon; the XAML text carries its
// generator comment only when asked. Empty without a root element.
wxString DocumentCodeText(const qvSvgDocument* document, SourceCodeFormat format, bool xamlComment = false);

class SourceWindowController {
public:
    using ActiveDocument = std::function<qvSvgDocument*()>;
    SourceWindowController(wxWindow* parent, ActiveDocument activeDocument);
    ~SourceWindowController();
    SourceWindowController(const SourceWindowController&) = delete;
    SourceWindowController& operator=(const SourceWindowController&) = delete;

    // Opens the window, or closes it when it is open; nothing without a
    // document that has an element model.
    void Toggle();
    // Brings the open window in line with the document, and shows it again
    // when it was hidden, except while Focus Mode keeps it hidden.
    void Refresh();
    // Answers whether Focus Mode is on; unset, it never is.
    void SetFocusModeQuery(std::function<bool()> focusModeActive) { m_focusModeActive = std::move(focusModeActive); }
    // After a save: the saved text may differ from what the window showed
    // (the save's own formatting), so its tabs are made again.
    void NoteSaved();
    SourceCodeDialog* Window() const { return m_window; }
    // The same window as a plain window, for callers that only compare it.
    wxWindow* PlainWindow() const;
    // The text of a tab; empty without a document or for a format that
    // cannot be produced.
    wxString Text(SourceCodeFormat format) const;
    // Whether a tab's text is being made by the worker, or waits for it.
    bool TextJobPending() const { return m_jobBusy || m_jobQueued.has_value(); }

private:
    // A tab's text (each costs as much as the document) is made by a worker
    // from its own copy of the document, taken when the job starts. One job
    // runs at a time; a request made meanwhile waits, and a newer one takes
    // its place. The window shows a result only when it answers its newest
    // request; a result for a window since closed is dropped.
    struct TextJob {
        std::uint64_t ticket = 0;
        SourceCodeFormat format{};
        bool indent = false;
    };
    struct JobMailbox;
    bool RequestText(SourceCodeFormat format, bool indent, std::uint64_t ticket);
    bool StartJob(const TextJob& job);
    // What the worker hands back: the text and where it changed.
    struct MadeText;
    void OnTextMade(std::uint64_t ticket, const MadeText& made);

    wxWindow* m_parent;
    ActiveDocument m_activeDocument;
    std::function<bool()> m_focusModeActive;
    SourceCodeDialog* m_window = nullptr;
    wxPoint m_position{-1, -1};
    bool m_jobBusy = false;
    std::optional<TextJob> m_jobQueued;
    std::shared_ptr<JobMailbox> m_mailbox;
};

}  // namespace sw
