// Traced bitmaps into the open icon: File > Place & Trace Bitmap (a bitmap
// file through the trace dialog) and the shared placing operation that the
// command, Paste of a clipboard bitmap and the bridge all use. Outside a
// sprite the artwork lands as one undo step, normally in a group named
// after the file; into an open sprite it goes through the guarded sprite
// insertion instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxConfigBase;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class CommandHistory;
struct SpriteArtworkItem;

// The group id of a traced file: "trace-" and the first 96 characters of
// the name with every run of characters other than ASCII letters, digits,
// "-", "." and "_" turned into one "-"; "trace" when nothing is left.
wxString MakeTraceGroupId(const wxString& name);

// The SVG's content (between the end of the first "<svg" start tag and the
// next "</svg>") put inside <g id="..."> with the id escaped for an
// attribute; the text trimmed at both ends. Text without that start tag,
// its end or the end tag comes back unchanged.
wxString WrapSvgInGroup(const wxString& svg, const wxString& id);

// Whether an element of the document already carries the id.
bool IsSvgIdInUse(const qvSvgDocument& document, const wxString& id);

// The undo step's name.
inline constexpr const char* kPlaceTracedBitmapStep = "Place Traced Bitmap";

class TraceBitmapController {
public:
    struct Host {
        wxWindow* window = nullptr;
        std::function<qvSvgDocument*()> document;
        std::function<CommandHistory&()> history;
        std::function<bool()> canInsert;
        // Empty when nothing may be inserted now; otherwise a check that
        // the same document is still open for insertion.
        std::function<std::function<bool()>()> captureInsertionGuard;
        // The editor selection; its first element anchors a paste.
        std::function<std::vector<wxlunasvg::SVGElement*>()> selection;
        // Whether a sprite is open, and whether its active entry is being
        // edited as a shared symbol.
        std::function<bool()> spriteOpen;
        std::function<bool()> sharedSymbolEditing;
        // The guarded insertion into the open sprite's active entry; false
        // with the reason in the interface language.
        std::function<bool(const std::vector<SpriteArtworkItem>&, const std::function<bool()>&, wxString*)>
            insertIntoSprite;
        std::function<void()> refreshViews;
        // Keeps the dialog's grouping choice; null keeps nothing.
        wxConfigBase* settings = nullptr;
    };

    explicit TraceBitmapController(Host host);
    // Binds the command and its enabling to the window.
    void Bind();

    // Places traced SVG text (UTF-8) into the open icon as one undo step,
    // wrapped in a group with `name` made unique ("%s-%u") unless `name` is
    // empty. `paste` pastes at the selection; otherwise the artwork is
    // appended and centred, scaled down only when it does not fit. False,
    // with nothing changed and no message, for empty text, a blocked
    // editor, an open sprite or a document without elements; `placedId`
    // (cleared first) receives the id used.
    bool InsertTracedBitmap(const std::string& svg, const wxString& name, bool paste, wxString* placedId = nullptr);

    bool CanPlaceTraceBitmap() const;
    void OnFilePlaceTraceBitmap();

    // Replaceable by tests: the file chooser (empty: cancelled; `folder`
    // receives the dialog's folder) and the message boxes.
    std::function<wxString(wxString& folder)> chooseFile;
    std::function<void(const wxString& message, const wxString& caption, long style)> showMessage;

private:
    Host m_host;
};

}  // namespace sw
