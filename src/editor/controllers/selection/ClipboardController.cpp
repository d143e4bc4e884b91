/*
 * Carries artwork between the editor selection and the system clipboard, with edits handed to the
 * host as commands it runs. Copy, Copy Minified and Cut share one export that turns the selection
 * into SVG text. Paste splits by target: an open sprite takes text through a guarded insertion,
 * while a plain icon tries the editor's own copy first, then foreign text, then a bitmap traced
 * into paths. Clipboard calls and message boxes can let other events run, so guards, serial
 * numbers and freshly read pointers check that the document and selection are still the expected
 * ones.
 */
#include "editor/controllers/selection/ClipboardController.h"

#include <exception>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "commands/PasteCommand.h"
#include "commands/SimpleElementCommands.h"
#include "common/settings/Settings.h"
#include "common/text/SvgMarkupText.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlIndentation.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/window/ClipboardWatch.h"
#include "editor/dialogs/BitmapTraceDialog.h"
#include "editor/documents/SvgInsertion.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"
#include "ui/CanvasInfoMessage.h"
#include "ui/ClipboardImage.h"
#include "ui/ClipboardText.h"
#include "ui/TraceBitmap.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Both values stay 0 unless the document has a model with a root element, so wrapping a fragment
// gets 0 by 0 when no icon is open.
void ClipboardTargetSize(const qvSvgDocument* document, float& width, float& height)
{
    width = 0;
    height = 0;
    if (document && document->GetElementModel() && document->GetElementModel()->rootElement()) {
        width = document->GetWidth();
        height = document->GetHeight();
    }
}

}  // namespace

// Defined here because the header only forward declares ClipboardWatch, and the unique_ptr that
// owns it needs the complete type to delete it.
ClipboardController::~ClipboardController() = default;

// Needs a window in the host, since it is dereferenced without a check. Until this has run, the
// two default "clipboard has" callbacks answer false.
void ClipboardController::StartWatch()
{
    m_watch = std::make_unique<ClipboardWatch>(*m_host.window);
    // The menu's Paste follows an answer that changed what it may take; the
    // other items keep their own updates.
    m_watch->SetOfferChanged([window = m_host.window] {
        // The callback holds the window pointer, not the controller. A window that is not a frame,
        // or a menu bar without a Paste item, has nothing to update.
        auto* frame = dynamic_cast<wxFrame*>(window);
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        if (!bar || !bar->FindItem(kCommandPaste))
            return;
        // Sends the same update event the toolkit would send, so OnUpdateEditPaste stays the one
        // place that decides whether Paste is enabled.
        wxUpdateUIEvent event(kCommandPaste);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        // GetSetEnabled is true when a handler called Enable. Without an answer the menu item
        // keeps its state.
        if (event.GetSetEnabled())
            bar->Enable(kCommandPaste, event.GetEnabled());
    });
}

// The default callbacks look up m_host and m_watch when they are called, not now, so they pick up
// a watch started later and a sprite target installed later.
ClipboardController::ClipboardController(Host host) : m_host(std::move(host))
{
    putClipboardText = [this](const wxString& text) {
        // Silences the toolkit's own log messages for this scope. Failure is reported through the
        // return value, and CopySelectionSvgToClipboard shows one message for it.
        wxLogNull quiet;
        if (!PutClipboardText(text, true))
            return false;
        // Tells the watch about text just written by this editor, because clipboardHasText answers
        // from the watch's offer and not from the clipboard itself.
        if (m_watch) {
            ClipboardOffer offer;
            offer.text = true;
            m_watch->NoteOwnOffer(offer);
        }
        return true;
    };
    readClipboardText = [] { return GetClipboardText(); };
    readWrittenCopy = [](wxString& text) { return GetWrittenClipboardText(text); };
    // What the clipboard offers is asked ahead (see ClipboardWatch): the
    // enabling of Paste never waits on the clipboard's owner.
    clipboardHasText = [this] { return m_watch && m_watch->Offer().text; };
    readClipboardImage = [](wxImage& image) {
        wxLogNull quiet;
        return LoadImageFromClipboard(image);
    };
    clipboardHasImage = [this] { return m_watch && m_watch->Offer().image; };
    showInfo = [](const wxString& text) { ShowCanvasInfoMessage(text); };
    showMessage = [this](const wxString& message, const wxString& caption, long style) {
        qvMessageBox(message, wxOK | style, caption, wxString(), m_host.window);
    };
    confirmFlattened = [this] { return ConfirmFlattenedInsertion(m_host.window, true, nullptr); };
    // Without a window the callbacks above are still set and the methods can be called directly,
    // but no menu event reaches them.
    wxWindow* window = m_host.window;
    if (!window)
        return;
    window->Bind(wxEVT_MENU, &ClipboardController::OnEditCut, this, kCommandCut);
    window->Bind(wxEVT_MENU, &ClipboardController::OnEditCopy, this, kCommandCopy);
    window->Bind(wxEVT_MENU, &ClipboardController::OnEditCopyMinified, this, kCommandCopyMinified);
    window->Bind(wxEVT_MENU, &ClipboardController::OnEditPaste, this, kCommandPaste);
    window->Bind(wxEVT_UPDATE_UI, &ClipboardController::OnUpdateEditCut, this, kCommandCut);
    // Copy Minified shares Cut's rule: off on the Explorer page and off without a selection. Plain
    // Copy must not share it, because on the Explorer page OnEditCopy passes the command on.
    window->Bind(wxEVT_UPDATE_UI, &ClipboardController::OnUpdateEditCut, this, kCommandCopyMinified);
    window->Bind(wxEVT_UPDATE_UI, &ClipboardController::OnUpdateEditPaste, this, kCommandPaste);
}

// Serials can be compared after the event loop has run, when stored element pointers might no
// longer be valid. Null entries are dropped and the order is kept, so the same elements in another
// order count as a changed selection.
std::vector<int> ClipboardController::SelectionSerials() const
{
    std::vector<int> serials;
    for (const wxlunasvg::SVGElement* element : m_host.selection())
        if (element)
            serials.push_back(element->serial());
    return serials;
}

bool ClipboardController::CopySelectionSvgToClipboard(bool minified)
{
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || m_host.selection().empty())
        return false;
    // Taken before the export and asked again after the clipboard call, so that both answers
    // concern the same document.
    const std::function<bool()> guard = m_host.insertionGuard();
    if (!guard)
        return false;
    qvSvgDocument::Selection serials;
    for (int serial : SelectionSerials())
        serials.push_back(static_cast<std::uint32_t>(serial));
    // The text is written, indented and handed over as UTF-8 and widened
    // once, for the clipboard's object.
    std::string utf8 = document->GetClipboardSvgUtf8(&serials, minified);
    if (utf8.empty())
        return false;
    // Minified text is never indented. If indenting fails, the text goes out as the document wrote
    // it.
    if (!minified && CurrentSettings().svgCodeIndent) {
        std::string indented;
        if (FormatXmlIndentedUtf8(utf8, indented))
            utf8 = std::move(indented);
    }
    const wxString text = FromUtf8(utf8);
    utf8 = std::string();
    const bool taken = putClipboardText(text);
    // Comes before the success test on purpose: if the document changed during the clipboard call,
    // the result is false even though the clipboard took the text, so Cut deletes nothing. No
    // message is shown in that case.
    if (!guard())
        return false;
    if (taken)
        return true;
    showMessage(_("The SVG could not be copied. The clipboard is currently unavailable."), _("Copy SVG"),
                wxICON_ERROR);
    return false;
}

void ClipboardController::OnEditCopy(wxCommandEvent& event)
{
    // The Explorer's file clipboard answers on its own page.
    if (m_host.isExplorerPageActive()) {
        event.Skip();
        return;
    }
    if (m_host.selection().empty())
        return;
    if (CopySelectionSvgToClipboard(false))
        showInfo(_("Copied to Clipboard"));
}

void ClipboardController::OnEditCopyMinified(wxCommandEvent&)
{
    if (m_host.isExplorerPageActive() || m_host.selection().empty())
        return;
    if (CopySelectionSvgToClipboard(true))
        showInfo(_("Copied Minified to Clipboard"));
}

// Deletes after a successful copy, so a clipboard that is unavailable costs the user no artwork.
void ClipboardController::OnEditCut(wxCommandEvent&)
{
    if (m_host.isExplorerPageActive() || m_host.selection().empty())
        return;
    const std::vector<int> before = SelectionSerials();
    if (!CopySelectionSvgToClipboard(false))
        return;
    // The copy ran the event loop: a selection changed meanwhile is not
    // what the user cut.
    if (SelectionSerials() != before)
        return;
    // Read again because the serials only prove that the elements are the same; the pointers for
    // the command must come from the current selection.
    std::vector<wxlunasvg::SVGElement*> selection = m_host.selection();
    if (selection.empty())
        return;
    showInfo(_("Cut to Clipboard"));
    m_host.submit(std::make_unique<DeleteCommand>(std::move(selection)));
    m_host.refreshViews();
}

void ClipboardController::OnUpdateEditCut(wxUpdateUIEvent& event)
{
    event.Enable(!m_host.isExplorerPageActive() && !m_host.selection().empty());
}

void ClipboardController::OnUpdateEditPaste(wxUpdateUIEvent& event)
{
    if (m_host.isExplorerPageActive()) {
        // The Explorer's paste of files is the Explorer's own command; this
        // editor paste has nothing to put there.
        event.Enable(false);
        return;
    }
    // A bitmap does not count here, since the sprite branch of OnEditPaste reads text alone.
    if (m_host.spriteTarget && m_host.spriteTarget()) {
        event.Enable(m_host.canInsertIntoEditor() && clipboardHasText());
        return;
    }
    // A bitmap is offered too: it is traced into paths.
    event.Enable(clipboardHasText() || clipboardHasImage());
}

void ClipboardController::OnEditPaste(wxCommandEvent& event)
{
    if (m_host.isExplorerPageActive()) {
        event.Skip();
        return;
    }
    if (m_host.spriteTarget && m_host.spriteTarget()) {
        const std::function<bool()> guard = m_host.insertionGuard();
        if (!guard || !guard())
            return;
        // Reading the clipboard can let other events run and the window be destroyed. The later
        // test on m_host.window tells a destroyed window from a host that had none to begin with.
        wxWeakRef<wxWindow> window(m_host.window);
        const wxString text = readClipboardText();
        if ((m_host.window && !window) || !guard() || text.empty())
            return;
        wxString message;
        // The limit is 16 * 1024 * 1024 = 16777216 characters: a text of exactly that length
        // passes, one character more is refused.
        if (text.size() > kMaxClipboardSvgChars) {
            message = _("The clipboard SVG exceeds the 16 MiB insertion limit.");
        } else {
            wxString svg = text;
            // The search is case sensitive. Text containing "<svg" goes on as it stands; a bare
            // fragment such as "<path .../>" is first wrapped in a root of the icon's size.
            if (!text.Contains(wxS("<svg"))) {
                float width = 0;
                float height = 0;
                ClipboardTargetSize(m_host.activeDocument(), width, height);
                svg = WrapFragmentInSvg(text, width, height);
            }
            if (svg.empty())
                message = _("Copy SVG artwork before pasting into a sprite icon.");
            else
                InsertGuardedSvgElements({SpriteArtworkItem{svg, "artwork", false, true}}, guard, &message);
        }
        // An insertion that stops at a guard leaves the message empty, so it ends without a box.
        if (!message.empty() && (!m_host.window || window))
            showMessage(ShownSpriteRefusal(message), _("Paste SVG"), wxICON_ERROR);
        return;
    }
    wxString written;
    // Falls through to PasteText when the clipboard no longer holds this editor's copy or when
    // PasteWrittenCopy declines it, so declining must leave the document untouched.
    if (readWrittenCopy && readWrittenCopy(written) && PasteWrittenCopy(written))
        return;
    PasteText(readClipboardText());
}

bool ClipboardController::PasteWrittenCopy(const wxString& text)
{
    // The copy is this editor's own writing of elements it holds, which
    // were made safe when they came in: it goes in as written, without
    // being made safe again. A copy with a style sheet takes the common
    // road, which asks whether to flatten it.
    if (text.empty() || text.size() > kMaxClipboardSvgChars || !IsCompleteSvgMarkup(text) ||
        ContainsTagAnyCase(text, "<style") || CurrentInsertionSourceRules().IsSpriteSource(text))
        return false;
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return false;
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.selection();
    // The first selected element anchors the paste; with no selection the command gets a null
    // anchor.
    wxlunasvg::SVGElement* anchor = selection.empty() ? nullptr : selection.front();
    m_host.submit(std::make_unique<PasteCommand>(text, document->GetElementModel(), anchor, true, false, false));
    m_host.refreshViews();
    return true;
}

// Checks run from cheap to costly: empty, size, sprite source, wrapping, then sanitising. Refusals
// for size or for a sprite end the paste, while text that yields no SVG goes on to PasteBitmap.
void ClipboardController::PasteText(const wxString& text)
{
    // A text that is empty or gives no SVG leaves the clipboard's bitmap,
    // when it holds one, to be traced.
    if (text.empty()) {
        PasteBitmap();
        return;
    }
    // Every paste is bounded before the text is examined at all.
    if (text.size() > kMaxClipboardSvgChars) {
        showMessage(_("The clipboard SVG exceeds the 16 MiB insertion limit."), _("Paste SVG"), wxICON_ERROR);
        return;
    }
    if (CurrentInsertionSourceRules().IsSpriteSource(text)) {
        showMessage(_("Open this SVG sprite as a document to browse and edit its icons."), _("SVG Sprite"),
                    wxICON_INFORMATION);
        return;
    }
    qvSvgDocument* document = m_host.activeDocument();
    float width = 0;
    float height = 0;
    ClipboardTargetSize(document, width, height);
    const wxString wrapped = WrapFragmentInSvg(text, width, height);
    if (wrapped.empty()) {
        PasteBitmap();
        return;
    }
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::EmbeddedStyleRecord styles;
    wxString sanitised = swsvg::SanitizeSvgTextWithDiagnostics(wrapped, size, &diagnostic, &styles);
    // Asked before the result is tested for emptiness. Declining ends the paste and does not fall
    // back to the bitmap.
    if (CurrentInsertionSourceRules().HasEmbeddedStyles(styles.text)) {
        if (!confirmFlattened())
            return;
        if (!sanitised.empty())
            sanitised = StripClassAttributes(sanitised);
    }
    if (sanitised.empty()) {
        PasteBitmap();
        return;
    }
    // Fetched again because the question about flattening may have run the event loop, and the
    // earlier pointer could belong to a document closed since.
    document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return;
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.selection();
    wxlunasvg::SVGElement* anchor = selection.empty() ? nullptr : selection.front();
    m_host.submit(std::make_unique<PasteCommand>(sanitised, document->GetElementModel(), anchor, true, false, false));
    m_host.refreshViews();
}

// Ends silently when insertion is blocked or the clipboard gives no valid image; a message appears
// once there was a bitmap to trace.
void ClipboardController::PasteBitmap()
{
    if (!m_host.canInsertIntoEditor())
        return;
    wxImage image;
    if (!readClipboardImage || !readClipboardImage(image) || !image.IsOk())
        return;
    image = FitImageForTracing(image);
    // Fixed settings, because this route shows no trace dialog.
    TraceOptions options;
    options.threshold = -1;
    options.turdsize = 2;
    options.alphamax = 0.0;
    options.opticurve = false;
    options.invert = false;
    options.mode = TraceMode::Auto;
    options.maxColors = 0;
    options.reduceNoise = true;
    std::string svg;
    {
        // The inner scope restores the normal cursor before any message box opens.
        wxBusyCursor busy;
        int width = 0;
        int height = 0;
        try {
            TraceBitmapToSvg(image, svg, width, height, options, nullptr);
        } catch (const std::exception&) {
            // Drops partial output, so a failed trace and an empty one are handled alike below.
            svg.clear();
        }
    }
    // Placement is tried only with traced text. Empty text gives the "could not be traced"
    // message; text with no placement installed, or one that returns false, gives the "could not
    // be placed" message.
    const bool placed = !svg.empty() && m_placeTraced && m_placeTraced(svg, wxS("trace"), true, nullptr);
    if (!placed)
        showMessage(svg.empty() ? _("The bitmap could not be traced.") : _("The traced artwork could not be placed."),
                    PlaceTraceBitmapCaption(), wxICON_ERROR);
}

// The target is looked up at the time of display; if no sprite is open by then, the reason is
// shown unchanged.
wxString ClipboardController::ShownSpriteRefusal(const wxString& message) const
{
    const SpriteInsertionTarget* target = m_host.spriteTarget ? m_host.spriteTarget() : nullptr;
    return target ? target->ShownRefusal(message) : message;
}

// The guard is asked before preparing and again before committing, so a document that changed in
// between gets no commit. It returns false without writing a message itself; a reason comes from
// PrepareInsertion.
bool ClipboardController::InsertGuardedSvgElements(const std::vector<SpriteArtworkItem>& items,
                                                   const std::function<bool()>& guard, wxString* message)
{
    if (!guard || !guard())
        return false;
    SpriteInsertionTarget* target = m_host.spriteTarget ? m_host.spriteTarget() : nullptr;
    if (!target || items.empty())
        return false;
    // Recorded before the view is saved and the insertion prepared, so the commit receives the
    // selection as it was at the start.
    const std::vector<int> before = SelectionSerials();
    target->SaveEntryView();
    bool prepared = false;
    if (!target->PrepareInsertion(items, message, prepared))
        return false;
    if (!guard())
        return false;
    // Nothing to commit still counts as success: the result is true and no undo step is made.
    return prepared ? target->CommitPreparedInsertion(before) : true;
}

}  // namespace sw
