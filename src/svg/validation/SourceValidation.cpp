/*
 * Runs SVG text through a fixed series of checks and returns either one finding that ended the run
 * or what a sink collected. The two entries bound the size and settle strict UTF-8, then
 * ValidateUtf8 looks at the declared encoding, tokenizes, loads a tree, judges the root and walks
 * the elements. Token records and tree describe the same text: the records carry byte offsets, the
 * tree carries names and values, and the walk pairs them by a running count. Without semantic
 * checks the first unsound value ends the walk; with them such findings gather in the sink. A
 * cancel is tested before a failed stage is reported, because the stage can fail on account of it.
 */
#include "svg/validation/SourceValidation.h"

#include <expat.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/PathDataCheck.h"
#include "svg/validation/QuickFix.h"
#include "svg/validation/SemanticChecks.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SvgVocabulary.h"
#include "svg/validation/XmlTokenizer.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {
namespace {

// wxTRANSLATE marks the literal for the message catalogue and leaves it in English, so what
// travels in the diagnostic is the untranslated text.
const char* const kNumberMessage =
    wxTRANSLATE("An SVG numeric attribute or CSS property contains a non-finite or out-of-range number.");
const char* const kPathMessage =
    wxTRANSLATE("The path's d attribute contains incomplete or invalid SVG path commands or numbers.");
const char* const kBlockLimitMessage =
    wxTRANSLATE("Source checks are limited to 1 MiB per numeric attribute or style block.");

SvgSourceValidationResult Stop(const SvgSourceDiagnostic& diagnostic)
{
    return SvgSourceValidationResult::FromDiagnostic(diagnostic);
}

// For findings with no place in the text: only code and message are set, and the position fields
// keep the values a new diagnostic starts with.
SvgSourceValidationResult StopWith(const char* code, const char* message)
{
    SvgSourceDiagnostic diagnostic;
    diagnostic.code = wxString::FromUTF8(code);
    SetDiagnosticMessage(diagnostic, wxString::FromUTF8(message));
    return Stop(diagnostic);
}

// Searches from the right, so svg:path finds the colon at 3 and gives path. A name without a colon
// comes back unchanged.
wxString WideLocalName(const wxString& name)
{
    const int colon = name.Find(':', true);
    return colon == wxNOT_FOUND ? name : name.Mid(colon + 1);
}

// Narrows the range from both ends without copying: for a blank, None and a newline, a becomes 1
// and b becomes 5, which leaves the four letters to compare. A blank or empty value ends with a
// length of 0 and is refused.
bool TrimmedEqualsNoneIgnoringCase(const std::string& value)
{
    std::size_t a = 0;
    std::size_t b = value.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    while (a < b && space(value[a]))
        ++a;
    while (b > a && space(value[b - 1]))
        --b;
    if (b - a != 4)
        return false;
    const char* none = "none";
    // Setting bit 0x20 turns N (0x4E) into n (0x6E). For the letters of this word the only other
    // byte that maps onto each is its capital, so no further test for letters is needed.
    for (std::size_t i = 0; i < 4; ++i)
        if ((value[a + i] | 0x20) != none[i])
            return false;
    return true;
}

// What the checks below read of a tree when no finding of meaning is asked
// for and nobody keeps the tree: the style attribute, numeric attributes,
// the namespace declarations the root's check reads, and a style element's
// text. A drawing's description or data attribute of megabytes is then not
// converted to the toolkit's strings only to be dropped.
bool CheckedAttribute(std::string_view name)
{
    // The prefix test takes xmlns as well as xmlns:svg. For a name shorter than five characters
    // substr gives the whole name, so no length test has to come first.
    return name == "style" || name.substr(0, 5) == "xmlns" || NumericAttributeNames().count(std::string(name)) != 0;
}

// Compares the part after the last colon, so svg:style keeps its text just as style does. The walk
// below judges elements by the same local name, and the two must agree or a style sheet would
// reach the check empty.
bool CheckedContentOf(std::string_view elementName)
{
    const std::size_t colon = elementName.rfind(':');
    return (colon == std::string_view::npos ? elementName : elementName.substr(colon + 1)) == "style";
}

const char* const kSourceTooLarge = wxTRANSLATE("Source checks are limited to 16 MiB of decoded UTF-8 text.");
const char* const kSourceInvalidUnicode =
    wxTRANSLATE("SVG source contains an invalid Unicode sequence or a null character.");
const char* const kNoMemory = wxTRANSLATE("There is not enough memory to check this SVG source.");
const char* const kCheckFailed = wxTRANSLATE("The SVG source check could not be completed safely.");
const char* const kNotSvgRoot = wxTRANSLATE("The document root must be an SVG <svg> element.");

// The validation proper, on strict UTF-8; the entries wrap it so that
// nothing escapes.
SvgSourceValidationResult ValidateUtf8(const std::string& text, const CancelCallback& cancel,
                                       const SvgSourceValidationOptions& options, LoadedXmlTree* keepTree)
{
    if (text.empty())
        return Stop(
            MakeDiagnosticAt(wxS("svg.source.xml"), wxString(wxTRANSLATE("SVG source is empty.")), &text, 0, 0));
    // The conversion above refuses NUL, surrogates and code points beyond
    // U+10FFFF, so its output is strict UTF-8 already.
    if (IsCancelRequested(cancel))
        return MakeCancelledResult();

    const DeclaredEncoding declared = FindDeclaredEncoding(text);
    // The bytes are UTF-8 by now, whatever the declaration says. A recognised name other than
    // UTF-8 therefore goes on and is rewritten below; a name that normalizes to Unknown ends the
    // run here.
    if (!declared.value.empty() && NormalizeEncodingName(declared.value) == SourceEncoding::Unknown) {
        SvgSourceDiagnostic diagnostic = MakeDiagnosticAt(
            wxS("svg.source.encoding"),
            wxString(wxTRANSLATE("The XML encoding declaration is not supported by the source repair editor.")), &text,
            static_cast<std::int64_t>(declared.valueOffset), declared.valueLength);
        diagnostic.unsupportedEncoding = true;
        return Stop(diagnostic);
    }

    // The walk keeps pointers to these records, so the vector must not change after the tokenizer
    // has filled it.
    std::vector<ScannedElement> scanned;
    SvgSourceDiagnostic tokenDiagnostic;
    if (!TokenizeXmlForChecks(text, scanned, tokenDiagnostic, cancel)) {
        // A false return can also come from a cancel, so that is asked first; otherwise a
        // cancelled run would be reported as faulty XML.
        if (IsCancelRequested(cancel))
            return MakeCancelledResult();
        return Stop(tokenDiagnostic);
    }
    if (IsCancelRequested(cancel))
        return MakeCancelledResult();

    // The parser reads the text as UTF-8, so a declaration must say so; a
    // copy is made only when there is one to rewrite (16 MiB of fresh memory
    // costs more than the tokenizer pass).
    std::string rewritten;
    if (!declared.value.empty()) {
        rewritten = text;
        // The new name is 5 bytes long, so every byte after it moves when the declared one had
        // another length. A declared name of 10 bytes shifts the rest back by 5, and the error
        // offset is shifted forward again further down.
        rewritten.replace(declared.valueOffset, declared.valueLength, "UTF-8");
    }
    const std::string& copy = declared.value.empty() ? text : rewritten;
    // The toolkit's tree, built in one parser pass: the toolkit's own
    // loader feeds the parser in pieces and copies every attribute value
    // once more, which on a large icon costs more than all the checks.
    // The tokenizer above holds the same element and depth limits, so only
    // a fault of form or a cancel ends the pass here.
    // A caller that keeps the tree hands it to the sanitiser, which then
    // need not parse the text again. The tree stands for the text itself
    // only when the copy differs from it in the case of "UTF-8" at most
    // (the parser reads encoding names regardless of case).
    const bool keepable = keepTree && (declared.value.empty() || AsciiLower(declared.value) == "utf-8");
    // A tree of the checks' own holds its long texts beside it as UTF-8
    // (declared first, they go last), as views into the text where they
    // read as written there; a kept one holds them itself.
    HeldXmlTexts held(copy);
    wxXmlDocument ownDocument;
    // With a declaration other than UTF-8 the caller's tree is cleared and stays empty, while the
    // checks run on ownDocument.
    wxXmlDocument& document = keepable ? keepTree->document : ownDocument;
    // Must come before the load, because document may refer to the tree inside keepTree.
    if (keepTree)
        keepTree->Clear();
    // A kept tree goes to the sanitiser, whose output must keep the white
    // space inside text elements: there it draws.
    const bool keepWhitespace = keepable && options.keepWhitespaceInTree;
    XmlTreeOutline outline;
    outline.keepAttribute = CheckedAttribute;
    outline.keepContentOf = CheckedContentOf;
    // The outline drops attributes and texts that the semantic checks or a later user of the tree
    // could want, so it is chosen only when there is neither.
    const bool outlined = !keepTree && !options.checkSemantics;
    // The held texts end with this function, but a kept tree outlives it. That tree therefore gets
    // no holder.
    HeldXmlTexts* holder = keepable ? nullptr : &held;
    // A load that reports success but leaves no root counts as failed, so the code after this
    // block can use the root without a null test.
    const bool parsed = (outlined ? LoadXmlOutlineInOnePass(copy, document, keepWhitespace, outline, cancel, holder)
                                  : LoadXmlTreeInOnePass(copy, document, keepWhitespace, cancel, keepable, holder)) &&
                        document.GetRoot();
    if (parsed && keepable)
        keepTree->text = text;
    if (!parsed) {
        if (IsCancelRequested(cancel))
            return MakeCancelledResult();
        // The loader answers yes or no. The reason and the position come from a second plain pass,
        // whose cost falls on failed texts alone.
        XmlParseError error;
        FindXmlParseError(copy, error);
        // The parser's reason is its own English, kept as the message
        // without a format; the checks' own reasons have one.
        const bool ownReason = error.message.empty() || error.ownReason;
        // The message is empty when, for one, the second pass accepts the text or no parser can be
        // created. The general wording then stands in, and the offset is still -1.
        const wxString message = error.message.empty()
                                     ? wxString(wxTRANSLATE("The source is not a well-formed XML document."))
                                     : wxString::FromUTF8(error.message);
        std::int64_t offset = error.byteOffset;
        if (offset < 0 || static_cast<std::uint64_t>(offset) > copy.size())
            offset = -1;
        // The offset counts bytes of the rewritten copy and has to be turned back into one of the
        // original text. With the name at 30 and 10 bytes long, an error at 33 falls inside UTF-8
        // and is moved to 30, and one at 100 becomes 105. Offsets before the name need no change.
        if (offset >= 0 && !declared.value.empty() && static_cast<std::size_t>(offset) >= declared.valueOffset) {
            const std::size_t rel = static_cast<std::size_t>(offset) - declared.valueOffset;
            if (rel < 5)
                offset = static_cast<std::int64_t>(declared.valueOffset);
            else
                offset += static_cast<std::int64_t>(declared.valueLength) - 5;
        }
        SvgSourceDiagnostic diagnostic;
        // An error at the very end of the text gets a length of 0, as there is no byte left to
        // mark; elsewhere one byte is marked.
        if (offset >= 0 && static_cast<std::uint64_t>(offset) <= text.size())
            diagnostic = MakeDiagnosticAt(wxS("svg.source.xml"), message, &text, offset,
                                          static_cast<std::uint64_t>(offset) < text.size() ? 1 : 0);
        else
            diagnostic = MakeDiagnosticAt(wxS("svg.source.xml"), message, nullptr, -1, 0);
        if (!ownReason) {
            diagnostic.messageFormat.clear();
            diagnostic.messageArguments.clear();
            diagnostic.messagePlural.clear();
            diagnostic.xmlError = error.code;
        }
        // When the offset gave no line, the parser's own count is used. Its columns start at 0 and
        // those of the diagnostic at 1, hence the added one.
        if (diagnostic.line == 0 && error.line > 0) {
            diagnostic.line = static_cast<std::int32_t>(error.line);
            diagnostic.column = static_cast<std::int32_t>(error.column + 1);
        }
        return Stop(diagnostic);
    }

    const wxXmlNode* root = document.GetRoot();
    // The first record is taken as the root's tag. It may be null, and then the finding goes out
    // without a position.
    const ScannedElement* firstTag = scanned.empty() ? nullptr : &scanned.front();
    if (WideLocalName(root->GetName()) != wxS("svg")) {
        if (!firstTag)
            return StopWith("svg.source.not_svg", kNotSvgRoot);
        return Stop(MakeDiagnosticAt(wxS("svg.source.not_svg"), wxString(kNotSvgRoot), &text,
                                     static_cast<std::int64_t>(firstTag->offset), firstTag->name.size() + 1));
    }
    {
        const wxString name = root->GetName();
        const int colon = name.Find(':', true);
        const wxString prefix = colon == wxNOT_FOUND ? wxString() : name.Left(colon);
        const wxString attribute = prefix.empty() ? wxString(wxS("xmlns")) : wxS("xmlns:") + prefix;
        const wxString value = root->GetAttribute(attribute, wxString());
        // The root's own prefix decides which declaration counts: svg:svg reads xmlns:svg, plain
        // svg reads xmlns. An unprefixed root may lack the declaration or leave it empty, but a
        // prefix without one is refused, and so is any value other than the SVG namespace.
        if ((!value.empty() && value != kSvgNamespace) || (!prefix.empty() && value.empty()))
            return Stop(MakeAttributeDiagnostic(
                wxS("svg.source.not_svg"),
                wxString(wxTRANSLATE("The SVG root uses an incorrect or undefined SVG namespace.")), text, firstTag,
                attribute));
    }

    DiagnosticSink sink(options.maxDiagnostics);
    // One budget for the whole document: CheckElementSemantics gets its address on each call
    // rather than a fresh 100.
    std::size_t budget = 100;
    const bool semantic = options.checkSemantics;
    // onFinding captures record and current by reference, so the walk must set both before it
    // calls CheckElementSemantics; otherwise findings would be placed at the element before.
    const ScannedElement* record = nullptr;
    const wxXmlNode* current = nullptr;
    auto onFinding = [&](detail::SvgSemanticFinding finding) {
        SvgSourceDiagnostic diagnostic = finding.diagnostic;
        // Findings the cap would drop are neither located nor given edits.
        const SvgSourceDiagnostic& primary = sink.Result().diagnostic;
        const bool primaryIsError = !primary.code.empty() && primary.severity == SvgSourceSeverity::Error;
        // With a full sink, an error is still worth locating as long as the primary finding is not
        // an error itself.
        if (sink.HasRoom() || (diagnostic.severity == SvgSourceSeverity::Error && !primaryIsError)) {
            if (record) {
                const SvgSourceDiagnostic located =
                    MakeAttributeDiagnostic(diagnostic.code, diagnostic.message, text, record, finding.attribute);
                diagnostic.line = located.line;
                diagnostic.column = located.column;
                diagnostic.byteOffset = located.byteOffset;
                diagnostic.byteLength = located.byteLength;
            }
            BuildFindingEdits(diagnostic, finding, current, record, text);
        }
        // Handed over in either case, so the sink also gets the findings that were left without a
        // position.
        sink.Add(std::move(diagnostic));
    };

    // An explicit stack in place of recursion, so nesting in the document costs heap and not call
    // stack. The flag beside each node says whether an ancestor already took its subtree out of
    // the checks.
    std::vector<std::pair<const wxXmlNode*, bool>> stack;
    stack.emplace_back(root, false);
    std::size_t counter = 0;
    while (!stack.empty()) {
        if (IsCancelRequested(cancel))
            return MakeCancelledResult();
        // The pair is copied before the pop; a reference to the top entry would dangle after it.
        const auto [node, inheritedSkip] = stack.back();
        stack.pop_back();
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // The record counts only when its name matches the node. If the two sequences disagree,
        // record is null and findings lose their position instead of pointing at another element.
        record = counter < scanned.size() && wxString::FromUTF8(scanned[counter].name) == node->GetName()
                     ? &scanned[counter]
                     : nullptr;
        current = node;
        const wxString local = WideLocalName(node->GetName());
        // Asked for semantic checks only, as it climbs the ancestors of each element. Without
        // them, numbers in elements of other namespaces are checked like the rest.
        const bool foreign = semantic && IsForeignElement(node);
        const bool textOnly = local == wxS("metadata") || local == wxS("title") || local == wxS("desc");
        const bool skip = inheritedSkip || textOnly || foreign || local == wxS("foreignObject");
        // Tests its own conditions and not skip, because a foreignObject element is itself checked
        // for meaning while its numbers and everything inside it are passed over.
        if (semantic && !inheritedSkip && !textOnly && !foreign)
            CheckElementSemantics(node, onFinding, cancel, &budget);
        if (!skip) {
            for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext()) {
                const wxString& name = attribute->GetName();
                const bool isStyle = name == wxS("style");
                const bool numeric = IsNumericAttribute(name);
                if (!isStyle && !numeric)
                    continue;
                const std::string value = sw::ToUtf8(attribute->GetValue());
                // A limit ends the run in both modes and is tested before the value is scanned,
                // unlike an unsound number, which semantic mode collects before going on. The size
                // counts UTF-8 bytes.
                if ((isStyle || numeric) && value.size() > kMaxPathDataBytes)
                    return Stop(MakeAttributeDiagnostic(wxS("svg.source.resource_limit"),
                                                        wxString::FromUTF8(kBlockLimitMessage), text, record, name));
                bool expression = false;
                std::string toScan;
                const std::string* scan = &value;
                // A value such as calc(1px + 2px) is no plain number list. Semantic mode scans a
                // copy with its non-numeric parts blanked and leaves out the path check; without
                // that mode the raw value is scanned.
                if (semantic && HasBalancedUncheckedFunction(attribute->GetValue())) {
                    toScan = BlankCssNonNumericParts(value);
                    scan = &toScan;
                    expression = true;
                }
                // Each half holds by itself when the attribute is not of that kind, so one
                // expression serves style and numeric attributes alike.
                const bool sound = (!isStyle || CheckStyleNumbers(attribute->GetValue())) &&
                                   (!numeric || HasOnlyFiniteNumbersUtf8(*scan));
                if (!sound) {
                    SvgSourceDiagnostic diagnostic = MakeAttributeDiagnostic(
                        wxS("svg.source.number"), wxString::FromUTF8(kNumberMessage), text, record, name);
                    if (!semantic)
                        return Stop(diagnostic);
                    sink.Add(std::move(diagnostic));
                }
                // Leaves after the number check but before the path check, which would read the
                // word as path data. Without semantic checks the value gets no such exception.
                if (name == wxS("d") && semantic && TrimmedEqualsNoneIgnoringCase(value))
                    continue;
                // Data already reported for its numbers is not parsed as a path too, so one fault
                // does not give two findings.
                if (sound && !expression && local == wxS("path") && name == wxS("d")) {
                    bool limitHit = false;
                    if (!ValidatePathData(value, limitHit, cancel)) {
                        // ValidatePathData returns false for a cancel, a limit or bad data. The
                        // three are told apart in this order, and bad data is what remains.
                        if (IsCancelRequested(cancel))
                            return MakeCancelledResult();
                        if (limitHit)
                            return Stop(MakeAttributeDiagnostic(
                                wxS("svg.source.resource_limit"),
                                wxString(wxTRANSLATE(
                                    "Source checks are limited to 1 MiB and 500,000 numeric operands per path.")),
                                text, record, name));
                        SvgSourceDiagnostic diagnostic = MakeAttributeDiagnostic(
                            wxS("svg.source.path"), wxString::FromUTF8(kPathMessage), text, record, name);
                        if (!semantic)
                            return Stop(diagnostic);
                        sink.Add(std::move(diagnostic));
                    }
                }
            }
            if (local == wxS("style")) {
                // Text of white space only is in the tree only when the
                // caller keeps it; the check reads the sheet without it.
                wxString content;
                if (!keepWhitespace) {
                    content = ElementText(node);
                } else {
                    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                        // Drops blank text nodes so that a sheet reads the same whether or not the
                        // tree kept its white space. A blank CDATA section is not dropped.
                        const bool blank = child->GetType() == wxXML_TEXT_NODE &&
                                           child->GetContent().find_first_not_of(wxS(" \t\r\n")) == wxString::npos;
                        if (!blank &&
                            (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE))
                            content += XmlNodeText(child);
                    }
                }
                const std::string utf8 = sw::ToUtf8(content);
                // Findings about a sheet point at the style tag, not at a place inside the sheet.
                // Without a matching record they carry no position.
                auto atTag = [&](const char* code, const char* message) {
                    return record ? MakeDiagnosticAt(wxString::FromUTF8(code), wxString::FromUTF8(message), &text,
                                                     static_cast<std::int64_t>(record->offset), record->name.size() + 1)
                                  : MakeDiagnosticAt(wxString::FromUTF8(code), wxString::FromUTF8(message), nullptr, -1,
                                                     0);
                };
                if (utf8.size() > kMaxPathDataBytes)
                    return Stop(atTag("svg.source.resource_limit", kBlockLimitMessage));
                if (!CheckStyleNumbers(content)) {
                    SvgSourceDiagnostic diagnostic = atTag("svg.source.number", kNumberMessage);
                    if (!semantic)
                        return Stop(diagnostic);
                    sink.Add(std::move(diagnostic));
                }
            }
        }
        // Counts skipped elements as well, since the tokenizer's sequence includes them. Moving
        // this into the branch above would pair every later element with the wrong record.
        ++counter;
        std::vector<const wxXmlNode*> children;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                children.push_back(child);
        // Pushed in reverse so that the first child is popped first and its whole subtree is done
        // before the second. That is the order of the start tags, on which the counter depends.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, skip);
    }
    // The semantic checks also take the callback and may have stopped early on the last element,
    // so partial findings are not returned as a finished result.
    if (IsCancelRequested(cancel))
        return MakeCancelledResult();
    return sink.Take();
}

// User data for the two handlers below. It holds the parser because expat passes them this pointer
// alone, and OnStart needs the parser to stop it.
struct ExpatDepth {
    XML_Parser parser = nullptr;
    int depth = 0;
};

// An element at depth kMaxScannedDepth still passes; the next level stops the parser for good, and
// XML_Parse then fails with XML_ERROR_ABORTED.
void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char**)
{
    auto* state = static_cast<ExpatDepth*>(data);
    if (++state->depth > static_cast<int>(kMaxScannedDepth))
        XML_StopParser(state->parser, XML_FALSE);
}

// Expat reports an end for an empty-element tag as well, so each count in OnStart is undone here.
void XMLCALL OnEnd(void* data, const XML_Char*) { --static_cast<ExpatDepth*>(data)->depth; }

}  // namespace

// A plain expat pass that builds nothing. False also comes back when no parser can be created;
// error then holds its default values.
bool FindXmlParseError(const std::string& utf8, XmlParseError& error)
{
    error = XmlParseError();
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    ExpatDepth state;
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    // Fed in pieces so that sizes beyond an int are never passed at once.
    const std::size_t piece = 1 << 20;
    bool failed = false;
    std::size_t offset = 0;
    // Runs at least once, so empty text also gets a final call and expat can refuse it for having
    // no element. A text of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with the third piece marked as
    // last.
    do {
        const std::size_t n = std::min(piece, utf8.size() - offset);
        const bool last = offset + n >= utf8.size();
        if (XML_Parse(parser, utf8.data() + offset, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            failed = true;
            break;
        }
        offset += n;
    } while (offset < utf8.size());
    if (failed) {
        const XML_Error code = XML_GetErrorCode(parser);
        // OnStart is the one place that stops this parser, so an abort here means the depth limit.
        // The parser's code stays 0 for that reason.
        if (code == XML_ERROR_ABORTED) {
            error.message = wxTRANSLATE("The source nests elements too deeply.");
            error.ownReason = true;
        } else if (const XML_LChar* text = XML_ErrorString(code)) {
            error.message = text;
            error.code = static_cast<int>(code);
        }
        // Position and line are asked of the parser itself, so they must be read before it is
        // freed.
        error.byteOffset = XML_GetCurrentByteIndex(parser);
        error.line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
        error.column = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser));
    }
    XML_ParserFree(parser);
    return failed;
}

// Converts the toolkit text to UTF-8 within the byte limit, then runs the shared checks. No tree
// is handed out, since the converted text ends with this call.
SvgSourceValidationResult ValidateSvgSource(const wxString& source, const CancelCallback& cancel,
                                            const SvgSourceValidationOptions& options)
{
    try {
        if (IsCancelRequested(cancel))
            return MakeCancelledResult();
        // A cheap refusal before any conversion: a character takes at least one byte in UTF-8, so
        // a text over the limit in characters is over it in bytes too.
        if (source.length() > kMaxSourceTextBytes)
            return StopWith("svg.source.resource_limit", kSourceTooLarge);
        std::string text;
        bool tooLong = false;
        // The byte limit is still needed after the length test. Nine million letters of two bytes
        // each pass the first at 16 MiB but come to 18 million bytes.
        if (!TextToStrictUtf8(source, text, kMaxSourceTextBytes, tooLong, &cancel)) {
            if (IsCancelRequested(cancel))
                return MakeCancelledResult();
            if (tooLong)
                return StopWith("svg.source.resource_limit", kSourceTooLarge);
            // A surrogate or a NUL does not convert; saying so beats calling
            // the text empty.
            return StopWith("svg.source.encoding", kSourceInvalidUnicode);
        }
        return ValidateUtf8(text, cancel, options, nullptr);
    } catch (const std::bad_alloc&) {
        return StopWith("svg.source.resource_limit", kNoMemory);
    } catch (...) {
        return StopWith("svg.source.internal", kCheckFailed);
    }
}

// Takes the text as it is and tests its form where the other entry converts. ValidateUtf8 does not
// look for bad sequences again, so the strict test has to precede it.
SvgSourceValidationResult ValidateSvgSourceUtf8(const std::string& text, const CancelCallback& cancel,
                                                const SvgSourceValidationOptions& options, LoadedXmlTree* keepTree)
{
    // Cleared before the early returns, so a refused text does not leave the tree of an earlier
    // call behind.
    if (keepTree)
        keepTree->Clear();
    try {
        if (IsCancelRequested(cancel))
            return MakeCancelledResult();
        if (text.size() > kMaxSourceTextBytes)
            return StopWith("svg.source.resource_limit", kSourceTooLarge);
        if (!IsStrictUtf8(text))
            return StopWith("svg.source.encoding", kSourceInvalidUnicode);
        return ValidateUtf8(text, cancel, options, keepTree);
    } catch (const std::bad_alloc&) {
        return StopWith("svg.source.resource_limit", kNoMemory);
    } catch (...) {
        return StopWith("svg.source.internal", kCheckFailed);
    }
}

}  // namespace swsvg
