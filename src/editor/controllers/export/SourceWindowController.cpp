#include "editor/controllers/export/SourceWindowController.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <wx/display.h>

#include "commands/SpriteWrappers.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"
#include "editor/source/SourceCodeDialog.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/ExportColour.h"
#include "svg/document/DocumentXamlSource.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/CodeTemplates.h"
#include "svg/export/ExportAttributes.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

wxWindow* SourceWindowController::PlainWindow() const { return m_window; }

namespace {

wxString WithoutOneTrailingLineFeed(wxString text)
{
    if (text.EndsWith(wxS("\n")))
        text.RemoveLast();
    return text;
}

}  // namespace

wxString CodeIconName(const qvSvgDocument& document)
{
    wxString name = document.GetRootId();
    if (name.empty())
        name = document.GetFileName();
    if (name.empty())
        name = wxS("icon");
    return name;
}

wxString TemplateText(SourceCodeFormat format, wxString cleanSvg, const wxString& iconName)
{
    if (format == SourceCodeFormat::Cpp)
        return FromUtf8(swsvg::MakeCppSource(ToUtf8(cleanSvg), ToUtf8(iconName)));
    cleanSvg.Replace(wxS("\r\n"), wxString());
    cleanSvg.Replace(wxS("\n"), wxString());
    const std::string svg = ToUtf8(cleanSvg);
    const std::string name = ToUtf8(iconName);
    switch (format) {
    case SourceCodeFormat::SvgSymbol:
        return FromUtf8(swsvg::ConvertSvgToSymbol(svg, name));
    case SourceCodeFormat::VueTs:
        return FromUtf8(swsvg::MakeVueTsSource(svg, name));
    case SourceCodeFormat::ReactTs:
        return FromUtf8(swsvg::MakeReactTsSource(svg, name));
    default:
        return wxString();
    }
}

struct SourceWindowController::MadeText {
    SourceCodeDialog::MadeText text;
};

// Shared by the controller and its worker: the worker posts its text only
// while the controller lives, which the controller's destructor ends under
// the lock.
struct SourceWindowController::JobMailbox {
    std::mutex mutex;
    SourceWindowController* controller = nullptr;
    wxWindow* poster = nullptr;
};

SourceWindowController::SourceWindowController(wxWindow* parent, ActiveDocument activeDocument)
    : m_parent(parent), m_activeDocument(std::move(activeDocument))
{
}

SourceWindowController::~SourceWindowController()
{
    if (m_mailbox) {
        const std::lock_guard<std::mutex> lock(m_mailbox->mutex);
        m_mailbox->controller = nullptr;
        m_mailbox->poster = nullptr;
    }
}

wxString DocumentCodeText(const qvSvgDocument* document, SourceCodeFormat format, bool xamlComment)
{
    if (!document || !document->GetElementModel() || !document->GetElementModel()->rootElement())
        return wxString();
    const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    if (format == SourceCodeFormat::SvgSprite) {
        if (!session)
            return wxString();
        // The whole sprite with the edits still pending in its icons.
        std::string reason;
        return FromUtf8(session->EffectiveSource(reason));
    }
    if (session) {
        // A protected icon of a sprite shows only the sprite's own text.
        const auto* editing = dynamic_cast<const SpriteEditingSession*>(session.get());
        const std::optional<std::size_t> entry = editing ? editing->EntryIndexOf(*document) : std::nullopt;
        if (!(entry && session->IsEntryEditable(*entry)) && !document->IsActiveSpriteEntry())
            return wxString();
    }
    const int precision = CurrentSettings().decimalPrecisionMinify;
    // currentColor is the icon's own colour in every code the exporters
    // write, not the one the canvas shows it in under the window's
    // appearance. (The SVG texts write the saved root colour themselves.)
    std::optional<swsvg::ExportColourScope> colour;
    if (format == SourceCodeFormat::Xaml || format == SourceCodeFormat::WpfGeometry ||
        format == SourceCodeFormat::VectorDrawable || format == SourceCodeFormat::SwiftUi)
        colour.emplace(*document);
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
                FromUtf8(swsvg::GetXamlCanvasText(swsvg::DocumentXamlSource(*document), nullptr, xamlComment, precision)));
        case SourceCodeFormat::WpfGeometry: {
            wxString text = WithoutOneTrailingLineFeed(
                FromUtf8(swsvg::GetXamlDrawingImageText(swsvg::DocumentXamlSource(*document), precision)));
            wxString name = CodeIconName(*document);
            name.Replace(wxS(" "), wxS("_"));
            // The name stands in the resource's x:Key value.
            text.Replace(wxS("icon_name"),
                         FromUtf8(sw::kXmlAttributeEscaper(swsvg::XamlLiteralValue(ToUtf8(name)))));
            return text;
        }
        case SourceCodeFormat::VectorDrawable: {
            swsvg::VectorDrawableExporter exporter;
            exporter.document = document->GetElementModel();
            exporter.precision = precision;
            return FromUtf8(exporter.Export(wxlunasvg::Element(document->GetElementModel()->rootElement())));
        }
        case SourceCodeFormat::SwiftUi:
            return FromUtf8(swsvg::GetSwiftUIShapeText(document->GetElementModel(), precision));
        case SourceCodeFormat::SvgSymbol:
        case SourceCodeFormat::VueTs:
        case SourceCodeFormat::ReactTs:
        case SourceCodeFormat::Cpp:
            return TemplateText(format, document->GetCleanSvgText(), CodeIconName(*document));
        default:
            return wxString();
        }
    } catch (const std::exception&) {
        // A document that cannot be written in a format shows an empty tab.
        return wxString();
    }
}

wxString SourceWindowController::Text(SourceCodeFormat format) const
{
    return DocumentCodeText(m_activeDocument(), format);
}

void SourceWindowController::Toggle()
{
    const qvSvgDocument* document = m_activeDocument();
    if (!document || !document->GetElementModel())
        return;
    if (m_window) {
        SourceCodeDialog* window = m_window;
        m_position = window->GetPosition();
        m_window = nullptr;
        window->Close();
        return;
    }
    m_window = new SourceCodeDialog(
        m_parent, [this](SourceCodeFormat format) { return Text(format); },
        [this](SourceCodeDialog* window, const wxPoint& position) {
            m_position = position;
            if (m_window == window) {
                m_window = nullptr;
                // Nothing is shown for a closed window: the running job's
                // text is dropped when it comes.
                m_jobQueued.reset();
            }
        },
        [this](SourceCodeFormat format, bool indent, std::uint64_t ticket) {
            return RequestText(format, indent, ticket);
        });
    if (m_position == wxPoint(-1, -1)) {
        const wxRect area = wxDisplay().GetClientArea();
        const wxSize size = m_window->GetSize();
        m_window->Move(area.x + area.width - size.x - 1, area.y + area.height - size.y - 1);
    } else {
        m_window->Move(m_position);
    }
    m_window->Show();
    Refresh();
}

bool SourceWindowController::RequestText(SourceCodeFormat format, bool indent, std::uint64_t ticket)
{
    // Every tab but the sprite's is made from a copy of the document on a
    // worker; the sprite's text is its session's, which only the window's
    // thread may read.
    if (format == SourceCodeFormat::SvgSprite)
        return false;
    const TextJob job{ticket, format, indent};
    if (m_jobBusy) {
        m_jobQueued = job;
        return true;
    }
    return StartJob(job);
}

bool SourceWindowController::StartJob(const TextJob& job)
{
    const qvSvgDocument* document = m_activeDocument();
    if (!document || !document->GetElementModel())
        return false;
    // Null where the text needs what only the window's thread has.
    std::shared_ptr<const qvSvgDocument> copy = document->CopyForSaveText();
    if (!copy)
        return false;
    if (!m_mailbox) {
        m_mailbox = std::make_shared<JobMailbox>();
        m_mailbox->controller = this;
        m_mailbox->poster = m_parent;
    }
    // The tab's text as the job starts: the worker finds what changed, and
    // the window replaces only that.
    std::shared_ptr<const std::string> base = m_window ? m_window->ShownUtf8() : nullptr;
    try {
        std::thread([mailbox = m_mailbox, job, copy = std::move(copy), base = std::move(base)]() mutable {
            // Only the worker's own copy is read here. The code exporters
            // read the laid-out tree (the SVG writer does not need it).
            if (job.format != SourceCodeFormat::Svg)
                copy->GetElementModel()->updateLayout();
            SourceCodeDialog::MadeText made;
            made.text = std::make_shared<const std::string>(
                ToUtf8(SourceCodeDialog::ShownText(job.format, DocumentCodeText(copy.get(), job.format), job.indent)));
            if (base)
                SourceCodeDialog::FindChangedRange(*base, *made.text, made.prefix, made.suffix);
            made.base = std::move(base);
            // A large copy takes a while to free, which the window need not
            // wait for.
            copy.reset();
            const std::lock_guard<std::mutex> lock(mailbox->mutex);
            if (mailbox->controller && mailbox->poster)
                mailbox->poster->CallAfter([mailbox, ticket = job.ticket, made = MadeText{std::move(made)}] {
                    if (SourceWindowController* controller = mailbox->controller)
                        controller->OnTextMade(ticket, made);
                });
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_jobBusy = true;
    return true;
}

void SourceWindowController::OnTextMade(std::uint64_t ticket, const MadeText& made)
{
    m_jobBusy = false;
    if (m_window)
        m_window->ApplyMadeText(ticket, made.text);
    if (!m_jobQueued)
        return;
    const TextJob next = *m_jobQueued;
    m_jobQueued.reset();
    if (!m_window || next.ticket != m_window->NewestTicket())
        return;
    if (!StartJob(next)) {
        // The document can no longer be copied (it became a sprite's
        // icon, say): its text is made here.
        const wxString shown = SourceCodeDialog::ShownText(next.format, Text(next.format), next.indent);
        m_window->ApplyText(next.ticket, shown, ToUtf8(shown).size());
    }
}

void SourceWindowController::NoteSaved()
{
    if (!m_window)
        return;
    // A sprite's own tab shows the sprite as saved with its icons' pending
    // edits: the save folds them in, so the tab is made again with the rest.
    const qvSvgDocument* document = m_activeDocument();
    if (document && document->GetElementModel() && document->GetSpriteSession())
        m_window->ShowSpriteSource(true);
    m_window->InvalidateOtherTabs();
}

void SourceWindowController::Refresh()
{
    if (!m_window)
        return;
    const qvSvgDocument* document = m_activeDocument();
    if (document && document->GetElementModel()) {
        m_window->ShowSpriteSource(document->GetSpriteSession() != nullptr);
        m_window->InvalidateOtherTabs();
        // Focus Mode hid it and brings it back when it ends; an edit in the
        // meantime must not.
        if (!m_window->IsShown() && !(m_focusModeActive && m_focusModeActive()))
            m_window->Show();
    } else {
        m_window->ShowSpriteSource(false);
        m_window->UpdateSizeLabel();
    }
}

}  // namespace sw
