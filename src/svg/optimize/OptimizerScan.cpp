/*
 * Reads an SVG source with a byte scanner that records offsets and with the toolkit's XML parser,
 * then pairs the two so that each tag knows both its place in the text and its parsed element.
 * ScanAndParseForOptimizer drives this through ScanSvgMarkup, the size limits, the tree loader and
 * MatchMarkupWithTree. CheckOptimizerContent depends on those links: it goes through the tags
 * parents first, marks what may be rewritten and refuses unsupported content. The CSS helpers
 * reduce style text to a plain lower-case copy in which functions and selectors that look at the
 * source can be found by simple search.
 */
#include "svg/optimize/OptimizerScan.h"

#include <algorithm>
#include <unordered_map>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "common/text/XmlText.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/OptimizerText.h"
#include "svg/optimize/PassiveCss.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

using optimizetext::IsHexDigit;
using optimizetext::IsPatternSpace;
using optimizetext::IsXmlSpace;
using optimizetext::LowerAscii;
using optimizetext::LowerAsciiCopy;

namespace {

// The first test must come first: with pos past the end, size minus pos would wrap to a huge
// number. Such a position answers false.
bool ScanStartsAt(std::string_view s, std::size_t pos, std::string_view token)
{
    return pos <= s.size() && s.size() - pos >= token.size() && s.compare(pos, token.size(), token) == 0;
}

std::size_t SkipScanWhite(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && IsXmlSpace(s[pos]))
        ++pos;
    return pos;
}

std::size_t SkipPatternSpace(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && IsPatternSpace(s[pos]))
        ++pos;
    return pos;
}

// "attr\s*\(" or ":(empty|blank)\b" somewhere in a scanning copy.
bool CssObservesSource(std::string_view copy)
{
    // Expects the output of CssScanningCopy, lower-cased and with escapes resolved. The word is
    // found anywhere, so `myattr(` counts too; a false hit costs an optimisation, not a changed
    // rendering.
    for (std::size_t at = copy.find("attr"); at != std::string_view::npos; at = copy.find("attr", at + 1)) {
        const std::size_t p = SkipPatternSpace(copy, at + 4);
        if (p < copy.size() && copy[p] == '(')
            return true;
    }
    for (std::size_t at = copy.find(':'); at != std::string_view::npos; at = copy.find(':', at + 1)) {
        for (std::string_view word : {std::string_view("empty"), std::string_view("blank")}) {
            const std::size_t after = at + 1 + word.size();
            // The byte after the word must end it: `:empty{` and a copy ending in `:empty` match,
            // `:emptyset` does not.
            if (ScanStartsAt(copy, at + 1, word) &&
                (after == copy.size() || !optimizetext::IsPatternWordByte(copy[after])))
                return true;
        }
    }
    return false;
}

std::string AttributeText(const wxXmlAttribute* attribute) { return sw::ToUtf8(attribute->GetValue()); }

// Accepts a null element as having no attributes. On false `value` is left as it was, so callers
// must test the result first.
bool FindTreeAttribute(const wxXmlNode* element, const char* name, std::string& value)
{
    wxString text;
    if (!element || !element->GetAttribute(wxString::FromUTF8(name), &text))
        return false;
    value = sw::ToUtf8(text);
    return true;
}

// The text and CDATA directly inside an element, decoded by the parser.
std::string DirectCharacterData(const wxXmlNode* element)
{
    std::string text;
    // The pieces are joined before the CSS is judged, so a word split between text and a CDATA
    // section is seen whole. Text of nested elements is not included.
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += XmlNodeTextUtf8(child);
    }
    return text;
}

bool IsAnyOf(std::string_view value, std::initializer_list<std::string_view> choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

}  // namespace

// These are defined in this file because the scan owns a wxXmlDocument, and destroying or
// replacing one needs the complete type from wx/xml/xml.h.
OptimizerScan::OptimizerScan() = default;
OptimizerScan::~OptimizerScan() = default;
OptimizerScan::OptimizerScan(OptimizerScan&&) noexcept = default;
OptimizerScan& OptimizerScan::operator=(OptimizerScan&&) noexcept = default;

// "svg:path" gives "path", and a name without a colon comes back whole. The result is a view into
// the argument, which must outlive it.
std::string_view XmlLocalName(std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

// Makes one pass in which `pos` stands between two constructs at the top of each turn. For `<svg>
// <g/></svg>` it records svg with name end and close offset 4 and end 5, the white-space run [5,6)
// in tag 0, g at 6 with parent 0, and an empty end-tag gap at 15. On false the lists may be partly
// filled, and an empty message means the markup is malformed.
bool ScanSvgMarkup(std::string_view source, std::string& parserCopy, std::vector<MarkupTag>& tags,
                   std::vector<WhitespaceRun>& whitespaceRuns, std::vector<EndTagGap>& endTagGaps, std::string& message)
{
    tags.clear();
    whitespaceRuns.clear();
    endTagGaps.clear();
    // The copy keeps the length of the source: a document type is overwritten below with as many
    // spaces, so positions in both texts agree.
    parserCopy.assign(source);
    // XML allows no NUL character anywhere, so the source is malformed.
    if (source.find('\0') != std::string_view::npos)
        return false;
    const std::string_view s = source;
    const std::size_t n = s.size();
    // Holds indices into `tags`, not pointers, because the vector moves its elements as it grows.
    std::vector<std::size_t> open;
    bool doctypeSeen = false;
    bool declarationSeen = false;
    std::size_t pos = 0;
    while (pos < n) {
        // With no further "<" this is n, so trailing text is still handled before the loop ends.
        // Text outside the root is not recorded; the parser judges it.
        const std::size_t lt = std::min(s.find('<', pos), n);
        if (lt > pos && !open.empty()) {
            const std::string_view text = s.substr(pos, lt - pos);
            // Works on raw bytes, so `&#32;` counts as text and protects the white space of its
            // element. A comment splits white space into separate runs, as in `<g> <!--x--> </g>`.
            if (std::all_of(text.begin(), text.end(), IsXmlSpace))
                whitespaceRuns.push_back({pos, lt, open.back()});
            else
                tags[open.back()].hasText = true;
        }
        if (lt >= n)
            break;
        if (ScanStartsAt(s, lt, "<!--")) {
            // Searching from behind the opening keeps the dashes of `<!-->` from serving as the
            // end as well.
            const std::size_t end = s.find("-->", lt + 4);
            if (end == std::string_view::npos)
                return false;
            // Written back as it stands: a page must end it where XML does.
            if (PageEndsCommentEarly(s.substr(lt + 4, end - lt - 4))) {
                message = SW_TEXT("Scripts, foreign content and animation are not supported.");
                return false;
            }
            pos = end + 3;
        } else if (ScanStartsAt(s, lt, "<![CDATA[")) {
            const std::size_t end = s.find("]]>", lt + 9);
            if (end == std::string_view::npos)
                return false;
            // Where a page reads HTML (in a title or desc) a section is a
            // comment ending at its first ">": one inside lets the rest out.
            const bool holdsEnd = s.substr(lt + 9, end - lt - 9).find('>') != std::string_view::npos;
            // Looks at every open ancestor, not just the parent, so a section in a `b` inside a
            // `title` is caught too. Names are compared in lower case with their prefix.
            for (const std::size_t at : open) {
                if (!holdsEnd)
                    break;
                const std::string lower = LowerAsciiCopy(tags[at].name);
                if (lower == "title" || lower == "desc" || lower == "foreignobject") {
                    message = SW_TEXT("Scripts, foreign content and animation are not supported.");
                    return false;
                }
            }
            // Even an empty section counts as text, which keeps the white space around it.
            if (!open.empty())
                tags[open.back()].hasText = true;
            pos = end + 3;
        } else if (ScanStartsAt(s, lt, "<?")) {
            const std::size_t end = s.find("?>", lt + 2);
            if (end == std::string_view::npos)
                return false;
            const std::string_view instruction = s.substr(lt, end + 2 - lt);
            // The byte after "<?xml" tells the declaration from `<?xml-stylesheet`, where it is
            // "-" and the instruction is refused.
            if (!(instruction.size() > 5 && ScanStartsAt(instruction, 0, "<?xml") && IsXmlSpace(instruction[5]))) {
                message = SW_TEXT("Processing instructions and external stylesheets are not supported.");
                return false;
            }
            // A second declaration is malformed anyway; refusing it here also
            // keeps the encoding check (a pass over the whole source) to one.
            if (declarationSeen)
                return false;
            declarationSeen = true;
            if (!CheckDeclaredEncoding(std::string(source), std::string(instruction), message))
                return false;
            pos = end + 2;
        } else if (ScanStartsAt(s, lt, "<!")) {
            // Comments and CDATA sections were taken by the branches above, so what arrives here
            // is treated as a document type. It may occur once and must come before the first
            // element.
            if (doctypeSeen || !tags.empty())
                return false;
            const std::size_t gt = s.find('>', lt + 2);
            if (gt == std::string_view::npos)
                return false;
            if (!IsSvg11DocumentType(s.substr(lt, gt + 1 - lt))) {
                message = SW_TEXT("Custom entities, internal subsets and external XML declarations are not supported.");
                return false;
            }
            // The parser never sees the document type; the output keeps it.
            parserCopy.replace(lt, gt + 1 - lt, gt + 1 - lt, ' ');
            doctypeSeen = true;
            pos = gt + 1;
        } else if (ScanStartsAt(s, lt, "</")) {
            // An end tag with nothing open is malformed; this also keeps open.back() valid below.
            if (open.empty())
                return false;
            std::size_t p = lt + 2;
            while (p < n && s[p] != '>' && !IsXmlSpace(s[p]))
                ++p;
            const std::size_t nameEnd = p;
            p = SkipScanWhite(s, p);
            if (p >= n || s[p] != '>')
                return false;
            // The names are not compared here: the parser checks nesting.
            endTagGaps.push_back({nameEnd, p, open.back()});
            open.pop_back();
            pos = p + 1;
        } else {
            std::size_t p = lt + 1;
            while (p < n && !IsXmlSpace(s[p]) && s[p] != '/' && s[p] != '>')
                ++p;
            // Catches an empty name, as in `< g>` or `<>`.
            if (p == lt + 1)
                return false;
            MarkupTag tag;
            tag.name.assign(s.substr(lt + 1, p - lt - 1));
            tag.start = lt;
            tag.nameEnd = p;
            // A parent is pushed before its children, so its index is smaller than theirs. The
            // depth count and CheckOptimizerContent rely on this to work in one forward pass.
            tag.parent = open.empty() ? -1 : static_cast<std::int64_t>(open.back());
            bool selfClosing = false;
            for (;;) {
                p = SkipScanWhite(s, p);
                if (p >= n)
                    return false;
                // A slash is accepted directly before ">" and nowhere else between attributes.
                // closeOffset marks the slash, so white space before it can be removed without
                // touching "/>".
                if (s[p] == '/') {
                    if (p + 1 >= n || s[p + 1] != '>')
                        return false;
                    tag.closeOffset = p;
                    tag.end = p + 2;
                    selfClosing = true;
                    break;
                }
                if (s[p] == '>') {
                    tag.closeOffset = p;
                    tag.end = p + 1;
                    break;
                }
                MarkupAttribute attribute;
                attribute.nameStart = p;
                // For an attribute without a value, as in `<a b>`, the name runs on to "b>" and
                // the missing "=" below makes the markup malformed.
                while (p < n && !IsXmlSpace(s[p]) && s[p] != '=')
                    ++p;
                attribute.nameEnd = p;
                attribute.name.assign(s.substr(attribute.nameStart, p - attribute.nameStart));
                p = SkipScanWhite(s, p);
                if (p >= n || s[p] != '=')
                    return false;
                p = SkipScanWhite(s, p + 1);
                if (p >= n || (s[p] != '"' && s[p] != '\''))
                    return false;
                // Looks for the same quote that opened the value, so the other quote and a ">"
                // inside do not end it.
                const std::size_t close = s.find(s[p], p + 1);
                if (close == std::string_view::npos)
                    return false;
                // valueStart and valueEnd leave the quotes out while `end` includes the closing
                // one. The optimiser counts on this when it replaces a value or the gap behind it.
                attribute.valueStart = p + 1;
                attribute.valueEnd = close;
                attribute.end = close + 1;
                tag.attributes.push_back(std::move(attribute));
                p = close + 1;
            }
            tags.push_back(std::move(tag));
            if (!selfClosing)
                open.push_back(tags.size() - 1);
            // `p` stands on "/" or ">" here, so two bytes or one are left to step over.
            pos = p + (selfClosing ? 2 : 1);
        }
    }
    // An element still open at the end makes the source malformed.
    return open.empty();
}

// Walks the tree in document order without recursion and gives the next element to the next tag. A
// differing name or count means that scanner and parser read the text differently, so offsets
// could not be trusted to belong to the element. On false some tags may already be linked.
bool MatchMarkupWithTree(wxXmlNode* root, std::vector<MarkupTag>& tags)
{
    if (!root)
        return false;
    std::size_t index = 0;
    wxXmlNode* node = root;
    for (;;) {
        if (node->GetType() == wxXML_ELEMENT_NODE) {
            if (index >= tags.size() || sw::ToUtf8(node->GetName()) != tags[index].name)
                return false;
            // A plain pointer into the tree: it is valid as long as the document that owns the
            // node.
            tags[index++].element = node;
            if (node->GetChildren()) {
                node = node->GetChildren();
                continue;
            }
        }
        // Climbs until a node has a next sibling, but never above the root, so siblings of the
        // root are not visited.
        while (node != root && !node->GetNext())
            node = node->GetParent();
        if (node == root)
            break;
        node = node->GetNext();
    }
    return index == tags.size();
}

// The nearest declaration wins: for `s:b` it looks for `xmlns:s` on the element and then on each
// ancestor. An `xmlns=""` ends the search with an empty result, which undoes an outer default.
std::string ResolveElementNamespace(const wxXmlNode* element, std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(':');
    const bool prefixed = colon != std::string_view::npos;
    const wxString declaration =
        prefixed ? wxString::FromUTF8("xmlns:" + std::string(qualifiedName.substr(0, colon))) : wxString("xmlns");
    for (const wxXmlNode* e = element; e && e->GetType() == wxXML_ELEMENT_NODE; e = e->GetParent()) {
        wxString value;
        if (e->GetAttribute(declaration, &value))
            return sw::ToUtf8(value);
    }
    // An unbound prefix gets a marker of its own, so that callers do not take it for an element in
    // no namespace.
    return prefixed ? "#unbound" : "";
}

// The two limit refusals below are whole texts, so that a window finds them
// in the catalogues; they name the limits as they stand.
static_assert(kMaxXmlElements == 100000 && kMaxXmlDepth == 256, "the limit refusals name other limits");

// On success every tag is linked to a node of scan.tree, so the scan must be kept as long as the
// links are used. On false the scan may be partly filled, and the message is empty when the source
// is merely malformed.
bool ScanAndParseForOptimizer(std::string_view source, OptimizerScan& scan, std::string& message, bool& invalidUtf8)
{
    scan = OptimizerScan();
    message.clear();
    invalidUtf8 = false;
    // Tested before the scanner copies the source.
    if (source.size() > kMaxSourceTextBytes) {
        message = SW_TEXT("The SVG source is larger than 16 MiB.");
        return false;
    }
    std::string parserCopy;
    // Runs before the UTF-8 check, which it can because it looks for ASCII bytes alone. Text that
    // is both malformed and wrongly encoded is therefore reported as malformed.
    if (!ScanSvgMarkup(source, parserCopy, scan.tags, scan.whitespaceRuns, scan.endTagGaps, message))
        return false;
    if (!sw::ValidateUtf8(source, message)) {
        invalidUtf8 = true;
        return false;
    }
    // The toolkit's tree is freed recursively: it is never built over text
    // deeper or larger than the shared limits.
    if (scan.tags.size() > kMaxXmlElements) {
        message = SW_TEXT("The SVG has more than 100000 elements.");
        return false;
    }
    // The root has depth 1 and each tag one more than its parent, whose entry is already final.
    // Depth 256 passes and 257 is refused.
    std::vector<int> depth(scan.tags.size(), 1);
    for (std::size_t i = 0; i < scan.tags.size(); ++i) {
        if (scan.tags[i].parent >= 0)
            depth[i] = depth[static_cast<std::size_t>(scan.tags[i].parent)] + 1;
        if (depth[i] > kMaxXmlDepth) {
            message = SW_TEXT("The SVG nests elements more than 256 deep.");
            return false;
        }
    }
    scan.tree = std::make_unique<wxXmlDocument>();
    if (!LoadXmlTreeInOnePass(parserCopy, *scan.tree, true))
        return false;
    wxXmlNode* root = scan.tree->GetRoot();
    if (!root)
        return false;
    const std::string rootName = sw::ToUtf8(root->GetName());
    // The root may carry any prefix, but its local name must be `svg` in exactly this case. The
    // links are made here, before anything uses them.
    if (XmlLocalName(rootName) != "svg" || !MatchMarkupWithTree(root, scan.tags))
        return false;
    const std::string rootNamespace = ResolveElementNamespace(root, rootName);
    // A root without any namespace is accepted. One with an unbound prefix is not, since
    // "#unbound" is neither empty nor the SVG namespace.
    if (!rootNamespace.empty() && rootNamespace != kSvgNamespaceUri) {
        message = SW_TEXT("The root must be in the SVG namespace.");
        return false;
    }
    return true;
}

// Answers for structure, limits and root alone and discards the scan; CheckOptimizerContent is not
// run on the text.
bool CheckOptimizableSvg(std::string_view text)
{
    OptimizerScan scan;
    std::string message;
    bool invalidUtf8 = false;
    return ScanAndParseForOptimizer(text, scan, message, invalidUtf8);
}

namespace {

// The namespace declarations of every tag, so that resolving a name costs
// one look-up per ancestor however many attributes the ancestors carry.
class TagNamespaces {
public:
    // Keeps a reference to `tags`, whose order and number must not change while this object is in
    // use. m_declared runs parallel to it, and the elements must already be linked, since an
    // unlinked tag contributes no declarations.
    explicit TagNamespaces(const std::vector<MarkupTag>& tags) : m_tags(tags), m_declared(tags.size())
    {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (!tags[i].element)
                continue;
            for (const wxXmlAttribute* a = tags[i].element->GetAttributes(); a; a = a->GetNext()) {
                const std::string name = sw::ToUtf8(a->GetName());
                // The default namespace is stored under the empty prefix, which is what Resolve
                // asks for when a name has no colon. `xmlns:xlink` is stored under "xlink".
                if (name == "xmlns")
                    m_declared[i].emplace("", sw::ToUtf8(a->GetValue()));
                else if (name.rfind("xmlns:", 0) == 0)
                    m_declared[i].emplace(name.substr(6), sw::ToUtf8(a->GetValue()));
            }
        }
    }

    // As ResolveElementNamespace answers on the tree.
    std::string Resolve(std::size_t index, std::string_view qualifiedName) const
    {
        const std::size_t colon = qualifiedName.find(':');
        const bool prefixed = colon != std::string_view::npos;
        const std::string prefix(prefixed ? qualifiedName.substr(0, colon) : std::string_view());
        // Follows the parent indices up to the root, whose parent is -1 and ends the loop. The
        // nearest tag that declares the prefix decides.
        for (std::int64_t i = static_cast<std::int64_t>(index); i >= 0;
             i = m_tags[static_cast<std::size_t>(i)].parent) {
            const auto& declared = m_declared[static_cast<std::size_t>(i)];
            if (const auto found = declared.find(prefix); found != declared.end())
                return found->second;
        }
        return prefixed ? "#unbound" : "";
    }

private:
    const std::vector<MarkupTag>& m_tags;
    std::vector<std::unordered_map<std::string, std::string>> m_declared;
};

}  // namespace

// Needs tags linked by ScanAndParseForOptimizer. Each tag takes its flags partly from its parent,
// which has been finished by then. Stops at the first refusal, when later tags are still unmarked,
// so flags and `cssObserves` mean something only after true.
bool CheckOptimizerContent(std::vector<MarkupTag>& tags, bool& cssObserves, std::string& message)
{
    cssObserves = false;
    const TagNamespaces namespaces(tags);
    // Whether each tag's own name resolves to no namespace at all.
    std::vector<bool> unqualified(tags.size(), false);
    // Whether a page inlining the text reads each tag's content as HTML.
    std::vector<bool> pageContent(tags.size(), false);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        MarkupTag& tag = tags[i];
        MarkupTag* parent = tag.parent >= 0 ? &tags[static_cast<std::size_t>(tag.parent)] : nullptr;
        const std::string_view local = XmlLocalName(tag.name);

        const std::string uri = namespaces.Resolve(i, tag.name);
        unqualified[i] = uri.empty();
        // A name in no namespace counts as SVG for the root, or below a parent that counts as SVG
        // and has no namespace either. In a file without `xmlns` every unprefixed element
        // therefore qualifies, but a `g` with `xmlns=""` below a root in the SVG namespace does
        // not.
        if (uri == kSvgNamespaceUri)
            tag.inSvgNamespace = true;
        else if (uri.empty())
            tag.inSvgNamespace =
                !parent || (parent->inSvgNamespace && unqualified[static_cast<std::size_t>(tag.parent)]);
        else
            tag.inSvgNamespace = false;

        const std::string lower = LowerAsciiCopy(local);
        // The text is written back as spelled: an element a page reads as
        // HTML ignores "/>" there and stays open over what follows.
        const sw::PageReading reading =
            sw::ReadElementAsPage(tag.name, parent && pageContent[static_cast<std::size_t>(tag.parent)]);
        // Stored for the children, which pass it on as the context in which a page reads them.
        pageContent[i] = reading.contentHtml;
        // Nor one without an end tag in HTML written with one.
        if (reading.html && (tag.end == tag.closeOffset + 2) != sw::IsVoidHtmlElement(tag.name)) {
            // The end lies two bytes behind closeOffset for "/>" and one for ">". Among elements
            // read as HTML, `<br/>` passes, while `<p/>` and `<br></br>` are refused.
            message = SW_TEXT("Scripts, foreign content and animation are not supported.");
            return false;
        }
        // A section is kept as written, and a page reading HTML ends it at
        // its first ">" and reads markup after it.
        for (const wxXmlNode* child = tag.element ? tag.element->GetChildren() : nullptr; child;
             child = child->GetNext()) {
            if (child->GetType() == wxXML_CDATA_SECTION_NODE && sw::CdataLetsMarkupOut(XmlNodeTextUtf8(child))) {
                message = SW_TEXT("Scripts, foreign content and animation are not supported.");
                return false;
            }
        }
        // The shared rule in any namespace, beside the names refused here:
        // an XHTML frame passes no road verbatim.
        if (IsAnyOf(lower, {"script", "foreignobject", "set", "discard"}) || lower.rfind("animate", 0) == 0 ||
            (tag.element && lower != "style" && IsActiveElement(tag.element))) {
            // A `style` element is exempt from IsActiveElement here because its sheet is judged at
            // the end of the loop, with a message about CSS. The `animate` prefix also covers
            // animateMotion and animateTransform.
            message = SW_TEXT("Scripts, foreign content and animation are not supported.");
            return false;
        }

        tag.inMetadata = local == "metadata" || (parent && parent->inMetadata);
        std::string space;
        // Inherited and never reset: an inner xml:space="default" does not bring compaction back
        // below an ancestor with "preserve".
        tag.preserveSpace = (FindTreeAttribute(tag.element, "xml:space", space) && space == "preserve") ||
                            (parent && parent->preserveSpace);
        // Verbatim passes down: below `text`, `metadata` or a foreign element every descendant is
        // verbatim whatever its own name. RewriteTag leaves such tags unedited.
        if (tag.inSvgNamespace && !(parent && parent->verbatim) && local != "metadata")
            tag.verbatim = IsAnyOf(local, {"title", "desc", "text", "tspan", "textPath", "style"});
        else
            tag.verbatim = true;

        // Inside metadata these stricter checks are skipped, but the loop over IsActiveAttribute
        // further down still applies.
        if (!tag.inMetadata && tag.element) {
            for (const wxXmlAttribute* attribute = tag.element->GetAttributes(); attribute;
                 attribute = attribute->GetNext()) {
                const std::string name = sw::ToUtf8(attribute->GetName());
                const bool prefixed = name.find(':') != std::string::npos;
                const std::string attributeLocal = LowerAsciiCopy(XmlLocalName(name));
                // Prefixed names such as `x:onclick` are left to the shared rule below, and a bare
                // `on` is too short to be a handler.
                if (!prefixed && attributeLocal.size() > 2 && attributeLocal.rfind("on", 0) == 0) {
                    message = SW_TEXT("SVG event scripts are not supported.");
                    return false;
                }
                // An empty value and a fragment such as " #a " pass. This is stricter than the
                // shared rule: an image with a data: URL is refused here, raster or not.
                if (attributeLocal == "href" || attributeLocal == "src" || name == "xml:base") {
                    // The view must not outlive the converted text, so the text is held here first.
                    const std::string text = AttributeText(attribute);
                    const std::string_view value = optimizetext::TrimXmlWhite(text);
                    if (!value.empty() && value.front() != '#') {
                        message = SW_TEXT("External file/network references are not supported.");
                        return false;
                    }
                }
                // The local name is compared, so a prefixed `style` is judged as well. `marker` is
                // a prefix test and covers marker-start, marker-mid and marker-end.
                if (IsAnyOf(attributeLocal, {"style", "fill", "stroke", "filter", "mask", "clip-path", "cursor"}) ||
                    attributeLocal.rfind("marker", 0) == 0) {
                    const std::string value = AttributeText(attribute);
                    if (!FindActiveCss(value, attributeLocal == "style" ? CssText::Declarations : CssText::Value)
                             .empty()) {
                        message = SW_TEXT("Active CSS and external CSS references are not supported.");
                        return false;
                    }
                    // A style attribute can read other attributes through attr(), so its text
                    // counts for the whole file just as a sheet does.
                    if (attributeLocal == "style" && CssObservesSource(CssScanningCopy(value)))
                        cssObserves = true;
                }
            }
        }

        // What the checks above pass and the shared rule does not: handlers
        // and script links in any namespace, metadata included.
        if (tag.element) {
            for (const wxXmlAttribute* attribute = tag.element->GetAttributes(); attribute;
                 attribute = attribute->GetNext()) {
                if (!IsActiveAttribute(tag.element, *attribute))
                    continue;
                const std::string attributeLocal = LowerAsciiCopy(XmlLocalName(sw::ToUtf8(attribute->GetName())));
                // The refusal is already decided; this just picks the message that fits, scripts
                // or outside references.
                const bool scripted = attributeLocal.rfind("on", 0) == 0 || attributeLocal == "srcdoc" ||
                                      SpellsScriptUrl(AttributeText(attribute));
                message = scripted ? SW_TEXT("SVG event scripts are not supported.")
                                   : SW_TEXT("External file/network references are not supported.");
                return false;
            }
        }

        // Decided by local name alone, so a `style` in any namespace is judged, metadata included.
        if (local == "style" && tag.element) {
            const std::string sheet = DirectCharacterData(tag.element);
            if (!FindActiveCss(sheet, CssText::Sheet).empty()) {
                message = SW_TEXT("Active CSS and external CSS references are not supported.");
                return false;
            }
            const std::string copy = CssScanningCopy(sheet);
            // Any "[" is taken for an attribute selector, even one inside a string. A needless hit
            // makes the optimiser more cautious, while a missed selector could change the drawing.
            if (copy.find('[') != std::string::npos || CssObservesSource(copy))
                cssObserves = true;
        }
    }
    return true;
}

std::string CssScanningCopy(std::string_view css)
{
    std::string copy;
    copy.reserve(css.size());
    const std::size_t n = css.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = css[i];
        if (c == '/' && i + 1 < n && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            // An unclosed comment runs to the end of the text, so nothing after it is copied.
            if (end == std::string_view::npos)
                break;
            copy += ' ';
            i = end + 2;
            continue;
        }
        if (c != '\\') {
            copy += c;
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            copy += c;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::uint32_t code = 0;
        // Takes at most six hexadecimal digits, as CSS does, so the value is at most 0xFFFFFF and
        // cannot overflow.
        while (j < n && j - i <= 6 && IsHexDigit(css[j])) {
            const char h = LowerAscii(css[j]);
            code = code * 16 + static_cast<std::uint32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
            ++j;
        }
        // No hexadecimal digit follows the backslash, so the next character stands for itself:
        // `\[` gives "[".
        if (j == i + 1) {
            copy += css[i + 1];
            i += 2;
            continue;
        }
        // The words searched for are ASCII, so any other character becomes "?": `\e9` is 233 and
        // cannot complete one.
        copy += code < 128 ? static_cast<char>(code) : '?';
        i = j;
        // One white-space character after a numeric escape belongs to it, and CR LF counts as one.
        // Leaving it in would split the word that the escape is part of.
        if (i + 1 < n && css[i] == '\r' && css[i + 1] == '\n')
            i += 2;
        else if (i < n && IsXmlSpace(css[i]))
            ++i;
    }
    // Done last so that letters produced by escapes are folded too, as with `\41 ttr(`.
    for (char& c : copy)
        c = LowerAscii(c);
    return copy;
}

bool IsPassiveCss(std::string_view css)
{
    // A text that does not say what it is: braces make it a sheet, a colon
    // outside quotes and parentheses a declaration list, else one value.
    CssText kind = CssText::Value;
    // `quote` holds the open quote character or 0, and while it is set, braces, colons and
    // parentheses are ignored.
    char quote = 0;
    std::size_t depth = 0;
    for (const char c : css) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{' || c == '@') {
            // Ends the search because nothing can overrule a sheet. A colon does not end it:
            // `a:hover{}` first looks like declarations and turns into a sheet at the brace.
            kind = CssText::Sheet;
            break;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ")" leaves the depth at 0 instead of wrapping around, which would hide every
            // later colon.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == ':' && depth == 0) {
            // In `fill: url(#a)` the colon has depth 0 and makes a declaration list. In
            // `url(data:x)` it has depth 1, so the text stays a single value.
            kind = CssText::Declarations;
        }
    }
    return FindActiveCss(css, kind).empty();
}

}  // namespace swsvg
