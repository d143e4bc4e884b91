#include "editor/frame/MainFrame.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "common/files/SourceFile.h"
#include "editor/canvas/SvgCanvas.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

#include <cmath>

namespace sw {

namespace {

// Largest SVG file the editor opens.
constexpr std::uint64_t kMaxOpenBytes = 16u * 1024u * 1024u;

// The document commands reach the window through this; it lives as long as
// the window and is replaced by the default host when the window goes.
class MainFrameEditorHost : public EditorHost {
public:
    explicit MainFrameEditorHost(MainFrame* frame) : m_frame(frame) {}
    qvSvgDocument* ActiveDocument() override { return m_frame->ActiveDocument(); }
    void UpdateStatusText() override { m_frame->UpdateStatusText(); }
    void UpdateTitle() override { m_frame->UpdateTitle(); }
    void ClearSelection() override { m_frame->SetSelection({}); }
    void SelectElements(const std::vector<wxlunasvg::SVGElement*>& elements) override
    {
        m_frame->SetSelection(elements);
    }
    void RefreshSelectionInfo() override { m_frame->RefreshSelectionInfo(); }
    void RefreshDocumentViews() override { m_frame->RepaintCanvas(); }
    void RepaintCanvas() override { m_frame->RepaintCanvas(); }
    void ZoomToFit() override
    {
        m_frame->GetCanvas()->UpdateLayout(true);
        m_frame->RepaintCanvas();
    }
    void UpdateVirtualSize() override { m_frame->GetCanvas()->UpdateVirtualSize(); }
    void CenterOnPoint(double x, double y) override
    {
        m_frame->GetCanvas()->CenterOnPoint({static_cast<float>(x), static_cast<float>(y)});
    }
    float CanvasMargin() const override { return m_frame->GetCanvas()->GetMargin(); }
    void SetCanvasMargin(float margin) override { m_frame->GetCanvas()->SetMargin(margin); }
    int CanvasZoom() const override { return static_cast<int>(m_frame->GetCanvas()->GetZoom()); }
    void CanvasScrollPosition(int& x, int& y) const override { m_frame->GetCanvas()->GetViewStart(&x, &y); }

private:
    MainFrame* m_frame;
};

}  // namespace

int StatusFieldWidth(const wxWindow* window, int field)
{
    static const int widths[] = {-1, 150, 96};
    const int width = widths[field];
    return width < 0 ? width : window->FromDIP(width);
}

MainFrame::MainFrame(const wxString& title, const MainFrameOptions& options)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize), m_options(options)
{
    SetMinSize(FromDIP(wxSize(600, 400)));
    m_aui.SetManagedWindow(this);
    BuildMenuBar();
    BuildStatusBar();
    BuildPanes();
    InstallEditorHost(std::make_unique<MainFrameEditorHost>(this));
    Bind(wxEVT_MENU, &MainFrame::OnCommand, this);

    const wxSize screen = wxGetDisplaySize();
    SetSize(FromDIP(wxSize(std::min(1200, screen.GetWidth()), std::min(800, screen.GetHeight()))));

    // One start-up command, run by the main loop once the window exists.
    int startup = 0;
    if (!options.startupFile.empty()) {
        m_pendingOpenPath = options.startupFile;
        startup = kCommandOpen;
    } else if (options.newDocumentAtStartup) {
        startup = kCommandNew;
    }
    if (startup != 0) {
        wxCommandEvent event(wxEVT_MENU, startup);
        wxQueueEvent(GetEventHandler(), event.Clone());
    }
    UpdateStatusText();
    BindRecoveryEvents();
}

MainFrame::~MainFrame()
{
    InstallEditorHost(nullptr);
    m_aui.UnInit();
}

void MainFrame::BuildMenuBar()
{
    auto* file = new wxMenu;
    file->Append(kCommandNew, _("&New...\tCtrl-N"));
    file->Append(kCommandOpen, _("&Open...\tCtrl-O"));
    file->Append(kCommandSave, _("&Save\tCtrl-S"));
    file->Append(kCommandSaveAs, _("Save &As...\tShift-Ctrl-S"));
    file->AppendSeparator();
    file->Append(kCommandExit, _("&Exit\tAlt+F4"));
    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    SetMenuBar(bar);
}

void MainFrame::BuildStatusBar()
{
    wxStatusBar* status = CreateStatusBar(3);
    const int widths[] = {StatusFieldWidth(this, 0), StatusFieldWidth(this, 1), StatusFieldWidth(this, 2)};
    status->SetStatusWidths(3, widths);
}

void MainFrame::BuildPanes()
{
    m_canvas = new SvgCanvas(this);
    m_canvas->SetDarkAppearance(m_options.darkAppearance);
    m_aui.AddPane(m_canvas, wxAuiPaneInfo().Name(wxS("Canvas")).CenterPane());
    const struct {
        const char* name;
        wxString caption;
        int direction;
    } panes[] = {{"Layers", _("Layers"), wxAUI_DOCK_RIGHT},
                 {"IconPreview", _("Preview"), wxAUI_DOCK_RIGHT},
                 {"ColorPalettes", _("Colors"), wxAUI_DOCK_LEFT}};
    for (const auto& pane : panes) {
        auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(200, 150)));
        m_aui.AddPane(panel, wxAuiPaneInfo()
                                 .Name(wxString::FromUTF8(pane.name))
                                 .Caption(pane.caption)
                                 .Direction(pane.direction)
                                 .BestSize(FromDIP(wxSize(220, 200)))
                                 .CloseButton(true));
    }
    m_aui.Update();
}

qvSvgDocument* MainFrame::ActiveDocument() const
{
    return m_canvas && m_canvas->HasDocument() ? m_canvas->GetDocument() : nullptr;
}

void MainFrame::ReportError(const wxString& message, const wxString& caption)
{
    swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_ERROR, caption, {});
}

namespace {

// The first edit of a large icon would otherwise pay for the whole-document
// proof that later edits compare against; take it while the icon opens. A
// document that cannot be written is refused by its first edit instead.
void ProveNewActiveSource()
{
    ForgetProvenSource();
    try {
        CheckActiveSourceBeforeStep();
    } catch (const std::exception&) {
    }
}

}  // namespace

bool MainFrame::NewDocument()
{
    m_selection.clear();
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->New(wxString(), m_options.defaultDocWidth, m_options.defaultDocHeight, false, false) ||
        !m_canvas->SetDocument(document)) {
        ReportError(_("A new icon could not be created."), _("New Icon"));
        return false;
    }
    m_canvas->UpdateLayout(false);
    ProveNewActiveSource();
    RepaintCanvas();
    UpdateTitle();
    return true;
}

bool MainFrame::OpenDocument(const wxString& path)
{
    DiskBaseline snapshot;
    std::string error;
    if (!ReadSourceFileSnapshot(std::filesystem::path(path.utf8_string()), snapshot, &error, kMaxOpenBytes)) {
        ReportError(wxString::Format(_("The file could not be read:\n%s\n\n%s"), path, wxString::FromUTF8(error)),
                    _("Open SVG"));
        return false;
    }
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->LoadFromUtf8(snapshot.bytes, path, true)) {
        ReportError(wxString::Format(_("The file is not an SVG icon the editor can open:\n%s"), path), _("Open SVG"));
        return false;
    }
    document->SetDiskBaseline(std::move(snapshot));
    m_selection.clear();
    if (!m_canvas->SetDocument(document)) {
        ReportError(wxString::Format(_("The icon has no usable width and height:\n%s"), path), _("Open SVG"));
        return false;
    }
    m_canvas->UpdateLayout(false);
    ProveNewActiveSource();
    RepaintCanvas();
    UpdateTitle();
    return true;
}

bool MainFrame::SaveDocument()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const bool saved = document->Save();
    UpdateTitle();
    return saved;
}

bool MainFrame::SaveDocumentAs()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const wxString path = swsvg::CurrentDocumentServices().ChooseSavePath(_("Save SVG file as"), document->GetFolder(),
                                                                          document->GetFileName());
    if (path.empty())
        return false;
    const bool saved = swsvg::SaveDocumentTo(*document, path, nullptr, true);
    UpdateTitle();
    return saved;
}

void MainFrame::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kCommandNew:
        NewDocument();
        break;
    case kCommandOpen: {
        wxString path = m_pendingOpenPath;
        m_pendingOpenPath.clear();
        if (path.empty())
            path = wxFileSelector(_("Open SVG file"), wxString(), wxString(), wxS("svg"), _("SVG files (*.svg)|*.svg"),
                                  wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
        if (!path.empty())
            OpenDocument(path);
        break;
    }
    case kCommandSave:
        SaveDocument();
        break;
    case kCommandSaveAs:
        SaveDocumentAs();
        break;
    case kCommandExit:
        Close();
        break;
    default:
        event.Skip();
    }
}

void MainFrame::UpdateStatusText()
{
    if (!GetStatusBar())
        return;
    if (!m_canvas || !m_canvas->HasDocument()) {
        SetStatusText(wxString(), 2);
        return;
    }
    SetStatusText(wxString::Format(wxS("%d%%"), static_cast<int>(m_canvas->GetZoom() * 100.f + 0.5f)), 2);
}

void MainFrame::SetSelectionSizeText(double width, double height)
{
    SetStatusText(wxString::FromCDouble(width, 2) + wxS(" x ") + wxString::FromCDouble(height, 2), 1);
}

void MainFrame::SetSelection(std::vector<wxlunasvg::SVGElement*> elements) { m_selection = std::move(elements); }

void MainFrame::RefreshSelectionInfo()
{
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (wxlunasvg::SVGElement* element : m_selection) {
        const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
        if (!box.isValid() || !std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) ||
            !std::isfinite(box.h))
            continue;
        if (!any) {
            left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
            any = true;
        } else {
            left = std::min<double>(left, box.x), top = std::min<double>(top, box.y);
            right = std::max<double>(right, box.x + box.w), bottom = std::max<double>(bottom, box.y + box.h);
        }
    }
    if (any)
        SetSelectionSizeText(right - left, bottom - top);
    else
        SetStatusText(wxString(), 1);
}

void MainFrame::UpdateTitle()
{
    qvSvgDocument* document = ActiveDocument();
    const wxString name = document ? document->GetDisplayTitle() : wxString();
    SetTitle(name.empty() ? wxString(wxS("Quorvel Shapewright")) : name + wxS(" - Quorvel Shapewright"));
}

void MainFrame::RepaintCanvas()
{
    if (m_canvas)
        m_canvas->DocumentChanged();
    UpdateStatusText();
}

int GuiDocumentServices::MessageBox(const wxString& message, long style, const wxString& caption,
                                    const std::vector<wxString>& labels)
{
    wxMessageDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, message, caption, style);
    if (labels.size() >= 2 && (style & wxYES_NO))
        dialog.SetYesNoLabels(labels[0], labels[1]);
    const int answer = dialog.ShowModal();
    switch (answer) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_OK:
        return wxOK;
    default:
        return wxCANCEL;
    }
}

wxString GuiDocumentServices::ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName)
{
    return wxFileSelector(message, folder, fileName, wxS("svg"), _("SVG files (*.svg)|*.svg"),
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

}  // namespace sw
