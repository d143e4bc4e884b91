// An icon loaded into a document of its own, for the tool vocabulary tests
// that need no window: its elements by id and the editor selection set
// directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace tools_test {

// The editor as the commands see it: this icon is the active document.
class ActiveIconHost : public sw::EditorHost {
public:
    explicit ActiveIconHost(qvSvgDocument* document) : m_document(document) {}
    qvSvgDocument* ActiveDocument() override { return m_document; }

private:
    qvSvgDocument* m_document;
};

class ToolsIcon {
public:
    explicit ToolsIcon(const std::string& artwork)
    {
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                "viewBox='0 0 24 24'>" +
                                artwork + "</svg>";
        loaded = document.LoadFromData(wxString::FromUTF8(svg), wxString(), false);
        sw::ClearSelection();
        m_previous = sw::InstallEditorHost(std::make_unique<ActiveIconHost>(&document));
    }
    ~ToolsIcon()
    {
        sw::ClearSelection();
        sw::InstallEditorHost(std::move(m_previous));
    }

    wxlunasvg::Document* model() const { return document.GetElementModel(); }
    wxlunasvg::Element root() const { return wxlunasvg::Element(model()->rootElement()); }
    wxlunasvg::Element byId(const std::string& id) const { return model()->getElementById(id); }
    int ordinal(const std::string& id) const { return byId(id).uniqueId(); }
    void Select(const std::vector<std::string>& ids)
    {
        sw::ClearSelection();
        for (const std::string& id : ids)
            sw::WriteSelectedElements().push_back(byId(id));
    }

    qvSvgDocument document;
    bool loaded = false;

private:
    std::unique_ptr<sw::EditorHost> m_previous;
};

}  // namespace tools_test
