// An outside judge of written SVG: the text is read again by a
// namespace-aware parser of its own, and the first thing found that runs
// script, loads a document or reaches outside the file is described. The
// sanitiser's tests and its fuzzing harness hold every door's output to it.
#pragma once

#include <expat.h>

#include <string>
#include <string_view>
#include <vector>

#include "svg/optimize/OptimizerScan.h"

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

struct Judge {
    std::string finding;
    struct Open {
        std::string local;
        std::string uri;
        std::string text;  // character data of a style element
    };
    std::vector<Open> open;

    void Find(std::string what)
    {
        if (finding.empty())
            finding = std::move(what);
    }
};

inline void SplitName(const XML_Char* name, std::string& uri, std::string& local)
{
    const std::string_view full(name);
    const std::size_t mark = full.find('\x01');
    uri = mark == std::string_view::npos ? std::string("http://www.w3.org/2000/svg") : std::string(full.substr(0, mark));
    local = Lower(mark == std::string_view::npos ? full : full.substr(mark + 1));
}

inline void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Judge& judge = *static_cast<Judge*>(data);
    Judge::Open element;
    SplitName(name, element.uri, element.local);
    const std::string& local = element.local;
    if (local == "script" || local == "handler")
        judge.Find("a " + local + " element");
    static const std::vector<std::string_view> passive = {
        "div", "span", "p",  "br", "b",  "i",  "em", "strong", "sub", "sup", "ul",  "ol",   "li",
        "table", "tr", "td", "th", "h1", "h2", "h3", "h4",     "h5",  "h6",  "pre", "code", "img"};
    if (element.uri == "http://www.w3.org/1999/xhtml" && !Contains(passive, local))
        judge.Find("the XHTML element " + local);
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
        if (attribute == "href" || attribute == "src" || base) {
            const bool raster = image && IsRasterData(value);
            rasterSource = rasterSource || raster;
            if (!folded.empty() && folded.front() != '#' && !raster)
                judge.Find("the outside URL " + value.substr(0, 60) + " in " + attribute + " on " + local);
        }
        if ((attribute == "style" || attribute == "fill" || attribute == "stroke" || attribute == "filter" ||
             attribute == "mask" || attribute == "clip-path" || attribute == "cursor") &&
            !swsvg::IsPassiveCss(value))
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

}  // namespace inert_detail

// Empty when the text is inert; otherwise what was found first. A text that
// is not well-formed is reported as such.
inline std::string FindActiveMarkup(const std::string& text)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    if (!parser)
        return "no parser";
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
