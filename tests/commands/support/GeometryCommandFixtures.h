// Small documents and probes shared by the geometry, snapshot and arrange
// command tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/EditorHost.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace geometry_fixtures {

// The body inside an svg root with a 100 by 100 viewBox.
inline std::unique_ptr<wxlunasvg::Document> LoadIcon(const std::string& body,
                                                     const std::string& rootAttributes = "viewBox=\"0 0 100 100\"")
{
    // A caller that passes rootAttributes replaces the viewBox and does not add to it; a test that
    // wants both must write both.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + body + "</svg>";
    auto document = wxlunasvg::Document::loadFromData(text);
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return and cannot be used in a
    // function that returns a value. A failed load is reported and the caller still gets null.
    EXPECT_NE(document, nullptr) << text;
    return document;
}

inline wxlunasvg::SVGElement* ById(const wxlunasvg::Document& document, const std::string& id)
{
    wxlunasvg::SVGElement* element = document.getElementById(id).element();
    EXPECT_NE(element, nullptr) << id;
    return element;
}

inline std::vector<wxlunasvg::SVGElement*> ByIds(const wxlunasvg::Document& document,
                                                 const std::vector<std::string>& ids)
{
    // An unknown id is reported by ById and leaves null in its place, so each result still stands
    // at the position of its id.
    std::vector<wxlunasvg::SVGElement*> elements;
    for (const std::string& id : ids)
        elements.push_back(ById(document, id));
    return elements;
}

// "name=text" of every attribute in storage order, "name" alone for an
// empty text: what a command left on the element, present or not.
inline std::string AttributeDump(const wxlunasvg::SVGElement* element)
{
    // The names the dump can print. A property not listed here shows as ?, so a test that expects
    // another attribute by name needs that name added.
    static const char* const names[] = {"id",
                                        "x",
                                        "y",
                                        "width",
                                        "height",
                                        "cx",
                                        "cy",
                                        "r",
                                        "rx",
                                        "ry",
                                        "x1",
                                        "y1",
                                        "x2",
                                        "y2",
                                        "d",
                                        "points",
                                        "stroke",
                                        "stroke-width",
                                        "fill",
                                        "style",
                                        "stroke-dasharray",
                                        "stroke-dashoffset",
                                        "viewBox",
                                        "transform",
                                        "stroke-linecap",
                                        "opacity"};
    std::string dump;
    // An x of 1 followed by an empty transform gives "x=1;transform;". The same attributes stored
    // in another order give a different dump.
    for (const wxlunasvg::AttributeEntry& entry : element->attributes()) {
        std::string name = "?";
        for (const char* candidate : names)
            if (wxlunasvg::propertyIdFromName(candidate) == entry.id)
                name = candidate;
        dump += name;
        if (!entry.value.empty())
            dump += "=" + entry.value;
        dump += ";";
    }
    return dump;
}

// Ids of the element children in order (text nodes skipped).
inline std::string ChildIds(const wxlunasvg::SVGElement* parent)
{
    std::string ids;
    for (wxlunasvg::SVGNode* node : parent->children())
        if (node->isElement()) {
            // The separator depends on the text so far, not on the position. Ids a, empty, c give
            // two spaces between a and c, while an empty id at the front leaves no trace.
            if (!ids.empty())
                ids += " ";
            ids += static_cast<wxlunasvg::SVGElement*>(node)->getAttribute("id");
        }
    return ids;
}

// A host that counts the calls the geometry commands make.
class GeometryProbeHost : public sw::EditorHost {
public:
    int clearSelection = 0;
    int zoomToFit = 0;
    int repaint = 0;
    int statusText = 0;
    // Both centre values stay at -1 until CenterOnPoint is called, and then hold the last point
    // asked for.
    double centerX = -1;
    double centerY = -1;
    std::vector<std::uint32_t> selected;
    // Not owned. It is null until a test sets it, so commands see no active document by default.
    qvSvgDocument* active = nullptr;

    qvSvgDocument* ActiveDocument() override { return active; }
    void ClearSelection() override { ++clearSelection; }
    void ZoomToFit() override { ++zoomToFit; }
    void RepaintCanvas() override { ++repaint; }
    void UpdateStatusText() override { ++statusText; }
    void CenterOnPoint(double x, double y) override
    {
        centerX = x;
        centerY = y;
    }
    // Keeps the last list only; an earlier selection is replaced, not extended.
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override { selected = serials; }
};

// Installs a probe host for one test and restores the previous host after.
class ScopedGeometryHost {
public:
    ScopedGeometryHost()
    {
        auto host = std::make_unique<GeometryProbeHost>();
        // The pointer is taken before the move, because host is empty afterwards. It stays good
        // while the probe is installed.
        m_host = host.get();
        m_previous = sw::InstallEditorHost(std::move(host));
    }
    // Putting the previous host back returns the probe, which is dropped and so deleted here.
    // Scopes that nest must end in reverse order, or a host would be restored out of turn.
    ~ScopedGeometryHost() { sw::InstallEditorHost(std::move(m_previous)); }
    GeometryProbeHost& operator*() const { return *m_host; }
    GeometryProbeHost* operator->() const { return m_host; }

private:
    GeometryProbeHost* m_host;
    std::unique_ptr<sw::EditorHost> m_previous;
};

}  // namespace geometry_fixtures
