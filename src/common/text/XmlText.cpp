#include "common/text/XmlText.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace sw {

namespace {

// Whether none of the eight bytes at `p` can be a character any escaper
// replaces: all of those (& < > " ' and CR, tab, LF) lie below 0x40 and
// outside 0x28..0x3B, where digits, '.', ',' and '-' lie, and none is a
// space, so a word of letters, spaces and path numbers passes this test
// whole.
bool SurelyPlainWord(const char* p)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const std::uint64_t seven = x & ~kHigh;
    // The high bit of each byte of `seven` + (0x80 - k) is set exactly where
    // the byte is k or more (no carry leaves a byte).
    const std::uint64_t atLeast40 = (seven + kOnes * (0x80 - 0x40)) & kHigh;
    const std::uint64_t atLeast28 = (seven + kOnes * (0x80 - 0x28)) & kHigh;
    const std::uint64_t atLeast3C = (seven + kOnes * (0x80 - 0x3C)) & kHigh;
    // And spaces, exactly: the high bit of each zero byte of `seven ^ spaces`.
    const std::uint64_t notSpace = seven ^ (kOnes * 0x20);
    const std::uint64_t space = ~(((notSpace & ~kHigh) + ~kHigh) | notSpace) & kHigh;
    const std::uint64_t plain = (x & kHigh) | atLeast40 | (atLeast28 & ~atLeast3C) | space;
    return plain == kHigh;
}

// The same test on sixteen bytes at once, on the compiler's vectors.
bool SurelyPlainBlock(const char* p)
{
    using Block = std::uint8_t __attribute__((vector_size(16)));
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    Block x;
    std::memcpy(&x, p, sizeof x);
    const Halves plain = reinterpret_cast<Halves>((x >= 0x40) | ((x >= 0x28) & (x < 0x3C)) | (x == ' '));
    return (plain[0] & plain[1]) == ~0ull;
}

}  // namespace

void XmlEscaper::Append(std::string& out, std::string_view text) const
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* plain = p;
    for (;;) {
        // Whole words first (a path's data is megabytes of plain bytes),
        // then byte by byte up to the next character of the set.
        while (end - p >= 16 && SurelyPlainBlock(p))
            p += 16;
        while (end - p >= 8 && SurelyPlainWord(p))
            p += 8;
        while (p < end && !m_special[static_cast<unsigned char>(*p)])
            ++p;
        out.append(plain, static_cast<std::size_t>(p - plain));
        if (p == end)
            return;
        out += Reference(*p);
        plain = ++p;
    }
}

std::string CommentTextForMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    if (!text.empty() && (text.front() == '-' || text.front() == '>'))
        out += ' ';
    for (const char c : text) {
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        out += c;
    }
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

namespace {

bool FoldedIsOneOf(std::string_view name, std::initializer_list<std::string_view> choices)
{
    for (std::string_view choice : choices) {
        if (choice.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < name.size(); ++i) {
            const char c = name[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == choice[i];
        }
        if (same)
            return true;
    }
    return false;
}

}  // namespace

bool CdataLetsMarkupOut(std::string_view text)
{
    const std::size_t gt = text.find('>');
    return gt != std::string_view::npos && text.find('<', gt) != std::string_view::npos;
}

bool IsVoidHtmlElement(std::string_view name)
{
    return FoldedIsOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool LeavesDrawingInPage(std::string_view name)
{
    return FoldedIsOneOf(name, {"b",      "big",  "blockquote", "body", "br",     "center", "code",  "dd",
                                "div",    "dl",   "dt",         "em",   "embed",  "h1",     "h2",    "h3",
                                "h4",     "h5",   "h6",         "head", "hr",     "i",      "img",   "li",
                                "listing", "menu", "meta",      "nobr", "ol",     "p",      "pre",   "ruby",
                                "s",      "small", "span",      "strong", "strike", "sub",  "sup",   "table",
                                "tt",     "u",    "ul",         "var"});
}

PageReading ReadElementAsPage(std::string_view writtenName, bool pageMarkup)
{
    PageReading reading;
    if (pageMarkup) {
        // Inside HTML only these two start another vocabulary again.
        reading.html = !FoldedIsOneOf(writtenName, {"svg", "math"});
        reading.contentHtml = reading.html;
        return reading;
    }
    if (LeavesDrawingInPage(writtenName)) {
        reading.html = true;
        reading.contentHtml = true;
        return reading;
    }
    reading.contentHtml = FoldedIsOneOf(writtenName, {"foreignobject", "title", "desc"});
    return reading;
}

namespace {

// As AppendMarkupForHtml; the first element it writes otherwise is
// described in `keptOpen`.
void MarkupForHtml(std::string& out, std::string_view markup, bool pageMarkup, std::string* keptOpen)
{
    // Whether the page reads each open element's content as HTML.
    std::vector<bool> open;
    std::size_t at = 0;
    while (at < markup.size()) {
        const std::size_t lt = markup.find('<', at);
        if (lt == std::string_view::npos) {
            out.append(markup.substr(at));
            return;
        }
        out.append(markup.substr(at, lt - at));
        const std::string_view rest = markup.substr(lt);
        if (rest.compare(0, 4, "<!--") == 0) {
            const std::size_t end = markup.find("-->", lt + 4);
            const std::size_t stop = end == std::string_view::npos ? markup.size() : end;
            out += "<!--";
            out += CommentTextForMarkup(markup.substr(lt + 4, stop - lt - 4));
            out += "-->";
            at = end == std::string_view::npos ? markup.size() : end + 3;
        } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
            const std::size_t end = markup.find("]]>", lt + 9);
            const std::size_t stop = end == std::string_view::npos ? markup.size() : end;
            kXmlTextEscaper.Append(out, markup.substr(lt + 9, stop - lt - 9));
            at = end == std::string_view::npos ? markup.size() : end + 3;
        } else if (rest.compare(0, 2, "<?") == 0) {
            const std::size_t end = markup.find("?>", lt + 2);
            at = end == std::string_view::npos ? markup.size() : end + 2;
        } else {
            // A tag: up to the ">" that stands outside its quoted values.
            char quote = 0;
            std::size_t i = lt + 1;
            for (; i < markup.size(); ++i) {
                const char c = markup[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            const std::size_t end = i < markup.size() ? i + 1 : markup.size();
            const std::string_view tag = markup.substr(lt, end - lt);
            at = end;
            if (tag.size() >= 2 && tag[1] == '!') {
                out.append(tag);
                continue;
            }
            if (tag.size() >= 2 && tag[1] == '/') {
                if (!open.empty())
                    open.pop_back();
                out.append(tag);
                continue;
            }
            std::size_t nameEnd = 1;
            while (nameEnd < tag.size() && !IsXmlSpace(tag[nameEnd]) && tag[nameEnd] != '/' && tag[nameEnd] != '>')
                ++nameEnd;
            const std::string_view name = tag.substr(1, nameEnd - 1);
            const PageReading reading = ReadElementAsPage(name, open.empty() ? pageMarkup : open.back());
            const bool selfClosed = tag.size() >= 3 && tag.substr(tag.size() - 2) == "/>";
            const std::string endTag = "</" + std::string(name) + ">";
            if (!selfClosed && reading.html && IsVoidHtmlElement(name) && markup.substr(at, endTag.size()) == endTag) {
                // A page reads "</br>" as a second br: written "<br/>".
                if (keptOpen && keptOpen->empty())
                    keptOpen->assign("the " + std::string(name) + " element written with an end tag, which a page "
                                                                   "reads as two");
                out.append(tag.substr(0, tag.size() - 1));
                out += "/>";
                at += endTag.size();
            } else if (!selfClosed) {
                open.push_back(reading.contentHtml);
                out.append(tag);
            } else if (reading.html && !IsVoidHtmlElement(name)) {
                // A page ignores "/>" on such an element and keeps it open.
                if (keptOpen && keptOpen->empty())
                    keptOpen->assign("the " + std::string(name) + " element written \"<" + std::string(name) +
                                     "/>\", which a page keeps open");
                out.append(tag.substr(0, tag.size() - 2));
                out += "></";
                out.append(name);
                out += '>';
            } else {
                out.append(tag);
            }
        }
    }
}

}  // namespace

void AppendMarkupForHtml(std::string& out, std::string_view markup, bool pageMarkup)
{
    MarkupForHtml(out, markup, pageMarkup, nullptr);
}

std::string FindElementPageKeepsOpen(std::string_view markup)
{
    std::string written;
    std::string keptOpen;
    MarkupForHtml(written, markup, false, &keptOpen);
    return keptOpen;
}

}  // namespace sw
