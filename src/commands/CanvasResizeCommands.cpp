#include "commands/CanvasResizeCommands.h"

#include <cmath>

#include <wx/string.h>

#include "commands/GeometryRefresh.h"
#include "commands/IconArtworkResize.h"
#include "commands/TreeIndex.h"
#include "svg/document/OutputSerialization.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"

namespace sw {

namespace {

bool RootHasWidthText(const wxlunasvg::Document* document, const qvSvgDocument* owner)
{
    // The open icon's outer size lives in its document; responsive means
    // neither text, as the Icon menu's check mark says.
    if (owner)
        return !owner->GetWidthText().empty() || !owner->GetHeightText().empty();
    return document && document->rootElement() &&
           !document->rootElement()->getAttribute(wxlunasvg::PropertyID::Width).empty();
}

wxString WholePixels(float value) { return wxString::Format(wxS("%ldpx"), std::lround(double(value))); }

// Writes the new outer size where the written text takes it from: the
// document's texts (and the explicit size it remembers for Responsive Icon)
// of an icon that has one. The element model's root keeps no size of its
// own then, as after the open.
void SetCanvasSize(wxlunasvg::Document* document, qvSvgDocument* owner, bool hasWidth, float width, float height)
{
    if (!owner) {
        document->setCanvasSize(width, height, !hasWidth);
        return;
    }
    document->setCanvasSize(width, height, true);
    qvSvgDocument::RootTexts texts = owner->GetRootTexts();
    if (hasWidth) {
        texts.width = texts.lastWidth = WholePixels(width);
        texts.height = texts.lastHeight = WholePixels(height);
    } else if (!texts.lastWidth.empty() || !texts.lastHeight.empty()) {
        // A responsive icon stays so; the size it gets back when made
        // explicit again is the new one, not the one it had before.
        texts.lastWidth = WholePixels(width);
        texts.lastHeight = WholePixels(height);
    }
    owner->SetRootTexts(texts);
}

CapturedAttributeText CaptureRootText(const wxlunasvg::SVGElement* root, wxlunasvg::PropertyID id)
{
    const wxlunasvg::AttributeEntry* entry = root->findAttribute(id);
    return entry ? CapturedAttributeText{true, entry->value} : CapturedAttributeText{};
}

// The canvas size the document reports now, and the root texts behind it.
void CaptureCanvasSizeTexts(wxlunasvg::Document* document, float& width, float& height, CanvasSizeTexts& texts)
{
    const wxlunasvg::SVGRootElement* root = document->rootElement();
    if (!root)
        return;
    width = root->intrinsicWidth();
    height = root->intrinsicHeight();
    texts.width = CaptureRootText(root, wxlunasvg::PropertyID::Width);
    texts.height = CaptureRootText(root, wxlunasvg::PropertyID::Height);
    texts.viewBox = CaptureRootText(root, wxlunasvg::PropertyID::ViewBox);
}

void RestoreRootSizeText(wxlunasvg::SVGElement* root, wxlunasvg::PropertyID id, const CapturedAttributeText& text)
{
    if (text.present)
        root->setAttribute(wxlunasvg::kSpecificityProgram, id, text.text);
    else
        root->removeAttribute(id);
}

void RestoreCanvasSizeTexts(wxlunasvg::Document* document, const CanvasSizeTexts& texts)
{
    wxlunasvg::SVGElement* root = document->rootElement();
    if (!root)
        return;
    RestoreRootSizeText(root, wxlunasvg::PropertyID::Width, texts.width);
    RestoreRootSizeText(root, wxlunasvg::PropertyID::Height, texts.height);
    RestoreRootSizeText(root, wxlunasvg::PropertyID::ViewBox, texts.viewBox);
}

}  // namespace

ResizeCanvasCommand::ResizeCanvasCommand(wxlunasvg::Document* document, float width, float height, qvSvgDocument* owner)
    : m_document(document), m_newWidth(width), m_newHeight(height), m_rootHasWidth(RootHasWidthText(document, owner)),
      m_owner(owner)
{
}

void ResizeCanvasCommand::execute()
{
    if (!m_document)
        return;
    if (!m_captured) {
        CaptureCanvasSizeTexts(m_document, m_oldWidth, m_oldHeight, m_before);
        if (m_owner)
            m_ownerBefore = m_owner->GetRootTexts();
        m_captured = true;
    }
    SetCanvasSize(m_document, m_owner, m_rootHasWidth, m_newWidth, m_newHeight);
    m_document->updateLayout();
}

void ResizeCanvasCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    RestoreCanvasSizeTexts(m_document, m_before);
    if (m_owner)
        m_owner->SetRootTexts(m_ownerBefore);
    m_document->updateLayout();
}

void ResizeCanvasCommand::refresh() { RefreshAfterCanvasResize(); }

ResizeIconCommand::ResizeIconCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements,
                                     float width, float height, qvSvgDocument* owner)
    : m_document(document), m_newWidth(width), m_newHeight(height), m_rootHasWidth(RootHasWidthText(document, owner)),
      m_owner(owner), m_elements(std::move(elements))
{
    GuardStructuralEditStyles(m_document, "resize", m_elements);
}

ResizeIconCommand::~ResizeIconCommand() = default;

void ResizeIconCommand::execute()
{
    if (!m_document)
        return;
    if (!m_captured) {
        // Content the mapping cannot carry whole is refused before anything
        // changes, in the words the command line's resize uses.
        std::string refusal;
        if (!QualifyIconResize(m_document, m_newWidth, m_newHeight, refusal))
            throw swsvg::SvgNumericError(wxString::FromUTF8(refusal));
        IconCanvasMap map;
        const bool mapped = ReadIconCanvasMap(m_document, m_newWidth, m_newHeight, map);
        CaptureCanvasSizeTexts(m_document, m_oldWidth, m_oldHeight, m_before);
        if (m_owner)
            m_ownerBefore = m_owner->GetRootTexts();
        // The whole tree is mapped, not only the shapes the caller listed:
        // a transform, an inherited stroke width or a user-space gradient
        // left as it was would draw the artwork elsewhere. Recorded, so that
        // undo and redo give back exactly the trees they found.
        if (mapped) {
            const qvSvgDocument* owner = m_owner;
            const auto circular = [owner](const wxlunasvg::SVGElement* element) {
                float radius = 0.f;
                return owner && owner->GetCircleOrigins().ResolveCircleRadius(element, radius);
            };
            m_changes.Begin(m_document);
            try {
                MapIconArtwork(m_document, map, circular);
            } catch (...) {
                m_changes.End();
                throw;
            }
            m_changes.End();
        }
        m_captured = true;
    } else {
        m_changes.Redo();
    }
    SetCanvasSize(m_document, m_owner, m_rootHasWidth, m_newWidth, m_newHeight);
    m_document->updateLayout();
}

void ResizeIconCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    RestoreCanvasSizeTexts(m_document, m_before);
    if (m_owner)
        m_owner->SetRootTexts(m_ownerBefore);
    m_changes.Undo();
    m_document->updateLayout();
}

void ResizeIconCommand::refresh() { RefreshAfterCanvasResize(); }

std::unique_ptr<ResizeCanvasCommand> MakeResizeCanvasCommand(wxlunasvg::Document* document, float width, float height,
                                                             qvSvgDocument* owner)
{
    return std::make_unique<ResizeCanvasCommand>(document, width, height, owner);
}

std::unique_ptr<ResizeIconCommand> MakeResizeIconCommand(wxlunasvg::Document* document,
                                                         std::vector<wxlunasvg::SVGElement*> elements, float width,
                                                         float height, qvSvgDocument* owner)
{
    return std::make_unique<ResizeIconCommand>(document, std::move(elements), width, height, owner);
}

}  // namespace sw
