// A loaded icon behind a fake editor host, for the structure, paste and
// insertion command tests.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/EditorHost.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace structure_test {

// Answers lock questions from the locked set and records selection calls, so a test can steer a
// command and see what it asked for without a window.
class FakeStructureHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    // Filled by the tests. HasLockedDescendant follows the parents of these elements, so each must
    // still be alive when a command asks.
    std::set<const wxlunasvg::SVGElement*> locked;
    std::vector<std::uint32_t> selected;
    int clearSelectionCalls = 0;

    qvSvgDocument* ActiveDocument() override { return document; }
    bool HasLayersList() const override { return true; }
    void ClearLayerSelection() override { selected.clear(); }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override
    {
        // Appends, so two calls without ClearLayerSelection in between give both lists joined.
        selected.insert(selected.end(), serials.begin(), serials.end());
    }
    bool IsElementLocked(const wxlunasvg::SVGElement* element) const override { return locked.count(element) > 0; }
    bool HasLockedDescendant(const wxlunasvg::SVGElement* element) const override
    {
        // Climbs from each locked element to the root instead of searching below the given one. It
        // starts at the parent, so an element that is itself locked does not count as its own
        // descendant.
        for (const wxlunasvg::SVGElement* e : locked)
            for (const wxlunasvg::SVGElement* p = e->parentElement(); p; p = p->parentElement())
                if (p == element)
                    return true;
        return false;
    }
    void ClearSelection() override { ++clearSelectionCalls; }
};

// An icon loaded without normalisation, installed as the active document.
class LoadedIcon {
public:
    // With active false the host reports no document, while the icon itself is loaded either way.
    explicit LoadedIcon(const std::string& svg, bool active = true)
    {
        loaded = document.LoadFromData(wxString::FromUTF8(svg), wxString(), false);
        auto fake = std::make_unique<FakeStructureHost>();
        host = fake.get();
        if (active)
            host->document = &document;
        previous = sw::InstallEditorHost(std::move(fake));
    }
    // The fake host comes back as the dropped return value and is deleted here, before the
    // document it points to.
    ~LoadedIcon() { sw::InstallEditorHost(std::move(previous)); }

    wxlunasvg::Document* model() const { return document.GetElementModel(); }
    wxlunasvg::SVGElement* root() const { return model()->rootElement(); }
    wxlunasvg::SVGElement* byId(const std::string& id) const { return model()->getElementById(id).element(); }

    // "tag#id" of each element child, in order.
    static std::vector<std::string> Children(const wxlunasvg::SVGElement* parent)
    {
        std::vector<std::string> out;
        for (wxlunasvg::SVGNode* n = parent->firstChild(); n; n = n->nextSibling()) {
            if (!n->isElement())
                continue;
            auto* e = static_cast<wxlunasvg::SVGElement*>(n);
            // An element without an id ends in a bare hash, such as "g#" for a newly made group.
            out.push_back(std::string(wxlunasvg::elementNameFromId(e->id())) + "#" +
                          e->getAttribute(wxlunasvg::PropertyID::Id));
        }
        return out;
    }
    std::string Text() const { return document.GetSvgText(nullptr, false).utf8_string(); }

    qvSvgDocument document;
    bool loaded = false;
    // Not owned here: the installed host is held by the editor side, and this pointer is good
    // until the destructor runs.
    FakeStructureHost* host = nullptr;

private:
    std::unique_ptr<sw::EditorHost> previous;
};

inline std::uint32_t SerialOf(const wxlunasvg::SVGNode* node) { return static_cast<std::uint32_t>(node->serial()); }

}  // namespace structure_test
