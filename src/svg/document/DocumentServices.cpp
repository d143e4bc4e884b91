/*
 * Holds the process-wide choice of document services and the default behaviour used while none are
 * installed. Callers reach a service through CurrentDocumentServices, which looks up the installed
 * object on each call and falls back to a static default. The style defaults report success with
 * empty results, the dialogs answer as cancelled, and the text clean-up calls go on to free
 * functions with the same names.
 */
#include "svg/document/DocumentServices.h"
#include "common/settings/Settings.h"

#include <string_view>

#include "common/runtime/EditorMessages.h"
#include "common/text/TextConversion.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/optimize/SourceCleanup.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

namespace {

std::unique_ptr<DocumentServices>& InstalledServices()
{
    static std::unique_ptr<DocumentServices> installed;
    return installed;
}

}  // namespace

// The reference is good only until the next install, which destroys the previous object, so fetch
// it again for each use instead of storing it.
DocumentServices& CurrentDocumentServices()
{
    static DocumentServices defaults;
    DocumentServices* installed = InstalledServices().get();
    return installed ? *installed : defaults;
}

void InstallDocumentServices(std::unique_ptr<DocumentServices> services) { InstalledServices() = std::move(services); }

// FromUTF8 gives an empty string for malformed input, so a message in another encoding would lose
// its text.
PreservationError::PreservationError(const std::string& utf8Message) : SvgNumericError(wxString::FromUTF8(utf8Message))
{
}

// The bound is the number of open workspaces, not entryCount: with two workspaces, indexes 0 and 1
// pass and 2 fails, whatever entryCount says.
bool SpriteSession::IsEntryEditable(std::size_t index) const { return index < entryWorkspaces.size(); }

bool SpriteSession::CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const
{
    inventory.clear();
    reason = "Sprite sessions are not available.";
    return false;
}

// The empty text is itself the failure signal: GetSvgTextForSave throws PreservationError with
// this reason when it gets no bytes.
std::string SpriteSession::EffectiveSource(std::string& reason) const
{
    reason = "Sprite sessions are not available.";
    return {};
}

bool DocumentServices::ReadDocumentStyles(std::string_view, StyleImportSource& source)
{
    source.message.clear();
    return true;
}

// Clearing matters, since text left from an earlier call would be taken as the text to render.
bool DocumentServices::BuildRendererCopy(std::string_view, std::string& rendererText, StyleDiagnostic& diagnostic)
{
    diagnostic = {};
    rendererText.clear();
    return true;
}

bool DocumentServices::MapImportedStyles(qvSvgDocument&, const StyleImportSource&,
                                         std::shared_ptr<EmbeddedStyles>& styles, StyleDiagnostic& diagnostic)
{
    diagnostic = {};
    styles.reset();
    return true;
}

void DocumentServices::TransferPreservedStyle(qvSvgDocument&, wxlunasvg::SVGElement*, wxlunasvg::SVGElement*) {}

void DocumentServices::SyncStyleBindings(qvSvgDocument&) {}

void DocumentServices::RebindRestoredElements(qvSvgDocument&) {}

// Success with a null command means there is nothing to run; the callback is dropped without being
// called.
bool DocumentServices::PrepareCanonicalStyleReconciliation(qvSvgDocument&, std::unique_ptr<sw::Command>& command,
                                                           StyleDiagnostic& diagnostic, std::function<void()>)
{
    command.reset();
    diagnostic = {};
    return true;
}

// The style model is ignored, so GetClipboardSvgUtf8 can pass an empty one for a document without
// styles.
bool DocumentServices::WriteStyleSheet(const qvSvgDocument& document, const EmbeddedStyles&, std::string& text,
                                       StyleDiagnostic& diagnostic, const std::vector<std::uint32_t>* selection,
                                       int precision)
{
    diagnostic = {};
    wxlunasvg::Document* model = document.GetElementModel();
    if (!model) {
        diagnostic = {"svg.styles.serialization", "No SVG icon is open."};
        return false;
    }
    // Recorded circle origins need a separate tree for writing, leaving the live model as it is.
    // WritePlainBody makes the same choice; change both together or saved and copied text will
    // differ.
    if (!document.GetCircleOrigins().empty()) {
        std::unique_ptr<wxlunasvg::Document> copy = CreateSerializationTree(*model, document.GetCircleOrigins());
        text = copy && copy->rootElement()
                   ? SvgDomSerializer(copy.get(), wxlunasvg::Element(copy->rootElement()), selection, false, precision)
                   : std::string();
        return true;
    }
    text = SvgDomSerializer(model, wxlunasvg::Element(model->rootElement()), selection, false, precision);
    return true;
}

void DocumentServices::ForgetDocument(const wxlunasvg::Document*) {}

bool DocumentServices::IsIdReferencedByStyles(const wxlunasvg::Document*, const std::string&) { return false; }

std::optional<InlineSvgContext> DocumentServices::FindInlineSvgContextForFile(const wxString&) { return std::nullopt; }

// The escaped bytes are a long dash in UTF-8. The %s stays in the result, so this is a format for
// the caller to fill.
wxString DocumentServices::MakeInlineDocumentTitle() { return wxString::FromUTF8("Inline SVG \xE2\x80\x94 %s"); }

wxString DocumentServices::CleanupSvgSource(const wxString& svgText)
{
    return swsvg::CleanupSvgSource(svgText, sw::CurrentSettings().decimalPrecisionMinify);
}

bool DocumentServices::RewriteSvgGeometryNumbers(const wxString& svgText, wxString& out)
{
    // The namespace prefix is needed: without it the call would find this method again and recurse
    // without end.
    return swsvg::RewriteSvgGeometryNumbers(svgText, out);
}

wxString DocumentServices::DecodeSourceAsUtf8(const std::string& bytes)
{
    return swsvg::DecodeSourceAsUtf8(sw::FromUtf8(bytes));
}

int DocumentServices::MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&)
{
    return 16;  // wxCANCEL
}

wxString DocumentServices::ChooseSavePath(const wxString&, const wxString&, const wxString&) { return wxString(); }

// MessageBox is called virtually, so a derived class that overrides only the plain box also
// answers here.
int DocumentServices::MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                                          const std::vector<wxString>& labels, const wxString&, bool& checked)
{
    checked = false;
    return MessageBox(message, style, caption, labels);
}

wxString DocumentServices::ChooseOpenPath(const wxString&, const wxString&) { return wxString(); }

// This name is part of the generator comment that AddSvgHeaderUtf8 compares as a whole; after a
// change, older generator comments are kept as ordinary ones.
wxString DocumentServices::ApplicationDisplayName() { return wxS("Quorvel Shapewright"); }

wxlunasvg::Bitmap& DocumentServices::CanvasRenderBitmap()
{
    static wxlunasvg::Bitmap bitmap;
    return bitmap;
}

bool IsSameFilePath(const wxString& first, const wxString& second)
{
    // Tested first because two empty paths would otherwise compare as equal.
    if (first.empty() || second.empty())
        return false;
    return first == second || sw::IsSamePath(sw::ToUtf8(first), sw::ToUtf8(second));
}

}  // namespace swsvg
