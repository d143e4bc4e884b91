// The Element Library command of the window: the tool palette's button and
// Element > "Add from Library..." show and hide the library's popup, and an
// entry chosen there goes into the open icon through the window's insertion
// gate, as one undo step. The popup reaches the window through this
// controller's ElementLibraryOwner, which forgets the controller when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxAuiToolBar;
class wxCommandEvent;
class wxWindow;
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class Command;
class InsertVectorElementPalette;
class SvgCanvas;

class ElementLibraryController {
public:
    struct Host {
        // The popup's parent, and the window the tool commands go to.
        wxWindow* window = nullptr;
        std::function<qvSvgDocument*()> activeDocument;
        std::function<SvgCanvas*()> canvas;
        // The tool palette; null while there is none.
        std::function<wxAuiToolBar*()> toolPalette;
        // The menu bar shows the Explorer workspace's menus.
        std::function<bool()> explorerMenusShown;
        // The window's insertion gate and guard.
        std::function<bool()> canInsert;
        std::function<std::function<bool()>()> captureInsertionGuard;
        // A pen path in progress is finished before the library opens.
        std::function<void()> finishPenPath;
        std::function<std::vector<wxlunasvg::SVGElement*>()> selection;
        std::function<bool(double& left, double& top, double& right, double& bottom)> selectionBounds;
        // Runs the command as one undo step.
        std::function<void(std::unique_ptr<Command>)> submit;
        // Sends a tool command as its palette button does.
        std::function<void(int id)> runToolCommand;
        // The Icon Explorer opens on that folder.
        std::function<void(const wxString& folder)> showFolderInExplorer;
        // Field 0 of the status bar.
        std::function<void(const wxString&)> setStatusMessage;
    };

    explicit ElementLibraryController(Host host);
    ~ElementLibraryController();
    ElementLibraryController(const ElementLibraryController&) = delete;
    ElementLibraryController& operator=(const ElementLibraryController&) = delete;

    // Binds the two commands on the window.
    void Bind();

    // Shows the popup beside the palette's button (or near the window's
    // top-left corner), or hides it when it is shown; nothing in the
    // Explorer, without a document or while nothing may be inserted.
    // `fromPalette`: the palette's button asked, and the keyboard goes back
    // to it when the popup is closed by its keys.
    void ToggleLibrary(bool fromPalette = false);
    // Inserts the catalogue's first entry of that id (compared without
    // regard to case) as Filled (0) or Line (1): sized and placed after the
    // icon, the selection or the view, pasted after the first selected
    // element, then the Selection tool. False without inserting when the
    // gate is shut or no entry has the id; false with the reason in the
    // canvas's information pop-up when the entry cannot be built. A failure
    // of the paste itself is thrown on.
    bool InsertElementLibraryItem(const std::string& id, int variant);

    // Null until the library was first opened.
    InsertVectorElementPalette* Popup() const { return m_popup; }

private:
    class Owner;

    void OnCommand(wxCommandEvent& event);
    void FocusCanvas();

    Host m_host;
    std::shared_ptr<Owner> m_owner;
    // A child of the window, made on first use and kept.
    InsertVectorElementPalette* m_popup = nullptr;
};

}  // namespace sw
