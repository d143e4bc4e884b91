#include "editor/documents/McpPreparation.h"

#include <utility>

#include <wx/log.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"

namespace sw {

namespace {

// `owned`, when given, is `bytes` itself, freed once it is no longer read.
std::unique_ptr<qvSvgDocument> Prepare(const std::string& bytes, std::string* owned, const wxString& path,
                                       bool allowResize, const DocumentRoadSeams& seams, wxString& error,
                                       std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    if (removed)
        removed->clear();
    // The parsers' warnings must not reach the toolkit's log (a box at the
    // next idle time) while an agent's request runs.
    wxLogNull quiet;
    swsvg::PixelSize canvasSize;
    swsvg::EmbeddedStyleRecord styles;
    // Only a sheet that is kept reads the source the styles came from.
    styles.textOnlyWithSheet = true;
    swsvg::SvgSourceDiagnostic failure;
    swsvg::ImportWarnings warnings;
    // Bytes handed over are freed by the sanitiser once nothing reads them.
    std::string text = owned ? swsvg::SanitizeSvgBytesToUtf8(std::move(*owned), canvasSize, &failure, &styles, &warnings)
                             : swsvg::SanitizeSvgBytesToUtf8(bytes, canvasSize, &failure, &styles, &warnings, nullptr);
    if (text.empty()) {
        error = wxS("Unable to open file: ") +
                (failure.message.empty() ? wxString(wxS("invalid or unsupported SVG.")) : failure.message);
        if (failure.line > 0)
            error += wxString::Format(wxS(" (line %d, column %d)"), failure.line, failure.column);
        return nullptr;
    }
    const bool keptStyles = styles.hasStyleSheet && seams.KeepsEmbeddedStyles(styles);
    // The reader's copy of the whole source serves only a sheet that is
    // kept: it is not held through the load beside the text itself.
    if (!keptStyles)
        std::string().swap(styles.text);
    swsvg::SvgCanvasInfo info;
    if (!swsvg::ReadSvgCanvasInfoUtf8(text, info)) {
        error = wxS("Unable to open file: invalid SVG canvas.");
        return nullptr;
    }
    bool resized = false;
    if (info.mode != 0) {
        if (keptStyles) {
            error = wxS("Embedded style bindings cannot be preserved while rescaling this icon. Open it interactively "
                      "to review the source or create an explicit flattened copy.");
            return nullptr;
        }
        if (info.mode == 2 && !allowResize) {
            error = wxS("SVG canvas is too large for safe editing.");
            return nullptr;
        }
        wxString normalized;
        swsvg::PixelSize size;
        if (!swsvg::NormalizeSvgCanvas(FromUtf8(text), info, normalized, &size) || normalized.empty()) {
            error = wxS("Failed to resize SVG canvas safely.");
            return nullptr;
        }
        text = ToUtf8(normalized);
        resized = true;
    }
    swsvg::StyleImportSource importSource;
    if (keptStyles) {
        importSource.source = std::move(styles.text);
        importSource.hasStyleSheet = true;
    }
    auto document = std::make_unique<qvSvgDocument>();
    document->SetLoadsRewrittenSource(true);
    if (!document->LoadFromOwnedUtf8(std::move(text), path, true, keptStyles ? &importSource : nullptr)) {
        error = wxS("Unable to load SVG content into document.");
        return nullptr;
    }
    if (resized)
        document->SetResizedOnOpen(true);
    if (removed)
        *removed = std::move(warnings);
    return document;
}

}  // namespace

std::unique_ptr<qvSvgDocument> PrepareDocumentForMcp(const std::string& bytes, const wxString& path, bool allowResize,
                                                     const DocumentRoadSeams& seams, wxString& error,
                                                     std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    return Prepare(bytes, nullptr, path, allowResize, seams, error, removed);
}

std::unique_ptr<qvSvgDocument> PrepareDocumentForMcp(std::string&& bytes, const wxString& path, bool allowResize,
                                                     const DocumentRoadSeams& seams, wxString& error,
                                                     std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    return Prepare(bytes, &bytes, path, allowResize, seams, error, removed);
}

}  // namespace sw
