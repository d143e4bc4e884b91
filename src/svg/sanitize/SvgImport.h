// The doors through which SVG from outside enters the editor: files, bytes and
// text are decoded, pre-checked, parsed and rewritten into the restricted
// form the editor edits losslessly, or refused with one coded diagnostic.
// Also here: the element allow-list, canvas rescaling, the preparation of
// dropped drawings, the geometry number rewrite and the drawing resize.
//
// Every outside text is decoded to UTF-8 (a declared ISO-8859-1 or
// windows-1252 encoding is honoured first), held to 16 MiB and passed through
// the prolog check (no processing instructions, no entities, nesting at most
// 256) before any XML parser sees it. No regular expression runs over it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "svg/sanitize/SvgSanitizer.h"

class wxXmlDocument;
class wxXmlNode;

namespace swsvg {

struct LoadedXmlTree;
class HeldXmlTexts;

struct SvgSourceDiagnostic;

// Parses UTF-8 text that passed the nesting and element limits, without
// white-space-only text nodes (the writer indents afresh). False, with the
// document untouched, otherwise. With `held`, long texts are kept there
// (see HeldXmlTexts) rather than in the tree.
bool ParseSvgForRewrite(const std::string& utf8, wxXmlDocument& document, HeldXmlTexts* held = nullptr);

// ---- Embedded style sheets ----

// What the embedded-style reader made of one source. The sanitiser resets it
// and reads only `code` and `message` after a failed read; the caller hands
// the rest to the document loader.
struct EmbeddedStyleRecord {
    std::string text;  // the source the styles were read from (UTF-8)
    // Set by a reader that can edit the source's sheet: the open then keeps
    // its bindings instead of flattening it.
    bool hasStyleSheet = false;
    std::string code;
    std::string message;
    // Set by a caller that reads `text` only beside a sheet: a source
    // without one then keeps no copy of itself here. Kept when a reader
    // starts the record anew.
    bool textOnlyWithSheet = false;

    // Empty again, as a reader starts it (`textOnlyWithSheet` stays).
    void Restart()
    {
        const bool only = textOnlyWithSheet;
        *this = EmbeddedStyleRecord{};
        textOnlyWithSheet = only;
    }
};

// Reads the embedded style sheets of a source. The default serves plain icons:
// it keeps the text and succeeds; the style engine installs its own.
class EmbeddedStyleReader {
public:
    virtual ~EmbeddedStyleReader() = default;
    // The text is handed over: the plain reader keeps it without a copy of
    // a drawing of megabytes.
    virtual bool ReadDocumentStyles(std::string svgUtf8, EmbeddedStyleRecord& record) const;
};
// `reader` null puts the default back; the caller keeps the object alive.
void SetEmbeddedStyleReader(const EmbeddedStyleReader* reader);

// ---- What an import gives up ----

// One warning-level diagnostic for each thing an import removed that drew,
// or that reached outside the file, naming it.
using ImportWarnings = std::vector<SvgSourceDiagnostic>;

// While it lives, the warnings this thread notes go to `warnings` (none when
// null); scopes nest, the innermost wins. Past 200 warnings one more entry
// counts the rest.
class ImportWarningScope {
public:
    explicit ImportWarningScope(ImportWarnings* warnings);
    ~ImportWarningScope();
    ImportWarningScope(const ImportWarningScope&) = delete;
    ImportWarningScope& operator=(const ImportWarningScope&) = delete;

private:
    friend void NoteImportWarning(const wxString& code, const wxString& format, std::vector<wxString> arguments);
    ImportWarnings* m_warnings;
    ImportWarningScope* m_previous;
    std::size_t m_withheld = 0;
};
// `format` is a marked English text, each "%s" taking the next argument;
// the warning keeps both, so a window shows it in the interface language.
void NoteImportWarning(const wxString& code, const wxString& format, std::vector<wxString> arguments = {});

// True when CSS text, its escapes decoded and comments left out, holds a
// url() that does not point into the file (a fragment).
bool CssReachesOutside(std::string_view css);
// Removes from the element and everything below it, each named in a
// warning, what the rule of svg/optimize/ActiveContent.h finds: elements
// that run script or load a document (with everything inside them),
// handler and srcdoc attributes, script and outside URLs, CSS that fails
// the passive-CSS test (declaration by declaration in a style attribute),
// and processing instructions.
// What it removed is returned for UnlinkUnkeptElements, which then takes
// out the references to it.
struct DroppedElement;
std::vector<DroppedElement> RemoveActiveContent(wxXmlNode* root);
// Removes, from the element and everything below it, each reference that
// leaves the file, with a warning naming it: href and src values other than
// a fragment (a data: URL only on an image), xml:base, any attribute whose
// url() points elsewhere, and the style declarations that do or that bind
// behaviour.
void RemoveOutsideReferences(wxXmlNode* root);

// An element the allow-list is about to drop: its name, the identifiers in
// its subtree, and whether it drew where it stood (not inside defs, not
// another vocabulary's, not one that never draws).
struct DroppedElement {
    std::string name;
    std::vector<std::string> ids;
    bool drew = false;
    // The namespace of an element of another vocabulary; empty for SVG.
    std::string vocabulary;
    // Already named where it was removed.
    bool named = false;
};
// Run before SanitizeChildren: what it is about to drop below `root`.
std::vector<DroppedElement> FindUnkeptElements(const wxXmlNode* root);
// Run after it: the references to dropped elements are removed (a paint
// becomes none) and each kind that drew or was referenced is named in one
// warning.
void UnlinkUnkeptElements(wxXmlNode* root, const std::vector<DroppedElement>& dropped);

// ---- Entry points ----
// Each returns the sanitised SVG text; empty text means failure, with the
// canvas size (-1, -1) and one diagnostic (or, without one, one error-level
// log entry). `warnings`, when given, lists what a successful import removed
// (empty after a failure).

wxString LoadAndSanitizeSVG(const wxString& path, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic = nullptr,
                            EmbeddedStyleRecord* styles = nullptr, ImportWarnings* warnings = nullptr);
wxString SanitizeSvgText(const wxString& text, PixelSize& canvasSize);
// Sprite mode: the entry workspaces of a sprite.
wxString SanitizeSvgTextWithDiagnostics(const wxString& text, PixelSize& canvasSize,
                                        SvgSourceDiagnostic* diagnostic = nullptr,
                                        EmbeddedStyleRecord* styles = nullptr, ImportWarnings* warnings = nullptr);
wxString SanitizeSvgBytesWithDiagnostics(const std::string& bytes, PixelSize& canvasSize,
                                         SvgSourceDiagnostic* diagnostic = nullptr,
                                         EmbeddedStyleRecord* styles = nullptr, ImportWarnings* warnings = nullptr);
// The same text as UTF-8, for a caller that hands it on as bytes: a large
// drawing is not widened into the toolkit's text and narrowed again. A
// `loaded` tree that stands for the bytes (an open's checks loaded it) is
// taken over instead of parsing them again; the tree is left empty either
// way.
std::string SanitizeSvgBytesToUtf8(const std::string& bytes, PixelSize& canvasSize,
                                   SvgSourceDiagnostic* diagnostic = nullptr, EmbeddedStyleRecord* styles = nullptr,
                                   ImportWarnings* warnings = nullptr, LoadedXmlTree* loaded = nullptr);
// The same with the bytes handed over: they are freed once parsed (or
// decoded), before the tree is rewritten and written out, or, where the
// tree holds long texts as views into them, once it is written.
std::string SanitizeSvgBytesToUtf8(std::string&& bytes, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                                   EmbeddedStyleRecord* styles, ImportWarnings* warnings);

// The shared core over UTF-8 text that already passed decoding and the prolog
// check; `comments` are put back before the root start tag.
wxString SanitizeSvgStream(const std::string& utf8, const wxString& comments, PixelSize& canvasSize,
                           SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                           ImportWarnings* warnings = nullptr);
// The root checks and rewriting steps on a parsed document.
wxString ValidateSanitizedRoot(wxXmlDocument& document, const wxString& comments, PixelSize& canvasSize,
                               SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                               ImportWarnings* warnings = nullptr);

// A `symbol` or `view` in the SVG namespace anywhere outside metadata, title,
// desc and foreignObject.
bool ContainsSpriteStructure(const wxXmlNode* root);
// Takes every enable-background attribute and declaration out of the tree
// (not inside metadata or foreignObject).
void RemoveEnableBackground(wxXmlNode* root);
// `sheet`: the text of a style element; otherwise a style attribute.
wxString RemoveEnableBackgroundDeclarations(const wxString& text, bool sheet);

// ---- Allow-list and svg viewports ----

// True when the lower-cased name is an element the editor keeps.
bool IsAllowedElementName(const wxString& name);
// An element outside the allow-list that is kept as it stands (text, images,
// foreign objects, switches, elements of no known kind...): in the SVG or
// XHTML namespace, without a prefix, and nothing the active-content rule
// removes. Kept, it loses what that rule removes and what another
// vocabulary wrote into it with a namespace declared outside it. The editor
// draws what its model knows of it and writes it back.
bool IsCarriedElement(const wxXmlNode* element);
// Drops what the editor does not keep below `element` (carried elements
// stay, without scripts); links and switches give up their artwork to plain
// groups first. False when a kept element
// fails the number check.
bool SanitizeChildren(wxXmlNode* element, bool keepNestedViewports, const std::set<const wxXmlNode*>* nestedViewports);
// Presentation normalisation, event handlers and script links removed, and
// for svg elements the viewBox moved to the origin.
void SanitizeElement(wxXmlNode* element, bool skipViewBox, bool root);
void AddViewBoxFromSize(wxXmlNode* element);
// `a` becomes a `g`; with `switches`, a `switch` becomes a `g` holding its
// first child without conditional attributes. Applied to the element and
// everything below it.
void UnwrapLinksAndSwitches(wxXmlNode* element, bool switches = true);
// Switches only: the element model does not know `switch`, so style
// sheets reach a switch's artwork only once it is a group.
void ResolveSwitchElements(wxXmlNode* element);

// ---- Canvas normalisation ----

bool NormalizeSvgCanvas(const wxString& text, const SvgCanvasInfo& plan, wxString& out, PixelSize* canvasSize);

// ---- Editor import preparation ----

struct SvgEditorImportPreparation {
    wxString svgText;
    wxString groupName;
};

bool PrepareSvgForEditorImport(const wxString& text, const wxString& prefix, const wxString& name,
                               SvgEditorImportPreparation& result, wxString* error = nullptr,
                               const std::vector<wxString>& reserved = {});
wxString MakeIdStem(const wxString& text);
using ImportIdMap = std::map<wxString, wxString>;
wxString RewriteUrlReferences(const wxString& text, const ImportIdMap& ids);
bool RemapStyleSheetReferences(wxString& text, const ImportIdMap& ids);

// ---- Geometry numbers ----

// At most four decimals; magnitudes below 0.00005 become 0. False when a
// number is not finite.
bool RewriteNumbersInText(const wxString& text, wxString& out);
bool NormalizeGradientTransformScale(wxXmlNode* element, const ViewBoxRect& viewBox);
bool RewriteTreeGeometryNumbers(const ViewBoxRect& viewBox, const wxXmlNode* root, wxXmlNode* first);
bool RewriteSvgGeometryNumbers(const wxString& text, wxString& out);

// ---- Drawing resize ----

bool ResizeDrawingOfIcon(const wxString& text, double width, double height, bool keepAspect,
                         const std::set<std::string>* reserved, wxString& out, wxString* error = nullptr);
bool QualifyTreeForDrawingResize(std::set<wxString>& ids, wxString* error, const wxXmlNode* root, wxXmlNode* first);
using MetadataSnapshots = std::vector<std::pair<wxXmlNode*, wxXmlNode>>;
void SnapshotMetadataElements(MetadataSnapshots& snapshots, wxXmlNode* first);
void NormalizePaintReferences(wxXmlNode* first);
void DropNonShapeTransforms(wxXmlNode* first);

}  // namespace swsvg
