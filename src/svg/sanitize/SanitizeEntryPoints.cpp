// The sanitiser's entry points and the root checks that decide whether a
// foreign SVG is one icon the editor can hold.
#include <expat.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/files/SourceFile.h"
#include "svg/optimize/PassiveCss.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"
#include "common/text/TextConversion.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

const EmbeddedStyleReader*& InstalledStyleReader()
{
    static const EmbeddedStyleReader* reader = nullptr;
    return reader;
}

const EmbeddedStyleReader& CurrentStyleReader()
{
    static const EmbeddedStyleReader plain;
    const EmbeddedStyleReader* installed = InstalledStyleReader();
    return installed ? *installed : plain;
}

bool ReportFailure(PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic, const wxString& code,
                   const wxString& message)
{
    canvasSize = PixelSize{};
    if (diagnostic) {
        // A refusal of the number checks keeps the format it was made from.
        *diagnostic = OutputRefusalFinding(message);
        diagnostic->code = code;
    } else {
        wxLogError("%s", message);
    }
    return false;
}

const char* const kSvgNamespace = "http://www.w3.org/2000/svg";

// The namespace name that `prefix` (empty: the default) has at `element`;
// an undeclared default counts as SVG, the way the editor reads such files.
wxString ResolveNamespace(const wxXmlNode* element, const wxString& prefix)
{
    const wxString attribute = prefix.empty() ? wxString("xmlns") : "xmlns:" + prefix;
    for (const wxXmlNode* node = element; node; node = node->GetParent()) {
        wxString value;
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetAttribute(attribute, &value))
            return value;
    }
    return prefix.empty() ? wxString(kSvgNamespace) : wxString();
}

bool IsSpriteElement(const wxXmlNode* element)
{
    const wxString name = element->GetName();
    const int colon = name.Find(':', true);
    const wxString local = colon == wxNOT_FOUND ? name : name.Mid(std::size_t(colon) + 1);
    if (local != "symbol" && local != "view")
        return false;
    const wxString prefix = colon == wxNOT_FOUND ? wxString() : name.Left(std::size_t(colon));
    return ResolveNamespace(element, prefix) == kSvgNamespace;
}

// Returns true when the element or something below it belongs to a sprite.
bool HasSpriteBelow(const wxXmlNode* element)
{
    if (IsSpriteElement(element))
        return true;
    const wxString name = element->GetName();
    if (name == wxS("metadata") || name == wxS("title") || name == wxS("desc") || name == wxS("foreignObject"))
        return false;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (IsElement(child) && HasSpriteBelow(child))
            return true;
    }
    return false;
}

// ---- enable-background scan ----

struct DeclarationCut {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::string DeclarationProperty(std::string_view declaration)
{
    std::string name;
    for (std::size_t i = 0; i < declaration.size(); ++i) {
        if (declaration.compare(i, 2, "/*") == 0) {
            const std::size_t close = declaration.find("*/", i + 2);
            name += ' ';
            if (close == std::string_view::npos)
                break;
            i = close + 1;
            continue;
        }
        if (declaration[i] == ':')
            return LowerAscii(Trimmed(name));
        name += declaration[i];
    }
    return LowerAscii(Trimmed(name));
}

std::string CutEnableBackground(const std::string& text, bool sheet)
{
    std::vector<DeclarationCut> cuts;
    const std::size_t depthOfDeclarations = sheet ? 1 : 0;
    int braces = 0, parentheses = 0, brackets = 0;
    bool open = !sheet;
    std::size_t start = 0;
    auto finish = [&](std::size_t end) {
        if (open && DeclarationProperty(std::string_view(text).substr(start, end - start)) == "enable-background")
            cuts.push_back({start, end});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                break;
            i = close + 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != c) {
                if (text[j] == '\\')
                    ++j;
                ++j;
            }
            i = j;
            continue;
        }
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '(') {
            ++parentheses;
        } else if (c == ')') {
            parentheses = parentheses > 0 ? parentheses - 1 : 0;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = brackets > 0 ? brackets - 1 : 0;
        } else if (parentheses == 0 && brackets == 0 && c == '{') {
            ++braces;
            if (sheet && braces == 1) {
                open = true;
                start = i + 1;
            }
        } else if (parentheses == 0 && brackets == 0 && c == '}') {
            if (sheet && braces == 1) {
                finish(i);
                open = false;
            }
            braces = braces > 0 ? braces - 1 : 0;
        } else if (c == ';' && std::size_t(braces) == depthOfDeclarations && parentheses == 0 && brackets == 0) {
            finish(i + 1);
            start = i + 1;
        }
    }
    if (!sheet && braces == 0)
        finish(text.size());
    if (cuts.empty())
        return text;
    std::string kept;
    std::size_t from = 0;
    for (const DeclarationCut& cut : cuts) {
        kept.append(text, from, cut.begin - from);
        from = cut.end;
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

// ---- Parsing with the parser's own error position ----

struct XmlParseFailure {
    wxString message;  // the parser's English
    int code = 0;      // its error code, for the windows' sentence
    int line = 0;
    int column = 0;
};

void XMLCALL StopAtDeclarations(void* parser, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    XML_StopParser(static_cast<XML_Parser>(parser), XML_FALSE);
}

// Asks the parser where the text stops being well-formed. Only text whose
// pre-scan found no declarations before its fault comes here, and the parser
// stops at any document type all the same.
XmlParseFailure LocateParseError(const std::string& utf8)
{
    XmlParseFailure failure;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return failure;
    XML_SetUserData(parser, parser);
    XML_SetStartDoctypeDeclHandler(parser, StopAtDeclarations);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (XML_Parse(parser, utf8.data(), int(utf8.size()), XML_TRUE) == XML_STATUS_ERROR &&
        XML_GetErrorCode(parser) != XML_ERROR_ABORTED) {
        const XML_Error code = XML_GetErrorCode(parser);
        if (const XML_LChar* text = XML_ErrorString(code)) {
            failure.message = Wide(text);
            failure.code = static_cast<int>(code);
        }
        failure.line = int(XML_GetCurrentLineNumber(parser));
        failure.column = failure.line >= 1 ? int(XML_GetCurrentColumnNumber(parser)) + 1 : 0;
    }
    XML_ParserFree(parser);
    return failure;
}

// Decodes outside bytes into UTF-8 the parser can take, or fills a
// diagnostic. `text` receives the decoded text for the leading comments.
bool PrepareOutsideText(const wxString& decoded, std::string& prepared, SvgSourceDiagnostic& diagnostic)
{
    const wxString relabelled = DecodeSourceAsUtf8(decoded);
    std::string utf8;
    bool tooLong = false;
    if (!TextToStrictUtf8(relabelled, utf8, kMaxSourceTextBytes, tooLong)) {
        diagnostic.code = tooLong ? "svg.source.resource_limit" : "svg.source.encoding";
        diagnostic.message = tooLong ? wxString(wxTRANSLATE("The SVG source is larger than the 16 MiB limit."))
                                     : wxString(wxTRANSLATE("The SVG text could not be converted to UTF-8."));
        return false;
    }
    std::vector<ElementSpan> spans;
    std::string message;
    prepared.clear();
    if (!CheckXmlPrologForImport(utf8, prepared, spans, message)) {
        diagnostic.code = "svg.source.xml";
        diagnostic.message = Wide(message);
        std::string format;
        std::vector<std::string> arguments;
        if (FindPrologMessageFormat(message, format, arguments)) {
            std::vector<wxString> wide;
            for (const std::string& argument : arguments)
                wide.push_back(Wide(argument));
            SetDiagnosticMessage(diagnostic, Wide(format), std::move(wide));
        }
        if (message.empty()) {
            // A fault of form, not a refused declaration: the parser's own
            // words and position tell the user where.
            const XmlParseFailure failure = LocateParseError(utf8);
            diagnostic.message = failure.message.empty()
                                     ? wxString(wxTRANSLATE("The SVG source could not be parsed as XML."))
                                     : failure.message;
            diagnostic.xmlError = failure.code;
            diagnostic.line = failure.line;
            diagnostic.column = failure.column;
        }
        return false;
    }
    if (prepared.empty())
        prepared = std::move(utf8);
    return true;
}

// The comments before the root tag, read from the head of the text only, so
// that a large drawing is not copied to find them.
wxString LeadingCommentsOf(const wxString& text)
{
    auto lower = [](wxUniChar c) { return c >= 'A' && c <= 'Z' ? wxUniChar(c.GetValue() + 32) : c; };
    std::size_t index = 0;
    for (auto it = text.begin(); it != text.end(); ++it, ++index) {
        if (*it != '<')
            continue;
        auto next = it;
        const char* rest = "svg";
        bool match = true;
        for (const char* r = rest; *r && match; ++r) {
            ++next;
            match = next != text.end() && lower(*next) == wxUniChar(*r);
        }
        if (match)
            return ExtractSourceLeadingComments(text.Left(index + 4));
    }
    return wxString();
}

// UTF-8 without a byte-order mark whose declaration, if any, says UTF-8.
bool IsPlainUtf8Source(const std::string& bytes)
{
    if (bytes.size() >= 2 && ((unsigned char)bytes[0] >= 0xEF || bytes[0] == '\0' || bytes[1] == '\0'))
        return false;
    const std::size_t end = bytes.find("?>");
    if (bytes.rfind("<?xml", 0) == 0 && end != std::string::npos) {
        const DeclaredEncoding declared = FindDeclaredEncoding(std::string_view(bytes).substr(0, end + 2));
        if (!declared.value.empty() && NormalizeEncodingName(declared.value) != SourceEncoding::Utf8)
            return false;
    }
    return IsStrictUtf8(bytes);
}

// The bytes up to and including the root tag's name; all of them when there
// is none.
std::string HeadBeforeRoot(const std::string& bytes)
{
    for (std::size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
        if (at + 3 < bytes.size() && LowerAscii(std::string_view(bytes).substr(at + 1, 3)) == "svg")
            return bytes.substr(0, at + 4);
    }
    return std::string();
}

std::string FailPreparation(PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic, const SvgSourceDiagnostic& found)
{
    ReportFailure(canvasSize, diagnostic, found.code, found.message);
    if (diagnostic)
        *diagnostic = found;
    return std::string();
}

// `owned`, when given, is `utf8` itself, freed once nothing reads it (once
// parsed, or once written where the tree views texts in it).
std::string SanitizeStreamToUtf8(const std::string& utf8, const wxString& comments, PixelSize& canvasSize,
                                 SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                                 ImportWarnings* warnings, LoadedXmlTree* loaded = nullptr,
                                 std::string* owned = nullptr);

std::string SanitizeDecoded(const wxString& decoded, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                            EmbeddedStyleRecord* styles, bool spriteMode, ImportWarnings* warnings)
{
    if (warnings)
        warnings->clear();
    SvgSourceDiagnostic found;
    std::string prepared;
    if (!PrepareOutsideText(decoded, prepared, found))
        return FailPreparation(canvasSize, diagnostic, found);
    return SanitizeStreamToUtf8(prepared, LeadingCommentsOf(decoded), canvasSize, diagnostic, styles, spriteMode,
                                warnings);
}

// `owned`, when given, is `bytes` itself, freed once it is no longer read.
std::string SanitizeBytes(const std::string& bytes, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                          EmbeddedStyleRecord* styles, ImportWarnings* warnings, LoadedXmlTree* loaded,
                          std::string* owned = nullptr)
{
    if (warnings)
        warnings->clear();
    if (styles)
        styles->Restart();
    // A tree that does not stand for these bytes is freed before another is
    // built, so that two large trees are never held at once.
    if (loaded && !loaded->Holds(bytes))
        loaded->Clear();
    SvgSourceDiagnostic found;
    if (bytes.size() > kMaxSourceTextBytes) {
        if (loaded)
            loaded->Clear();
        found.code = "svg.source.resource_limit";
        found.message = wxString(wxTRANSLATE("The SVG source is larger than the 16 MiB limit."));
        return FailPreparation(canvasSize, diagnostic, found);
    }
    if (IsPlainUtf8Source(bytes)) {
        // Already what the parser takes: only the prolog check stands
        // between the bytes and the parser, and no wide copy is made.
        std::vector<ElementSpan> spans;
        std::string message;
        std::string prepared;
        if (CheckXmlPrologForImport(bytes, prepared, spans, message)) {
            // A tree loaded from the bytes themselves is the one the parser
            // would build here; a prolog the check rewrote is parsed anew.
            if (!prepared.empty() && loaded)
                loaded->Clear();
            const wxString comments = LeadingCommentsOf(Wide(HeadBeforeRoot(bytes)));
            // A rewritten prolog leaves the bytes unread from here on.
            if (owned && !prepared.empty())
                std::string().swap(*owned);
            return SanitizeStreamToUtf8(prepared.empty() ? bytes : prepared, comments, canvasSize, diagnostic, styles,
                                        false, warnings, prepared.empty() ? loaded : nullptr,
                                        prepared.empty() ? owned : nullptr);
        }
    }
    if (loaded)
        loaded->Clear();
    wxString decoded;
    if (!DecodeSourceBytes(bytes, decoded, found)) {
        if (found.code.empty())
            found.code = "svg.source.encoding";
        found.line = found.column = 0;
        return FailPreparation(canvasSize, diagnostic, found);
    }
    if (owned)
        std::string().swap(*owned);
    return SanitizeDecoded(decoded, canvasSize, diagnostic, styles, false, warnings);
}

// ---- Nested icon viewports kept as they are ----

void CountIds(std::unordered_map<wxString, int>& counts, const wxXmlNode* node)
{
    for (; node; node = node->GetNext()) {
        if (!IsElement(node))
            continue;
        const wxString id = node->GetAttribute("id", wxString());
        if (!id.empty())
            ++counts[id];
        CountIds(counts, node->GetChildren());
    }
}

std::set<const wxXmlNode*> FindKeptViewports(const wxXmlNode* root)
{
    std::set<const wxXmlNode*> kept;
    bool hasNested = false;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        hasNested = hasNested || (IsElement(child) && child->GetName() == "svg");
    ViewBoxRect box;
    if (!hasNested || !ParseViewBoxValue(root->GetAttribute("viewBox", wxString()), box) || box.x != 0 || box.y != 0)
        return kept;
    const wxString transform = TrimSvgValue(root->GetAttribute("transform", wxString()));
    if ((!transform.empty() && transform != "none") || !TrimSvgValue(root->GetAttribute("style", wxString())).empty())
        return kept;
    std::unordered_map<wxString, int> counts;
    CountIds(counts, root);
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        const wxString id = child->GetAttribute("id", wxString());
        if (!id.empty() && counts[id] == 1 && IsPlainSvgViewport(child))
            kept.insert(child);
    }
    return kept;
}

void BakeTransformedShapes(wxXmlNode* element, const UseTargets& targets)
{
    for (; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        BakeTransformIntoGeometry(element, &targets);
        BakeTransformedShapes(element->GetChildren(), targets);
    }
}

}  // namespace

// A style element of the drawing (not one a foreign object holds, which
// goes with its markup) whose sheet holds an at-rule.
static bool HoldsAtRuleSheet(const wxXmlNode* root)
{
    std::vector<const wxXmlNode*> stack{root};
    while (!stack.empty()) {
        const wxXmlNode* element = stack.back();
        stack.pop_back();
        const wxString name = element->GetName();
        if (name == "foreignObject")
            continue;
        if (name == "style") {
            std::string sheet;
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
                    sheet += XmlNodeTextUtf8(child);
            }
            if (!FirstCssAtRule(sheet).empty())
                return true;
        }
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            if (IsElement(child))
                stack.push_back(child);
        }
    }
    return false;
}

bool ParseSvgForRewrite(const std::string& utf8, wxXmlDocument& document, HeldXmlTexts* held)
{
    wxXmlDocument parsed;
    // White space inside text elements is what the text draws between runs.
    if (!LoadXmlTreeInOnePass(utf8, parsed, false, {}, true, held) || !parsed.GetRoot())
        return false;
    document.SetRoot(parsed.DetachRoot());
    return true;
}

bool EmbeddedStyleReader::ReadDocumentStyles(std::string svgUtf8, EmbeddedStyleRecord& record) const
{
    record.text = std::move(svgUtf8);
    return true;
}

void SetEmbeddedStyleReader(const EmbeddedStyleReader* reader) { InstalledStyleReader() = reader; }

bool ContainsSpriteStructure(const wxXmlNode* root) { return IsElement(root) && HasSpriteBelow(root); }

wxString RemoveEnableBackgroundDeclarations(const wxString& text, bool sheet)
{
    const std::string utf8 = Utf8(text);
    const std::string kept = CutEnableBackground(utf8, sheet);
    return kept == utf8 ? text : Wide(kept);
}

void RemoveEnableBackground(wxXmlNode* element)
{
    if (!IsElement(element))
        return;
    const wxString name = element->GetName();
    if (name == wxS("metadata") || name == wxS("foreignObject"))
        return;
    DeleteAllAttributes(element, "enable-background");
    wxString style;
    if (element->GetAttribute("style", &style)) {
        const wxString rest = RemoveEnableBackgroundDeclarations(style, false);
        if (rest != style) {
            if (TrimSvgValue(rest).empty())
                element->DeleteAttribute("style");
            else
                SetNodeAttribute(element, "style", rest);
        }
    }
    if (name == wxS("style")) {
        wxString joined;
        std::vector<wxXmlNode*> parts;
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            const wxXmlNodeType type = child->GetType();
            if (type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE || type == wxXML_COMMENT_NODE) {
                joined += XmlNodeText(child);
                parts.push_back(child);
            }
        }
        const wxString rest = RemoveEnableBackgroundDeclarations(joined, true);
        if (rest != joined && !parts.empty()) {
            parts.front()->SetContent(rest);
            for (std::size_t i = 1; i < parts.size(); ++i) {
                element->RemoveChild(parts[i]);
                delete parts[i];
            }
        }
    }
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        RemoveEnableBackground(child);
}

namespace {

// Leaves the UTF-8 text in `result`, empty on failure. The text stays UTF-8:
// the open hands it to the document as it is, and a drawing of megabytes
// turned into the toolkit's wide text costs a pass and four times the
// memory.
void SanitizeRootInto(wxXmlDocument& document, const wxString& comments, PixelSize& canvasSize,
                      SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                      ImportWarnings* warnings, std::string& result)
{
    if (warnings)
        warnings->clear();
    ImportWarnings noted;
    const ImportWarningScope scope(warnings ? &noted : nullptr);
    auto fail = [&](const wxString& code, const wxString& message) {
        ReportFailure(canvasSize, diagnostic, code, message);
    };
    wxXmlNode* root = document.GetRoot();
    if (!IsElement(root) || root->GetName().Lower() != "svg")
        return fail("svg.source.not_svg", wxString(wxTRANSLATE("The file does not contain a valid SVG root element.")));
    if (ContainsSpriteStructure(root))
        return fail("svg.sprite.requires_document",
                    wxString(wxTRANSLATE(
                        "This SVG is a sprite. Open it as a document to browse its icons; single-icon import cannot "
                        "preserve the complete sprite.")));
    // A sheet with an at-rule (an import above all) is refused as a whole:
    // taking it out would open the icon changed in every rule it holds.
    if (HoldsAtRuleSheet(root))
        return fail("svg.import.stylesheet",
                    wxString(wxTRANSLATE("CSS imports, at-rules and escaped selectors are not supported.")));
    // Before anything reads the tree: what runs script or loads a document
    // reaches neither the style reader nor the document.
    std::vector<DroppedElement> removedActive = RemoveActiveContent(root);
    RemoveEnableBackground(root);
    if (styles) {
        if (!CurrentStyleReader().ReadDocumentStyles(SerializeXmlDocumentToUtf8(document), *styles))
            return fail(Wide(styles->code), Wide(styles->message));
        // A copy of the whole drawing, held beside the tree until the
        // sanitised text is written, only where the caller reads it.
        if (styles->textOnlyWithSheet && !styles->hasStyleSheet)
            std::string().swap(styles->text);
    }
    wxString message;
    if (!CheckTreeNumbers(root, &message))
        return fail("svg.source.number", message);
    // A switch is kept whole as it stands, except where a style sheet is
    // written into the artwork: its rules reach only the artwork of groups.
    bool styled = false;
    TreeHasStyleElement(styled, root);
    if (styled)
        ResolveSwitchElements(root);
    if (!InlineStyleSheets(root))
        return fail("svg.import.stylesheet",
                    wxString(wxTRANSLATE("The SVG stylesheet could not be converted safely for editing.")));
    // Links hand their artwork to plain groups after the style sheets matched
    // them by their own name, so that it is flattened like any other group's.
    UnwrapLinksAndSwitches(root, styled);
    NormalizePresentationTree(root);
    std::set<const wxXmlNode*> keptViewports;
    if (!spriteMode)
        keptViewports = FindKeptViewports(root);
    SanitizeElement(root, spriteMode, true);
    PushDownInheritedPaint(root, false, {});
    PushGroupTransformsDown(root);
    PushGroupPresentationDown(root);
    if (!FlattenGeometryTransforms(root))
        return fail("svg.import.transform",
                    wxString(wxTRANSLATE(
                        "The SVG transforms or transformed paint could not be converted safely for editing.")));
    BakeTransformedShapes(root, FindUseTargets(root));
    if (!CheckTreeNumbers(root, &message))
        return fail("svg.import.number", message);
    std::vector<DroppedElement> dropped = FindUnkeptElements(root);
    dropped.insert(dropped.end(), std::make_move_iterator(removedActive.begin()),
                   std::make_move_iterator(removedActive.end()));
    if (!SanitizeChildren(root, spriteMode, &keptViewports))
        return fail("svg.import.unsupported",
                    wxString(wxTRANSLATE("The SVG contains content that could not be converted safely for editing.")));
    UnlinkUnkeptElements(root, dropped);
    RemoveOutsideReferences(root);
    const PixelSize size = ReadSvgPixelSize(document);
    if (size.IsNone())
        return fail("svg.import.canvas", wxString(wxTRANSLATE("The SVG does not contain valid canvas dimensions.")));
    std::string text = SerializeXmlDocumentToUtf8(document);
    if (!comments.empty())
        text = RestoreLeadingCommentsUtf8(std::move(text), Utf8(comments));
    if (text.empty())
        return fail("svg.import.serialization",
                    wxString(wxTRANSLATE("The SVG could not be serialized after import preparation.")));
    canvasSize = size;
    if (warnings)
        *warnings = std::move(noted);
    result.swap(text);
}

std::string SanitizeStreamToUtf8(const std::string& utf8, const wxString& comments, PixelSize& canvasSize,
                                 SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                                 ImportWarnings* warnings, LoadedXmlTree* loaded, std::string* owned)
{
    if (warnings)
        warnings->clear();
    canvasSize = PixelSize{};
    if (diagnostic)
        *diagnostic = SvgSourceDiagnostic{};
    // Long texts of the tree parsed here are held beside it as UTF-8 until
    // it is written, as views into the text where they read as written
    // there; declared first, they go last.
    HeldXmlTexts held(utf8);
    wxXmlDocument document;
    // The tree is rewritten in place, so it is taken over, not shared; like
    // a fresh parse for rewriting it holds the root alone.
    const bool taken = loaded && loaded->Holds(utf8);
    if (taken)
        document.SetRoot(loaded->document.DetachRoot());
    if (loaded)
        loaded->Clear();
    if (!taken && !ParseSvgForRewrite(utf8, document, &held)) {
        const XmlParseFailure failure = LocateParseError(utf8);
        const wxString message = failure.message.empty()
                                     ? wxString(wxTRANSLATE("The SVG source could not be parsed as XML."))
                                     : failure.message;
        ReportFailure(canvasSize, diagnostic, "svg.source.xml", message);
        if (diagnostic) {
            diagnostic->xmlError = failure.code;
            diagnostic->line = failure.line;
            diagnostic->column = failure.column;
        }
        return std::string();
    }
    // The tree stands for the text now, unless it views texts in it.
    if (owned && !held.HoldsViews())
        std::string().swap(*owned);
    std::string result;
    SanitizeRootInto(document, comments, canvasSize, diagnostic, styles, spriteMode, warnings, result);
    // Nothing reads the tree's texts after its writing.
    document.SetDocumentNode(nullptr);
    if (owned)
        std::string().swap(*owned);
    return result;
}

}  // namespace

wxString SanitizeSvgStream(const std::string& utf8, const wxString& comments, PixelSize& canvasSize,
                           SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                           ImportWarnings* warnings)
{
    return Wide(SanitizeStreamToUtf8(utf8, comments, canvasSize, diagnostic, styles, spriteMode, warnings));
}

wxString ValidateSanitizedRoot(wxXmlDocument& document, const wxString& comments, PixelSize& canvasSize,
                               SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles, bool spriteMode,
                               ImportWarnings* warnings)
{
    std::string result;
    SanitizeRootInto(document, comments, canvasSize, diagnostic, styles, spriteMode, warnings, result);
    return Wide(result);
}

wxString SanitizeSvgBytesWithDiagnostics(const std::string& bytes, PixelSize& canvasSize,
                                         SvgSourceDiagnostic* diagnostic, EmbeddedStyleRecord* styles,
                                         ImportWarnings* warnings)
{
    return Wide(SanitizeBytes(bytes, canvasSize, diagnostic, styles, warnings, nullptr));
}

std::string SanitizeSvgBytesToUtf8(const std::string& bytes, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                                   EmbeddedStyleRecord* styles, ImportWarnings* warnings, LoadedXmlTree* loaded)
{
    return SanitizeBytes(bytes, canvasSize, diagnostic, styles, warnings, loaded);
}

std::string SanitizeSvgBytesToUtf8(std::string&& bytes, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                                   EmbeddedStyleRecord* styles, ImportWarnings* warnings)
{
    return SanitizeBytes(bytes, canvasSize, diagnostic, styles, warnings, nullptr, &bytes);
}

wxString LoadAndSanitizeSVG(const wxString& path, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                            EmbeddedStyleRecord* styles, ImportWarnings* warnings)
{
    if (warnings)
        warnings->clear();
    if (styles)
        styles->Restart();
    // The file service's names may sit at global scope or in sw.
    using namespace sw;
    const std::filesystem::path file(sw::WxToPathBytes(path));
    DiskBaseline snapshot;
    std::string error;
    // One bounded read: the comments and the content come from the same bytes.
    if (!ReadSourceFileSnapshot(file, snapshot, &error, kMaxSourceTextBytes)) {
        std::error_code code;
        const auto status = std::filesystem::symlink_status(file, code);
        const bool tooLarge = !code && std::filesystem::is_regular_file(status) &&
                              std::filesystem::file_size(file, code) > kMaxSourceTextBytes && !code;
        if (diagnostic || tooLarge) {
            ReportFailure(canvasSize, diagnostic, tooLarge ? "svg.source.resource_limit" : "svg.source.io",
                          tooLarge ? wxString(wxTRANSLATE("The SVG source is larger than the 16 MiB limit."))
                                   : wxString(wxTRANSLATE("The SVG file could not be read.")));
        } else {
            canvasSize = PixelSize{};
            wxLogError("Failed to read SVG file: %s", path);
        }
        return wxString();
    }
    return Wide(SanitizeBytes(snapshot.bytes, canvasSize, diagnostic, styles, warnings, nullptr));
}

wxString SanitizeSvgText(const wxString& text, PixelSize& canvasSize)
{
    return Wide(SanitizeDecoded(text, canvasSize, nullptr, nullptr, false, nullptr));
}

wxString SanitizeSvgTextWithDiagnostics(const wxString& text, PixelSize& canvasSize, SvgSourceDiagnostic* diagnostic,
                                        EmbeddedStyleRecord* styles, ImportWarnings* warnings)
{
    if (styles)
        styles->Restart();
    return Wide(SanitizeDecoded(text, canvasSize, diagnostic, styles, true, warnings));
}

}  // namespace swsvg
