/*
 * Turns a bitmap file into vector artwork in the open document. The menu handler runs from the
 * file dialog through loading and the trace dialog to the insertion, and asks the same guard again
 * after each dialog. A plain document is served by InsertTracedBitmap, which picks a free group
 * id, wraps the artwork and submits it as one step; a sprite goes to the host's own insertion. The
 * id helpers are shared along the way: one makes the default name, one wraps, one looks for
 * clashes.
 */
#include "editor/controllers/placement/TraceBitmapController.h"

#include <exception>
#include <memory>
#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "commands/InsertSvgFileCommand.h"
#include "commands/PasteCommand.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/dialogs/BitmapTraceDialog.h"
#include "editor/documents/DocumentRoad.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/InterfaceState.h"
#include "ui/TraceBitmap.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Only so much of a file name goes into a group id.
constexpr std::size_t kTraceIdNameChars = 96;

// Plain ASCII ranges are used so that the result does not depend on the locale, as a character
// class test might.
bool IsTraceIdCharacter(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '-' || code == '.' || code == '_';
}

// A group name may be typed freely in the dialog, and a quote or an ampersand would break the
// attribute it is written into; A&B is stored as A&amp;B.
wxString EscapeTraceId(const wxString& id)
{
    wxString escaped;
    for (const wxUniChar c : id) {
        switch (c.GetValue()) {
        case '&': escaped += wxS("&amp;"); break;
        case '"': escaped += wxS("&quot;"); break;
        case '<': escaped += wxS("&lt;"); break;
        case '>': escaped += wxS("&gt;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

// "My photo (1)" becomes "trace-My-photo-1-": a run of replaced characters leaves a single hyphen.
// The name is cut before it is cleaned, so the result has at most 102 characters, 96 plus the
// prefix.
wxString MakeTraceGroupId(const wxString& name)
{
    const wxString head = name.Left(kTraceIdNameChars);
    wxString cleaned;
    for (const wxUniChar c : head) {
        if (IsTraceIdCharacter(c))
            cleaned += c;
        else if (cleaned.empty() || cleaned.Last() != '-')
            cleaned += '-';
    }
    return cleaned.empty() ? wxString(wxS("trace")) : wxS("trace-") + cleaned;
}

// Puts the group inside the root element, so the root's own attributes stay where they are. Text
// lacking an opening tag, its end or a closing tag comes back trimmed but without a group. The
// first match counts for each part, so the input must have no nested svg element and no bare ">"
// in the root's attributes.
wxString WrapSvgInGroup(const wxString& svg, const wxString& id)
{
    wxString text = svg;
    text.Trim(true).Trim(false);
    const size_t start = text.find(wxS("<svg"));
    if (start == wxString::npos)
        return text;
    const size_t tagEnd = text.find('>', start);
    if (tagEnd == wxString::npos)
        return text;
    const size_t close = text.find(wxS("</svg>"), tagEnd + 1);
    if (close == wxString::npos)
        return text;
    const wxString content = text.substr(tagEnd + 1, close - tagEnd - 1);
    return text.substr(0, tagEnd + 1) + wxString::Format(wxS("<g id=\"%s\">%s</g>"), EscapeTraceId(id), content) +
           text.substr(close);
}

// Both uses in InsertTracedBitmap ask with a non-empty id, once to find a free one and once to
// confirm that the artwork arrived.
bool IsSvgIdInUse(const qvSvgDocument& document, const wxString& id)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return false;
    const std::string wanted = id.utf8_string();
    if (model->getElementById(wanted))
        return true;
    // The id map holds only ids it registered; an element whose id was set
    // some other way still counts. Walked without recursion.
    std::vector<const wxlunasvg::SVGElement*> pending;
    if (const wxlunasvg::SVGElement* root = model->rootElement())
        pending.push_back(root);
    while (!pending.empty()) {
        const wxlunasvg::SVGElement* element = pending.back();
        pending.pop_back();
        if (element->getAttribute(wxlunasvg::PropertyID::Id) == wanted)
            return true;
        // Children can be text as well as elements, so the kind is checked before the cast.
        for (const wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                pending.push_back(static_cast<const wxlunasvg::SVGElement*>(child));
    }
    return false;
}

// The dialog and the message box are held as replaceable functions. Both defaults capture this, so
// the controller must stay at its address while they are in use.
TraceBitmapController::TraceBitmapController(Host host) : m_host(std::move(host))
{
    chooseFile = [this](wxString& folder) {
        wxFileDialog dialog(m_host.window, PlaceTraceBitmapCaption(), DocumentFolders().open, wxString(),
                            _("Bitmap images") + wxS(" (*.png;*.bmp;*.jpg;*.jpeg)|*.png;*.bmp;*.jpg;*.jpeg"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_PREVIEW, wxDefaultPosition, wxDefaultSize,
                            wxS("filedlg"));
        if (dialog.ShowModal() != wxID_OK)
            return wxString();
        folder = dialog.GetDirectory();
        return dialog.GetPath();
    };
    showMessage = [this](const wxString& message, const wxString& caption, long style) {
        qvMessageBox(message, wxOK | style, caption, wxString(), m_host.window);
    };
}

// The handlers refer to this controller and must not be called after it is gone.
void TraceBitmapController::Bind()
{
    m_host.window->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFilePlaceTraceBitmap(); }, kCommandPlaceTrace);
    m_host.window->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanPlaceTraceBitmap()); },
        kCommandPlaceTrace);
}

bool TraceBitmapController::CanPlaceTraceBitmap() const
{
    // An open sprite blocks the command only while sharedSymbolEditing reports true; otherwise the
    // general gate decides alone.
    return m_host.canInsert() && !(m_host.spriteOpen() && m_host.sharedSymbolEditing());
}

// Refuses a sprite, which OnFilePlaceTraceBitmap routes elsewhere. An empty name means no group:
// the artwork goes in unwrapped and placedId stays empty even on success.
bool TraceBitmapController::InsertTracedBitmap(const std::string& svg, const wxString& name, bool paste,
                                               wxString* placedId)
{
    if (placedId)
        placedId->clear();
    if (svg.empty() || !m_host.canInsert() || m_host.spriteOpen())
        return false;
    qvSvgDocument* document = m_host.document();
    wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    if (!model)
        return false;
    wxString text = wxString::FromUTF8(svg);
    wxString id = name;
    if (!name.empty()) {
        // Each try starts again from the given name, so with "trace-cat" and "trace-cat-2" taken
        // the result is "trace-cat-3", not a chain of suffixes.
        for (unsigned n = 2; IsSvgIdInUse(*document, id); ++n)
            id = wxString::Format(wxS("%s-%u"), name, n);
        text = WrapSvgInGroup(text, id);
    }
    CommandHistory& history = m_host.history();
    bool placed = false;
    try {
        placed = history.RunAsSingleStep(kPlaceTracedBitmapStep, [&] {
            if (paste) {
                const std::vector<wxlunasvg::SVGElement*> selection = m_host.selection();
                auto command = std::make_unique<PasteCommand>(text, model, selection.empty() ? nullptr
                                                                                             : selection.front(),
                                                              true, false, false);
                PasteCommand* pasted = command.get();
                history.Submit(std::move(command));
                // The id was free before the paste, so finding it now shows that the group came
                // in; without an id the pasted elements are counted instead.
                return id.empty() ? !pasted->InsertedElements().empty() : IsSvgIdInUse(*document, id);
            }
            auto command = std::make_unique<InsertSvgFileCommand>(text, id, false, model, true, true);
            InsertSvgFileCommand* inserted = command.get();
            history.Submit(std::move(command));
            return inserted->Placed();
        });
    } catch (const std::exception& failure) {
        // The step has undone whatever it had submitted.
        wxLogDebug("Placing traced artwork failed: %s", failure.what());
        placed = false;
    }
    // Runs after a failure too, and a host may leave the callback empty.
    if (m_host.refreshViews)
        m_host.refreshViews();
    if (placed && placedId)
        *placedId = id;
    return placed;
}

// The sprite state is read once and fixes the route for the whole run; the repeated guard calls
// end the run if the document no longer accepts the insertion.
void TraceBitmapController::OnFilePlaceTraceBitmap()
{
    const std::function<bool()> guard = m_host.captureInsertionGuard();
    if (!guard)
        return;
    const bool sprite = m_host.spriteOpen();
    if (sprite && (m_host.sharedSymbolEditing() || !guard()))
        return;
    wxWeakRef<wxWindow> window(m_host.window);
    wxString folder;
    const wxString path = chooseFile(folder);
    // The dialog may outlive the window or the document, so the weak reference is tested first and
    // the guard after it.
    if (path.empty() || !window || !guard())
        return;
    DocumentFolders().open = folder;
    DocumentFolders().saveAs = folder;
    SaveLastFolders();

    wxImage image;
    {
        // Silences the image loader's own log messages for this block, so that a bad file produces
        // just the one message below.
        wxLogNull quiet;
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk()) {
        showMessage(_("The bitmap could not be opened."), PlaceTraceBitmapCaption(), wxICON_ERROR);
        return;
    }
    image = FitImageForTracing(image);

    std::string colour;
    // The artwork takes the root element's colour attribute if it has one; otherwise white on a
    // dark appearance and black on a light one, so that it stands out.
    if (const qvSvgDocument* document = m_host.document())
        if (const wxlunasvg::Document* model = document->GetElementModel())
            if (const wxlunasvg::SVGRootElement* root = model->rootElement())
                colour = root->getAttribute(wxlunasvg::PropertyID::Color);
    if (colour.empty())
        colour = EffectiveAppearance() == kAppearanceDark ? "#ffffff" : "#000000";
    const wxString defaultId = MakeTraceGroupId(wxFileName(path).GetName());

    std::string traced;
    wxString groupId;
    {
        // The inner block destroys the dialog before the insertion starts, so its results are
        // copied out first.
        BitmapTraceDialog dialog(m_host.window, image, colour, defaultId, m_host.settings);
        if (dialog.ShowModal() != wxID_OK || !window || !guard())
            return;
        traced = dialog.TracedSvg();
        if (dialog.CreateGroup()) {
            groupId = dialog.GroupName();
            groupId.Trim(true).Trim(false);
            // A blank name with grouping on falls back to the default id; with grouping off,
            // groupId stays empty and no group is made.
            if (groupId.empty())
                groupId = defaultId;
        }
    }

    wxString message;
    bool placed = false;
    if (sprite) {
        SpriteArtworkItem item{wxString::FromUTF8(traced), groupId.utf8_string(), true, !groupId.empty()};
        // A host without a sprite insertion counts as a failure with no reason, which the general
        // text below then covers.
        placed = m_host.insertIntoSprite && m_host.insertIntoSprite({item}, guard, &message);
    } else {
        placed = InsertTracedBitmap(traced, groupId, false, nullptr);
    }
    // No message is shown once the window is gone, as the box would need it as parent.
    if (!placed && window)
        showMessage(message.empty() ? wxString(_("The traced artwork could not be placed.")) : message,
                    PlaceTraceBitmapCaption(), wxICON_ERROR);
}

}  // namespace sw
