// The markup scanner and content checks of the batch optimiser. The
// optimiser edits SVG source by replacing byte ranges, so it needs the exact
// offsets of every tag, attribute, value, white-space run and end-tag gap; it
// parses the same bytes into the toolkit's XML tree only to make sure the
// scan read them as the parser does, and it refuses beforehand whatever it
// cannot rewrite safely (scripts, animation, foreign content, references out
// of the file, active CSS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

namespace swsvg {

inline constexpr std::string_view kSvgNamespaceUri = "http://www.w3.org/2000/svg";

// All offsets are byte offsets into the scanned source.
struct MarkupAttribute {
    std::string name;  // qualified, as written
    std::size_t nameStart = 0;
    std::size_t nameEnd = 0;
    std::size_t valueStart = 0;  // behind the opening quote
    std::size_t valueEnd = 0;    // the closing quote
    std::size_t end = 0;         // behind the closing quote
};

struct MarkupTag {
    std::string name;       // qualified, as written
    std::size_t start = 0;  // the "<"
    std::size_t nameEnd = 0;
    std::size_t closeOffset = 0;  // the "/" of "/>" or the ">"
    std::size_t end = 0;          // behind the tag
    std::int64_t parent = -1;     // index of the parent tag, -1 for the root
    std::vector<MarkupAttribute> attributes;
    wxXmlNode* element = nullptr;  // the parsed element, once matched
    bool hasText = false;          // non-white text or CDATA directly inside
    bool preserveSpace = false;
    bool verbatim = false;  // content and spelling must stay as written
    bool inMetadata = false;
    bool inSvgNamespace = false;
};

// Text between two markup items inside an element, white space only.
struct WhitespaceRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t tag = 0;  // the enclosing element
};

// From the end of an end tag's name to its ">".
struct EndTagGap {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t tag = 0;  // the element it closes
};

// What one scan and parse produced. The tags point into `tree`, which lives
// as long as this record.
struct OptimizerScan {
    std::vector<MarkupTag> tags;
    std::vector<WhitespaceRun> whitespaceRuns;
    std::vector<EndTagGap> endTagGaps;
    std::unique_ptr<wxXmlDocument> tree;

    OptimizerScan();
    ~OptimizerScan();
    OptimizerScan(OptimizerScan&&) noexcept;
    OptimizerScan& operator=(OptimizerScan&&) noexcept;
};

// The part of a qualified name behind its first ":", or the whole name.
std::string_view XmlLocalName(std::string_view qualifiedName);

// Fills the records from the source bytes; `parserCopy` receives the text the
// XML parser is to read (an accepted SVG 1.1 document type blanked with
// spaces of the same length). False on failure; `message` is set only for
// refusals that have one (processing instructions, other declarations, a
// declared encoding that does not fit the bytes).
bool ScanSvgMarkup(std::string_view source, std::string& parserCopy, std::vector<MarkupTag>& tags,
                   std::vector<WhitespaceRun>& whitespaceRuns, std::vector<EndTagGap>& endTagGaps,
                   std::string& message);
// Pairs the tree's elements, in document order, one to one with the scanned
// start tags by their names as written, and stores each element in its tag.
bool MatchMarkupWithTree(wxXmlNode* root, std::vector<MarkupTag>& tags);
// The namespace URI a qualified name resolves to from `element` up: the
// first "xmlns:prefix" (or "xmlns") found; none gives "" for a name without
// prefix and "#unbound" for a prefixed one.
std::string ResolveElementNamespace(const wxXmlNode* element, std::string_view qualifiedName);

// Scan, strict UTF-8 check, limits, parse and match. False on failure: with
// `invalidUtf8` set (and the check's message) for bytes that are not UTF-8,
// with a message for refusals that have one, else with an empty message for
// a malformed source.
bool ScanAndParseForOptimizer(std::string_view source, OptimizerScan& scan, std::string& message, bool& invalidUtf8);
// The structural checks alone, as the optimiser's output must pass them.
bool CheckOptimizableSvg(std::string_view text);
// The content rules over scanned and matched tags; sets every tag's flags and
// reports whether CSS in the file observes the source's spelling
// (attribute selectors, attr(), :empty, :blank).
bool CheckOptimizerContent(std::vector<MarkupTag>& tags, bool& cssObserves, std::string& message);

// True for CSS that the kept-CSS grammar of PassiveCss.h lets through, read
// as a sheet when it holds a brace or an at sign, as a declaration list when
// it holds a colon outside parentheses, else as one value.
bool IsPassiveCss(std::string_view css);
// The text the CSS checks look at: comments replaced by a blank, escapes
// decoded (non-ASCII code points as "?"), ASCII letters lower-cased. An
// unterminated comment ends the copy.
std::string CssScanningCopy(std::string_view css);

}  // namespace swsvg
