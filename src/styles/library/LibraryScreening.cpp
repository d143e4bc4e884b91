/*
 * Screens a style library document at two stages: first its raw bytes, then the element tree built
 * from them. The byte stage is one forward pass that counts tags and depth without comparing tag
 * names, so an element a closed as b still passes it. The tree stage collects the root's namespace
 * declarations into one prefix table, then renames every element and attribute through
 * CanonicalQualifiedName. Neither stage keeps state between calls.
 */
#include <set>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "styles/library/LibraryFile.h"
#include "svg/validation/PrologChecks.h"

namespace swstyles {
namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsNamespaceDeclaration(const std::string& name) { return name == "xmlns" || name.rfind("xmlns:", 0) == 0; }

// Compares whole URIs, case included. A foreign namespace therefore fails at its declaration on
// the root, even when no name uses it.
bool IsKnownNamespace(const std::string& uri)
{
    return uri == kStyleNamespace || uri == kXamlLanguageNamespace || uri == kXamlPresentationNamespace;
}

}  // namespace

bool ScanStyleLibraryText(std::string_view text, Diagnostic& diagnostic)
{
    std::string utf8Message;
    // The size test comes first, so an oversized text is refused before the other two tests walk
    // through it.
    if (text.size() > kMaxLibraryBytes || text.find('\0') != std::string_view::npos ||
        !sw::ValidateUtf8(text, utf8Message))
        return Refuse(diagnostic, "styles.xml_limits",
                      SW_TEXT("The style library must be valid UTF-8 and no larger than 4 MiB."));
    const bool hasBom = text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF";
    std::size_t depth = 0;
    std::size_t tags = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(open);
        if (rest.substr(0, 4) == "<!--") {
            // The search starts behind the four opening characters, so their dashes cannot also
            // count as the closing ones. Tags inside the comment are not counted, because the scan
            // resumes after its end.
            const std::size_t close = open + 4 > text.size() ? std::string_view::npos : text.find("-->", open + 4);
            if (close == std::string_view::npos)
                return Refuse(diagnostic, "styles.xml", SW_TEXT("Unterminated XML comment."));
            pos = close + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<!")
            return Refuse(diagnostic, "styles.xml_unsafe",
                          SW_TEXT("DTD, entities and CDATA are not allowed in style libraries."));
        if (rest.substr(0, 2) == "<?") {
            // The blank required after the fifth character keeps a target such as xml-stylesheet
            // from passing as the declaration. Whatever is not the declaration gets npos below and
            // shares its refusal with an unterminated one.
            const bool declaration = rest.size() > 5 && rest.substr(0, 5) == "<?xml" && IsXmlSpace(rest[5]) &&
                                     (open == 0 || (hasBom && open == 3));
            const std::size_t close = declaration ? text.find("?>", open + 2) : std::string_view::npos;
            if (close == std::string_view::npos)
                return Refuse(diagnostic, "styles.xml_unsafe", SW_TEXT("Processing instructions are not supported."));
            const auto match = swsvg::FindEncodingDeclaration(text.substr(open, close + 2 - open));
            if (match.found) {
                std::string lowered;
                for (char c : match.value)
                    lowered += AsciiLower(c);
                if (lowered != "utf-8")
                    return Refuse(diagnostic, "styles.xml_encoding", SW_TEXT("Style libraries use UTF-8 encoding."));
            }
            pos = close + 2;
            continue;
        }
        std::size_t i = open + 1;
        char quote = 0;
        // Looks for the '>' that ends the tag. One inside a quoted attribute value does not count,
        // and a quote of the other kind is plain text there.
        while (i < text.size()) {
            const char c = text[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++i;
        }
        if (i >= text.size())
            return Refuse(diagnostic, "styles.xml", SW_TEXT("Unterminated XML element."));
        if (open + 1 < text.size() && text[open + 1] == '/') {
            --depth;  // wraps below zero, which the bound below refuses
        } else {
            // Opening and self-closing tags count, closing tags do not.
            if (++tags > kMaxLibraryTags)
                return Refuse(diagnostic, "styles.xml_limits", SW_TEXT("Too many style objects."));
            // A self-closing tag leaves the depth alone: twelve open elements pass, a thirteenth
            // is refused, but a self-closing one inside the twelfth still passes.
            if (text[i - 1] != '/')
                ++depth;
        }
        if (depth > static_cast<std::size_t>(kMaxLibraryNesting))
            return Refuse(diagnostic, "styles.xml_limits", SW_TEXT("Invalid or excessive style nesting."));
        pos = i + 1;
    }
    // A text without any tag also arrives here with depth 0, so a true result does not promise a
    // root element.
    if (depth != 0)
        return Refuse(diagnostic, "styles.xml", SW_TEXT("Unclosed style element."));
    return true;
}

bool CanonicalQualifiedName(const PrefixTable& prefixes, const std::string& name, bool isAttribute,
                            std::string& canonical)
{
    const std::size_t colon = name.find(':');
    // The default namespace does not apply to attributes, so an unprefixed one keeps its name. An
    // unprefixed element looks up the empty prefix below and fails when the root declares no
    // default.
    if (colon == std::string::npos && isAttribute) {
        canonical = name;
        return true;
    }
    const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    // Refuses names such as "qv:" and "a:b:c".
    if (local.empty() || local.find(':') != std::string::npos)
        return false;
    const auto found = prefixes.find(prefix);
    if (found == prefixes.end())
        return false;
    // The URI decides, not the prefix in the file: with s bound to the style namespace,
    // s:ColorAlpha becomes qv:ColorAlpha.
    if (found->second == kStyleNamespace)
        canonical = "qv:" + local;
    else if (found->second == kXamlLanguageNamespace)
        canonical = "x:" + local;
    else
        canonical = local;
    return true;
}

bool NormalizeNamespaces(wxXmlNode* root)
{
    if (root == nullptr)
        return false;
    PrefixTable prefixes;
    std::vector<wxString> declarations;
    for (wxXmlAttribute* a = root->GetAttributes(); a != nullptr; a = a->GetNext()) {
        const std::string name = a->GetName().utf8_string();
        if (!IsNamespaceDeclaration(name))
            continue;
        const std::string uri = a->GetValue().utf8_string();
        if (!IsKnownNamespace(uri))
            return false;
        // "xmlns:" has six characters, so xmlns:qv yields "qv", while plain xmlns has five and
        // yields the empty prefix.
        const std::string prefix = name.size() > 6 ? name.substr(6) : std::string();
        if (!prefixes.emplace(prefix, uri).second)
            return false;
        // Only noted here, because deleting an attribute inside the loop would free the one it
        // steps from. The deletion must still precede the walk, which refuses every declaration it
        // meets.
        declarations.push_back(a->GetName());
    }
    for (const wxString& name : declarations)
        root->DeleteAttribute(name);

    // Iterative walk: the pre-scan bounds the depth, but the tree is visited
    // without recursion all the same.
    std::vector<wxXmlNode*> pending{root};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        std::string canonical;
        if (!CanonicalQualifiedName(prefixes, node->GetName().utf8_string(), false, canonical))
            return false;
        node->SetName(wxString::FromUTF8(canonical));
        std::set<std::string> seen;
        for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            const std::string name = a->GetName().utf8_string();
            if (IsNamespaceDeclaration(name))
                return false;
            std::string attribute;
            // Duplicates are looked for among canonical names: a:Key and b:Key differ in the file
            // but collide when both prefixes stand for one URI.
            if (!CanonicalQualifiedName(prefixes, name, true, attribute) || !seen.insert(attribute).second)
                return false;
            a->SetName(wxString::FromUTF8(attribute));
        }
        for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                pending.push_back(child);
    }
    // Added after the walk, which would have refused them on the root.
    root->AddAttribute(wxS("xmlns:qv"), wxString::FromUTF8(kStyleNamespace));
    root->AddAttribute(wxS("xmlns:x"), wxString::FromUTF8(kXamlLanguageNamespace));
    root->AddAttribute(wxS("xmlns"), wxString::FromUTF8(kXamlPresentationNamespace));
    return true;
}

}  // namespace swstyles
