// The control bar's values, the C and J keys and the Fill Rule items: each
// sets the drawing option for new shapes first and then, with a selection,
// changes the selection as one undoable step.
#include <cctype>
#include <unordered_set>

#include <wx/intl.h>

#include <wx/confbase.h>

#include "commands/EditorSelection.h"
#include "commands/GeometryEdits.h"
#include "commands/PaintCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/paint/ColorText.h"
#include "common/text/InlineStyleText.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controlbar/ControlBarEvents.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/selection/SelectionEditTransaction.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "editor/controllers/selection/FillRuleChanges.h"
#include "editor/controllers/window/UiTransactionIds.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

using swsvg::GetElementFillRule;
using swsvg::GetPresentationValue;
using swsvg::IsEvenOddRule;

namespace {

// The bar's paint text: "#" and six or eight hexadecimal digits, the
// reserved colours included.
bool ParseBarColour(const wxString& text, Colour& out)
{
    // The size test below counts UTF-8 bytes, so a character outside ASCII takes more than one
    // place and then fails the digit test.
    const std::string s = text.utf8_string();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    // Alpha starts at 255, so a six-digit colour comes out opaque.
    unsigned value[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < s.size(); i += 2) {
        unsigned byte = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = s[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            byte = byte * 16 + static_cast<unsigned>(digit);
        }
        // i is 1, 3, 5 and 7, which gives the places 0 to 3: "#FF800040" becomes red 255, green
        // 128, blue 0 and alpha 64.
        value[(i - 1) / 2] = byte;
    }
    // out is written only here, after every digit has been read, so a refused text leaves the
    // caller's colour as it was.
    out = Colour(static_cast<unsigned char>(value[0]), static_cast<unsigned char>(value[1]),
                 static_cast<unsigned char>(value[2]), static_cast<unsigned char>(value[3]));
    return true;
}

// Writes the alpha pair only for a colour that is not opaque: 255, 128, 0 gives "#FF8000", and
// with alpha 64 "#FF800040". SelectionPaintEquals compares attributes with this exact form, so an
// attribute written as a colour name or as "#F80" does not count as equal.
std::string HtmlColourText(const Colour& colour)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    auto put = [&](unsigned char byte) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    };
    put(colour.Red());
    put(colour.Green());
    put(colour.Blue());
    if (colour.Alpha() != 255)
        put(colour.Alpha());
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "evenodd" for a text that reads as it, else "nonzero"; the caller has
// checked the text is a fill rule.
wxString NormalFillRule(const wxString& rule)
{
    return rule.Strip(wxString::both).Lower() == wxS("evenodd") ? wxS("evenodd") : wxS("nonzero");
}

// Numbers the caps as the drawing options and the bar do: 0 butt, 1 round, 2 square. Empty or
// unknown text counts as butt, the initial value in SVG.
int CapFromText(const wxString& text)
{
    const wxString value = text.Strip(wxString::both).Lower();
    return value == wxS("round") ? 1 : value == wxS("square") ? 2 : 0;
}

// Numbers the joins 0 miter, 1 round, 2 bevel; empty or unknown text counts as miter.
int JoinFromText(const wxString& text)
{
    const wxString value = text.Strip(wxString::both).Lower();
    return value == wxS("round") ? 1 : value == wxS("bevel") ? 2 : 0;
}

}  // namespace

// Walks the selection and everything below it with an explicit stack and stops at the first
// element that differs. Only the element's own attribute is looked at, not a value from its style
// or its parents, so a true answer means that each compared element already carries the colour
// itself. OnPaint then leaves the selection alone.
bool SelectionPaintEquals(const std::vector<wxlunasvg::SVGElement*>& selection, const std::string& name,
                          const Colour& colour)
{
    if (!colour.IsOk() || IsPaintMarker(colour) || selection.empty())
        return false;
    const std::string wanted = HtmlColourText(colour);
    std::vector<wxlunasvg::SVGElement*> stack(selection.begin(), selection.end());
    std::unordered_set<wxlunasvg::SVGElement*> seen;
    bool compared = false;
    while (!stack.empty()) {
        wxlunasvg::SVGElement* element = stack.back();
        stack.pop_back();
        // A selection can hold both a group and its children, so an element may reach the stack
        // twice; the set lets it be handled once.
        if (!element || !seen.insert(element).second)
            continue;
        for (wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(child));
        // A group's children were pushed above, so they are still compared although the group
        // itself is not.
        if (element->id() == wxlunasvg::ElementID::G)
            continue;
        if (!EqualsNoCase(wxlunasvg::Element(element).getAttribute(name), wanted))
            return false;
        compared = true;
    }
    // Stays false when the walk met nothing but groups, so an empty group is not reported as
    // already having the colour.
    return compared;
}

SelectionEditController::SelectionEditController(SelectionEditHost& host) : m_host(host) {}

// A std::thread destroyed while still joinable ends the program, so each stopped worker is waited
// for. Closing can therefore take as long as the step such a worker is finishing.
SelectionEditController::~SelectionEditController()
{
    for (std::thread& stopped : m_stoppedBooleans)
        stopped.join();
}

// The handlers are bound to this object, which is not an event handler that wxWidgets could unbind
// by itself. The controller must therefore outlive the last event the bar sends.
void SelectionEditController::AttachControlBar(ControlBar& bar)
{
    bar.Bind(EVT_CONTROLBAR_FILL_COLOUR, &SelectionEditController::OnControlBarFill, this);
    bar.Bind(EVT_CONTROLBAR_STROKE_COLOUR, &SelectionEditController::OnControlBarStroke, this);
    bar.Bind(EVT_CONTROLBAR_STROKE_WIDTH, &SelectionEditController::OnControlBarStrokeWidth, this);
    bar.Bind(EVT_CONTROLBAR_OPACITY, &SelectionEditController::OnControlBarOpacity, this);
    bar.Bind(EVT_CONTROLBAR_LINECAP, &SelectionEditController::OnControlBarLineCap, this);
    bar.Bind(EVT_CONTROLBAR_LINEJOIN, &SelectionEditController::OnControlBarLineJoin, this);
    bar.Bind(EVT_CONTROLBAR_STROKE_DASH, &SelectionEditController::OnControlBarStrokeDash, this);
    bar.Bind(EVT_CONTROLBAR_FILL_RULE, &SelectionEditController::OnControlBarFillRule, this);
    bar.Bind(EVT_CONTROLBAR_POS_SIZE, &SelectionEditController::OnControlBarGeometry, this);
}

// Brings document and views up to date after a submitted edit. The layout comes first, so that
// what follows works with the new geometry. selectionInfo is true only for fill rule edits here;
// the other callers leave the summary as it is.
void SelectionEditController::PostEditRefresh(bool selectionInfo)
{
    if (qvSvgDocument* document = m_host.ActiveDocument()) {
        if (wxlunasvg::Document* tree = document->GetElementModel())
            tree->updateLayout();
        document->UpdateAfterEdit();
    }
    m_host.PopulateLayers();
    m_host.RepaintCanvas();
    if (selectionInfo)
        m_host.RefreshSelectionInfo();
    m_host.UpdateStatusText();
    m_host.UpdateTitle();
}

// The shared road of the bar's paint and stroke edits. make receives the targets and their states
// by value and returns the command; it is called once, before this returns, so lambdas may capture
// locals by reference. With no selection make is not called, and only the drawing option set by
// the caller has changed.
template <typename Make>
void SelectionEditController::ApplyToSelection(Make make)
{
    if (m_host.Selection().empty())
        return;
    m_host.ExtendSelectionWithDescendants();
    // Read after the extension above, so that the elements below a selected group are captured and
    // edited too.
    PaintTargets targets = m_host.Selection();
    PaintBeforeStates before(targets.size());
    // before[i] belongs to targets[i]; the two lists must keep the same length and order until the
    // command takes them.
    for (std::size_t i = 0; i < targets.size(); ++i)
        before[i].Capture(targets[i]);
    // If Submit throws, the exception passes through and the refresh below does not run.
    m_host.Submit(make(std::move(targets), std::move(before)));
    PostEditRefresh(false);
}

// Sets the default paint for new shapes before it looks at the selection, so the default changes
// even when nothing is selected or the selection already has the colour. A text that is not a bar
// colour changes neither.
void SelectionEditController::OnPaint(const wxString& text, bool stroke)
{
    Colour colour;
    if (!ParseBarColour(text, colour))
        return;
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    (stroke ? options.strokeColour : options.fillColour) = colour;
    swstyles::SyncDrawingDefaultsStyle(std::string(stroke ? "stroke" : "fill"));
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    // Without this test, choosing the colour the selection already has would add an undo step that
    // changes nothing. Reserved colours are never reported as equal, so a gradient choice always
    // goes on to a command.
    if (selection.empty() || SelectionPaintEquals(selection, stroke ? "stroke" : "fill", colour))
        return;
    const GradientData gradient = stroke ? options.strokeGradient : options.fillGradient;
    // The return type is spelled out because the branches make different command classes, and a
    // lambda cannot deduce one type from them.
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) -> std::unique_ptr<Command> {
        // The marker stands for "use the gradient" and is no colour to be written; the gradient
        // itself was copied from the drawing options above.
        if (colour == kGradientMarker) {
            if (stroke)
                return std::make_unique<SetStrokeGradientCommand>(std::move(targets), std::move(before), gradient);
            return std::make_unique<SetFillGradientCommand>(std::move(targets), std::move(before), gradient);
        }
        if (stroke)
            return std::make_unique<SetStrokeColorCommand>(std::move(targets), std::move(before), colour);
        return std::make_unique<SetFillColorCommand>(std::move(targets), std::move(before), colour);
    });
}

void SelectionEditController::OnControlBarFill(wxCommandEvent& event) { OnPaint(event.GetString(), false); }

void SelectionEditController::OnControlBarStroke(wxCommandEvent& event) { OnPaint(event.GetString(), true); }

void SelectionEditController::OnControlBarStrokeWidth(wxCommandEvent& event)
{
    // The event carries the width as a whole number of thousandths: 1500 gives 1.5.
    const double width = static_cast<double>(event.GetExtraLong()) / 1000.0;
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.strokeWidth = width;
    // An exact comparison is enough, since 0 divided by 1000.0 is exactly 0.0. A zero width also
    // sets the default stroke paint for new shapes to none.
    if (width == 0.0)
        options.strokeColour = kNoPaintColour;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-width"));
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) {
        return std::make_unique<SetStrokeWidthCommand>(std::move(targets), std::move(before),
                                                       static_cast<float>(width));
    });
}

void SelectionEditController::OnControlBarOpacity(wxCommandEvent& event)
{
    const int percent = event.GetInt();
    swstyles::CurrentDrawingOptions().opacity = percent;
    swstyles::SyncDrawingDefaultsStyle(std::string("opacity"));
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) {
        return std::make_unique<SetOpacityCommand>(std::move(targets), std::move(before), percent);
    });
}

void SelectionEditController::OnControlBarLineCap(wxCommandEvent& event)
{
    const int cap = event.GetInt();
    swstyles::CurrentDrawingOptions().lineCap = cap;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linecap"));
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) {
        return std::make_unique<SetLineCapCommand>(std::move(targets), std::move(before), cap);
    });
}

void SelectionEditController::OnControlBarLineJoin(wxCommandEvent& event)
{
    const int join = event.GetInt();
    swstyles::CurrentDrawingOptions().lineJoin = join;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linejoin"));
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) {
        return std::make_unique<SetLineJoinCommand>(std::move(targets), std::move(before), join);
    });
}

// The event's values are copied into locals first, and both the drawing options and the command
// are filled from these. The cap is passed on in every case, but the default cap changes only when
// setLineCap is true.
void SelectionEditController::OnControlBarStrokeDash(StrokeDashEvent& event)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    const std::string dashArray = event.dashArray.utf8_string();
    const std::string dashOffset = event.dashOffset.utf8_string();
    const int cap = event.lineCap;
    const bool setCap = event.setLineCap;
    options.dashArray = dashArray;
    options.dashOffset = dashOffset;
    if (setCap)
        options.lineCap = cap;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-dash"));
    ApplyToSelection([&](PaintTargets targets, PaintBeforeStates before) {
        return std::make_unique<SetStrokeDashCommand>(std::move(targets), std::move(before), dashArray, dashOffset,
                                                      cap, setCap);
    });
}

// Turns the position and size typed in the bar into one resize from the selection's present bounds
// to the event's box. Unlike the paint handlers it sets no drawing option, so without a selection
// it does nothing.
void SelectionEditController::OnControlBarGeometry(PosSizeEvent& event)
{
    if (m_host.Selection().empty())
        return;
    m_host.ExtendSelectionWithDescendants();
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        before[i].Capture(targets[i]);
    float left = 0, top = 0, right = 0, bottom = 0;
    GetSelectionBounds(left, top, right, bottom);
    // Must come before the command is built, because targets is moved into it there and would no
    // longer hold the elements to measure.
    std::vector<GeometryBox> boxes = MeasureGeometryBoxes(targets);
    m_host.Submit(std::make_unique<ResizeCommand>(std::move(targets), std::move(before), std::move(boxes),
                                                  GeometryBox{left, top, right, bottom},
                                                  GeometryBox{event.left, event.top, event.right, event.bottom},
                                                  false));
    PostEditRefresh(false);
}

// Moves to the next cap in the order butt, round, square and back to butt. With a selection, the
// first element's value decides where the cycle stands, and all selected elements then get the
// same next cap, even if theirs differed before.
void SelectionEditController::CycleLineCap()
{
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    const int current = selection.empty()
                            ? swstyles::CurrentDrawingOptions().lineCap
                            : CapFromText(GetPresentationValue(wxlunasvg::Element(selection.front()),
                                                               wxS("stroke-linecap")));
    // Square is 2, and (2 + 1) % 3 is 0, so the cycle returns to butt.
    const int next = (current + 1) % 3;
    // The event is not sent through the bar: the handler is called directly, so the key takes the
    // same road as the bar's own choice and also works while no bar is built.
    wxCommandEvent event(EVT_CONTROLBAR_LINECAP);
    event.SetInt(next);
    OnControlBarLineCap(event);
    if (ControlBar* bar = m_host.GetControlBar()) {
        bar->SetLineCap(next);
        bar->UpdateControls();
    }
    const wxString name = next == 1 ? _("Round") : next == 2 ? _("Square") : _("Butt");
    m_host.SetStatusMessage(wxS(" ") + _("Line cap:") + wxS(" ") + name);
}

// The join's counterpart of CycleLineCap, in the order miter, round, bevel. It too starts from the
// first selected element, or from the drawing option when nothing is selected.
void SelectionEditController::CycleLineJoin()
{
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    const int current = selection.empty()
                            ? swstyles::CurrentDrawingOptions().lineJoin
                            : JoinFromText(GetPresentationValue(wxlunasvg::Element(selection.front()),
                                                                wxS("stroke-linejoin")));
    const int next = (current + 1) % 3;
    wxCommandEvent event(EVT_CONTROLBAR_LINEJOIN);
    event.SetInt(next);
    OnControlBarLineJoin(event);
    if (ControlBar* bar = m_host.GetControlBar()) {
        bar->SetLineJoin(next);
        bar->UpdateControls();
    }
    const wxString name = next == 1 ? _("Round") : next == 2 ? _("Bevel") : _("Miter");
    m_host.SetStatusMessage(wxS(" ") + _("Line join:") + wxS(" ") + name);
}

void SelectionEditController::OnControlBarFillRule(wxCommandEvent& event)
{
    wxString rule = event.GetString();
    // The event's text decides when it is a fill rule; otherwise its number does, with 1 for
    // even-odd and any other number for non-zero.
    if (!IsValidFillRule(rule))
        rule = event.GetInt() == 1 ? wxS("evenodd") : wxS("nonzero");
    // The default is set first and on its own, so it holds for new shapes even when the selection
    // has nothing that takes a fill rule.
    SetDefaultCompoundFillRule(rule);
    ApplyFillRuleToSelection(rule);
}

void SelectionEditController::OnPathFillRuleNonZero(wxCommandEvent&)
{
    SetDefaultCompoundFillRule(wxS("nonzero"));
    ApplyFillRuleToSelection(wxS("nonzero"));
}

void SelectionEditController::OnPathFillRuleEvenOdd(wxCommandEvent&)
{
    SetDefaultCompoundFillRule(wxS("evenodd"));
    ApplyFillRuleToSelection(wxS("evenodd"));
}

// Changes the rule for later shapes only and touches no element. The normal form is what gets
// stored, so " EvenOdd " is written as "evenodd". Without a store the choice lasts for this run.
void SelectionEditController::SetDefaultCompoundFillRule(const wxString& rule)
{
    if (!IsValidFillRule(rule))
        return;
    const wxString normal = NormalFillRule(rule);
    swstyles::CurrentDrawingOptions().fillRule = IsEvenOddRule(normal) ? 1 : 0;
    swstyles::SyncDrawingDefaultsStyle(std::string("fill-rule"));
    if (wxConfigBase* store = m_host.SettingsStore()) {
        store->Write(wxS("Options/DefaultCompoundFillRule"), normal);
        store->Flush();
    }
}

// Submits one command for each element that needs a change and leaves the others alone. The result
// tells whether any command was submitted, and only then are the views refreshed.
bool SelectionEditController::ApplyFillRuleToSelection(const wxString& rule)
{
    if (!IsValidFillRule(rule))
        return false;
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (selection.empty())
        return false;
    const std::vector<wxlunasvg::SVGElement*> targets = CollectFillRuleTargets(selection);
    qvSvgDocument* document = m_host.ActiveDocument();
    if (targets.empty() || !document || !document->GetElementModel())
        return false;
    const wxString normal = NormalFillRule(rule);
    const std::string ruleText = normal.utf8_string();
    TransactionScope transaction(m_host, MakeUiTransactionId("fillRule"));
    // Two or more targets are grouped so that one Undo takes them all back. A single command is
    // already one step, and when a transaction is open the commands join that one.
    if (targets.size() >= 2 && !m_host.HasOpenTransaction())
        transaction.Begin("Set Fill Rule");
    bool submitted = false;
    for (wxlunasvg::SVGElement* target : targets) {
        const wxlunasvg::Element element(target);
        const wxString effective = GetElementFillRule(element).Strip(wxString::both).Lower();
        const wxString inStyle =
            FindInlineStyleValue(wxString::FromUTF8(element.getAttribute("style")), wxS("fill-rule"));
        const wxString own = wxString::FromUTF8(element.getAttribute("fill-rule")).Strip(wxString::both).Lower();
        // An element is passed over only when the rule is in force, its style has no fill-rule and
        // its own attribute says the same. One that merely inherits "evenodd" from its group has
        // an empty own value and still gets the attribute.
        if (effective == normal && inStyle.empty() && own == normal)
            continue;
        std::vector<AttributePatch> patches;
        // The pairs come with the cleaned style ahead of fill-rule, and both go into one command,
        // so the element cannot be left with only one of them undone.
        for (auto& [name, value] : FillRuleAttributeChanges(target, ruleText))
            patches.push_back(AttributePatch{name, value, false});
        m_host.Submit(
            std::make_unique<PatchAttributesCommand>(document->GetElementModel(), target, std::move(patches)));
        submitted = true;
    }
    transaction.Commit();
    if (submitted)
        PostEditRefresh(true);
    return submitted;
}

bool SelectionEditController::IsFillRuleItemEnabled() const { return CurrentFacts().any; }

// Rule is -1 for a mixed selection, which matches neither 0 nor 1, so neither item is checked
// then.
bool SelectionEditController::IsFillRuleItemChecked(int rule) const
{
    const SelectionFacts& state = CurrentFacts();
    return state.any && state.rule == rule;
}

// Clears the dash for new shapes and in the bar; no command is submitted, so existing elements
// keep theirs. The default line cap is not reset here.
void SelectionEditController::ResetDefaultStrokeDash()
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.dashArray.clear();
    options.dashOffset.clear();
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-dash"));
    if (ControlBar* bar = m_host.GetControlBar())
        bar->SetDash(wxString(), wxString(), 0);
}

}  // namespace sw
