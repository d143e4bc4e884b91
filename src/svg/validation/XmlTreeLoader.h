// Builds the toolkit's XML tree from UTF-8 text in one parser pass. The
// toolkit's own loader feeds the parser in small pieces, and this system's
// parser scans a token that spans pieces again for every piece, so one long
// attribute value (a path, a style) made loading quadratic in its length;
// pieces of megabytes keep it linear while the parser's copy of the text
// stays a few megabytes.
#pragma once

#include <functional>
#include <string_view>

#include <wx/xml/xml.h>

namespace swsvg {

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
bool LoadXmlTreeInOnePass(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace,
                          const std::function<bool()>& cancel = {}, bool keepTextWhitespace = false);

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
                             const XmlTreeOutline& outline, const std::function<bool()>& cancel = {});
// The same pass and the same refusals, but the tree holds the root element
// with its attributes only: for readers of the root tag, which need not
// build a large drawing's nodes.
bool LoadXmlRootInOnePass(std::string_view utf8, wxXmlDocument& document);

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
