/*
 * Docks the control bar, turns its events into new drawing defaults and undoable commands, and
 * fills its fields from the selection. Most handlers follow one path: they write the value to the
 * current drawing options, have the host sync the named property and, if elements are selected,
 * capture their state and submit a command. Position and size changes touch no default and go
 * straight to a command. Update works the other way, from the selection's summary to the bar.
 * Build has to come first, because it creates the bar and the host that the handlers use.
 */
#include "editor/controllers/ControlBarController.h"

#include <algorithm>
#include <cmath>

#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/confbase.h>

#include "commands/GeometryEdits.h"
#include "commands/PaintCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/SelectionSummary.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// What the bar asks of the window, answered through the controller's
// window.
class WindowControlBarHost : public ControlBarHost {
public:
    explicit WindowControlBarHost(ControlBarWindow& window) : m_window(window) {}
    bool HasSelection() const override { return !m_window.Selection().empty(); }
    bool IsSourceCodeWindowOpen() const override { return m_window.IsSourceCodeWindowOpen(); }
    std::vector<Colour> IconColours() const override
    {
        const qvSvgDocument* document = m_window.ActiveDocument();
        return document ? document->GetUsedColors() : std::vector<Colour>();
    }

private:
    // Only a reference is held, so the window must outlive this host.
    ControlBarWindow& m_window;
};

// fill-rule on the selected shapes, undoable like the other single
// attributes.
class ControlBarFillRuleCommand : public SingleStrokeAttributeCommand {
public:
    // The attribute name and the snapshot field handed to the base class must stand for the same
    // attribute.
    ControlBarFillRuleCommand(PaintTargets targets, PaintBeforeStates before, std::string rule)
        : SingleStrokeAttributeCommand(std::move(targets), std::move(before), "fill-rule", std::move(rule),
                                       &ElementAttributeSnapshot::fillRule)
    {
    }
};

wxColour ControlBarWxColour(const Colour& c) { return wxColour(c.Red(), c.Green(), c.Blue(), c.Alpha()); }

// The bar's paint text: "#" and six or eight hex digits, markers included.
bool ParseControlBarPaint(const wxString& text, Colour& out)
{
    const std::string s = text.utf8_string();
    // Only these two lengths pass, which keeps the indexes in the loop below within the text.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    // Alpha starts at 255, so a text with six digits gives an opaque colour.
    unsigned value[4] = {0, 0, 0, 255};
    // The index i steps over pairs of digits: 0 reads characters 1 and 2, 2 reads 3 and 4.
    // "#FF8000" runs with i at 0, 2 and 4 and gives 255, 128 and 0; nine characters add a pass at
    // 6 for alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned byte = 0;
        for (std::size_t k = 1 + i; k < 3 + i; ++k) {
            const char c = s[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            byte = byte * 16 + static_cast<unsigned>(digit);
        }
        value[i / 2] = byte;
    }
    // The result is written only once every digit has been read, so a refused text leaves the
    // caller's colour unchanged.
    out = Colour(static_cast<unsigned char>(value[0]), static_cast<unsigned char>(value[1]),
                 static_cast<unsigned char>(value[2]), static_cast<unsigned char>(value[3]));
    return true;
}

// Takes one snapshot per target in the same order, so that states[i] belongs to targets[i]. It has
// to run before a command changes the elements.
PaintBeforeStates CaptureControlBarTargets(const PaintTargets& targets)
{
    PaintBeforeStates states(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        states[i].Capture(targets[i]);
    return states;
}

// Decides which selected elements OnFillRule changes; kinds that are not listed, such as groups,
// are passed over. The pointer is used unchecked and must not be null.
bool HasOwnFillRule(const wxlunasvg::SVGElement* element)
{
    switch (element->id()) {
    case wxlunasvg::ElementID::Path:
    case wxlunasvg::ElementID::Polygon:
    case wxlunasvg::ElementID::Polyline:
    case wxlunasvg::ElementID::Rect:
    case wxlunasvg::ElementID::Circle:
    case wxlunasvg::ElementID::Ellipse:
        return true;
    default:
        return false;
    }
}

}  // namespace

ControlBarController::ControlBarController(ControlBarWindow& window) : m_window(window) {}

ControlBarController::~ControlBarController() = default;

ControlBar* ControlBarController::Build(wxWindow* parent, SvgCanvas* canvas, wxAuiManager& docking)
{
    m_bar = new ControlBar(parent, wxID_ANY, canvas);
    m_host = std::make_shared<WindowControlBarHost>(m_window);
    // The bar receives a plain pointer, so the shared pointer in this controller has to keep the
    // host alive for as long as the bar uses it.
    m_bar->SetHost(m_host.get());
    // Fill and stroke share one handler, told apart by the flag. All the bindings here refer to
    // this controller, which must therefore exist as long as the bar can send events.
    m_bar->Bind(EVT_CONTROLBAR_FILL_COLOUR, [this](wxCommandEvent& event) { OnPaint(event.GetString(), false); });
    m_bar->Bind(EVT_CONTROLBAR_STROKE_COLOUR, [this](wxCommandEvent& event) { OnPaint(event.GetString(), true); });
    m_bar->Bind(EVT_CONTROLBAR_STROKE_WIDTH, &ControlBarController::OnStrokeWidth, this);
    m_bar->Bind(EVT_CONTROLBAR_OPACITY, &ControlBarController::OnOpacity, this);
    m_bar->Bind(EVT_CONTROLBAR_LINECAP, &ControlBarController::OnLineCap, this);
    m_bar->Bind(EVT_CONTROLBAR_STROKE_DASH, &ControlBarController::OnStrokeDash, this);
    m_bar->Bind(EVT_CONTROLBAR_LINEJOIN, &ControlBarController::OnLineJoin, this);
    m_bar->Bind(EVT_CONTROLBAR_FILL_RULE, &ControlBarController::OnFillRule, this);
    m_bar->Bind(EVT_CONTROLBAR_POS_SIZE, &ControlBarController::OnPosSize, this);
    // The bar clips its right end rather than hold the window wider than
    // the user made it.
    const int barHeight = m_bar->GetBestSize().GetHeight();
    m_bar->SetMinSize(wxSize(350, barHeight));
    // Layer 1 docks the pane outside those of layer 0, and the fixed dock keeps the user from
    // resizing it. The minimum height is the bar's own best height measured above.
    docking.AddPane(m_bar, wxAuiPaneInfo()
                               .Name(wxS("ControlBar"))
                               .Top()
                               .Layer(1)
                               .BestSize(350, -1)
                               .MinSize(350, barHeight)
                               .DockFixed(true)
                               .Gripper(false)
                               .GripperTop(false)
                               .CaptionVisible(false)
                               .CloseButton(false)
                               .MaximizeButton(false));
    return m_bar;
}

void ControlBarController::Update()
{
    // Before Build has run there is no bar, and the call does nothing.
    if (!m_bar)
        return;
    ControlBar& bar = *m_bar;
    const std::vector<wxlunasvg::SVGElement*>& selection = m_window.Selection();
    const qvSvgDocument* document = m_window.ActiveDocument();
    const SelectionSummary summary =
        SummarizeSelection(selection, document ? document->GetElementModel() : nullptr, swstyles::CurrentDrawingOptions());
    bar.SetSelectionText(summary.kind);
    // Groups alone have no paint of their own: the bar keeps what it showed.
    if (summary.hasHead) {
        bar.SetFillColour(ControlBarWxColour(summary.fill));
        bar.SetStrokeColour(ControlBarWxColour(summary.stroke));
        bar.SetStrokeWidth(summary.strokeWidth);
        bar.SetOpacity(summary.opacity);
        bar.SetLineCap(summary.lineCap);
        bar.SetLineJoin(summary.lineJoin);
        bar.SetDash(summary.dashArray, summary.dashOffset, summary.dashPreset);
        bar.GetDashButton()->Enable(summary.dashEnabled);
    }
    // The fill rule lies outside the block above, so it is refreshed even when the summary has no
    // head.
    bar.SetFillRule(summary.fillRule, summary.fillRuleFromSelection);
    // With nothing selected the bar receives a rectangle of zeros. UpdateControls follows last,
    // when all the values have been handed over.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!selection.empty())
        m_window.SelectionBounds(left, top, right, bottom);
    bar.SetSelectionBounds(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                           static_cast<float>(bottom));
    bar.UpdateControls();
}

// The handlers submit all their commands through here, and ownership passes on to the window.
void ControlBarController::Submit(std::unique_ptr<Command> command) { m_window.SubmitCommand(std::move(command)); }

void ControlBarController::OnPaint(const wxString& text, bool stroke)
{
    Colour colour;
    // A text that does not parse changes nothing, not even the drawing default.
    if (!ParseControlBarPaint(text, colour))
        return;
    // The default changes whether or not anything is selected; only the command further down needs
    // a selection.
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    (stroke ? options.strokeColour : options.fillColour) = colour;
    m_host->SyncDrawingDefaultsStyle(stroke ? wxS("stroke") : wxS("fill"));
    if (m_window.Selection().empty())
        return;
    // The search for elements that already have the paint makes sense only for a plain colour. For
    // a marker allHaveIt starts out false, the loop ends at once and a command is submitted.
    const bool concrete = colour.IsOk() && !IsPaintMarker(colour);
    bool allHaveIt = concrete;
    for (wxlunasvg::SVGElement* element : m_window.Selection()) {
        if (!allHaveIt)
            break;
        // Only the element's own attribute counts. One without it is treated as lacking the colour
        // even if it inherits the same one, so the command is still made.
        const std::string& own = wxlunasvg::Element(element).getAttribute(stroke ? "stroke" : "fill");
        allHaveIt = !own.empty() && ParseSvgPaintColorWithCurrentMarker(own) == colour;
    }
    // When each selected element already has the colour, no command is made, so choosing it again
    // adds no undo step that changes nothing.
    if (!allHaveIt) {
        PaintTargets targets = m_window.Selection();
        // The states are captured while the elements still hold their old paint, for the command
        // to go back to.
        PaintBeforeStates before = CaptureControlBarTargets(targets);
        // The marker only says that the paint is a gradient. The gradient itself comes from the
        // drawing options and is copied, so the command does not depend on later changes there.
        if (colour == kGradientMarker) {
            const GradientData gradient = stroke ? options.strokeGradient : options.fillGradient;
            if (stroke)
                Submit(
                    std::make_unique<SetStrokeGradientCommand>(std::move(targets), std::move(before), gradient));
            else
                Submit(
                    std::make_unique<SetFillGradientCommand>(std::move(targets), std::move(before), gradient));
        } else if (stroke) {
            Submit(
                std::make_unique<SetStrokeColorCommand>(std::move(targets), std::move(before), colour));
        } else {
            Submit(
                std::make_unique<SetFillColorCommand>(std::move(targets), std::move(before), colour));
        }
    }
    // This is reached for any non-empty selection, even when no command was needed.
    m_window.RepaintCanvas();
    m_window.UpdateStatusText();
}

void ControlBarController::OnStrokeWidth(wxCommandEvent& event)
{
    // The event carries thousandths: 1500 becomes 1.5. Zero stays exactly 0.0, so the comparison
    // below can be an equality test.
    const double width = static_cast<double>(event.GetExtraLong()) / 1000.0;
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.strokeWidth = width;
    // A zero width also sets the default stroke paint to none. The selected elements receive the
    // width command alone.
    if (width == 0.0)
        options.strokeColour = kNoPaintColour;
    m_host->SyncDrawingDefaultsStyle(wxS("stroke-width"));
    if (!m_window.Selection().empty())
        Submit(std::make_unique<SetStrokeWidthCommand>(
            m_window.Selection(), CaptureControlBarTargets(m_window.Selection()), static_cast<float>(width)));
}

void ControlBarController::OnOpacity(wxCommandEvent& event)
{
    // The whole percentage goes unchanged both into the default and into the command.
    swstyles::CurrentDrawingOptions().opacity = event.GetInt();
    m_host->SyncDrawingDefaultsStyle(wxS("opacity"));
    if (!m_window.Selection().empty())
        Submit(
            std::make_unique<SetOpacityCommand>(m_window.Selection(), CaptureControlBarTargets(m_window.Selection()), event.GetInt()));
}

void ControlBarController::OnLineCap(wxCommandEvent& event)
{
    // The number is stored and passed on as received, so its range is up to the sender. OnLineJoin
    // works the same way.
    swstyles::CurrentDrawingOptions().lineCap = event.GetInt();
    m_host->SyncDrawingDefaultsStyle(wxS("stroke-linecap"));
    if (!m_window.Selection().empty())
        Submit(
            std::make_unique<SetLineCapCommand>(m_window.Selection(), CaptureControlBarTargets(m_window.Selection()), event.GetInt()));
}

void ControlBarController::OnLineJoin(wxCommandEvent& event)
{
    swstyles::CurrentDrawingOptions().lineJoin = event.GetInt();
    m_host->SyncDrawingDefaultsStyle(wxS("stroke-linejoin"));
    if (!m_window.Selection().empty())
        Submit(
            std::make_unique<SetLineJoinCommand>(m_window.Selection(), CaptureControlBarTargets(m_window.Selection()), event.GetInt()));
}

void ControlBarController::OnStrokeDash(StrokeDashEvent& event)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.dashArray = event.dashArray.utf8_string();
    options.dashOffset = event.dashOffset.utf8_string();
    // An event that does not ask for a cap leaves the default cap alone. Its lineCap is then still
    // 0, which also means butt, so the command below needs the flag as well as the number.
    if (event.setLineCap)
        options.lineCap = event.lineCap;
    // A single sync under this key follows the changes to pattern, offset and cap, so all three
    // must be in the options by now.
    m_host->SyncDrawingDefaultsStyle(wxS("stroke-dash"));
    if (!m_window.Selection().empty())
        Submit(std::make_unique<SetStrokeDashCommand>(
            m_window.Selection(), CaptureControlBarTargets(m_window.Selection()), event.dashArray.utf8_string(),
            event.dashOffset.utf8_string(), event.lineCap, event.setLineCap));
}

void ControlBarController::OnFillRule(wxCommandEvent& event)
{
    wxString rule = event.GetString().Strip(wxString::both).Lower();
    // The text decides if it is a known rule once trimmed and lower-cased, so " EvenOdd " gives
    // evenodd whatever the integer. Otherwise the integer decides: 1 gives evenodd, any other
    // number nonzero.
    if (rule != wxS("evenodd") && rule != wxS("nonzero"))
        rule = event.GetInt() == 1 ? wxS("evenodd") : wxS("nonzero");
    const bool evenOdd = rule == wxS("evenodd");
    swstyles::CurrentDrawingOptions().fillRule = evenOdd ? 1 : 0;
    m_host->SyncDrawingDefaultsStyle(wxS("fill-rule"));
    // Of the values handled here, this is the one written directly to the settings store, and the
    // flush saves it at once. With no store the step is skipped and the rest still runs.
    if (wxConfigBase* store = m_window.SettingsStore()) {
        store->Write(wxS("Options/DefaultCompoundFillRule"), rule);
        store->Flush();
    }
    // The selection may mix shapes with other elements, so the command gets a filtered list. If no
    // shape remains, only the default and the stored setting have changed.
    PaintTargets shapes;
    for (wxlunasvg::SVGElement* element : m_window.Selection())
        if (HasOwnFillRule(element))
            shapes.push_back(element);
    if (!shapes.empty()) {
        PaintBeforeStates before = CaptureControlBarTargets(shapes);
        Submit(
            std::make_unique<ControlBarFillRuleCommand>(std::move(shapes), std::move(before), rule.utf8_string()));
    }
}

void ControlBarController::OnPosSize(PosSizeEvent& event)
{
    if (m_window.Selection().empty())
        return;
    // The event brings only the new rectangle, so the old one is asked of the window now, before
    // the resize. If the window cannot give bounds, nothing is submitted.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!m_window.SelectionBounds(left, top, right, bottom))
        return;
    // Both boxes hold edges, not a position and a size. Going from 0, 0, 10, 10 to 5, 0, 15, 10 is
    // therefore a move by 5 with the size unchanged.
    Submit(std::make_unique<ResizeCommand>(m_window.Selection(),
                                           GeometryBox{static_cast<float>(left), static_cast<float>(top),
                                                       static_cast<float>(right), static_cast<float>(bottom)},
                                           GeometryBox{event.left, event.top, event.right, event.bottom}, false));
}

}  // namespace sw
