// An outside judge of written SVG: the text is read again by a
// namespace-aware XML parser, as a browser reads an SVG file, and by a real
// HTML5 parser, inlined into a page after "<!DOCTYPE html><body>". The first
// thing found that runs script, loads a document or reaches outside the file
// is described, and so is any difference between the two readings: the
// page's tree must hold no element or attribute the XML tree lacks, keep
// every element under the same ancestors (a table's implied tbody aside),
// hold only passive HTML where it reads HTML, and keep everything inside the
// drawing. The sanitiser's tests and its fuzzing harness hold every door's
// output to it.
#pragma once

#include <expat.h>
#include <gumbo.h>

#include <memory>

#include <string>
#include <string_view>
#include <vector>

#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/PassiveCss.h"

namespace swtest {

namespace inert_detail {

inline std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return out;
}

// White space and control characters dropped, as a browser reads a scheme.
inline std::string Folded(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x20)
            out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

inline bool Contains(const std::vector<std::string_view>& list, std::string_view value)
{
    for (std::string_view entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

inline bool IsRasterData(std::string_view value)
{
    const std::string folded = Folded(value);
    for (std::string_view type : {"data:image/png", "data:image/jpeg", "data:image/jpg", "data:image/gif",
                                  "data:image/bmp", "data:image/webp"}) {
        if (folded.compare(0, type.size(), type) == 0 && folded.size() > type.size() &&
            (folded[type.size()] == ';' || folded[type.size()] == ','))
            return true;
    }
    return false;
}

// HTML that only lays out text, and the attributes it may carry in a page.
inline const std::vector<std::string_view> kPageText = {
    "div", "span", "p",  "br", "b",  "i",  "em", "strong", "sub", "sup", "ul",  "ol",   "li",
    "table", "tr", "td", "th", "h1", "h2", "h3", "h4",     "h5",  "h6",  "pre", "code", "img"};
inline const std::vector<std::string_view> kPageTextAttributes = {"class", "style", "id",    "lang", "dir",
                                                                  "title", "width", "height", "alt"};

struct ReadElement {
    std::string name;
    std::vector<std::string> attributes;
    std::vector<std::unique_ptr<ReadElement>> children;
};

struct Judge {
    std::string finding;
    struct Open {
        std::string local;
        std::string uri;
        std::string text;       // character data of a style element
        ReadElement* read = nullptr;
    };
    std::vector<Open> open;
    std::unique_ptr<ReadElement> root;
    bool cdata = false;  // inside a CDATA section
    std::string section;  // its text so far

    void Find(std::string what)
    {
        if (finding.empty())
            finding = std::move(what);
    }
};

// Names come as "uri\x01local\x01prefix" (the prefix only when written).
// The written name is what a page reads, folded.
inline void SplitName(const XML_Char* name, std::string& uri, std::string& local, std::string* written = nullptr)
{
    const std::string_view full(name);
    const std::size_t mark = full.find('\x01');
    if (mark == std::string_view::npos) {
        uri = "http://www.w3.org/2000/svg";
        local = Lower(full);
        if (written)
            *written = local;
        return;
    }
    uri = std::string(full.substr(0, mark));
    const std::string_view rest = full.substr(mark + 1);
    const std::size_t second = rest.find('\x01');
    local = Lower(rest.substr(0, second));
    if (written)
        *written = second == std::string_view::npos ? local : Lower(rest.substr(second + 1)) + ":" + local;
}

// An attribute as a page reads it: its written name, folded.
inline std::string WrittenAttribute(const XML_Char* name)
{
    std::string uri, local, written;
    SplitName(name, uri, local, &written);
    // An attribute without a prefix is in no namespace.
    return std::string_view(name).find('\x01') == std::string_view::npos ? Lower(name) : written;
}

inline void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Judge& judge = *static_cast<Judge*>(data);
    Judge::Open element;
    std::string written;
    SplitName(name, element.uri, element.local, &written);
    const std::string& local = element.local;
    auto read = std::make_unique<ReadElement>();
    read->name = written;
    for (const XML_Char** a = attributes; a && *a; a += 2)
        read->attributes.push_back(WrittenAttribute(a[0]));
    element.read = read.get();
    if (judge.open.empty())
        judge.root = std::move(read);
    else if (judge.open.back().read)
        judge.open.back().read->children.push_back(std::move(read));
    if (local == "script" || local == "handler")
        judge.Find("a " + local + " element");
    static const std::vector<std::string_view> passive = {
        "div", "span", "p",  "br", "b",  "i",  "em", "strong", "sub", "sup", "ul",  "ol",   "li",
        "table", "tr", "td", "th", "h1", "h2", "h3", "h4",     "h5",  "h6",  "pre", "code", "img"};
    if (element.uri == "http://www.w3.org/1999/xhtml" && !Contains(passive, local))
        judge.Find("the XHTML element " + local);
    if (element.uri == "http://www.w3.org/1998/Math/MathML")
        judge.Find("the MathML element " + local);
    const bool image = local == "image" || local == "img" || local == "feimage";
    bool rasterSource = false;
    std::string animated;
    std::vector<std::string> animatedValues;
    for (const XML_Char** a = attributes; a && *a; a += 2) {
        std::string uri, attribute;
        SplitName(a[0], uri, attribute);
        const std::string value = a[1];
        const std::string folded = Folded(value);
        if ((attribute.size() > 2 && attribute.compare(0, 2, "on") == 0) || attribute == "srcdoc")
            judge.Find("the " + attribute + " attribute on " + local);
        for (std::string_view scheme : {"javascript:", "vbscript:", "data:text/html"}) {
            if (folded.find(scheme) != std::string::npos)
                judge.Find("a script URL in " + attribute + " on " + local);
        }
        const bool base = attribute == "base" && uri == "http://www.w3.org/XML/1998/namespace";
        if (attribute == "href" || attribute == "src" || attribute == "data" || attribute == "content" || base) {
            const bool raster = image && IsRasterData(value);
            rasterSource = rasterSource || raster;
            if (!folded.empty() && folded.front() != '#' && !raster)
                judge.Find("the outside URL " + value.substr(0, 60) + " in " + attribute + " on " + local);
        }
        // A page reads a style attribute as declarations and a presentation
        // attribute as one property's value.
        if (attribute == "style" && !swsvg::FindActiveCss(value, swsvg::CssText::Declarations).empty())
            judge.Find("active CSS in " + attribute + " on " + local);
        if ((attribute == "fill" || attribute == "stroke" || attribute == "filter" || attribute == "mask" ||
             attribute == "clip-path" || attribute == "cursor") &&
            !swsvg::FindActiveCss(value, swsvg::CssText::Value).empty())
            judge.Find("active CSS in " + attribute + " on " + local);
        // The target as a browser takes it: white space around it ignored.
        if (attribute == "attributename")
            animated = Folded(value);
        if (attribute == "values" || attribute == "from" || attribute == "to" || attribute == "by")
            animatedValues.push_back(folded);
    }
    if (local == "img" && element.uri == "http://www.w3.org/1999/xhtml" && !rasterSource)
        judge.Find("an XHTML img without a raster source");
    if (animated == "href" || animated == "xlink:href" || animated == "xml:base") {
        for (const std::string& values : animatedValues) {
            std::size_t start = 0;
            while (start <= values.size()) {
                std::size_t end = values.find(';', start);
                end = end == std::string::npos ? values.size() : end;
                if (end > start && values[start] != '#')
                    judge.Find("an animation of a link towards " + values.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    judge.open.push_back(std::move(element));
}

inline void XMLCALL End(void* data, const XML_Char*)
{
    Judge& judge = *static_cast<Judge*>(data);
    if (judge.open.empty())
        return;
    if (judge.open.back().local == "style" && !swsvg::IsPassiveCss(judge.open.back().text))
        judge.Find("an active style sheet");
    judge.open.pop_back();
}

inline void XMLCALL Text(void* data, const XML_Char* text, int length)
{
    Judge& judge = *static_cast<Judge*>(data);
    if (judge.cdata) {
        // A page reading HTML ends the section at its first ">"; markup
        // after it would be read.
        judge.section.append(text, std::size_t(length));
        const std::size_t gt = judge.section.find('>');
        if (gt != std::string::npos && judge.section.find('<', gt) != std::string::npos)
            judge.Find("a CDATA section that lets markup out where a page reads HTML");
    }
    if (!judge.open.empty() && judge.open.back().local == "style")
        judge.open.back().text.append(text, std::size_t(length));
}

inline void XMLCALL Instruction(void* data, const XML_Char* target, const XML_Char*)
{
    static_cast<Judge*>(data)->Find(std::string("the processing instruction ") + target);
}

// A page reading HTML takes "<![CDATA[" for a comment that the first ">"
// ends; reading the drawing, for a section as XML does.
inline void XMLCALL CdataStart(void* data)
{
    static_cast<Judge*>(data)->cdata = true;
    static_cast<Judge*>(data)->section.clear();
}
inline void XMLCALL CdataEnd(void* data) { static_cast<Judge*>(data)->cdata = false; }

// A page ends "<!-->" and "<!--->" at once, and a comment at "--!>".
inline void XMLCALL Comment(void* data, const XML_Char* text)
{
    const std::string_view comment(text);
    if (comment.compare(0, 1, ">") == 0 || comment.compare(0, 2, "->") == 0 ||
        comment.find("--!>") != std::string_view::npos)
        static_cast<Judge*>(data)->Find("a comment that a page ends early");
}

// The name of an element as the page built it, folded.
inline std::string PageName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return Lower(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return Lower(std::string_view(piece.data, piece.length));
}

struct PageJudge {
    std::string finding;
    bool judgeHtml = true;  // false: compare the two readings only
    void Find(std::string what)
    {
        if (finding.empty())
            finding = std::move(what);
    }

    // An HTML element built inside the drawing: passive text layout only.
    void JudgeHtml(const GumboElement& element, const std::string& name)
    {
        // A prefixed name is one no page knows, and inert.
        if (name.find(':') != std::string::npos)
            return;
        if (!Contains(kPageText, name)) {
            Find("the HTML element " + name + " in a page");
            return;
        }
        bool raster = false;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string attributeName = Lower(attribute->name);
            if (attributeName.compare(0, 5, "xmlns") == 0 || attributeName.find(':') != std::string::npos)
                continue;
            if (attributeName == "src" && name == "img" && IsRasterData(attribute->value)) {
                raster = true;
                continue;
            }
            if (attributeName == "style" &&
                !swsvg::FindActiveCss(attribute->value, swsvg::CssText::Declarations).empty())
                Find("active CSS on the HTML element " + name + " in a page");
            if (!Contains(kPageTextAttributes, attributeName))
                Find("the attribute " + attributeName + " of the HTML element " + name + " in a page");
        }
        if (name == "img" && !raster)
            Find("an HTML img without a raster source in a page");
    }

    // The page's children of `page` against the XML children of `xml`, in
    // order; `from` is where the next XML child is looked for.
    void MatchChildren(const GumboElement& page, const ReadElement& xml, std::size_t& from, const std::string& path)
    {
        for (unsigned i = 0; i < page.children.length && finding.empty(); ++i) {
            const auto* child = static_cast<const GumboNode*>(page.children.data[i]);
            if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
                continue;
            const GumboElement& element = child->v.element;
            const std::string name = PageName(element);
            std::size_t at = from;
            while (at < xml.children.size() && xml.children[at]->name != name)
                ++at;
            if (at == xml.children.size()) {
                // A table's rows stand in an implied tbody.
                if (name == "tbody" && element.original_tag.length == 0 && xml.name == "table") {
                    MatchChildren(element, xml, from, path + "/tbody");
                    continue;
                }
                Find("the element " + name + " that a page builds in " + path + " and XML does not");
                return;
            }
            from = at + 1;
            Match(element, *xml.children[at], path + "/" + name);
        }
    }

    void Match(const GumboElement& page, const ReadElement& xml, const std::string& path)
    {
        if (judgeHtml && page.tag_namespace == GUMBO_NAMESPACE_HTML)
            JudgeHtml(page, xml.name);
        for (unsigned i = 0; i < page.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(page.attributes.data[i]);
            const std::string name =
                Lower(std::string_view(attribute->original_name.data, attribute->original_name.length));
            // XML reads namespace declarations as no attributes.
            if (name.compare(0, 5, "xmlns") == 0)
                continue;
            if (!Contains(std::vector<std::string_view>(xml.attributes.begin(), xml.attributes.end()), name))
                Find("the attribute " + name + " that a page reads on " + path + " and XML does not");
        }
        std::size_t from = 0;
        MatchChildren(page, xml, from, path);
    }
};

// What a page inlining `text` builds that the XML reading `root` lacks.
inline std::string ComparePageReading(const std::string& text, const ReadElement& root, bool judgeHtml = true)
{
    const std::string page = "<!DOCTYPE html><body>" + text;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    if (!output)
        return "no HTML parser";
    PageJudge judge;
    judge.judgeHtml = judgeHtml;
    const GumboElement& html = output->root->v.element;
    const GumboElement* body = nullptr;
    for (unsigned i = 0; i < html.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(html.children.data[i]);
        if (child->type != GUMBO_NODE_ELEMENT)
            continue;
        if (child->v.element.tag == GUMBO_TAG_BODY)
            body = &child->v.element;
        else if (child->v.element.tag == GUMBO_TAG_HEAD && child->v.element.children.length > 0)
            judge.Find("something a page puts into its head");
    }
    const GumboElement* drawing = nullptr;
    for (unsigned i = 0; body && i < body->children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(body->children.data[i]);
        if (child->type == GUMBO_NODE_COMMENT || child->type == GUMBO_NODE_WHITESPACE)
            continue;
        if (child->type == GUMBO_NODE_ELEMENT && !drawing && PageName(child->v.element) == root.name) {
            drawing = &child->v.element;
            continue;
        }
        judge.Find(child->type == GUMBO_NODE_ELEMENT
                       ? "the element " + PageName(child->v.element) + ", which a page reads outside the drawing"
                       : std::string("text that a page reads outside the drawing"));
    }
    if (!drawing)
        judge.Find("no drawing in the page");
    else
        judge.Match(*drawing, root, root.name);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return judge.finding;
}

}  // namespace inert_detail

// Empty when the text is inert; otherwise what was found first. A text that
// is not well-formed is reported as such.
inline std::string FindActiveMarkup(const std::string& text)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    if (!parser)
        return "no parser";
    XML_SetReturnNSTriplet(parser, 1);
    XML_SetCdataSectionHandler(parser, inert_detail::CdataStart, inert_detail::CdataEnd);
    XML_SetCommentHandler(parser, inert_detail::Comment);
    inert_detail::Judge judge;
    XML_SetUserData(parser, &judge);
    XML_SetElementHandler(parser, inert_detail::Start, inert_detail::End);
    XML_SetCharacterDataHandler(parser, inert_detail::Text);
    XML_SetProcessingInstructionHandler(parser, inert_detail::Instruction);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool parsed = XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) != XML_STATUS_ERROR;
    const std::string error = parsed ? std::string() : XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (parsed && judge.finding.empty() && judge.root)
        return inert_detail::ComparePageReading(text, *judge.root);
    if (parsed || !judge.finding.empty())
        return judge.finding;
    // Text that is well-formed but breaks the namespace rules (a prefix left
    // unbound, a name ending in a colon) is refused whole by a browser, so
    // that nothing of it runs; what was read up to the fault is judged above.
    XML_Parser plain = XML_ParserCreate(nullptr);
    if (!plain)
        return "no parser";
    XML_SetParamEntityParsing(plain, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool wellFormed = XML_Parse(plain, text.data(), int(text.size()), XML_TRUE) != XML_STATUS_ERROR;
    XML_ParserFree(plain);
    return wellFormed ? std::string() : "not well-formed: " + error;
}

// Empty when a page inlining the well-formed text builds the tree XML reads
// (or less of it) and nothing outside the drawing; otherwise the first
// difference. What either reading would run is not judged here.
inline std::string FindPageDifference(const std::string& text)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    if (!parser)
        return "no parser";
    XML_SetReturnNSTriplet(parser, 1);
    inert_detail::Judge judge;
    XML_SetUserData(parser, &judge);
    XML_SetElementHandler(parser, inert_detail::Start, inert_detail::End);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool parsed = XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    if (!parsed || !judge.root)
        return "not well-formed";
    return inert_detail::ComparePageReading(text, *judge.root, false);
}

}  // namespace swtest
