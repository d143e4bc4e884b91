// What the document needs of subsystems that are built on top of it:
// embedded style sheets, style libraries, sprite sessions, inline IDE
// sessions, the source clean-up, the save dialogs and the canvas. The
// document owns this interface; the default answers as a plain icon does (no
// embedded sheet, no sprite session, no inline session, dialogs that cancel),
// so the document works end to end without them. The application installs
// the real services at start-up and tests install fakes; a later subsystem
// fills in its part by deriving from DocumentServices, never by defining
// these functions at link time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "common/files/SourceFile.h"
#include "common/text/Diagnostic.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"

class qvSvgDocument;
class wxXmlDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace swsvg {

// A failure reported by the style services: a code and a message.
using StyleDiagnostic = sw::Diagnostic;

// The embedded-style reading of one source.
struct StyleImportSource {
    std::string message;
    // Filled by a style service: the text read (kept only when it holds a
    // sheet), whether it does, and why its styles cannot be edited.
    std::string source;
    bool hasStyleSheet = false;
    StyleDiagnostic diagnostic;
    // The tree the style service read `source` into, kept so that mapping
    // does not parse the same text again; whoever changes `source` resets it.
    std::shared_ptr<const wxXmlDocument> sourceTree;
};

// The style model bound to one document (none without a style service).
class EmbeddedStyles {
public:
    virtual ~EmbeddedStyles() = default;
};

// A style the document could not keep; handlers of SvgNumericError catch it.
class PreservationError : public SvgNumericError {
public:
    explicit PreservationError(const std::string& utf8Message);
};

// The binding of a document to an IDE's inline editing session: the
// session's id (UTF-8, the session folder's name), the name of the host the
// IDE shows for the SVG, and the exchange file exactly as it was opened.
struct InlineSvgContext {
    std::string sessionId;
    wxString hostDisplayName;
    wxString exchangeFile;
};

// The editing session of an open sprite, as far as its documents forward to
// it. The default session has no entries a document can edit.
class SpriteSession {
public:
    virtual ~SpriteSession() = default;

    wxString fileName;
    wxString filePath;
    wxString folder;
    sw::DiskBaseline diskBaseline;
    std::optional<InlineSvgContext> inlineBinding;
    bool markedModified = false;
    std::uint64_t currentRevision = 0;
    std::uint64_t savedRevision = 0;
    std::uint64_t nextRevision = 0;
    std::uint64_t editCounter = 0;
    std::string savedText;  // emptied whenever the session is marked saved
    std::vector<std::shared_ptr<qvSvgDocument>> entryWorkspaces;
    std::size_t entryCount = 0;  // entries of the sprite source

    virtual bool IsEntryEditable(std::size_t index) const;
    virtual bool CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const;
    virtual std::string EffectiveSource(std::string& reason) const;
};

class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // Embedded style sheets. Source texts are UTF-8 (a large icon is never
    // widened to the toolkit's string on its way in).
    virtual bool ReadDocumentStyles(std::string_view svgText, StyleImportSource& source);
    // The text the element model renders from; an empty `rendererText` on
    // success means the source itself (a source is never empty), so that a
    // document without style sheets is not copied.
    virtual bool BuildRendererCopy(std::string_view svgText, std::string& rendererText, StyleDiagnostic& diagnostic);
    // Binds the imported styles to the document; `styles` receives its style
    // model (empty without a style service).
    virtual bool MapImportedStyles(qvSvgDocument& document, const StyleImportSource& source,
                                   std::shared_ptr<EmbeddedStyles>& styles, StyleDiagnostic& diagnostic);
    virtual void TransferPreservedStyle(qvSvgDocument& document, wxlunasvg::SVGElement* replaced,
                                        wxlunasvg::SVGElement* replacement);
    virtual void SyncStyleBindings(qvSvgDocument& document);
    // After a step put back copies of elements (an undo or redo that plays
    // its record), the copies take over the style bindings of the elements
    // they stand for, found by serial.
    virtual void RebindRestoredElements(qvSvgDocument& document);
    virtual bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                                     StyleDiagnostic& diagnostic, std::function<void()> callback);
    // With an empty style model this is the plain element writer.
    virtual bool WriteStyleSheet(const qvSvgDocument& document, const EmbeddedStyles& styles, std::string& text,
                                 StyleDiagnostic& diagnostic, const std::vector<std::uint32_t>* selection,
                                 int precision);
    virtual void ForgetDocument(const wxlunasvg::Document* document);
    virtual bool IsIdReferencedByStyles(const wxlunasvg::Document* document, const std::string& utf8Id);

    // Inline sessions of an IDE: none by default.
    virtual std::optional<InlineSvgContext> FindInlineSvgContextForFile(const wxString& path);
    virtual wxString MakeInlineDocumentTitle();

    // Source clean-up of the minified output and the geometry number rewrite.
    virtual wxString CleanupSvgSource(const wxString& svgText);
    virtual bool RewriteSvgGeometryNumbers(const wxString& svgText, wxString& out);
    virtual wxString DecodeSourceAsUtf8(const std::string& bytes);

    // The dialogs of the save road. By default nothing is shown: a message
    // box answers wxCANCEL and a file selector gives no path, so an
    // interactive save that needs the user ends as cancelled.
    // Returns the toolkit's button code (wxYES 2, wxNO 8, wxCANCEL 16, wxOK 4).
    virtual int MessageBox(const wxString& message, long style, const wxString& caption,
                           const std::vector<wxString>& labels);
    // An empty path means cancelled.
    virtual wxString ChooseSavePath(const wxString& message, const wxString& folder, const wxString& fileName);
    // The open road's boxes with a check box: `checked` receives its state
    // when the box ends. By default the plain box is asked and the check box
    // stays clear.
    virtual int MessageBoxWithCheck(const wxString& message, long style, const wxString& caption,
                                    const std::vector<wxString>& labels, const wxString& checkLabel, bool& checked);
    // The file to open, starting in `folder`; an empty path means cancelled.
    virtual wxString ChooseOpenPath(const wxString& message, const wxString& folder);

    // The maker's name, a blank and the product name.
    virtual wxString ApplicationDisplayName();
    // The canvas's process-wide bitmap that documents render into.
    virtual wxlunasvg::Bitmap& CanvasRenderBitmap();
};

// The services in force: the installed ones, else the plain-icon defaults.
DocumentServices& CurrentDocumentServices();
// Called by the application at start-up and by tests; nullptr restores the
// defaults. The previous services are destroyed.
void InstallDocumentServices(std::unique_ptr<DocumentServices> services);

// True when both texts name the same existing file (or are equal and not
// empty).
bool IsSameFilePath(const wxString& first, const wxString& second);

// True when every folder above the path, up to the root, exists as a plain
// folder (no symbolic link on the way); at most 256 of them. A path without
// a folder passes. Never throws.
bool HasPlainDirectoryAncestors(const std::string& path);

// True when the two paths name the same inline exchange file: equal texts
// (without touching the disk), or two absolute spellings whose lexically
// normal forms are equal, reached through plain folders, naming one existing
// regular file with a single link. Nothing is case-folded; "//" is not an
// absolute path here. Never throws.
bool IsSameInlineSession(const wxString& first, const wxString& second);

}  // namespace swsvg
