// A document in a test host, and commands that write one attribute, for the
// history tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"

namespace historytest {

// The editor windows as far as the history uses them: the active document,
// a layers list over the document's element index with a set of selected
// serials, and counters of the refresh calls.
class RecordingHost : public sw::EditorHost {
public:
    qvSvgDocument* document = nullptr;
    std::vector<std::uint32_t> selected;
    int titleUpdates = 0;
    int viewRefreshes = 0;
    std::shared_ptr<sw::SpriteEditingSession> session;

    qvSvgDocument* ActiveDocument() override { return document; }
    bool HasLayersList() const override { return true; }
    void ClearLayerSelection() override { selected.clear(); }
    void SelectElementIds(const std::vector<std::uint32_t>& serials) override { selected = serials; }
    int LayerRowCount() const override { return document ? static_cast<int>(document->GetElements().size()) : 0; }
    wxlunasvg::SVGElement* LayerRowElement(int row) const override { return document->GetElements()[row]; }
    bool IsLayerRowSelected(int row) const override
    {
        const auto serial = static_cast<std::uint32_t>(document->GetElements()[row]->serial());
        return std::find(selected.begin(), selected.end(), serial) != selected.end();
    }
    void UpdateTitle() override { ++titleUpdates; }
    void RefreshDocumentViews() override { ++viewRefreshes; }
    std::shared_ptr<sw::SpriteEditingSession> SpriteSessionOf(const qvSvgDocument&) override { return session; }
};

// Installs a recording host over a loaded document for one test.
class HostedDocument {
public:
    // `normalize` loads as the editor opens a file.
    explicit HostedDocument(const char* svg, bool normalize = false)
    {
        if (!document.LoadFromData(wxString::FromUTF8(svg), wxString(), normalize))
            throw std::runtime_error("test icon does not load");
        auto owned = std::make_unique<RecordingHost>();
        host = owned.get();
        host->document = &document;
        sw::InstallEditorHost(std::move(owned));
        sw::ForgetProvenSource();
    }
    ~HostedDocument()
    {
        sw::InstallEditorHost(nullptr);
        sw::ForgetProvenSource();
    }

    wxlunasvg::SVGElement* Element(const char* id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
    std::string Attribute(const char* id, const char* name) const { return Element(id)->getAttribute(name); }
    std::uint32_t Serial(const char* id) const { return static_cast<std::uint32_t>(Element(id)->serial()); }

    qvSvgDocument document;
    RecordingHost* host = nullptr;
};

// The style engine installed and a document active in a recording host,
// with the history the tests submit to.
class StyledDocument {
public:
    // `svg` loaded (`normalize` as the editor opens a file), or without one
    // a new blank icon with an enabled empty sheet.
    StyledDocument(const char* svg, bool normalize)
    {
        swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
        loaded = svg ? document.LoadFromUtf8(svg, wxString(), normalize) : document.New("icon", 24, 24, false, true);
        auto owned = std::make_unique<RecordingHost>();
        owned->document = &document;
        sw::InstallEditorHost(std::move(owned));
        sw::ForgetProvenSource();
    }
    ~StyledDocument()
    {
        sw::InstallEditorHost(nullptr);
        sw::ForgetProvenSource();
        swsvg::InstallDocumentServices(nullptr);
    }

    wxlunasvg::SVGElement* Element(const char* id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
    std::shared_ptr<swsvgstyles::DocumentStyles> Styles() const
    {
        return std::dynamic_pointer_cast<swsvgstyles::DocumentStyles>(document.GetEmbeddedStyles());
    }

    qvSvgDocument document;
    sw::CommandHistory history;
    bool loaded = false;
};

enum class Failure { None, Numeric, Runtime, NumericOnUndo };

// Writes one attribute of the element with an id and records its steps in a
// shared log ("x+" executed, "x-" undone, "x!" refreshed, for the command
// named x). It may fail after writing, as a half-done edit would.
class WriteAttributeCommand : public sw::Command {
public:
    WriteAttributeCommand(HostedDocument& doc, std::string name, std::vector<std::string>& log, const char* id,
                          const char* attribute, std::string value, Failure failure = Failure::None)
        : m_element(doc.Element(id)), m_property(wxlunasvg::propertyIdFromName(attribute)), m_value(std::move(value)),
          m_before(m_element->getAttribute(m_property)), m_name(std::move(name)), m_log(log), m_failure(failure)
    {
    }

    void execute() override
    {
        m_element->setAttribute(wxlunasvg::kSpecificityProgram, m_property, m_value);
        m_log.push_back(m_name + "+");
        if (m_failure == Failure::Numeric)
            throw swsvg::SvgNumericError(wxS("numbers went wrong"));
        if (m_failure == Failure::Runtime)
            throw std::runtime_error("something else went wrong");
    }
    void undo() override
    {
        if (m_failure == Failure::NumericOnUndo)
            throw swsvg::SvgNumericError(wxS("undo refused"));
        m_element->setAttribute(wxlunasvg::kSpecificityProgram, m_property, m_before);
        m_log.push_back(m_name + "-");
    }
    void refresh() override { m_log.push_back(m_name + "!"); }

    // Changes how later steps fail (undo refused, as if its context went
    // away, or execute failing on redo).
    void SetFailure(Failure failure) { m_failure = failure; }

private:
    wxlunasvg::SVGElement* m_element;
    wxlunasvg::PropertyID m_property;
    std::string m_value;
    std::string m_before;
    std::string m_name;
    std::vector<std::string>& m_log;
    Failure m_failure;
};

// Writes one attribute (or takes it off with an empty value).
class WriteOrRemove : public sw::Command {
public:
    WriteOrRemove(wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id, std::string value)
        : m_element(element), m_id(id), m_value(std::move(value)), m_before(element->getAttribute(id)),
          m_had(element->hasAttribute(id))
    {
    }
    void execute() override { Write(m_value, !m_value.empty()); }
    void undo() override { Write(m_before, m_had); }
    void refresh() override {}

private:
    void Write(const std::string& value, bool present)
    {
        if (present)
            m_element->setAttribute(wxlunasvg::kSpecificityProgram, m_id, value);
        else
            m_element->removeAttribute(m_id);
    }
    wxlunasvg::SVGElement* m_element;
    wxlunasvg::PropertyID m_id;
    std::string m_value;
    std::string m_before;
    bool m_had;
};

inline std::string WhatOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "<nothing thrown>";
}

}  // namespace historytest
