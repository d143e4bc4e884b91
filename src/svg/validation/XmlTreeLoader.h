// Builds the toolkit's XML tree from UTF-8 text in one parser pass. The
// toolkit's own loader feeds the parser in small pieces, and this system's
// parser scans a token that spans pieces again for every piece, so one long
// attribute value (a path, a style) made loading quadratic in its length;
// pieces of megabytes keep it linear while the parser's copy of the text
// stays a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

namespace swsvg {

// Long character data kept as UTF-8 beside a tree instead of in it: the
// toolkit's strings take four bytes a character, so a description of
// 16 MiB would cost 64 MiB in the tree alone. A loader given a holder puts
// each long text or CDATA section of more than white space here and leaves
// in the node a short stand-in (a control character XML text cannot hold,
// then a number), which the readers below turn back into the text. The
// holder must outlive every tree, and every copy of a tree, that it filled:
// declare it before them. Stand-ins of a holder that has gone read as what
// they are.
//
// A holder made with the text a loader is given may also hold texts as
// views into that text: a run that reads exactly as its bytes there (no
// reference, no line end the parser rewrote) costs no copy at all. The
// text must then outlive the holder, unchanged.
class HeldXmlTexts {
public:
    HeldXmlTexts() = default;
    explicit HeldXmlTexts(std::string_view source) : m_source(source) {}
    ~HeldXmlTexts();
    HeldXmlTexts(const HeldXmlTexts&) = delete;
    HeldXmlTexts& operator=(const HeldXmlTexts&) = delete;

    // Keeps `utf8` (taken, not copied) and gives the node content that
    // stands for it.
    wxString Hold(std::string utf8);
    // Keeps a view of `run`, which lies within the source, and gives the
    // node content that stands for it.
    wxString HoldView(std::string_view run);
    std::size_t Count() const { return m_texts.size(); }
    // Whether any text is held as a view of the source.
    bool HoldsViews() const { return m_views; }
    // Whether texts read from `utf8` may be held as views into it.
    bool ViewsInto(std::string_view utf8) const
    {
        return m_source.data() && m_source.data() == utf8.data() && m_source.size() == utf8.size();
    }

private:
    struct Entry {
        std::uint64_t number = 0;
        std::string owned;
        std::string_view text;
    };
    wxString Register(std::unique_ptr<Entry> entry);

    std::string_view m_source;
    bool m_views = false;
    std::vector<std::unique_ptr<Entry>> m_texts;
};

// A text is held from this many bytes on; shorter ones go into the tree.
inline constexpr std::size_t kHeldXmlTextBytes = std::size_t(16) << 10;

// The UTF-8 text a node's content stands for, or nothing when its content
// is its own.
std::optional<std::string_view> HeldXmlText(const wxXmlNode* node);
// The node's content, a held text widened.
wxString XmlNodeText(const wxXmlNode* node);
// The node's content as UTF-8 (as sw::ToUtf8 converts it when not held).
std::string XmlNodeTextUtf8(const wxXmlNode* node);
// The node's content appended as UTF-8; false, with `out` as it was, when
// the content is not text UTF-8 can carry.
bool AppendXmlNodeTextUtf8(std::string& out, const wxXmlNode* node);
// The length of the node's content in UTF-8 bytes.
std::size_t XmlNodeTextUtf8Size(const wxXmlNode* node);

// The same tree the toolkit's loader gives (elements, attributes, text,
// CDATA sections, comments and processing instructions; text of white space
// only dropped unless `keepWhitespace`). False, with `document` left empty,
// when the text is not well-formed XML or nests elements deeper than
// kMaxXmlDepth or holds more than kMaxXmlElements: the tree is freed
// recursively, and the same pass checks the limits so that a large text is
// not parsed twice. A `cancel` that answers true ends the pass early, also
// with false (the caller asks it again to tell the two apart).
// With `keepTextWhitespace`, white space is kept inside text, tspan and
// textPath elements even when it is dropped elsewhere: there it is part of
// what the text draws (two runs apart by a space).
// With `held`, long texts go there (see HeldXmlTexts).
bool LoadXmlTreeInOnePass(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace,
                          const std::function<bool()>& cancel = {}, bool keepTextWhitespace = false,
                          HeldXmlTexts* held = nullptr);

// What a reader that looks at some attributes and some elements' text needs
// of the tree: every element is built, but only the attributes
// `keepAttribute` accepts by name, and text, CDATA, comments and processing
// instructions only as children of the elements `keepContentOf` accepts by
// name. A drawing with a text or value of megabytes nobody reads then costs
// no copy of it.
struct XmlTreeOutline {
    bool (*keepAttribute)(std::string_view name) = nullptr;
    bool (*keepContentOf)(std::string_view elementName) = nullptr;
};
// The same pass, refusals and elements as above, with the outline's parts
// only.
bool LoadXmlOutlineInOnePass(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace,
                             const XmlTreeOutline& outline, const std::function<bool()>& cancel = {},
                             HeldXmlTexts* held = nullptr);
// The same pass and the same refusals, but the tree holds the root element
// with its attributes only: for readers of the root tag, which need not
// build a large drawing's nodes.
bool LoadXmlRootInOnePass(std::string_view utf8, wxXmlDocument& document);
// The root element with its attributes as LoadXmlRootInOnePass builds it,
// reading the text only up to the end of the root's start tag: what follows
// is neither read nor refused. For a text that is read whole right after
// (this program's own writing), or a question that a whole reading decides
// whenever the root leaves it open.
bool LoadXmlRootTagOnly(std::string_view utf8, wxXmlDocument& document);

// A tree one reader of a text loaded (`LoadXmlTreeInOnePass`, white space
// dropped), handed to the next reader of the same text so that a drawing of
// megabytes is parsed once: an open's checks build it, the sanitiser takes
// it over. `text` is the text the tree stands for; the holder keeps that
// text alive and unchanged while the tree is held. A reader that takes the
// tree leaves this empty.
struct LoadedXmlTree {
    wxXmlDocument document;
    std::string_view text;

    // The tree, when it stands for exactly `utf8`.
    bool Holds(std::string_view utf8) const
    {
        return document.GetRoot() && text.size() == utf8.size() && (text.data() == utf8.data() || text == utf8);
    }
    void Clear()
    {
        document.SetDocumentNode(nullptr);
        text = std::string_view();
    }
};

}  // namespace swsvg
