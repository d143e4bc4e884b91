// SwiftUI source of a document's drawing: a Shape named IconShape whose
// path(in:) builds one Path from move, line, quadratic, cubic and close
// commands, every point mapped from view-box coordinates into the rectangle
// the shape fills.
//
// Callers may rely on:
// - every transform from the root to a shape is applied to the points;
//   paint, opacity, text and images are not exported;
// - nothing throws; a number that is not finite, or text that Swift source
//   cannot hold (a control character, bytes that are not UTF-8), refuses the
//   whole export with a message; hidden elements, unreadable path data and use
//   references that lead back into what is being visited add nothing, and a
//   use expansion stops after kMaxSvgElements elements or kMaxUseCopyBytes
//   of their attribute text.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

bool IsHiddenForSwiftUI(const wxlunasvg::SVGElement* element);
// Four numbers separated by white space and/or commas; text after the
// fourth is ignored.
bool ReadViewBoxNumbers(std::string_view text, float& x, float& y, float& width, float& height);

class SwiftUIShapeExporter {
public:
    using TransformStack = std::vector<wxlunasvg::Transform>;

    // A negative precision counts as 0.
    SwiftUIShapeExporter(const wxlunasvg::Document* document, int precision);

    void Begin(wxlunasvg::Element root);
    void AddElement(const wxlunasvg::SVGElement* element, TransformStack stack);
    void AddChildren(const wxlunasvg::SVGElement* element, const TransformStack& stack);
    void AddUse(const wxlunasvg::SVGElement* use, const TransformStack& stack);
    void WriteShape(const wxlunasvg::SVGElement* element, wxlunasvg::ElementID kind, const TransformStack& stack);
    void WritePathCommands(std::string_view pathData, const TransformStack& stack);
    std::string FormatNumber(float value) const;
    // Append in place: a long path writes millions of them.
    void AppendNumber(std::string& out, float value) const;
    void AppendPoint(std::string& out, float x, float y) const;
    std::string WriteSource() const;

    // Begin, AddElement of the root with an empty stack, WriteSource; empty
    // without a document or root. A number that is not finite once mapped
    // (Swift has no literal for it) refuses the export: the result is empty
    // and `error`, when given, names the element and attribute.
    static std::string Export(const wxlunasvg::Document* document, int precision, std::string* error = nullptr);

private:
    const wxlunasvg::Document* m_document;
    int m_precision;
    float m_vbX = 0.f, m_vbY = 0.f, m_vbW = 24.f, m_vbH = 24.f;
    std::string m_body;
    bool m_hasCommands = false;
    // Elements on the current path of the walk, references included.
    std::vector<const wxlunasvg::SVGElement*> m_active;
    int m_useDepth = 0;
    int m_expanded = 0;
    std::size_t m_expandedBytes = 0;  // attribute text of the elements expanded so far
    // Set by FormatNumber for a number it cannot write; the first such
    // shape's element and attribute end up in m_error.
    mutable bool m_writingFailed = false;
    bool m_sourceNonFinite = false;
    std::string m_error;
};

}  // namespace swsvg
