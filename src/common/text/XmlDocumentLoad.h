// The toolkit's XML tree built in time linear in the text. The toolkit's own
// loader feeds the parser pieces of 16 KiB, and the parser scans a token
// that spans pieces again for every piece; it also grows a text node by
// appending each piece of character data the parser hands it, and walks the
// attribute list for every attribute it adds. One long text, attribute or
// path made any reader built on it quadratic in that length.
#pragma once

#include <functional>
#include <string_view>

#include <expat.h>
#include <wx/xml/xml.h>

namespace sw {

// The tree wxXmlDocument::Load(stream, "UTF-8", flags) gives for the same
// bytes: the parser reads the declared encoding as the toolkit's loader
// does; elements, attributes in order, text (a node of white space only is
// dropped unless `flags` holds wxXMLDOC_KEEP_WHITESPACE_NODES, judged on its
// first piece of character data as the toolkit judges it), CDATA sections,
// comments and processing instructions; references to internal entities are
// not expanded. False, with `document` left empty, when the text is not
// well-formed XML. Line numbers are not recorded.
//
// `cancel`, when given, is asked before each piece the parser reads; once it
// answers true the load stops and fails as above.
bool LoadXmlDocument(std::string_view text, wxXmlDocument& document, int flags = wxXMLDOC_NONE,
                     const std::function<bool()>* cancel = nullptr);

// The attribute list of one element as the toolkit's tree holds it, from
// the parser's name and value array, in order (the caller owns it).
wxXmlAttribute* MakeXmlAttributes(const XML_Char** attributes);

// For a reader that runs the parser itself and must accept and refuse what
// the toolkit's loader does: a parser that reads the declared encoding as
// that loader reads it and leaves internal entities unexpanded (null when
// none can be made; the caller frees it).
XML_Parser CreateToolkitLikeXmlParser();
// Feeds the whole text in pieces of a few megabytes, so that the parser's own
// copy stays small and a token spanning pieces is scanned again only once
// per piece; false when the parser fails or is stopped, or when `cancel`,
// asked before each piece, answers true.
bool ParseXmlInPieces(XML_Parser parser, std::string_view text, const std::function<bool()>* cancel = nullptr);

}  // namespace sw
