// The .qvstyle document: a saved library written in one fixed layout, byte
// for byte, and read back through a pre-scan of the raw bytes, the toolkit's
// XML parser, namespace normalisation and a check of every element against
// a small inert vocabulary. Values are carried as text both ways.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "styles/library/ElementStyle.h"

class wxXmlNode;

namespace swstyles {

inline constexpr char kStyleNamespace[] = "urn:quorvel:shapewright:styles:1";
inline constexpr char kXamlLanguageNamespace[] = "http://schemas.microsoft.com/winfx/2006/xaml";
inline constexpr char kXamlPresentationNamespace[] = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
inline constexpr std::size_t kMaxLibraryBytes = 4194304;
inline constexpr std::size_t kMaxLibraryTags = 550000;
inline constexpr int kMaxLibraryNesting = 12;

// Refuses oversized or ill-formed UTF-8, NUL bytes, DTDs, entities, CDATA,
// processing instructions other than the leading XML declaration, encodings
// other than UTF-8, unterminated markup, too many tags and too deep nesting.
// Leaves the diagnostic alone on success.
bool ScanStyleLibraryText(std::string_view text, Diagnostic& diagnostic);

// Prefix (empty for the default namespace) -> namespace URI.
using PrefixTable = std::map<std::string, std::string>;
bool CanonicalQualifiedName(const PrefixTable& prefixes, const std::string& name, bool isAttribute,
                            std::string& canonical);
// Gives every element and attribute its canonical name ("qv:", "x:" or no
// prefix) and leaves the three canonical declarations on the root. False at
// the first fault; the tree is then partly changed and must be dropped.
bool NormalizeNamespaces(wxXmlNode* root);

// The colour of an element's Color and qv:ColorAlpha attributes.
bool ReadColorAttributes(const wxXmlNode* element, std::string& color);

// Validates, then replaces `output` with the document; leaves it untouched on
// refusal (including a text over 4 MiB).
bool WriteStyleLibrary(const StyleLibrary& library, std::string& output, Diagnostic& diagnostic);
// Replaces `output` only when the whole document is accepted.
bool ParseStyleLibrary(std::string_view text, StyleLibrary& output, Diagnostic& diagnostic);

}  // namespace swstyles
