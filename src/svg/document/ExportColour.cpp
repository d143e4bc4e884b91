/*
 * Swaps the root's color attribute in the live element model for the icon's own colour and puts
 * the earlier state back when the scope ends. The constructor takes the wanted text from
 * IconOwnColourText and writes only when it differs from what the root holds; the destructor acts
 * only after such a write.
 */
#include "svg/document/ExportColour.h"

#include "common/paint/ColorText.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

namespace {

constexpr const char* kExportDefaultColour = "#000000";

wxlunasvg::SVGElement* ExportColourRoot(const qvSvgDocument& document)
{
    wxlunasvg::Document* model = document.GetElementModel();
    return model ? model->rootElement() : nullptr;
}

}  // namespace

std::string IconOwnColourText(const qvSvgDocument& document)
{
    const std::string& own = document.GetRootColorText();
    // Surrounding blanks are cut by index: " red\n" ends with begin 1 and end 4, which gives
    // "red".
    std::size_t begin = 0;
    std::size_t end = own.size();
    while (begin < end && (own[begin] == ' ' || own[begin] == '\t' || own[begin] == '\n' || own[begin] == '\r'))
        ++begin;
    while (end > begin && (own[end - 1] == ' ' || own[end - 1] == '\t' || own[end - 1] == '\n' || own[end - 1] == '\r'))
        --end;
    const std::string text = own.substr(begin, end - begin);
    sw::Colour colour;
    // The parsed colour serves as a test alone; the text is returned as the icon spells it.
    return !text.empty() && sw::ParseCssColor(text, colour) ? text : std::string(kExportDefaultColour);
}

ExportColourScope::ExportColourScope(const qvSvgDocument& document, bool relayout)
    : m_document(document), m_relayout(relayout)
{
    wxlunasvg::SVGElement* root = ExportColourRoot(document);
    if (!root)
        return;
    const std::string wanted = IconOwnColourText(document);
    if (const wxlunasvg::AttributeEntry* entry = root->findAttribute(wxlunasvg::PropertyID::Color)) {
        m_hadColour = true;
        m_previous = entry->value;
        // m_changed stays false here, so neither the layout nor the destructor does anything.
        if (m_previous == wanted)
            return;
    }
    root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color, wanted);
    m_changed = true;
    if (m_relayout)
        document.GetElementModel()->updateLayout();
}

ExportColourScope::~ExportColourScope()
{
    if (!m_changed)
        return;
    // The root is looked up again, since the model may no longer have one.
    wxlunasvg::SVGElement* root = ExportColourRoot(m_document);
    if (!root)
        return;
    if (m_hadColour)
        root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Color, m_previous);
    else
        root->removeAttribute(wxlunasvg::PropertyID::Color);
    if (m_relayout)
        m_document.GetElementModel()->updateLayout();
}

}  // namespace swsvg
