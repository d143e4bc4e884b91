// Replaces the circles of a tree by equivalent ellipses, which is the form
// the editor edits, and records which ellipses were circles so that they are
// written back as circles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
class SVGRootElement;
}  // namespace wxlunasvg

namespace swsvg {

// An ellipse that was a circle, with the serial it had when recorded; an
// entry counts only while the element still carries that serial.
class CircleOriginSet {
public:
    void Insert(const wxlunasvg::SVGElement* element);
    bool Contains(const wxlunasvg::SVGElement* element) const;
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    const std::unordered_map<const wxlunasvg::SVGElement*, int>& entries() const { return m_entries; }

    // After `clone` was copied from `source` (another document), records in
    // `target` every copy of a circle or of an ellipse recorded in `sourceSet`.
    static void MarkClones(const CircleOriginSet& sourceSet, CircleOriginSet& target,
                           const wxlunasvg::SVGElement* source, const wxlunasvg::SVGElement* clone);

private:
    std::unordered_map<const wxlunasvg::SVGElement*, int> m_entries;
};

template <typename Value> using ElementKeyedMap = std::unordered_map<const wxlunasvg::SVGElement*, Value>;

template <typename Value> struct CircleConversionContextT {
    wxlunasvg::Document* document = nullptr;
    std::function<void(wxlunasvg::SVGElement* circle, wxlunasvg::SVGElement* ellipse)> onReplaced;
    wxlunasvg::SVGRootElement* root = nullptr;
    ElementKeyedMap<Value>* notes = nullptr;  // entries follow their circle
    std::uint64_t converted = 0;
};

using CircleConversionContext = CircleConversionContextT<std::string>;

// Children first. Each circle becomes an ellipse in its place with all its
// attributes except r, rx and ry, rx and ry equal to the resolved radius
// (nine significant digits), and its children; the id map and the notes
// follow. Throws SvgNumericError "SVG circle radius is non-finite or out of
// range." for a radius that is not finite; the tree may then be partly
// converted, so callers run it on a staging copy.
void ConvertCirclesToEllipses(CircleConversionContext& context, wxlunasvg::SVGElement* parent);

}  // namespace swsvg
