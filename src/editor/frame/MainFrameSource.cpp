// The main window's source road: the source checks of an open with the
// repair window, and the source code window (F3) with the texts it shows.
#include <exception>
#include <memory>
#include <string>

#include <wx/display.h>

#include "commands/CommandRun.h"
#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/MainFrameCommands.h"
#include "editor/source/SourceCodeDialog.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"

namespace sw {

namespace {

// What the XAML writers ask of the open document.
class DocumentXamlSource : public swsvg::XamlTextSource {
public:
    explicit DocumentXamlSource(const qvSvgDocument& document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document.GetElementModel(); }
    float CanvasWidth() const override { return m_document.GetWidth(); }
    float CanvasHeight() const override { return m_document.GetHeight(); }
    void TrySvgText(const std::vector<std::uint32_t>* selection) const override
    {
        m_document.GetSvgTextUtf8(selection, false);
    }
    std::string GeneratorComment() const override
    {
        // The SVG header is the declaration line followed by the comment.
        const std::string header = m_document.AddSvgHeaderUtf8(true);
        const std::size_t lineEnd = header.find('\n');
        return lineEnd == std::string::npos ? std::string() : header.substr(lineEnd + 1);
    }

private:
    const qvSvgDocument& m_document;
};

wxString WithoutOneTrailingLineFeed(wxString text)
{
    if (text.EndsWith(wxS("\n")))
        text.RemoveLast();
    return text;
}

wxString SourceIconName(const qvSvgDocument& document)
{
    wxString name = document.GetRootId();
    if (name.empty())
        name = document.GetFileName();
    if (name.empty())
        name = wxS("icon");
    return name;
}

}  // namespace

void MainFrame::BindSourceEvents()
{
    Bind(wxEVT_MENU, &MainFrame::OnViewSvgCode, this, kCommandSourceCode);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(ActiveDocument() && ActiveDocument()->GetElementModel());
            event.Check(m_sourceCodeWindow != nullptr);
        },
        kCommandSourceCode);
}

wxString MainFrame::GetSourceCodeText(SourceCodeFormat format) const
{
    const qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel() || !document->GetElementModel()->rootElement())
        return wxString();
    const int precision = CurrentSettings().decimalPrecisionMinify;
    try {
        switch (format) {
        case SourceCodeFormat::Svg:
            return WithoutOneTrailingLineFeed(document->GetSvgText());
        case SourceCodeFormat::MinifiedSvg: {
            wxString text = document->GetCleanSvgText();
            text.Replace(wxS("\r\n"), wxString());
            text.Replace(wxS("\n"), wxString());
            return text;
        }
        case SourceCodeFormat::Xaml:
            return WithoutOneTrailingLineFeed(
                FromUtf8(swsvg::GetXamlCanvasText(DocumentXamlSource(*document), nullptr, false, precision)));
        case SourceCodeFormat::WpfGeometry: {
            wxString text = WithoutOneTrailingLineFeed(
                FromUtf8(swsvg::GetXamlDrawingImageText(DocumentXamlSource(*document), precision)));
            wxString name = SourceIconName(*document);
            name.Replace(wxS(" "), wxS("_"));
            text.Replace(wxS("icon_name"), name);
            return text;
        }
        case SourceCodeFormat::VectorDrawable: {
            swsvg::VectorDrawableExporter exporter;
            exporter.document = document->GetElementModel();
            exporter.precision = precision;
            return FromUtf8(exporter.Export(wxlunasvg::Element(document->GetElementModel()->rootElement())));
        }
        case SourceCodeFormat::SwiftUi:
            return FromUtf8(swsvg::SwiftUIShapeExporter::Export(document->GetElementModel(), precision));
        default:
            // The sprite source, the symbol and the component templates have
            // no writer in this editor yet.
            return wxString();
        }
    } catch (const std::exception&) {
        // A document that cannot be written in a format shows an empty tab.
        return wxString();
    }
}

void MainFrame::OnViewSvgCode(wxCommandEvent& /*event*/)
{
    if (!ActiveDocument() || !ActiveDocument()->GetElementModel())
        return;
    if (m_sourceCodeWindow) {
        SourceCodeDialog* window = m_sourceCodeWindow;
        m_sourceCodePosition = window->GetPosition();
        m_sourceCodeWindow = nullptr;
        window->Close();
        return;
    }
    m_sourceCodeWindow = new SourceCodeDialog(
        this, [this](SourceCodeFormat format) { return GetSourceCodeText(format); },
        [this](SourceCodeDialog* window, const wxPoint& position) {
            m_sourceCodePosition = position;
            if (m_sourceCodeWindow == window)
                m_sourceCodeWindow = nullptr;
        });
    if (m_sourceCodePosition == wxPoint(-1, -1)) {
        const wxRect area = wxDisplay().GetClientArea();
        const wxSize size = m_sourceCodeWindow->GetSize();
        m_sourceCodeWindow->Move(area.x + area.width - size.x - 1, area.y + area.height - size.y - 1);
    } else {
        m_sourceCodeWindow->Move(m_sourceCodePosition);
    }
    m_sourceCodeWindow->Show();
    RefreshSourceCodeWindow();
}

void MainFrame::NoteDocumentSaved()
{
    if (qvSvgDocument* document = ActiveDocument())
        NoteRecentFile(document->GetFilePath());
    UpdateTitle();
    // The saved text may differ from what the code window showed (the
    // save's own formatting), so its tabs are made again.
    if (m_sourceCodeWindow)
        m_sourceCodeWindow->InvalidateOtherTabs();
}

void MainFrame::RefreshSourceCodeWindow()
{
    if (!m_sourceCodeWindow)
        return;
    if (ActiveDocument() && ActiveDocument()->GetElementModel()) {
        m_sourceCodeWindow->ShowSpriteSource(false);
        m_sourceCodeWindow->InvalidateOtherTabs();
        if (!m_sourceCodeWindow->IsShown())
            m_sourceCodeWindow->Show();
    } else {
        m_sourceCodeWindow->ShowSpriteSource(false);
        m_sourceCodeWindow->UpdateSizeLabel();
    }
}

}  // namespace sw
