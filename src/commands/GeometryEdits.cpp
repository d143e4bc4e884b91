/*
 * Measures and captures elements around a geometry edit, and collects the edit's attribute writes
 * in a batch. The batch methods only queue text; a number that cannot be stored leaves a message
 * instead, and Commit either throws on that message or applies the queue. Before-states have to be
 * captured ahead of Commit, since it changes the attributes they hold. Putting them back pairs
 * each state with its target by index.
 */
#include "commands/GeometryEdits.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "common/settings/Settings.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/SvgNumericError.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

bool IsPointListBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void SkipPointListBlanks(std::string_view& text)
{
    while (!text.empty() && IsPointListBlank(text.front()))
        text.remove_prefix(1);
}

std::string ElementNameForMessage(const wxlunasvg::SVGElement* element)
{
    const std::string_view name = wxlunasvg::elementNameFromId(element->id());
    return name.empty() ? std::string("element") : std::string(name);
}

}  // namespace

GeometryBox MeasureGeometryBox(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return {};
    // The wrapper is given a non-const pointer, though the box is only read here. Origin and size
    // become edges: x 10 with width 5 gives left 10 and right 15.
    const wxlunasvg::Box box = wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).computeBoundingBox();
    return {box.x, box.y, box.x + box.w, box.y + box.h};
}

std::vector<GeometryBox> MeasureGeometryBoxes(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    std::vector<GeometryBox> boxes;
    boxes.reserve(elements.size());
    for (const wxlunasvg::SVGElement* element : elements)
        boxes.push_back(MeasureGeometryBox(element));
    return boxes;
}

std::vector<ElementAttributeSnapshot> CaptureBeforeStates(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    // State i belongs to element i. RestoreGeometryBeforeStates relies on that order and can check
    // only that the two lists have the same length.
    std::vector<ElementAttributeSnapshot> states(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        states[i].Capture(elements[i]);
    return states;
}

GeometryBox UnionOfBoxes(const std::vector<GeometryBox>& boxes)
{
    if (boxes.empty())
        return {};
    // Starting from the first box instead of zeros keeps the origin out of the union: boxes
    // spanning 10 to 20 and 30 to 40 give 10 to 40, not 0 to 40.
    GeometryBox all = boxes.front();
    for (const GeometryBox& box : boxes) {
        all.left = std::min(all.left, box.left);
        all.top = std::min(all.top, box.top);
        all.right = std::max(all.right, box.right);
        all.bottom = std::max(all.bottom, box.bottom);
    }
    return all;
}

bool IsRewrittenGeometryKind(const wxlunasvg::SVGElement* element)
{
    return element && wxlunasvg::isBasicShapeKind(element->id());
}

bool ReadSvgPointList(const std::string& text, std::vector<float>& numbers)
{
    // Empty or blank text succeeds with no numbers. After a failure the numbers read so far stay
    // in the list, so it means something only when the result is true.
    numbers.clear();
    std::string_view rest(text);
    SkipPointListBlanks(rest);
    while (!rest.empty()) {
        float value = 0.f;
        if (!swgfx::parseNumber(rest, value))
            return false;
        numbers.push_back(value);
        SkipPointListBlanks(rest);
        // One comma at most is taken after a number, so "1,,2" fails in the next round, where a
        // number has to start at the second comma.
        if (!rest.empty() && rest.front() == ',') {
            rest.remove_prefix(1);
            SkipPointListBlanks(rest);
            // A comma separates two numbers; one at the end separates nothing.
            if (rest.empty())
                return false;
        }
    }
    return true;
}

bool GeometryWriteBatch::Accept(wxlunasvg::SVGElement* element, const char* name, double value)
{
    // Values arrive as double but are written as float. A finite 1e39 passes isfinite yet does not
    // fit a float, so the range is tested before the callers cast.
    if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
        return true;
    // The first refused number names the element and attribute in the message; later ones are
    // refused too but do not replace it.
    if (m_failure.empty())
        m_failure = "The edit would write a non-finite or out-of-range number into " + ElementNameForMessage(element) +
                    " @" + name + ".";
    return false;
}

void GeometryWriteBatch::Number(wxlunasvg::SVGElement* element, const char* name, double value)
{
    if (Accept(element, name, value))
        m_pending.push_back(
            {element, name, swsvg::FormatCompactNumber(static_cast<float>(value), sw::CurrentSettings().decimalPrecision)});
}

void GeometryWriteBatch::FixedNumber(wxlunasvg::SVGElement* element, const char* name, double value)
{
    if (Accept(element, name, value))
        m_pending.push_back(
            {element, name, swsvg::FormatFixedNumber(static_cast<float>(value), sw::CurrentSettings().decimalPrecision)});
}

void GeometryWriteBatch::Text(wxlunasvg::SVGElement* element, const char* name, std::string text)
{
    // Text is queued without passing Accept. As in the other writes, the name is held as a bare
    // pointer until Commit, so it has to live that long; a string literal does.
    m_pending.push_back({element, name, std::move(text)});
}

void GeometryWriteBatch::PathData(wxlunasvg::SVGElement* element, const std::string& before,
                                  const std::function<void(swgfx::Path&)>& map)
{
    swgfx::Path path;
    // A path element keeps what its stored text reads as; when that text is
    // still the one captured and read in full, the geometry is taken from
    // there rather than read again (a move of a whole large icon reads every
    // path's data otherwise). A text read in full reads the same under
    // either failure rule.
    const auto* kept = element && element->id() == wxlunasvg::ElementID::Path
                           ? dynamic_cast<const wxlunasvg::SVGPathElement*>(element)
                           : nullptr;
    // This stays null for other kinds of element and for a path without a stored `d`; both then
    // take the parsing branch below.
    const wxlunasvg::AttributeEntry* stored = kept ? kept->findAttribute(wxlunasvg::PropertyID::D) : nullptr;
    if (stored && stored->value == before && kept->pathDataParsed() && kept->pathData().data())
        path = *kept->pathData().data();
    else if (!swgfx::parsePathData(path, before, swgfx::PathParseFailure::AddNothing))
        return;
    if (path.empty())
        return;
    map(path);
    if (!path.isFinite()) {
        // A path as a whole has no single number to report, so infinity is passed to make Accept
        // record the failure under "d". Commit then throws, although nothing was queued here.
        Accept(element, "d", std::numeric_limits<double>::infinity());
        return;
    }
    // Inside a recorded edit the path is rewritten into the editor's form
    // after the command: where the geometry gives that form at once, it is
    // written so, with what it reads as, and not read or rewritten again.
    if (qvSvgDocument* document = qvSvgDocument::RewritingEditOf(element)) {
        // The call fills both the text and the geometry of this local entry. When it returns false
        // the entry is dropped, and the path is queued as plain path data at the end.
        Pending write{element, "d", std::string()};
        if (SettledEditorPathData(path, write.text, *write.geometry.detach())) {
            write.editorForm = document;
            m_pending.push_back(std::move(write));
            return;
        }
    }
    m_pending.push_back({element, "d", PathToSvgData(&path)});
}

void GeometryWriteBatch::PointList(wxlunasvg::SVGElement* element, const std::string& before,
                                   const std::function<void(float&, float&)>& map)
{
    std::vector<float> numbers;
    if (before.empty() || !ReadSvgPointList(before, numbers))
        return;
    // This throws at once, while a refused number waits for Commit. Either way nothing has been
    // written to the elements yet.
    if (numbers.size() % 2 != 0)
        throw std::runtime_error("Invalid points attribute: unmatched coordinate pair.");
    const int decimals = sw::CurrentSettings().decimalPrecision;
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        float x = numbers[i];
        float y = numbers[i + 1];
        // The map changes the pair in place. Moved by 1 and 2, "10 20 30,40" becomes "11,22
        // 31,42". One refused coordinate drops the whole list, so no shortened outline is queued.
        map(x, y);
        if (!Accept(element, "points", x) || !Accept(element, "points", y))
            return;
        if (i > 0)
            out += ' ';
        out += swsvg::FormatCompactNumber(x, decimals) + "," + swsvg::FormatCompactNumber(y, decimals);
    }
    m_pending.push_back({element, "points", std::move(out)});
}

void GeometryWriteBatch::Commit()
{
    // Nothing resets the message, so a batch that has refused a number throws at every Commit from
    // then on.
    if (!m_failure.empty())
        throw swsvg::SvgNumericError(wxString::FromUTF8(m_failure));
    for (Pending& write : m_pending) {
        // Only PathData sets editorForm, and the cast needs its element to be an SVGPathElement.
        // The geometry is moved out, so an entry can be stored this way only once.
        if (write.editorForm)
            write.editorForm->StoreEditorPathData(static_cast<wxlunasvg::SVGPathElement*>(write.element), write.text,
                                                  std::move(write.geometry));
        else
            write.element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::propertyIdFromName(write.name),
                                        write.text);
    }
    // Emptying the queue keeps a second Commit on the same batch from repeating these writes.
    m_pending.clear();
}

void RestoreGeometryBeforeStates(const std::vector<wxlunasvg::SVGElement*>& targets,
                                 const std::vector<ElementAttributeSnapshot>& before)
{
    if (targets.size() != before.size())
        return;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (IsRewrittenGeometryKind(targets[i]))
            before[i].RestoreGeometry(targets[i]);
}

}  // namespace sw
