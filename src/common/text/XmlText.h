// The characters of XML's own grammar: its white space, and the references
// that stand for characters a text or an attribute value cannot hold as
// they are.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sw {

// The declaration the writers put before UTF-8 documents of their own.
inline constexpr std::string_view kXmlUtf8Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// White space as XML defines it (S): blank, tab, carriage return, line feed.
inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without leading and trailing XML white space.
inline std::string_view TrimXmlSpace(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Replaces a chosen set of characters by their references: & < > " ' each
// by its named entity, carriage return, tab and line feed by character
// references (&#xD; &#x9; &#xA;, so that an attribute value keeps them
// through a reader's normalisation). Other characters of the set are
// ignored; the writers differ only in which characters they replace.
class XmlEscaper {
public:
    explicit constexpr XmlEscaper(std::string_view specials)
    {
        for (const char c : specials) {
            if (Reference(c) != nullptr)
                m_special[static_cast<unsigned char>(c)] = true;
        }
    }

    // Appends text with the set's characters replaced; runs of plain bytes
    // go over whole (a path's data can be megabytes without one to replace).
    void Append(std::string& out, std::string_view text) const;
    std::string operator()(std::string_view text) const
    {
        std::string out;
        out.reserve(text.size());
        Append(out, text);
        return out;
    }

    // Where the first character of the set stands; npos when none does.
    std::size_t FindSpecial(std::string_view text) const
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (m_special[static_cast<unsigned char>(text[i])])
                return i;
        }
        return std::string_view::npos;
    }

    static constexpr const char* Reference(char c)
    {
        switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '\r':
            return "&#xD;";
        case '\t':
            return "&#x9;";
        case '\n':
            return "&#xA;";
        default:
            return nullptr;
        }
    }

private:
    std::array<bool, 256> m_special{};
};

// Character data: what must not stand as itself between tags.
inline constexpr XmlEscaper kXmlTextEscaper{"&<>"};
// A value between double quotes.
inline constexpr XmlEscaper kXmlAttributeEscaper{"&<>\""};
// Text or a value between either quote.
inline constexpr XmlEscaper kXmlMarkupEscaper{"&<>\"'"};

// A comment's text as it may be written between "<!--" and "-->" so that an
// XML reader and an HTML parser (which ends "<!-->" and "<!--->" at once,
// and a comment at "--!>") both read one comment holding it: no "--" stays
// together, and no "-" or ">" stands first or "-" last.
std::string CommentTextForMarkup(std::string_view text);

// Appends well-formed markup (a fragment of elements, text, comments and
// CDATA sections) so that a page reads it as an XML reader does: CDATA
// sections become escaped text, comments are written as above, and
// processing instructions (which a page reads as a comment ending at the
// first ">") are left out, an element that a page reads as HTML and would
// leave open is written with its end tag, and an empty one HTML has no end
// tag for is written "<br/>". Tags and text go over as
// they are otherwise.
void AppendMarkupForHtml(std::string& out, std::string_view markup, bool pageMarkup = false);

// The first element of a document or fragment that a page reads as HTML
// and otherwise than XML, described ("the div element written "<div/>",
// which a page keeps open"; a br written with an end tag, which it reads
// as two); empty when there is none.
std::string FindElementPageKeepsOpen(std::string_view markup);

// Whether a CDATA section's text lets markup out where a page reads HTML
// (which ends the section at its first ">"): a "<" after a ">".
bool CdataLetsMarkupOut(std::string_view text);

// How an HTML parser reads an element of a drawing inlined into a page, by
// its name as written. `pageMarkup` tells whether the page reads the
// element's parent's content as HTML (inside a foreign object, title or
// desc) rather than as part of the drawing.
struct PageReading {
    bool html = false;         // the element is HTML, where "/>" means nothing
    bool contentHtml = false;  // what is inside it is HTML to the page
};
PageReading ReadElementAsPage(std::string_view writtenName, bool pageMarkup);
// An HTML element that has no end tag (br, img, ...), ASCII case folded.
bool IsVoidHtmlElement(std::string_view name);
// The start tags by which an HTML parser leaves a drawing, ASCII case folded
// (font only with a colour, face or size, which the caller judges).
bool LeavesDrawingInPage(std::string_view name);

}  // namespace sw
