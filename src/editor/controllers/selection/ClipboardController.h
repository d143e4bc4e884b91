// Cut, Copy, Copy Minified and Paste on the editor page: the selection goes
// to the clipboard as SVG source text, and text on the clipboard comes back
// as artwork (a fragment wrapped in an svg root of the icon's size, a
// styled drawing flattened once the user agrees, a sprite refused). The
// clipboard is the toolkit's; what is put there is flushed so that it
// outlives the program.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxCommandEvent;
class wxImage;
class wxUpdateUIEvent;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class ClipboardWatch;
class Command;

// The largest clipboard text any paste takes, in characters; checked before
// the text is examined.
inline constexpr std::size_t kMaxClipboardSvgChars = std::size_t(16) * 1024 * 1024;

// One drawing handed to a sprite entry.
struct SpriteArtworkItem {
    wxString svg;
    // Base of the id of the group that wraps the drawing.
    std::string name;
    // False: a drawing that fits the entry's canvas keeps its size and place.
    bool alwaysFit = false;
    bool wrapInGroup = true;
};

// The open sprite's side of an insertion into its active entry, installed
// by the sprite workspace; the host answers none while no sprite is shown.
class SpriteInsertionTarget {
public:
    virtual ~SpriteInsertionTarget() = default;
    // Keeps the canvas's zoom and scroll for the active entry.
    virtual void SaveEntryView() {}
    // Prepares the insertion; false with the reason in `message`. `prepared`
    // tells whether there is a change to commit.
    virtual bool PrepareInsertion(const std::vector<SpriteArtworkItem>& items, wxString* message,
                                  bool& prepared) = 0;
    // Commits the prepared change as one undo step.
    virtual bool CommitPreparedInsertion(const std::vector<int>& selectionBefore) = 0;
    // The active entry is being edited as a shared symbol: nothing may be
    // placed into it then.
    virtual bool IsSharedEditingActive() const { return false; }
    // A reason PrepareInsertion gave, as a message box shows it: in the
    // interface language. The reason itself stays as the sprite wrote it.
    virtual wxString ShownRefusal(const wxString& message) const { return message; }
};

// The shared placing of traced SVG text (UTF-8): name, paste flag and the
// id used out; true when placed.
using TracedBitmapPlacement =
    std::function<bool(const std::string& svg, const wxString& name, bool paste, wxString* placedId)>;

class ClipboardController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // The editor selection in layers-list order.
        std::function<std::vector<wxlunasvg::SVGElement*>()> selection;
        std::function<bool()> isExplorerPageActive;
        // Empty when nothing may be inserted now; otherwise a check that
        // the same document is still open for insertion.
        std::function<std::function<bool()>()> insertionGuard;
        std::function<bool()> canInsertIntoEditor;
        // Runs the command as one undo step (throws what it throws).
        std::function<void(std::unique_ptr<Command>)> submit;
        // The views after an edit.
        std::function<void()> refreshViews;
        // Null while no sprite is open.
        std::function<SpriteInsertionTarget*()> spriteTarget;
        wxWindow* window = nullptr;
    };

    // Binds Cut, Copy, Copy Minified, Paste and the enabling of Cut, Copy
    // Minified and Paste on `host.window`.
    explicit ClipboardController(Host host);
    ~ClipboardController();

    // What the clipboard holds, followed from StartWatch on for the
    // editor's Paste and the Explorer's paste commands (until then Paste
    // finds nothing); the watch stops with Watch().Stop().
    void StartWatch();
    ClipboardWatch& Watch() { return *m_watch; }

    void OnEditCut(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    void OnEditCopyMinified(wxCommandEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnUpdateEditCut(wxUpdateUIEvent& event);
    void OnUpdateEditPaste(wxUpdateUIEvent& event);

    // The selection's SVG on the clipboard; true only when the clipboard
    // took it and the same document is still open for insertion.
    bool CopySelectionSvgToClipboard(bool minified);
    // Where drawings go into the open sprite's active icon; the sprite
    // workspace installs it.
    void SetSpriteInsertionTarget(std::function<SpriteInsertionTarget*()> target)
    {
        m_host.spriteTarget = std::move(target);
    }
    // A reason InsertGuardedSvgElements gave, as a message box shows it.
    wxString ShownSpriteRefusal(const wxString& message) const;
    // Inserts drawings into the open sprite's active entry.
    bool InsertGuardedSvgElements(const std::vector<SpriteArtworkItem>& items, const std::function<bool()>& guard,
                                  wxString* message);
    // Pastes a text as the paste command does with the clipboard's; a
    // text that gives no SVG leaves the clipboard's bitmap to be traced.
    void PasteText(const wxString& text);
    // Pastes the copy this editor wrote to the clipboard (see
    // readWrittenCopy); false, having done nothing, for a copy that needs
    // PasteText's examination.
    bool PasteWrittenCopy(const wxString& text);
    // Traces the clipboard's bitmap and places it as one undo step.
    void PasteBitmap();
    void SetTracedBitmapPlacement(TracedBitmapPlacement place) { m_placeTraced = std::move(place); }

    // Replaceable by tests: the clipboard's text in and out, the canvas
    // pop-up, the message boxes and the question about flattening.
    std::function<bool(const wxString& text)> putClipboardText;
    std::function<wxString()> readClipboardText;
    // True with the text while the clipboard still holds the selection's
    // SVG that putClipboardText wrote.
    std::function<bool(wxString& text)> readWrittenCopy;
    std::function<bool()> clipboardHasText;
    std::function<bool(wxImage& image)> readClipboardImage;
    std::function<bool()> clipboardHasImage;
    std::function<void(const wxString& text)> showInfo;
    std::function<void(const wxString& message, const wxString& caption, long style)> showMessage;
    std::function<bool()> confirmFlattened;

private:
    std::vector<int> SelectionSerials() const;

    Host m_host;
    std::unique_ptr<ClipboardWatch> m_watch;
    TracedBitmapPlacement m_placeTraced;
};

}  // namespace sw
