/*
 * Answers the style, sprite, inline and save services that document code calls, largely with fixed
 * results. Most style calls clear their diagnostic and report success without altering the text;
 * WriteStyleSheet does more and serializes the element model. Save questions go to the object set
 * through SetSaveInteraction, or to a shared silent one that cancels. Settings, the silent object
 * and the canvas bitmap are function-local statics, built on first use and shared by their
 * callers.
 */
#include "svg/document/LaterServices.h"

#include <string_view>

#include "common/runtime/EditorMessages.h"
#include "svg/model/StructureElements.h"
#include "svg/document/OutputSerialization.h"
#include "common/text/TextConversion.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/SvgDomSerializer.h"

namespace {

std::string Utf8(const wxString& text)
{
    return swdoc::ToUtf8(text);
}

SaveInteraction& SilentInteraction()
{
    static SaveInteraction silent;
    return silent;
}

// Not owned: whoever sets it keeps the object alive until another one or null is set.
SaveInteraction* g_interaction = nullptr;

} // namespace

DocumentSettings& CurrentDocumentSettings()
{
    static DocumentSettings settings;
    return settings;
}

wxString ApplicationDisplayName() { return wxS("Quorvel Shapewright"); }

namespace swsvgstyles {

PreservationError::PreservationError(const std::string& utf8Message) : SvgNumericError(wxString::FromUTF8(utf8Message))
{
}

bool ReadDocumentStyles(const wxString&, ImportSource& source)
{
    source.message.clear();
    return true;
}

bool BuildRendererCopy(const wxString& svgText, wxString& rendererText, Diagnostic& diagnostic)
{
    diagnostic = {};
    rendererText = svgText;
    return true;
}

bool MapImportedStyles(qvSvgDocument& document, const ImportSource&, Diagnostic& diagnostic)
{
    diagnostic = {};
    // Drops the records the document held, so none from an earlier source remain.
    document.embeddedStyles.reset();
    return true;
}

void TransferPreservedStyle(qvSvgDocument&, wxlunasvg::SVGElement*, wxlunasvg::SVGElement*) {}

void SyncEmbeddedStyleRecords(qvSvgDocument&) {}

// Success with an empty command means there is nothing to run; callers test the pointer.
bool PrepareCanonicalStyleReconciliation(qvSvgDocument&, std::unique_ptr<Command>& command, Diagnostic& diagnostic,
                                         std::function<void()>)
{
    command.reset();
    diagnostic = {};
    return true;
}

// Writes the whole document or the selection, not just style rules. It fails with a diagnostic
// when no model is open.
bool WriteStyleSheet(const qvSvgDocument& document, const DocumentStyles&, std::string& text, Diagnostic& diagnostic,
                     const std::vector<std::uint32_t>* selection, int precision)
{
    diagnostic = {};
    wxlunasvg::Document* model = document.GetElementModel();
    if (!model) {
        diagnostic = {"svg.styles.serialization", "No SVG icon is open."};
        return false;
    }
    if (!document.GetCircleOrigins().empty()) {
        // The serializer is given a bare pointer to the copy, so the copy has to live until the
        // text is made.
        std::unique_ptr<wxlunasvg::Document> copy = CreateSerializationTree(*model, document.GetCircleOrigins());
        text = copy && copy->rootElement()
                   ? SvgDomSerializer(copy.get(), wxlunasvg::Element(copy->rootElement()), selection, false, precision)
                   : std::string();
        return true;
    }
    text = SvgDomSerializer(model, wxlunasvg::Element(model->rootElement()), selection, false, precision);
    return true;
}

void ForgetDocument(const wxlunasvg::Document*) {}

bool IsIdReferencedByStyles(const wxlunasvg::Document*, const std::string&) { return false; }

} // namespace swsvgstyles

// Both results are cleared first, so a text without a root start tag leaves them empty. From a
// root tag with color="red" the colour text becomes "red".
void CaptureStyleSourceNotes(const wxlunasvg::Document*, const wxString& svgText, StyleCaptureNotes& notes,
                             std::string& rootColorText)
{
    notes.clear();
    rootColorText.clear();
    const std::string text = Utf8(svgText);
    std::size_t start = 0, end = 0;
    if (!FindRootStartTag(text, start, end))
        return;
    wxString color;
    try {
        if (ReadRootAttribute(std::string_view(text).substr(start, end - start), "color", color))
            rootColorText = Utf8(color);
    } catch (const SvgNumericError&) {
        // An unreadable colour counts as none stated; it does not stop the caller.
        rootColorText.clear();
    }
}

namespace swstyles {
bool CheckUnmappedSource(const wxlunasvg::Document*, const StyleCaptureNotes&, const std::string&,
                         swsvgstyles::Diagnostic& diagnostic)
{
    diagnostic = {};
    return true;
}
} // namespace swstyles

// Two empty paths are not the same file. Equal spellings are settled without asking IsSamePath.
bool IsSameFilePath(const wxString& first, const wxString& second)
{
    if (first.empty() || second.empty())
        return false;
    return first == second || IsSamePath(Utf8(first), Utf8(second));
}

std::optional<swide::InlineSvgContext> FindInlineSvgContextForFile(const wxString&) { return std::nullopt; }

// The dash is spelled as UTF-8 bytes, hence FromUTF8; %s is left for the caller to fill.
wxString MakeInlineDocumentTitle() { return wxString::FromUTF8("Inline SVG \xE2\x80\x94 %s"); }

namespace swsprite {

// With three workspaces, indexes 0 to 2 are editable.
bool Session::IsEntryEditable(std::size_t index) const { return index < entryWorkspaces.size(); }

bool Session::CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const
{
    inventory.clear();
    reason = "Sprite sessions are not available.";
    return false;
}

std::string Session::EffectiveSource(std::string& reason) const
{
    reason = "Sprite sessions are not available.";
    return {};
}

} // namespace swsprite

wxString CleanupSvgSource(const wxString& svgText) { return svgText; }

// False comes with an emptied `out`, so a caller goes on with its own text.
bool RewriteSvgGeometryNumbers(const wxString&, wxString& out)
{
    out.clear();
    return false;
}

namespace swsvg {
wxString DecodeSourceAsUtf8(const std::string& bytes) { return swdoc::FromUtf8(bytes); }
} // namespace swsvg

int SaveInteraction::MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&)
{
    return 16;  // wxCANCEL
}

// An empty path stands for no choice made.
wxString SaveInteraction::ChooseSavePath(const wxString&, const wxString&, const wxString&) { return wxString(); }

// Never null, so callers can ask without a test; setting null goes back to the silent object.
SaveInteraction& CurrentSaveInteraction() { return g_interaction ? *g_interaction : SilentInteraction(); }

void SetSaveInteraction(SaveInteraction* interaction) { g_interaction = interaction; }

// One bitmap for all callers: what one draws replaces what another left there.
wxlunasvg::Bitmap& CanvasRenderBitmap()
{
    static wxlunasvg::Bitmap bitmap;
    return bitmap;
}
