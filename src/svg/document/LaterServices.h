// What the document needs of subsystems that are built later: embedded style
// sheets, style libraries, sprite sessions, inline IDE sessions, the source
// clean-up and the save dialogs. Each stands here with the behaviour of a
// plain icon (no embedded sheet, no sprite session, no inline session, no
// dialog), so that the document works end to end; the subsystems replace
// these when they exist.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "svg/writer/SvgNumericError.h"
#include "common/files/SourceFile.h"
#include "svg/model/wxlunasvg.h"

class qvSvgDocument;

namespace wxlunasvg {
class SVGElement;
}

// Settings the document reads, at their defaults. Tests change them.
struct DocumentSettings {
    int decimalPrecision = 2;          // Options/DecimalPrecision
    int decimalPrecisionMinify = 1;    // Options/DecimalPrecisionMinify
    bool addGeneratorComment = true;   // Options/SvgCodeAddGeneratorComment
    bool indent = true;                // Options/SvgCodeIndent
    int effectiveAppearance = 1;       // 1 light, 2 dark
};
DocumentSettings& CurrentDocumentSettings();

// The maker's name, a blank and the product name.
wxString ApplicationDisplayName();

namespace swsvgstyles {

struct Diagnostic {
    std::string code;
    std::string message;
};

// The embedded-style reading of one source. Without the style subsystem no
// source carries a sheet the document keeps.
struct ImportSource {
    std::string message;
};

// The style model bound to one document (none without the subsystem).
class DocumentStyles {
public:
    virtual ~DocumentStyles() = default;
};

class PreservationError : public SvgNumericError {
public:
    explicit PreservationError(const std::string& utf8Message);
};

bool ReadDocumentStyles(const wxString& svgText, ImportSource& source);
bool BuildRendererCopy(const wxString& svgText, wxString& rendererText, Diagnostic& diagnostic);
bool MapImportedStyles(qvSvgDocument& document, const ImportSource& source, Diagnostic& diagnostic);
void TransferPreservedStyle(qvSvgDocument& document, wxlunasvg::SVGElement* replaced,
                            wxlunasvg::SVGElement* replacement);
void SyncEmbeddedStyleRecords(qvSvgDocument& document);
bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<Command>& command,
                                         Diagnostic& diagnostic, std::function<void()> callback);
// With an empty style model this is the plain element writer.
bool WriteStyleSheet(const qvSvgDocument& document, const DocumentStyles& styles, std::string& text,
                     Diagnostic& diagnostic, const std::vector<std::uint32_t>* selection, int precision);
void ForgetDocument(const wxlunasvg::Document* document);
bool IsIdReferencedByStyles(const wxlunasvg::Document* document, const std::string& utf8Id);

} // namespace swsvgstyles

// Style libraries: why an element's appearance cannot be captured as a
// style. Without the subsystem only the root colour text is read.
using StyleCaptureNotes = std::unordered_map<const wxlunasvg::SVGElement*, std::string>;
void CaptureStyleSourceNotes(const wxlunasvg::Document* document, const wxString& svgText, StyleCaptureNotes& notes,
                             std::string& rootColorText);
namespace swstyles {
bool CheckUnmappedSource(const wxlunasvg::Document* document, const StyleCaptureNotes& notes,
                         const std::string& rootColorText, swsvgstyles::Diagnostic& diagnostic);
}

namespace swide {
struct InlineSvgContext {
    wxString hostDisplayName;
};
} // namespace swide
bool IsSameFilePath(const wxString& first, const wxString& second);
std::optional<swide::InlineSvgContext> FindInlineSvgContextForFile(const wxString& path);
wxString MakeInlineDocumentTitle();

namespace swsprite {

// The editing session of an open sprite, as far as its documents forward to
// it. Sprites are not opened yet; no document belongs to a session.
class Session {
public:
    wxString fileName;
    wxString filePath;
    wxString folder;
    DiskBaseline diskBaseline;
    std::optional<swide::InlineSvgContext> inlineBinding;
    bool markedModified = false;
    std::uint64_t currentRevision = 0;
    std::uint64_t savedRevision = 0;
    std::uint64_t nextRevision = 0;
    std::uint64_t editCounter = 0;
    std::string savedText;  // emptied whenever the session is marked saved
    std::vector<std::shared_ptr<qvSvgDocument>> entryWorkspaces;
    std::size_t entryCount = 0;  // entries of the sprite source

    bool IsEntryEditable(std::size_t index) const;
    bool CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const;
    std::string EffectiveSource(std::string& reason) const;
};

} // namespace swsprite

// Source clean-up of the minified output and the geometry number rewrite.
wxString CleanupSvgSource(const wxString& svgText);
bool RewriteSvgGeometryNumbers(const wxString& svgText, wxString& out);
namespace swsvg {
wxString DecodeSourceAsUtf8(const std::string& bytes);
}

// The dialogs of the save road. Without the dialog subsystem nothing is
// shown: a message box answers wxCANCEL and a file selector gives no path,
// so an interactive save that needs the user ends as cancelled.
class SaveInteraction {
public:
    virtual ~SaveInteraction() = default;
    // Returns the toolkit's button code (wxYES 2, wxNO 8, wxCANCEL 16, wxOK 4).
    virtual int MessageBox(const wxString& message, long style, const wxString& caption,
                           const std::vector<wxString>& labels);
    // An empty path means cancelled.
    virtual wxString ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName);
};
SaveInteraction& CurrentSaveInteraction();
// Installs another interaction (nullptr restores the silent one).
void SetSaveInteraction(SaveInteraction* interaction);

// The canvas's process-wide bitmap that documents render into.
wxlunasvg::Bitmap& CanvasRenderBitmap();
