// The colour adjustments, the icon versions, Auto Gradient and the two
// palette commands.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include <wx/event.h>

#include "commands/AutoGradientCommand.h"
#include "commands/ColorizeCommand.h"
#include "commands/DrawingAutoGradient.h"
#include "commands/EditorSelection.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controlbar/PaletteFile.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/dialogs/AutoGradientDialog.h"
#include "editor/dialogs/ColourAdjustmentDialogs.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// The channel numbers equal the Auto Gradient targets 0 and 1, which lets a single target be used
// directly as a channel. Target 2 means both and is never a channel itself.
constexpr int kFillChannel = 0;
constexpr int kStrokeChannel = 1;

// The colour of the first drawable selected element whose channel resolves.
bool FindSelectionPaintColor(int channel, Colour& colour)
{
    // The colour is written only when one is found, so a caller can set a fallback beforehand and
    // ignore the result, as the Auto Gradient preview does.
    const std::vector<wxlunasvg::Element> drawable =
        CollectDrawableElementsOfSelection(&GetSelectedElements(), true);
    for (const wxlunasvg::Element& element : drawable) {
        Colour found;
        if (ElementPaintColour(element.element(), channel, found)) {
            colour = found;
            return true;
        }
    }
    return false;
}

// Angle reduced into 0..359, force into 1..50, as every call stores them.
int NormaliseAngle(int angle)
{
    // The remainder takes the sign of the angle, so negative results need one more turn: -30 gives
    // 330, 725 gives 5, and both 360 and -360 give 0.
    int reduced = angle % 360;
    return reduced < 0 ? reduced + 360 : reduced;
}

// Markers are colour values that stand for some other kind of paint, so they must not end up as
// swatches or recolouring colours.
bool IsConcreteColour(const Colour& colour) { return colour.IsOk() && !IsPaintMarker(colour); }

// The result points into the loaded list itself, so changes made through it change the loaded
// palette, and it must not be kept once that list may have been rebuilt. It is null when no loaded
// palette matches the selection.
ColorPalette* SelectedPalette()
{
    LoadColorPalettes();
    const int index = FindSelectedColorPaletteIndex();
    std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    return index >= 0 && index < static_cast<int>(palettes.size()) ? &palettes[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

std::vector<Colour> ConcreteSortedUnique(const std::vector<Colour>& colours)
{
    std::vector<Colour> kept;
    for (const Colour& colour : colours)
        if (IsConcreteColour(colour))
            kept.push_back(colour);
    // Equal keys have to be neighbours, since std::unique drops only adjacent repeats: keys 7, 3,
    // 7 are sorted to 3, 7, 7 and leave 3, 7. The stable sort makes the survivor the one that came
    // first in the input.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Colour& a, const Colour& b) { return PaletteColourKey(a) < PaletteColourKey(b); });
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const Colour& a, const Colour& b) { return PaletteColourKey(a) == PaletteColourKey(b); }),
               kept.end());
    return kept;
}

}  // namespace

void IconMenuController::OnUpdateNeedsDocument(wxUpdateUIEvent& event)
{
    event.Enable(m_host.activeDocument && m_host.activeDocument());
}

// Maps the command to a mode number and, for three of them, a dialog that supplies two amounts.
// The recolouring itself is a single ColorizeIconCommand in either case.
void IconMenuController::OnIconColourAdjustment(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Auto Gradient leaves before the mode table, because it has its own dialog and works on the
    // selection or the drawing defaults instead of the whole icon.
    if (id == kCommandAutoGradient) {
        if (!ExplorerActive() && !Blocked(false))
            ApplyAutoGradient(CurrentSettings().autoGradientTarget, true);
        return;
    }
    qvSvgDocument* document = DocumentWithModel();
    // The bridge's table holds these ids: a call during a tool drag must not
    // recolour under it.
    if (!document || ExplorerActive() || Blocked(false))
        return;
    // Kept to compare after the dialog: the same document may by then hold another model, and the
    // command must not get a stale pointer.
    wxlunasvg::Document* model = document->GetElementModel();
    std::unique_ptr<ColourAdjustmentDialog> dialog;
    int mode = 0;
    switch (id) {
    case kCommandBrightnessContrast:
        dialog = std::make_unique<BrightnessContrastDialog>(m_host.window);
        mode = 5;
        break;
    case kCommandHueSaturation:
        dialog = std::make_unique<HueSaturationDialog>(m_host.window);
        mode = 6;
        break;
    case kCommandLevels:
        dialog = std::make_unique<ColorLevelsDialog>(m_host.window);
        mode = 7;
        break;
    case kCommandDesaturate:
        mode = 3;
        break;
    case kCommandInvert:
        mode = 4;
        break;
    case kCommandMakeHotVersion:
        mode = 0;
        break;
    case kCommandMakeDisabledVersion:
        mode = 1;
        break;
    case kCommandMakeDarkThemeVersion:
        mode = 2;
        break;
    default:
        return;
    }
    // No dialog was made for this mode, so it runs at once with both amounts at 0.
    if (!dialog) {
        m_host.submit(std::make_unique<ColorizeIconCommand>(model, mode, 0, 0));
        return;
    }
    if (RunDialog(*dialog) != wxID_OK)
        return;
    // The modal dialog lets other events through, so everything checked before it is checked
    // again, along with the model.
    if (DocumentWithModel() != document || document->GetElementModel() != model || ExplorerActive() ||
        Blocked(false))
        return;
    const int first = dialog->GetFirstValue();
    const int second = dialog->GetSecondValue();
    // The two amounts come through the base class, but RememberValues is called on the concrete
    // type, hence the casts. It is reached only after OK and the checks above, so a cancelled
    // dialog leaves the remembered values alone.
    if (auto* d = dynamic_cast<BrightnessContrastDialog*>(dialog.get()))
        d->RememberValues();
    else if (auto* h = dynamic_cast<HueSaturationDialog*>(dialog.get()))
        h->RememberValues();
    else if (auto* l = dynamic_cast<ColorLevelsDialog*>(dialog.get()))
        l->RememberValues();
    m_host.submit(
        std::make_unique<ColorizeIconCommand>(model, mode, static_cast<double>(first), static_cast<double>(second)));
}

void IconMenuController::OnIconAutoGradient(wxCommandEvent& event)
{
    if (ExplorerActive() || Blocked(false))
        return;
    // The two ids named here give stroke and both, any other gives fill. Type, angle and force are
    // those last stored, as no dialog is shown.
    const int target = event.GetId() == kCommandAutoGradientStroke ? 1
                       : event.GetId() == kCommandAutoGradientBoth ? 2
                                                                   : 0;
    ApplyAutoGradient(target, false);
}

// With nothing selected the gradient becomes the paint for new drawing; otherwise it is applied to
// the selected elements. False means no document, a cancelled dialog, a document changed
// meanwhile, a failed commit or no paint to start from.
bool IconMenuController::ApplyAutoGradient(int requestedTarget, bool withDialog)
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document)
        return false;
    // Worked on as a copy, so a cancelled dialog leaves the stored settings as they were.
    Settings settings = CurrentSettings();
    int target = requestedTarget == 1 || requestedTarget == 2 ? requestedTarget : 0;
    int type = settings.autoGradientType;
    int angle = settings.autoGradientAngle;
    int force = settings.autoGradientForce;
    const bool emptySelection = GetSelectedElements().empty();
    if (withDialog) {
        // The preview colours begin with the fallback and keep it when the matching paint cannot
        // be resolved.
        Colour fill = kAutoGradientPreviewFallback;
        Colour stroke = kAutoGradientPreviewFallback;
        if (emptySelection) {
            DrawingPaintForAutoGradient(kFillChannel, fill);
            DrawingPaintForAutoGradient(kStrokeChannel, stroke);
        } else {
            FindSelectionPaintColor(kFillChannel, fill);
            FindSelectionPaintColor(kStrokeChannel, stroke);
        }
        wxlunasvg::Document* model = document->GetElementModel();
        AutoGradientDialog dialog(m_host.window, target, type, angle, force, fill, stroke);
        if (RunDialog(dialog) != wxID_OK)
            return false;
        // A changed document or model ends the call before the dialog's values reach the settings.
        if (DocumentWithModel() != document || document->GetElementModel() != model)
            return false;
        target = dialog.GetTarget();
        type = dialog.GetGradientType();
        angle = dialog.GetAngle();
        force = dialog.GetForce();
    }
    settings.autoGradientTarget = target;
    // Values are brought into range before they are stored: an angle of 725 is kept as 5, a force
    // of 0 as 1 and a force of 80 as 50.
    settings.autoGradientType = type == 1 ? 1 : 0;
    settings.autoGradientAngle = NormaliseAngle(angle);
    settings.autoGradientForce = std::clamp(force, 1, 50);
    // This has to happen before the gradient is made, because ApplyAutoGradientToSelection reads
    // type, angle and force from the settings, not from its caller.
    SetCurrentSettings(settings);
    type = settings.autoGradientType;
    angle = settings.autoGradientAngle;
    force = settings.autoGradientForce;

    std::vector<int> channels;
    if (target == 2)
        channels = {kFillChannel, kStrokeChannel};
    else
        channels = {target};

    const wxString caption = _("Auto Gradient");
    const wxString refusal = _("Cannot create a gradient from this paint.");
    // This branch submits no command: it changes the drawing defaults and the control bar, not the
    // document.
    if (emptySelection) {
        bool any = false;
        for (const int channel : channels) {
            Colour base;
            // A channel without a usable paint is passed over. With both requested, one that works
            // is enough for success, and the refusal is shown only when neither does.
            if (!DrawingPaintForAutoGradient(channel, base))
                continue;
            InstallDrawingAutoGradient(channel, base, type, angle, force);
            // The bar shows the gradient marker in place of a plain colour. Having no bar does not
            // stop the defaults from being set.
            if (ControlBar* bar = m_host.controlBar ? m_host.controlBar() : nullptr) {
                const wxColour marker(kGradientMarker.Red(), kGradientMarker.Green(), kGradientMarker.Blue(),
                                      kGradientMarker.Alpha());
                if (channel == kStrokeChannel)
                    bar->SetStrokeColour(marker);
                else
                    bar->SetFillColour(marker);
                bar->Refresh();
            }
            swstyles::SyncDrawingDefaultsStyle(std::string(channel == kStrokeChannel ? "stroke" : "fill"));
            any = true;
        }
        if (any) {
            // The call without a property name comes once, after each changed channel has been
            // synchronised by name.
            swstyles::SyncDrawingDefaultsStyle();
            return true;
        }
        ShowMessage(refusal, wxOK | wxICON_INFORMATION, caption);
        return false;
    }

    // A selected group brings in its contents, so the shapes inside it get the gradient.
    ExtendSelectionWithDescendants();
    std::vector<wxlunasvg::SVGElement*> elements;
    for (const wxlunasvg::Element& element : CollectDrawableElementsOfSelection(&GetSelectedElements(), true))
        if (element.element())
            elements.push_back(element.element());

    CommandHistory& history = m_host.history();
    // Static because the member functions of the local struct below may not use automatic
    // variables of this function.
    static const char kName[] = "auto-gradient-both";
    bool opened = false;
    // Two channels mean two commands, and the transaction joins them into one undo step. A single
    // channel needs none, and one that is already open is left to whoever opened it.
    if (channels.size() == 2 && !history.HasOpenTransaction())
        opened = history.BeginTransaction(kName, caption.ToStdString(wxConvUTF8));
    // The transaction this call opened is closed on every way out: a
    // submitted command that throws leaves nothing half recorded.
    struct Closer {
        CommandHistory& history;
        bool active;
        ~Closer()
        {
            // The name is checked so that only this call's own transaction is rolled back, never
            // one that another caller has open.
            if (!active || !history.HasOpenTransaction() || history.GetTransactionName() != kName)
                return;
            // The destructor may be running because of an exception, and a second one leaving it
            // would end the program.
            try {
                history.RollbackTransaction(kName);
            } catch (...) {
            }
        }
    } closer{history, opened};
    bool applied = false;
    // The call stands to the left of the ||, so the stroke is still processed after the fill has
    // succeeded; with the operands swapped it would be skipped.
    for (const int channel : channels)
        applied = ApplyAutoGradientToSelection(channel, elements) || applied;
    if (opened) {
        // Disarmed first, as from here the commit and its rollback are handled explicitly.
        closer.active = false;
        if (!history.CommitTransaction(kName)) {
            history.RollbackTransaction(kName);
            return false;
        }
    }
    if (!applied) {
        ShowMessage(refusal, wxOK | wxICON_INFORMATION, caption);
        return false;
    }
    return true;
}

// Applies the gradient for one channel to those elements whose paint gives a colour, and returns
// false without submitting anything when there are none.
bool IconMenuController::ApplyAutoGradientToSelection(int channel, const std::vector<wxlunasvg::SVGElement*>& elements)
{
    std::vector<wxlunasvg::SVGElement*> kept;
    std::vector<ElementAttributeSnapshot> before;
    Colour base;
    for (wxlunasvg::SVGElement* element : elements) {
        Colour colour;
        if (!ElementPaintColour(element, channel, colour))
            continue;
        // The first usable element decides the base colour of the drawing gradient; later ones do
        // not change it.
        if (kept.empty())
            base = colour;
        // Elements and snapshots grow together, so index i of one belongs to index i of the other.
        // The snapshot is taken before the command runs and holds the old paint.
        kept.push_back(element);
        before.emplace_back();
        before.back().Capture(element);
    }
    if (kept.empty())
        return false;
    const Settings& settings = CurrentSettings();
    InstallDrawingAutoGradient(channel, base, settings.autoGradientType, settings.autoGradientAngle,
                               settings.autoGradientForce);
    m_host.submit(std::make_unique<AutoGradientCommand>(std::move(kept), std::move(before), channel,
                                                        settings.autoGradientType, settings.autoGradientAngle,
                                                        settings.autoGradientForce));
    return true;
}

// --- palettes ---

void IconMenuController::ShowPalettesTab(int page)
{
    Settings settings = CurrentSettings();
    settings.showColorPalettesPanel = true;
    SetCurrentSettings(settings);
    const wxString name = wxS("ColorPalettes");
    // An already visible pane is not shown again. If the host cannot tell whether it is visible,
    // it is taken as hidden.
    if (m_host.showPaneByName && !(m_host.paneShown && m_host.paneShown(name)))
        m_host.showPaneByName(name, true);
    // A missing pane, or one of another type, gives null from the cast, and no page is selected.
    if (auto* pane = dynamic_cast<ColorPalettesPane*>(m_host.palettesPane ? m_host.palettesPane() : nullptr))
        pane->SelectPage(page, true);
}

void IconMenuController::OnIconAddAllColorsToPalette(wxCommandEvent&)
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document)
        return;
    ColorPalette* palette = SelectedPalette();
    // Only an editable palette with a file can take new colours, since the result is saved
    // straight away. These are the conditions the menu item's update handler tests too.
    if (CurrentSettings().selectedColorPalette.empty() || !palette || !palette->editable || palette->filePath.empty())
        return;
    std::vector<Colour> colours = ConcreteSortedUnique(document->GetUsedColors());
    // Hue, then saturation, then value; equal ones keep the key order.
    std::stable_sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) {
        const PaletteHsv x = ColourToHsv(a);
        const PaletteHsv y = ColourToHsv(b);
        if (x.hue != y.hue)
            return x.hue < y.hue;
        if (x.saturation != y.saturation)
            return x.saturation < y.saturation;
        return x.value < y.value;
    });
    std::unordered_set<std::uint32_t> present;
    for (const Colour& colour : palette->colors)
        present.insert(PaletteColourKey(colour));
    // Both lists are copied before the change so that a failed save can put them back together.
    const std::vector<Colour> oldColours = palette->colors;
    const std::vector<std::string> oldNames = palette->swatchNames;
    bool appended = false;
    for (const Colour& colour : colours) {
        // One insert both tests and records the key, so a colour already in the palette is
        // skipped.
        if (!present.insert(PaletteColourKey(colour)).second)
            continue;
        // Colour and name are added as a pair, because the two lists match by position.
        palette->colors.push_back(colour);
        palette->swatchNames.push_back(PaletteColourName(colour));
        appended = true;
    }
    // With nothing new the file is not rewritten and the palettes tab is not brought up.
    if (!appended)
        return;
    // The loaded palette is changed first, as it is what gets saved. On failure the old lists
    // return, so that the program does not show colours the file lacks.
    if (!SaveColorPaletteFile(*palette, palette->filePath)) {
        palette->colors = oldColours;
        palette->swatchNames = oldNames;
        ShowMessage(PaletteSaveFailureMessage(palette->filePath), wxOK | wxICON_ERROR,
                    _("Add All Icon Colors to Palette"));
        return;
    }
    NotifyPaletteListChanged();
    ShowPalettesTab(0);
}

void IconMenuController::OnIconRecolorWithPalette(wxCommandEvent&)
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document || ExplorerActive() || Blocked(false))
        return;
    const wxString caption = _("Recolor with Palette");
    LoadColorPalettes();
    if (CurrentSettings().selectedColorPalette.empty()) {
        ShowMessage(_("Please select a color palette first."), wxOK | wxICON_INFORMATION, caption);
        return;
    }
    const ColorPalette* palette = SelectedPalette();
    if (!palette)
        return;
    // Markers and repeats are removed first, so a palette may have swatches and still offer no
    // usable colour.
    const std::vector<Colour> colours = ConcreteSortedUnique(palette->colors);
    if (colours.empty()) {
        ShowMessage(_("The selected palette does not contain usable colors."), wxOK | wxICON_INFORMATION, caption);
        return;
    }
    m_host.submit(std::make_unique<ColorizeIconCommand>(document->GetElementModel(), 8, 0.0, 0.0, colours));
}

void IconMenuController::OnUpdateIconAddAllColorsToPalette(wxUpdateUIEvent& event)
{
    const qvSvgDocument* document = DocumentWithModel();
    const ColorPalette* palette = document ? SelectedPalette() : nullptr;
    // The document is read only after the palette test, and a palette is looked up only when there
    // is a document, so a null document is never reached.
    event.Enable(palette && palette->editable && !palette->filePath.empty() && !document->GetUsedColors().empty());
}

void IconMenuController::OnUpdateIconRecolorWithPalette(wxUpdateUIEvent& event)
{
    const ColorPalette* palette = DocumentWithModel() ? SelectedPalette() : nullptr;
    bool usable = false;
    // One concrete colour is enough to enable the command, which matches the handler's own refusal
    // of a palette without any.
    if (palette)
        for (const Colour& colour : palette->colors)
            usable = usable || IsConcreteColour(colour);
    event.Enable(usable);
}

}  // namespace sw
