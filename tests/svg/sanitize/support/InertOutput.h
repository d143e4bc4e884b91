// An outside judge of written SVG: the text is read again by a
// namespace-aware parser of its own, once as a browser reads an SVG file and
// once as an HTML parser reads it inlined into a page (where xmlns means
// nothing, names are folded, a foreign object's content is HTML and some
// tags leave the drawing), and the first thing found that runs script,
// loads a document or reaches outside the file is described. The
// sanitiser's tests and its fuzzing harness hold every door's output to it.
#pragma once

#include <expat.h>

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

// HTML that only lays out text, the attributes it may carry in a page, and
// the start tags by which an HTML parser leaves a drawing.
inline const std::vector<std::string_view> kPageText = {
    "div", "span", "p",  "br", "b",  "i",  "em", "strong", "sub", "sup", "ul",  "ol",   "li",
    "table", "tr", "td", "th", "h1", "h2", "h3", "h4",     "h5",  "h6",  "pre", "code", "img"};
inline const std::vector<std::string_view> kPageTextAttributes = {"class", "style", "id",    "lang", "dir",
                                                                  "title", "width", "height", "alt"};
inline const std::vector<std::string_view> kLeavesDrawing = {
    "b",   "big", "blockquote", "body", "br",   "center", "code", "dd",     "div",  "dl",     "dt",    "em",
    "embed", "h1", "h2",        "h3",   "h4",   "h5",     "h6",   "head",   "hr",   "i",      "img",   "li",
    "listing", "menu", "meta",  "nobr", "ol",   "p",      "pre",  "ruby",   "s",    "small",  "span",  "strong",
    "strike", "sub", "sup",     "table", "tt",  "u",      "ul",   "var"};

struct Judge {
    std::string finding;
    struct Open {
        std::string local;
        std::string uri;
        std::string text;       // character data of a style element
        bool page = false;      // a page reads what is inside as HTML
    };
    std::vector<Open> open;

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

// What an HTML parser makes of the element inside a page.
inline void JudgeAsPage(Judge& judge, const std::string& written, bool page, const XML_Char** attributes)
{
    const bool prefixed = written.find(':') != std::string::npos;
    if (!page) {
        if (!prefixed && (Contains(kLeavesDrawing, written) || written == "font"))
            judge.Find("the tag " + written + ", by which a page leaves the drawing");
        return;
    }
    // Inside a foreign object (or a drawing's title or desc) a page builds
    // HTML elements; a prefixed name is an unknown, inert one.
    if (prefixed)
        return;
    if (!Contains(kPageText, written)) {
        judge.Find("the HTML element " + written + " in a page");
        return;
    }
    bool raster = false;
    for (const XML_Char** a = attributes; a && *a; a += 2) {
        const std::string name = WrittenAttribute(a[0]);
        if (name.compare(0, 5, "xmlns") == 0 || name.find(':') != std::string::npos)
            continue;
        if (name == "src" && written == "img" && IsRasterData(a[1])) {
            raster = true;
            continue;
        }
        if (name == "style" && !swsvg::FindActiveCss(a[1], swsvg::CssText::Declarations).empty())
            judge.Find("active CSS on the HTML element " + written + " in a page");
        if (!Contains(kPageTextAttributes, name))
            judge.Find("the attribute " + name + " of the HTML element " + written + " in a page");
    }
    if (written == "img" && !raster)
        judge.Find("an HTML img without a raster source in a page");
}

inline void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Judge& judge = *static_cast<Judge*>(data);
    Judge::Open element;
    std::string written;
    SplitName(name, element.uri, element.local, &written);
    const std::string& local = element.local;
    const bool page = !judge.open.empty() && judge.open.back().page;
    JudgeAsPage(judge, written, page, attributes);
    element.page = page || written == "foreignobject" || written == "title" || written == "desc";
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
        if (attribute == "attributename")
            animated = Lower(value);
        if (attribute == "values" || attribute == "from" || attribute == "to" || attribute == "by")
            animatedValues.push_back(folded);
    }
    if (local == "img" && element.uri == "http://www.w3.org/1999/xhtml" && !rasterSource)
        judge.Find("an XHTML img without a raster source");
    if (animated == "href" || animated == "xlink:href") {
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
    if (!judge.open.empty() && judge.open.back().local == "style")
        judge.open.back().text.append(text, std::size_t(length));
}

inline void XMLCALL Instruction(void* data, const XML_Char* target, const XML_Char*)
{
    static_cast<Judge*>(data)->Find(std::string("the processing instruction ") + target);
}

// A page reads "<![CDATA[" as a comment that the first ">" ends.
inline void XMLCALL CdataStart(void* data) { static_cast<Judge*>(data)->Find("a CDATA section"); }

// A page ends "<!-->" and "<!--->" at once, and a comment at "--!>".
inline void XMLCALL Comment(void* data, const XML_Char* text)
{
    const std::string_view comment(text);
    if (comment.compare(0, 1, ">") == 0 || comment.compare(0, 2, "->") == 0 ||
        comment.find("--!>") != std::string_view::npos)
        static_cast<Judge*>(data)->Find("a comment that a page ends early");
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
    XML_SetStartCdataSectionHandler(parser, inert_detail::CdataStart);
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

}  // namespace swtest
