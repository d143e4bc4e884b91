// The front half that every geometry operation shares: an SVG text within
// the 16 MiB and 20,000-element limits, prescanned into element records,
// checked for UTF-8, parsed and bound, its numbers and vocabulary admitted,
// its canvas read, and loaded into the element model for measurement.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/options/BatchDiagnostics.h"
#include "geometry/operations/CanvasClipping.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/ElementRecords.h"

namespace sw {

constexpr std::size_t kMaxGeometrySourceBytes = 16777216;
constexpr std::size_t kMaxGeometryElements = 20000;

// The canvas (the viewBox, or 0, 0 and the definite size) and the painted
// bounds in the root's user units; all zero when nothing was measured.
struct GeometrySourceInfo {
    double canvasX = 0, canvasY = 0, canvasWidth = 0, canvasHeight = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool painted = false;  // the four bounds are 0 when false
};

// Runs the whole chain on one text. False, with one English message and the
// record left zero, for anything that cannot be measured exactly; never
// throws. `note`, when given, receives the message's translatable form where
// the message names what was refused, and stays empty otherwise.
bool ParseGeometrySource(std::string_view source, GeometrySourceInfo& info, std::string& message,
                         TextNote* note = nullptr);

// The checked source of one operation. The element model's document is
// declared last so that it goes before the XML tree.
struct PreparedGeometrySource {
    // What the XML parser and the element model read: the source itself, or
    // `working` when the prolog check had to change it (a blanked document
    // type, a dropped byte-order mark). A source of megabytes is not copied
    // otherwise; the caller keeps the source alive while this is in use.
    std::string_view text;
    std::string working;
    std::vector<swsvg::SourceElementRecord> records;
    wxXmlDocument xml;
    CanvasRect canvas;
    std::unique_ptr<wxlunasvg::Document> document;
    // The refusal's message as a window translates it, where the message
    // names what was refused; empty otherwise.
    TextNote note;
};

enum class GeometryRefusal { None, Unsupported, ParseFailure };

// The limits, the prescan, UTF-8, the XML parse and binding, the number and
// allow-list checks and the reading of the canvas (not its range), in that
// order; the first refusal with its message. The XML tree serves these
// checks only: on success it is freed and the records' nodes are null.
GeometryRefusal PrepareGeometrySource(std::string_view source, PreparedGeometrySource& prepared, std::string& message);

// The canvas has area, a renderer-finite far edge, and an origin and far
// edge that stay apart in single precision.
bool IsCanvasExtentUsable(const CanvasRect& canvas);
bool IsCanvasSizeUsable(const CanvasRect& canvas);

}  // namespace sw
