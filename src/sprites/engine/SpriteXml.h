// Byte-level view of a sprite source and the small readers the sprite engine
// uses on names, numbers, lengths, viewBoxes and transforms. The scanner and
// the XML parser must describe the same document: every element has the
// exact byte span it occupies in the source, so edits can be spliced in
// without touching anything else.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

class wxXmlNode;
class wxXmlDocument;

namespace swsprite {

inline constexpr std::size_t kMaxSpriteBytes = 16777216;
inline constexpr std::size_t kMaxSpriteElements = 100000;
inline constexpr std::size_t kMaxSpriteDepth = 256;
inline constexpr double kMaxSpriteNumber = 1e8;
inline constexpr std::uint64_t kNoSpan = ~std::uint64_t{0};

extern const char* const kSvgNamespace;
extern const char* const kXlinkNamespace;

struct XmlSpan {
    std::string name;
    std::uint64_t openStart = 0;
    std::uint64_t openEnd = 0;
    std::uint64_t closeStart = 0;
    std::uint64_t closeEnd = 0;
    std::uint64_t parent = kNoSpan;
    wxXmlNode* node = nullptr;
    bool selfClosing = false;
};

const std::set<std::string, std::less<>>& InheritablePaintProperties();

// `parseCopy` is the source with every markup declaration blanked to spaces,
// so offsets into it are offsets into the source; it stays empty when the
// source has no declaration to blank, and the source itself is parsed.
bool ScanXmlSpans(std::string_view source, std::vector<XmlSpan>& spans, bool& symbolOrView, std::string& parseCopy,
                  wxString* error);
bool ParseAndIndexSprite(const wxString& text, std::vector<XmlSpan>& spans, wxXmlDocument& document, bool& symbolOrView,
                         wxString* error);
bool ParseSpriteUtf8(const std::string& bytes, std::vector<XmlSpan>& spans, wxXmlDocument& document, bool& symbolOrView,
                     wxString* error);
// The steps after a successful scan (`spans` and `parseCopy` from
// ScanXmlSpans over `bytes`): source check, parse and tree match. The parse
// copy is consumed.
bool ParseScannedSprite(const std::string& bytes, std::vector<XmlSpan>& spans, std::string& parseCopy,
                        wxXmlDocument& document, wxString* error);
bool MatchParsedTree(wxXmlNode* root, std::vector<XmlSpan>& spans);

std::string_view LocalName(std::string_view qualified);
std::string LocalName(const wxXmlNode* element);
std::string QualifiedName(const wxXmlNode* element);
bool IsSvgNamespaceElement(const wxXmlNode* element);
bool IsInsideDescriptiveContent(const std::vector<XmlSpan>& spans, std::size_t index);
std::string AsciiLowercase(std::string_view text);
bool IsXmlSpace(char c);
std::string_view TrimXmlSpace(std::string_view text);

bool HasAttribute(const wxXmlNode* element, const char* name);
std::string AttributeUtf8(const wxXmlNode* element, const char* name);
// Adds the id of every element at or below `root` (no recursion).
void CollectElementIdsUtf8(const wxXmlNode* root, std::set<std::string>& ids);

bool ParseNumberList(std::string_view text, std::vector<double>& out);
bool ReadViewBox(const wxXmlNode* element, std::string& text);
bool ReadNumberAttribute(const wxXmlNode* element, const char* name, double& value, double fallback);
bool ReadLengthAttribute(const wxXmlNode* element, const char* name, double& value, double fallback, double reference);
// The same reading applied to a length text that is not an attribute.
bool ReadLengthText(std::string_view text, double& value, double reference);
bool FindAncestorViewBox(const wxXmlNode* element, std::vector<double>& out);
bool IsZeroLength(std::string_view text);
std::string FormatRoundTripNumber(double value);
bool EnsureViewBox(const wxXmlNode* element, std::string& text);
bool ClassifyTranslation(std::string_view transform, bool& identity);
wxString ReadChildText(const wxXmlNode* element, std::string_view localName);
void SetError(wxString* error, const wxString& message);

// The text of a style sheet element, only when its whole content is one text
// or CDATA node (or nothing): rules after a comment would otherwise be unseen
// and lost when the sheet is rewritten.
bool ReadSingleSheetText(const wxXmlNode* style, std::string& text);

// Local "url(#id)" references of a CSS value; false when the value must not
// be edited (expressions, escapes, outside resources).
bool CollectCssUrlIds(std::string_view value, std::set<std::string>& ids);

// Layout and context tests.
bool IsAbsolutePositionStyle(const wxString& text);
bool MatchDisplayStackSheet(const wxString& text, std::string& element);
bool SheetUsesTargetSelector(const wxString& text);
bool ContainsTargetPseudoClass(std::string_view selector);

}  // namespace swsprite
