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

// What a reader that looks at some attributes and some elements' text needs
// of the tree: every element, but only the attributes `keepAttribute`
// accepts by name, and text, CDATA, comments and processing instructions
// only as children of the elements `keepContentOf` accepts by name (at the
// document level, only those of elements; null accepts every name). A text
// or value of megabytes nobody reads then costs no wide copy.
struct XmlDocumentOutline {
    bool (*keepAttribute)(std::string_view name) = nullptr;
    bool (*keepContentOf)(std::string_view elementName) = nullptr;
};
// The same load, with only what `outline` keeps.
bool LoadXmlDocument(std::string_view text, wxXmlDocument& document, int flags, const std::function<bool()>* cancel,
                     const XmlDocumentOutline& outline);

struct XmlDocumentBuilderState;

// For a reader that runs the parser itself (see CreateToolkitLikeXmlParser)
// and wants LoadXmlDocument's tree from the same pass: it hands every event
// on, and takes the tree once the whole text parsed.
class XmlDocumentBuilder {
public:
    // `outline`, when given, must outlive the builder.
    explicit XmlDocumentBuilder(int flags = wxXMLDOC_NONE, const XmlDocumentOutline* outline = nullptr);
    ~XmlDocumentBuilder();
    XmlDocumentBuilder(const XmlDocumentBuilder&) = delete;
    XmlDocumentBuilder& operator=(const XmlDocumentBuilder&) = delete;

    void Start(const XML_Char* name, const XML_Char** attributes);
    void End();
    void Text(const XML_Char* text, int length);
    void CdataStart();
    void CdataEnd();
    void Comment(const XML_Char* comment);
    void Instruction(const XML_Char* target, const XML_Char* content);
    // The tree so far goes to `document` (an empty document after a failed
    // parse is the caller's to make); the builder is spent.
    void Finish(wxXmlDocument& document);

private:
    XmlDocumentBuilderState* m_state;
};

// The attribute list of one element as the toolkit's tree holds it, from
// the parser's name and value array, in order (the caller owns it).
wxXmlAttribute* MakeXmlAttributes(const XML_Char** attributes);
// The same with only the attributes `keep` accepts by name (all when null):
// a reader that looks at a few attributes need not convert a value of
// megabytes it never reads.
wxXmlAttribute* MakeXmlAttributes(const XML_Char** attributes, bool (*keep)(std::string_view name));

// For a reader that runs the parser itself and must accept and refuse what
// the toolkit's loader does: a parser that reads the declared encoding as
// that loader reads it and leaves internal entities unexpanded (null when
// none can be made; the caller frees it).
XML_Parser CreateToolkitLikeXmlParser();
// Feeds the whole text, in one piece up to 32 MiB (a token spanning pieces
// is scanned again at every piece) and in pieces of 32 MiB beyond; false
// when the parser fails or is stopped, or when `cancel`, asked before each
// piece, answers true. A reader that must stop sooner asks its cancel in
// its handlers and stops the parser.
bool ParseXmlInPieces(XML_Parser parser, std::string_view text, const std::function<bool()>* cancel = nullptr);

}  // namespace sw
