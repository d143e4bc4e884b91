/*
 * Turns SVG source into the document's element tree in one forward pass, by cutting pieces off the
 * front of a view on the text. A loop reads one piece of markup at a time: start tags create
 * elements and make them current, end tags step back to the parent, and text goes to the current
 * element. Elements the model doesn't know are skipped by counting depth, and are kept as raw
 * markup where that markup is complete by itself. Style sheet text is only collected on the way;
 * its rules are applied after the last tag, before the root is built. Saved markup positions are
 * pointers into the source, so the source must stay in place until parsing ends. A separate scan
 * counts elements without building anything.
 */
#include "svg/model/Parser.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "svg/model/StructureElements.h"
#include "svg/model/StyleSheet.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

namespace {

// The colon counts as a name character, so a prefixed name such as "xlink:href" is read as one
// word. Only ASCII letters are accepted: a name that begins with any other byte is not read at
// all.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Cuts a name off the front of `in`. From "tspan x=" it gives "tspan" and leaves " x=". On failure
// both arguments stay as they were. The name is a view into the source, not a copy.
bool readName(std::string_view& in, std::string_view& name)
{
    if (in.empty() || !isNameStart(in.front()))
        return false;
    std::size_t n = 1;
    while (n < in.size() && isNameChar(in[n]))
        ++n;
    name = in.substr(0, n);
    in.remove_prefix(n);
    return true;
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    // Four bytes carry 3 + 6 + 6 + 6 = 21 bits, so 0x200000 is the first value that no longer
    // fits. Such values, and zero, add nothing.
    if (cp == 0 || cp >= 0x200000)
        return;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        // Two-byte form: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Whether `name` is one of the blank-separated words of `list`.
bool isListed(std::string_view list, std::string_view name)
{
    // A hit may lie inside a longer word, so both neighbours are checked and the search goes on
    // from the next character. Looking for "x" in the text list first hits "xml:space", which is
    // rejected because an "m" follows, and ends at the word "x" further on.
    for (std::size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return true;
    }
    return false;
}

// The attributes the writer gives back for text and tspan, and for image:
// one of these elements holding anything else (or any element other than
// tspan) is held whole as markup instead, so that nothing of it is lost.
bool isTextAttributeKept(std::string_view name)
{
    // Neither "style" nor "class" is in this list, so a text that carries one of them is kept as
    // markup too.
    return !name.empty() &&
           isListed("id transform visibility display opacity xml:space fill fill-opacity fill-rule stroke "
                    "stroke-width stroke-linecap stroke-linejoin stroke-miterlimit stroke-dasharray "
                    "stroke-dashoffset stroke-opacity clip-path clip-rule mask filter color pointer-events "
                    "font-family font-size font-style font-weight text-anchor x y dx dy rotate direction",
                    name);
}

bool isImageAttributeKept(std::string_view name)
{
    return !name.empty() && isListed("id transform visibility display opacity clip-path clip-rule mask filter "
                                     "pointer-events xlink:href href x y width height preserveAspectRatio",
                                     name);
}

// Whether the element whose start tag begins at `in` (just after its "<")
// is held whole by the model: only kept attributes, and for text nothing
// below it but tspan elements, text and comments.
bool isHeldWhole(std::string_view in, ElementID id)
{
    // Number of open elements, the first included. In <text><tspan>a</tspan></text> it goes 1, 2,
    // 1, 0, and reaching 0 ends the scan. The view is passed by value, so this look ahead doesn't
    // move the parser.
    int depth = 0;
    bool first = true;
    while (true) {
        std::string_view name;
        if (!readName(in, name))
            return false;
        // The first name is that of the element itself, whose id the caller already knows; the
        // test is for what lies below it. An image may therefore contain no element at all.
        if (!first && (id != ElementID::Text || name != "tspan"))
            return false;
        first = false;
        skipSpaces(in);
        while (!in.empty() && isNameStart(in.front())) {
            std::string_view attribute;
            readName(in, attribute);
            const bool kept = id == ElementID::Image ? isImageAttributeKept(attribute) : isTextAttributeKept(attribute);
            if (!kept)
                return false;
            skipSpaces(in);
            if (!skipDelimiter(in, '='))
                return false;
            skipSpaces(in);
            if (in.empty() || (in.front() != '"' && in.front() != '\''))
                return false;
            const char quote = in.front();
            const std::size_t end = in.find(quote, 1);
            if (end == std::string_view::npos)
                return false;
            in.remove_prefix(end + 1);
            skipSpaces(in);
        }
        // A self-closing tag leaves the depth alone. At depth 0 it is the element itself, which is
        // then complete.
        if (skipString(in, "/>")) {
            if (depth == 0)
                return true;
        } else if (skipDelimiter(in, '>')) {
            ++depth;
        } else {
            return false;
        }
        // Past text, comments and end tags to the next start tag.
        while (true) {
            const std::size_t lt = in.find('<');
            if (lt == std::string_view::npos)
                return false;
            in.remove_prefix(lt + 1);
            if (skipString(in, "!--")) {
                const std::size_t end = in.find("-->");
                if (end == std::string_view::npos)
                    return false;
                in.remove_prefix(end + 3);
            } else if (skipString(in, "![CDATA[")) {
                const std::size_t end = in.find("]]>");
                if (end == std::string_view::npos)
                    return false;
                in.remove_prefix(end + 3);
            } else if (skipDelimiter(in, '/')) {
                // The name of the end tag isn't compared here; endTag() does that when the parser
                // gets there.
                if (--depth == 0)
                    return true;
                const std::size_t end = in.find('>');
                if (end == std::string_view::npos)
                    return false;
                in.remove_prefix(end + 1);
            } else if (!in.empty() && (in.front() == '?' || in.front() == '!')) {
                // A processing instruction or declaration has no place in the model, so the
                // element can't count as held whole.
                return false;
            } else {
                break;
            }
        }
    }
}

// Whether markup written on its own is complete: every prefix a name in it
// uses (but xml, xlink and xmlns, which the written root declares) is
// declared in it. Another vocabulary's markup whose namespace the source
// declared elsewhere is not.
bool standsOnItsOwn(std::string_view in)
{
    // Prefixes are gathered first and compared at the end, because a declaration may follow its
    // use: in <a:b xmlns:a="..."> the element name is read before the attribute that declares its
    // prefix.
    std::vector<std::string_view> declared;
    std::vector<std::string_view> used;
    // Records the prefix of a name; a name without a colon needs no declaration and is passed
    // over.
    auto note = [&used](std::string_view name) {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view prefix = name.substr(0, colon);
        if (prefix != "xml" && prefix != "xlink" && prefix != "xmlns")
            used.push_back(prefix);
    };
    while (true) {
        const std::size_t lt = in.find('<');
        if (lt == std::string_view::npos)
            break;
        in.remove_prefix(lt + 1);
        if (skipString(in, "!--")) {
            const std::size_t end = in.find("-->");
            in.remove_prefix(end == std::string_view::npos ? in.size() : end + 3);
            continue;
        }
        if (skipString(in, "![CDATA[")) {
            const std::size_t end = in.find("]]>");
            in.remove_prefix(end == std::string_view::npos ? in.size() : end + 3);
            continue;
        }
        // The result is ignored on purpose of the scan: start and end tags both go on to the name,
        // and an end tag simply has no attributes to read.
        skipDelimiter(in, '/');
        std::string_view name;
        if (!readName(in, name))
            continue;
        note(name);
        skipSpaces(in);
        while (!in.empty() && isNameStart(in.front())) {
            std::string_view attribute;
            readName(in, attribute);
            if (attribute.substr(0, 6) == "xmlns:")
                declared.push_back(attribute.substr(6));
            else
                note(attribute);
            skipSpaces(in);
            if (!skipDelimiter(in, '='))
                break;
            skipSpaces(in);
            if (in.empty() || (in.front() != '"' && in.front() != '\''))
                break;
            const std::size_t end = in.find(in.front(), 1);
            if (end == std::string_view::npos)
                return false;
            // Jumping over the whole quoted value keeps a "<" or a colon inside it from being
            // taken for markup or a prefix.
            in.remove_prefix(end + 1);
            skipSpaces(in);
        }
    }
    for (std::string_view prefix : used) {
        if (std::find(declared.begin(), declared.end(), prefix) == declared.end())
            return false;
    }
    return true;
}

// State of one parse. m_current is the innermost open element, and m_skipDepth counts the open
// elements of a skipped subtree. While that count is above zero no element is created and
// m_current stays at the subtree's parent. The element pointers don't own anything; the tree
// belongs to the document.
class SvgParser {
public:
    SvgParser(Document* document, std::string_view input) : m_document(document), m_in(input) {}

    bool run();

private:
    bool startTag();
    bool endTag();
    // Ends the markup of a held element once its last tag is read.
    bool finishHeldMarkup();
    // Gives the text or image just closed the markup it was read from.
    void keepMarkup();
    void applyAttribute(SVGElement* element, std::string_view name, std::string_view raw);
    void appendCharacterData(std::string_view text, bool verbatim);

    Document* m_document;
    // The unread rest of the source. Markup lengths are computed as the distance from a saved
    // pointer to m_in.data(), so this must remain a view on the same buffer.
    std::string_view m_in;
    SVGRootElement* m_root = nullptr;
    SVGElement* m_current = nullptr;
    int m_skipDepth = 0;
    // Where the markup of the element being skipped began, when it is held
    // whole as an Opaque element; null when it is dropped.
    const char* m_heldStart = nullptr;
    int m_depth = 0;
    // A text or image the model draws but does not hold whole: where its
    // markup began, kept on it once its end is read.
    SVGElement* m_markupElement = nullptr;
    const char* m_markupStart = nullptr;
    int m_elementCount = 0;
    // Scratch buffer for decoded text, overwritten by the next attribute or piece of text.
    std::string m_value;
    // Text of all style elements, joined in source order.
    std::string m_styleSheet;
};

// Reads to the end of the source, then applies styles and builds. When it returns false, the
// document may already hold the part of the tree read so far.
bool SvgParser::run()
{
    while (true) {
        // Inside an element, everything up to the next "<" is character data, and running out of
        // input is an error. Outside the root only blanks may stand between markup, and running
        // out there is the one way to leave the loop normally.
        if (m_current) {
            const std::size_t lt = m_in.find('<');
            if (lt == std::string_view::npos)
                return false;
            appendCharacterData(m_in.substr(0, lt), false);
            m_in.remove_prefix(lt);
        } else if (!skipSpaces(m_in)) {
            break;
        }
        // Two characters are required so that front() is still valid once the "<" has been
        // removed.
        if (m_in.size() < 2 || m_in.front() != '<')
            return false;
        m_in.remove_prefix(1);
        if (m_in.front() == '?') {
            m_in.remove_prefix(1);
            std::string_view name;
            if (!readName(m_in, name))
                return false;
            const std::size_t end = m_in.find("?>");
            if (end == std::string_view::npos)
                return false;
            m_in.remove_prefix(end + 2);
        } else if (skipString(m_in, "!--")) {
            // A comment is no character data, inside text and style sheets
            // too: its words would be drawn, or read as rules.
            const std::size_t end = m_in.find("-->");
            if (end == std::string_view::npos)
                return false;
            m_in.remove_prefix(end + 3);
        } else if (skipString(m_in, "![CDATA[")) {
            const std::size_t end = m_in.find("]]>");
            if (end == std::string_view::npos)
                return false;
            // CDATA is passed on verbatim: "&amp;" in it stays five characters.
            appendCharacterData(m_in.substr(0, end), true);
            m_in.remove_prefix(end + 3);
        } else if (skipString(m_in, "!DOCTYPE")) {
            // An internal subset in brackets has ">" characters of its own. In <!DOCTYPE svg
            // [<!ENTITY a "b">]> the first ">" comes at bracket count 1 and is passed; the second,
            // at 0, ends the declaration. The entities declared there are not recorded.
            int brackets = 0;
            while (true) {
                if (m_in.empty())
                    return false;
                const char c = m_in.front();
                m_in.remove_prefix(1);
                if (c == '[')
                    ++brackets;
                else if (c == ']')
                    --brackets;
                else if (c == '>' && brackets <= 0)
                    break;
            }
        } else if (m_in.front() == '!') {
            return false;
        } else if (m_in.front() == '/') {
            m_in.remove_prefix(1);
            if (!endTag())
                return false;
        } else if (!startTag()) {
            return false;
        }
    }
    // The loop ends only with no current element, so what remains to check is that there was a
    // root and that no skipped element is still open.
    if (m_root == nullptr || m_skipDepth != 0)
        return false;

    // The rules wait until the tree is complete, so that a style element late in the source also
    // reaches elements before it.
    StyleRuleList rules;
    rules.readSheet(m_styleSheet);
    if (!rules.empty()) {
        rules.sortRules();
        applyStyleRules(rules, m_root);
    }
    // The count and the styles are set before build() runs on the finished tree.
    m_root->setElementCount(m_elementCount);
    m_root->build();
    return true;
}

bool SvgParser::endTag()
{
    std::string_view name;
    if (!readName(m_in, name))
        return false;
    // An end tag with nothing open is an error. Past this test, m_current is not null whenever the
    // skip depth is zero.
    if (m_current == nullptr && m_skipDepth == 0)
        return false;
    // Inside a skipped subtree end tags are only counted, not matched by name.
    if (m_skipDepth > 0) {
        --m_skipDepth;
        skipSpaces(m_in);
        if (!skipDelimiter(m_in, '>'))
            return false;
        // The ">" has to be consumed by now, since held markup is measured up to the current read
        // position.
        return m_skipDepth > 0 || finishHeldMarkup();
    } else {
        if (elementIdFromName(name) != m_current->id())
            return false;
        SVGElement* closed = m_current;
        m_current = m_current->parentElement();
        --m_depth;
        skipSpaces(m_in);
        if (!skipDelimiter(m_in, '>'))
            return false;
        // Done after the ">" for the same reason: the kept markup must include the whole end tag.
        if (closed == m_markupElement)
            keepMarkup();
        return true;
    }
}

// Adds the skipped subtree to the current element as one Opaque element. Dropping it, because it
// wasn't to be held or uses an undeclared prefix, still counts as success; only exceeding a limit
// fails. A start pointer is set only when there is a current element, so the append has a parent.
bool SvgParser::finishHeldMarkup()
{
    const char* start = m_heldStart;
    m_heldStart = nullptr;
    const std::string_view markup(start ? start : "", start ? static_cast<std::size_t>(m_in.data() - start) : 0);
    if (!start || !standsOnItsOwn(markup))
        return true;
    // The whole subtree counts as a single element, one level below the current one, whatever
    // number of tags its markup contains.
    if (m_depth + 1 > kMaxSvgDepth || m_elementCount + 1 > kMaxSvgElements)
        return false;
    std::unique_ptr<SVGElement> held = SVGElement::create(m_document, ElementID::Opaque);
    held->takeAttribute(kSpecificityMarkup, PropertyID::Opaque_Markup, std::string(markup));
    m_current->appendChild(std::move(held));
    ++m_elementCount;
    return true;
}

// Unlike a skipped element, this one is already in the tree with its attributes and children; the
// markup is attached to it in addition. If the markup can't stand alone, the element keeps just
// what the model read.
void SvgParser::keepMarkup()
{
    const std::string_view markup(m_markupStart, static_cast<std::size_t>(m_in.data() - m_markupStart));
    if (standsOnItsOwn(markup))
        m_markupElement->takeAttribute(kSpecificityMarkup, PropertyID::Opaque_Markup, std::string(markup));
    // Both are cleared whether or not the markup was kept, so that the next text or image can
    // start a new record.
    m_markupElement = nullptr;
    m_markupStart = nullptr;
}

bool SvgParser::startTag()
{
    // Remembers the position just after "<", which run() has already consumed; one character back
    // is therefore the start of the markup.
    const std::string_view tag = m_in;
    std::string_view name;
    if (!readName(m_in, name))
        return false;
    SVGElement* element = nullptr;
    // A tag inside a skipped subtree only raises the depth. Its attributes are still walked below,
    // with a null element, to find where the tag really ends.
    if (m_skipDepth > 0) {
        ++m_skipDepth;
    } else {
        const ElementID id = elementIdFromName(name);
        // Elements the model does not edit are held as their markup; those
        // of another vocabulary (a prefixed name) are not, since their
        // namespace is declared elsewhere.
        // Titles and descriptions are the document's own to keep.
        const bool held = m_current && id == ElementID::Unknown && name.find(':') == std::string_view::npos &&
                          name != "title" && name != "desc";
        // While an outer element is being recorded no new start is set, as its markup already
        // covers whatever is nested in it.
        if (m_current && !m_markupElement && (id == ElementID::Text || id == ElementID::Image) && !isHeldWhole(tag, id))
            m_markupStart = tag.data() - 1;
        if (id == ElementID::Unknown) {
            // The depth of 1 stands for this tag itself; its end tag, or "/>", brings it back to
            // 0.
            m_skipDepth = 1;
            m_heldStart = held ? tag.data() - 1 : nullptr;
        } else if (m_root == nullptr) {
            if (id != ElementID::Svg)
                return false;
            auto root = std::make_unique<SVGRootElement>(m_document);
            // The plain pointer is taken before ownership moves to the document.
            m_root = root.get();
            m_document->setRootElement(std::move(root));
            element = m_root;
            m_elementCount = 1;
        } else {
            // A root exists but nothing is open: a second top-level element, which is refused.
            if (m_current == nullptr)
                return false;
            // Limits of untrusted input, checked before the element is made.
            if (m_depth + 1 > kMaxSvgDepth || m_elementCount + 1 > kMaxSvgElements)
                return false;
            std::unique_ptr<SVGElement> created = SVGElement::create(m_document, id);
            if (!created)
                return false;
            element = static_cast<SVGElement*>(m_current->appendChild(std::move(created)));
            ++m_elementCount;
            // The start was noted before the element existed; here the two are paired. The null
            // test keeps descendants from replacing the element being recorded.
            if (m_markupStart && !m_markupElement)
                m_markupElement = element;
        }
    }

    skipSpaces(m_in);
    // The plain href wins over xlink:href, whichever comes first, as SVG 2
    // readers take it; the model holds one reference for both names.
    bool plainHref = false;
    while (!m_in.empty() && isNameStart(m_in.front())) {
        std::string_view attrName;
        readName(m_in, attrName);
        skipSpaces(m_in);
        if (!skipDelimiter(m_in, '='))
            return false;
        skipSpaces(m_in);
        if (m_in.empty() || (m_in.front() != '"' && m_in.front() != '\''))
            return false;
        const char quote = m_in.front();
        m_in.remove_prefix(1);
        const std::size_t end = m_in.find(quote);
        if (end == std::string_view::npos)
            return false;
        // With href first, a later xlink:href is skipped here. With xlink:href first, both are
        // applied and href comes last.
        if (element && !(plainHref && attrName == "xlink:href"))
            applyAttribute(element, attrName, m_in.substr(0, end));
        plainHref = plainHref || attrName == "href";
        m_in.remove_prefix(end + 1);
        skipSpaces(m_in);
    }

    if (skipDelimiter(m_in, '>')) {
        // Only a tag left open becomes current and adds to the depth. A self-closing one is
        // finished at once, so later text and elements still go to its parent.
        if (element) {
            m_current = element;
            ++m_depth;
        }
        return true;
    }
    if (skipString(m_in, "/>")) {
        // Undoes the count added for this tag. For a lone unknown <foo/> the depth goes from 1 to
        // 0 and its markup is complete; deeper in a skipped subtree it stays above 0.
        if (m_skipDepth > 0 && --m_skipDepth == 0)
            return finishHeldMarkup();
        if (element && element == m_markupElement)
            keepMarkup();
        return true;
    }
    return false;
}

void SvgParser::applyAttribute(SVGElement* element, std::string_view name, std::string_view raw)
{
    const PropertyID id = propertyIdFromName(name);
    if (id == PropertyID::Unknown)
        return;
    decodeXmlText(raw, m_value);
    // A style attribute is split into its declarations instead of being stored as one value. CSS
    // comments are removed after decoding, when the text is in its final form.
    if (id == PropertyID::Style) {
        applyStyleAttribute(removeCssComments(m_value), element);
        return;
    }
    // The id must be registered before the value is moved into the element below, which leaves
    // nothing reliable in m_value.
    if (id == PropertyID::Id)
        m_root->addElementById(m_value, element);
    // The decoded text moves into the element: a path's data can be most of
    // the file, and a second copy of it costs as much as reading it.
    element->takeAttribute(kSpecificityMarkup, id, std::move(m_value));
    // A moved-from string has an unspecified value, so the scratch buffer is given a fresh one.
    m_value = std::string();
}

void SvgParser::appendCharacterData(std::string_view text, bool verbatim)
{
    if (text.empty() || m_current == nullptr || m_skipDepth != 0)
        return;
    const ElementID id = m_current->id();
    // Character data counts in these three elements only; elsewhere, such as the line breaks
    // between shapes, it is dropped.
    if (id != ElementID::Text && id != ElementID::Tspan && id != ElementID::Style)
        return;
    if (verbatim)
        m_value.assign(text);
    else
        decodeXmlText(text, m_value);
    // Style text never enters the tree; it is added to the common sheet for run() to read at the
    // end.
    if (id == ElementID::Style) {
        m_styleSheet += removeCssComments(m_value);
        return;
    }
    // Each piece between two markups becomes its own node: "a<!--c-->b" gives two, "a" and "b".
    m_current->appendChild(std::make_unique<SVGTextNode>(m_document, m_value));
}

}  // namespace

// Works on a copy of the view, so `text` and `value` change only on success. "12px" in base 10
// gives 12 and leaves "px"; a leading "+" is accepted, but at least one digit must follow.
bool scanUnsigned(std::string_view& text, std::uint32_t& value, int base)
{
    std::string_view in = text;
    skipDelimiter(in, '+');
    std::uint64_t v = 0;
    std::size_t digits = 0;
    while (!in.empty()) {
        const char c = in.front();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * std::uint64_t(base) + std::uint64_t(d);
        // Tested after each digit: the earlier value fits in 32 bits, so multiplying by 16 and
        // adding 15 can't overflow the 64-bit sum. "4294967295" passes and "4294967296" fails.
        if (v > 0xFFFFFFFFull)
            return false;
        in.remove_prefix(1);
        ++digits;
    }
    if (digits == 0)
        return false;
    value = std::uint32_t(v);
    text = in;
    return true;
}

bool decodeXmlText(std::string_view text, std::string& out)
{
    out.clear();
    // Decoded output is never scanned again, so "&amp;lt;" becomes the text "&lt;" and not "<".
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        if (amp == std::string_view::npos) {
            out.append(text);
            return true;
        }
        out.append(text.substr(0, amp));
        text.remove_prefix(amp + 1);
        if (skipString(text, "amp")) {
            out.push_back('&');
        } else if (skipString(text, "lt")) {
            out.push_back('<');
        } else if (skipString(text, "gt")) {
            out.push_back('>');
        } else if (skipString(text, "quot")) {
            out.push_back('"');
        } else if (skipString(text, "apos")) {
            out.push_back('\'');
        } else if (skipDelimiter(text, '#')) {
            // "&#x41;" is read in base 16 and "&#65;" in base 10; both append "A".
            const int base = skipDelimiter(text, 'x') ? 16 : 10;
            std::uint32_t cp = 0;
            if (!scanUnsigned(text, cp, base))
                return false;
            appendUtf8(out, cp);
        } else {
            return false;
        }
        // The entity names above are matched without their semicolon, so this one test covers
        // every kind of reference.
        if (!skipDelimiter(text, ';'))
            return false;
    }
    return true;
}

// The source is viewed, not copied, and needs no terminating zero because its length is given. It
// must stay unchanged until the call returns.
bool parseSvgText(Document* document, const char* data, std::size_t length)
{
    return SvgParser(document, std::string_view(data, length)).run();
}

// Counts the elements with known names that don't lie inside an unknown one. For
// <svg><foo><rect/></foo><rect/></svg> the result is 2: the svg and the second rect. Broken markup
// doesn't make it fail; it returns what it has counted by the end of the text.
std::size_t countSvgElements(std::string_view in)
{
    std::size_t count = 0;
    // Open elements the parser skips (unknown ones and what they hold).
    std::size_t skipDepth = 0;
    auto skipPast = [&in](std::string_view end) {
        const std::size_t at = in.find(end);
        in.remove_prefix(at == std::string_view::npos ? in.size() : at + end.size());
    };
    while (true) {
        const std::size_t lt = in.find('<');
        if (lt == std::string_view::npos)
            return count;
        in.remove_prefix(lt + 1);
        if (skipString(in, "!--")) {
            skipPast("-->");
        } else if (skipString(in, "![CDATA[")) {
            skipPast("]]>");
        } else if (!in.empty() && (in.front() == '?' || in.front() == '!')) {
            skipPast(">");
        } else if (!in.empty() && in.front() == '/') {
            // Only the end tags of a skipped subtree matter here, since open elements with known
            // names aren't tracked.
            if (skipDepth > 0)
                --skipDepth;
            skipPast(">");
        } else {
            std::string_view name;
            if (!readName(in, name))
                continue;
            // To the end of the tag; '>' may stand inside a quoted value.
            char quote = 0;
            // True only if the last character before ">" is an unquoted "/". Quoted characters
            // reset it, so the slash in <a href="x/"> doesn't count.
            bool selfClosing = false;
            while (!in.empty()) {
                const char c = in.front();
                in.remove_prefix(1);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                } else {
                    selfClosing = c == '/';
                    continue;
                }
                selfClosing = false;
            }
            // A self-closing unknown element opens nothing and must not raise the depth, as no end
            // tag would lower it again.
            if (skipDepth > 0 || elementIdFromName(name) == ElementID::Unknown) {
                if (!selfClosing)
                    ++skipDepth;
            } else {
                ++count;
            }
        }
    }
}

}  // namespace wxlunasvg
