/*
 * Vets SVG text and extracts what the geometry operations need from it. PrepareGeometrySource
 * takes the source through text, XML, number, vocabulary, canvas and export checks, filling a
 * PreparedGeometrySource as it goes. Loading the renderer's document and testing the canvas size
 * are left to its callers. ParseGeometrySource is one such caller: it adds those steps, measures
 * the artwork and reports canvas and painted bounds without changing anything.
 */
#include "geometry/operations/GeometrySource.h"

#include <exception>

#include <wx/log.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "geometry/operations/GeometryAllowList.h"
#include "svg/model/LayoutState.h"
#include "svg/model/StructureElements.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/XmlTreeLoader.h"

namespace sw {

namespace {

}  // namespace

// Tests the far edges as well as the size, since origin plus width can leave the renderer's range
// when each number alone does not. A NaN size fails the comparisons.
bool IsCanvasSizeUsable(const CanvasRect& canvas)
{
    return canvas.width > 0 && canvas.height > 0 && IsRendererFinite(canvas.x + canvas.width) &&
           IsRendererFinite(canvas.y + canvas.height);
}

// Catches a canvas that collapses in single precision. With x = 100000000 and width 1,
// neighbouring floats are 8 apart, so both edges round to the same value. Callers test
// IsCanvasSizeUsable first.
bool IsCanvasExtentUsable(const CanvasRect& canvas)
{
    return static_cast<float>(canvas.x) != static_cast<float>(canvas.x + canvas.width) &&
           static_cast<float>(canvas.y) != static_cast<float>(canvas.y + canvas.height);
}

// The source must outlive prepared, whose text may be a view of it. ParseFailure stands for text
// that cannot be read as XML or UTF-8, Unsupported for text that is refused for its size or
// content.
GeometryRefusal PrepareGeometrySource(std::string_view source, PreparedGeometrySource& prepared, std::string& message)
{
    if (source.size() > kMaxGeometrySourceBytes) {
        message = SW_TEXT("SVG exceeds the 16 MiB geometry limit.");
        return GeometryRefusal::Unsupported;
    }
    // A geometry edit writes the rest of the text back as read: it must be
    // inert, and read by a page as XML reads it.
    std::string refusal;
    if (swsvg::JudgePageReading(source, refusal, &prepared.note) == swsvg::KeptSourceVerdict::Refused) {
        message = std::move(refusal);
        return GeometryRefusal::Unsupported;
    }
    // An empty working text after the check means the source is used as it stands, so leftovers
    // from earlier use must go first.
    prepared.working.clear();
    std::string prescanMessage;
    if (!swsvg::CheckXmlPrologForImport(source, prepared.working, prepared.records, prescanMessage)) {
        // A failure without a message means malformed XML; one with a message names something
        // refused.
        if (prescanMessage.empty()) {
            message = SW_TEXT("Invalid SVG XML.");
            return GeometryRefusal::ParseFailure;
        }
        message = prescanMessage;
        return GeometryRefusal::Unsupported;
    }
    prepared.text = prepared.working.empty() ? source : std::string_view(prepared.working);
    if (!sw::ValidateUtf8(source, message))
        return GeometryRefusal::ParseFailure;
    // Counted from the prescan records, before the XML tree is built.
    if (prepared.records.size() > kMaxGeometryElements) {
        message = SW_TEXT("SVG exceeds the 20,000-element geometry limit.");
        return GeometryRefusal::Unsupported;
    }
    {
        // Silences wxWidgets logging while the XML loads; the braces end that as soon as the tree
        // is bound.
        wxLogNull quiet;
        // The root test must stand before BindElementRecords, which is handed the root.
        if (!swsvg::LoadXmlTreeInOnePass(prepared.text, prepared.xml, true) || !prepared.xml.GetRoot() ||
            !swsvg::BindElementRecords(prepared.xml.GetRoot(), prepared.records)) {
            message = SW_TEXT("Invalid SVG XML.");
            return GeometryRefusal::ParseFailure;
        }
    }
    wxString numbers;
    if (!swsvg::CheckTreeNumbers(prepared.xml.GetRoot(), &numbers, false)) {
        message = sw::ToUtf8(numbers);
        return GeometryRefusal::Unsupported;
    }
    if (!CheckGeometryAllowList(prepared.records, message, &prepared.note)) {
        if (message.empty())
            message = SW_TEXT("Unsupported SVG geometry semantics.");
        return GeometryRefusal::Unsupported;
    }
    const wxXmlNode* root = prepared.xml.GetRoot();
    wxString viewBox;
    // A viewBox takes precedence over width and height, and a malformed one is refused without
    // falling back to them. 0 0 24 24 gives a canvas at the origin of size 24 by 24, while 0 0 24
    // is refused for having three numbers.
    if (root->GetAttribute("viewBox", &viewBox)) {
        std::vector<double> numbers4;
        if (!swsvg::ParseSvgNumberList(sw::ToUtf8(viewBox), numbers4) || numbers4.size() != 4) {
            message = SW_TEXT("A valid viewBox is required.");
            return GeometryRefusal::Unsupported;
        }
        prepared.canvas = {numbers4[0], numbers4[1], numbers4[2], numbers4[3]};
    } else {
        double width = 0, height = 0;
        if (!swsvg::ParseSvgNumber(sw::ToUtf8(root->GetAttribute("width", wxString())), width, true, false) ||
            !swsvg::ParseSvgNumber(sw::ToUtf8(root->GetAttribute("height", wxString())), height, true, false)) {
            message = SW_TEXT("SVG without a viewBox requires definite numeric or px width and height.");
            return GeometryRefusal::Unsupported;
        }
        prepared.canvas = {0, 0, width, height};
    }
    // Stricter than the page reading test above: a verdict other than Passed is refused here, not
    // just Refused.
    if (swsvg::JudgeExportSafety(source, refusal) != swsvg::KeptSourceVerdict::Passed) {
        message = std::move(refusal);
        return GeometryRefusal::Unsupported;
    }
    // Nothing reads the tree after these checks. Its text is held four bytes
    // a character, tens of megabytes for a large drawing: freed here, the
    // element model loaded next reuses that memory instead of touching as
    // much again for the first time.
    prepared.xml.SetDocumentNode(nullptr);
    // The records pointed into the tree just freed, so their node pointers are cleared. The local
    // root pointer is dead from here on as well.
    for (swsvg::SourceElementRecord& record : prepared.records)
        record.node = nullptr;
    return GeometryRefusal::None;
}

// Resets info and note on entry, so a false result leaves info at its defaults. The note is filled
// just for refusals that come from PrepareGeometrySource.
bool ParseGeometrySource(std::string_view source, GeometrySourceInfo& info, std::string& message, TextNote* note)
{
    info = GeometrySourceInfo();
    if (note)
        *note = TextNote();
    try {
        PreparedGeometrySource prepared;
        if (PrepareGeometrySource(source, prepared, message) != GeometryRefusal::None) {
            if (note)
                *note = std::move(prepared.note);
            return false;
        }
        if (!IsCanvasSizeUsable(prepared.canvas) || !IsCanvasExtentUsable(prepared.canvas)) {
            message = SW_TEXT("Canvas dimensions are empty or outside the renderer's numeric range.");
            return false;
        }
        prepared.document = wxlunasvg::Document::loadFromData(prepared.text.data(), prepared.text.size());
        PaintBounds painted, geometry;
        std::string walk;
        // The order of the tests matters: the document is checked for null before it is measured,
        // and the mapping check needs the geometry bounds that measuring fills in.
        if (!prepared.document ||
            !MeasurePaintedBounds(prepared.document->rootElement(), wxlunasvg::InheritedStyleState(),
                                  GeometryTransform(), false, painted, geometry, GeometryTransform(), 0, &walk,
                                  nullptr) ||
            !CheckCanvasMapping(*prepared.document, geometry)) {
            message = walk.empty() ? SW_TEXT("Artwork exceeds the renderer's finite numeric range.") : walk;
            return false;
        }
        info.canvasX = prepared.canvas.x;
        info.canvasY = prepared.canvas.y;
        info.canvasWidth = prepared.canvas.width;
        info.canvasHeight = prepared.canvas.height;
        // A drawing that paints nothing still succeeds: the canvas is reported and the bounds keep
        // their defaults, so callers must test painted before using them.
        if (painted.valid) {
            info.minX = painted.minX;
            info.minY = painted.minY;
            info.maxX = painted.maxX;
            info.maxY = painted.maxY;
            info.painted = true;
        }
        return true;
    } catch (const std::exception&) {
        // Clears values that may have been filled in before the exception.
        info = GeometrySourceInfo();
        message = SW_TEXT("SVG geometry could not be measured safely.");
        return false;
    }
}

}  // namespace sw
