// Makes a sanitised drawing safe to merge into an open icon: fresh ids under a
// per-drop prefix, every reference to an old id rewritten, and all content
// wrapped in one named group. A reference that cannot be rewritten with
// certainty fails the whole preparation rather than leave a broken link.
#include <unordered_set>

#include <wx/xml/xml.h>

#include "svg/model/wxlunasvg.h"

#include "common/text/NumberText.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// State shared by the two tree walks. `ids` maps old ids to new ones, `used` holds names already
// taken, including those the caller reserved, and `problem` ends a walk at every level of the
// recursion.
struct ImportRenaming {
    ImportIdMap ids;
    std::unordered_set<wxString> used;
    wxString prefix;
    bool problem = false;
};

// Appends a lower-case ASCII spelling of one character: code 201 falls in the range 200 to 203 and
// gives "e", 223 gives "ss". Codes from 128 up that are in no range become a hyphen. ASCII
// punctuation passes through and is dealt with in MakeIdStem.
void FoldIdCharacter(wxString& out, unsigned code)
{
    struct Fold {
        unsigned first, last;
        const char* text;
    };
    static const Fold folds[] = {
        {192, 197, "a"}, {224, 229, "a"},  {256, 261, "a"},  {198, 198, "ae"}, {230, 230, "ae"}, {199, 199, "c"},
        {231, 231, "c"}, {262, 269, "c"},  {200, 203, "e"},  {232, 235, "e"},  {274, 283, "e"},  {204, 207, "i"},
        {236, 239, "i"}, {296, 305, "i"},  {208, 208, "d"},  {240, 240, "d"},  {209, 209, "n"},  {241, 241, "n"},
        {323, 328, "n"}, {210, 214, "o"},  {216, 216, "o"},  {242, 246, "o"},  {248, 248, "o"},  {332, 337, "o"},
        {217, 220, "u"}, {249, 252, "u"},  {360, 371, "u"},  {221, 221, "y"},  {253, 253, "y"},  {255, 255, "y"},
        {376, 376, "y"}, {222, 222, "th"}, {254, 254, "th"}, {223, 223, "ss"}, {321, 322, "l"},  {338, 339, "oe"},
        {379, 382, "z"}};
    if (code < 128) {
        out += wxUniChar(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
        return;
    }
    for (const Fold& fold : folds) {
        if (code >= fold.first && code <= fold.last) {
            out += fold.text;
            return;
        }
    }
    out += '-';
}

bool IsIdentifierChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Matches url( [space] [quote] # name [quote] [space] ) at `at`; `name` is
// the run up to a closing parenthesis, quote or space.
bool MatchUrlReference(std::string_view text, std::size_t at, std::size_t& end, std::string& name)
{
    if (text.compare(at, 4, "url(") != 0)
        return false;
    std::size_t i = at + 4;
    while (i < text.size() && sw::IsClassicSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '\'' || text[i] == '"'))
        ++i;
    if (i >= text.size() || text[i] != '#')
        return false;
    const std::size_t start = ++i;
    while (i < text.size() && text[i] != ')' && text[i] != '\'' && text[i] != '"' && !sw::IsClassicSpace(text[i]))
        ++i;
    if (i == start)
        return false;
    name.assign(text.substr(start, i - start));
    if (i < text.size() && (text[i] == '\'' || text[i] == '"'))
        ++i;
    while (i < text.size() && sw::IsClassicSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != ')')
        return false;
    end = i + 1;
    return true;
}

// Must cover the whole tree before any reference is rewritten, because a reference may come
// earlier in the text than its target. With prefix "drop", the id "Star 1" becomes "drop-star-1";
// a later "star.1" has the same stem and becomes "drop-star-1-1".
void RenameImportedIds(ImportRenaming& state, wxXmlNode* node)
{
    for (; node && !state.problem; node = node->GetNext()) {
        wxString old;
        if (IsElement(node) && node->GetAttribute("id", &old)) {
            // With a duplicate id it would be unclear which element a reference means, so the walk
            // gives up.
            if (old.empty() || state.ids.count(old)) {
                state.problem = true;
                return;
            }
            const wxString base = state.prefix + "-" + MakeIdStem(old);
            wxString candidate = base;
            for (int counter = 1; state.used.count(candidate); ++counter)
                candidate = wxString::Format("%s-%d", base, counter);
            state.used.insert(candidate);
            state.ids[old] = candidate;
            SetNodeAttribute(node, "id", candidate);
        }
        RenameImportedIds(state, node->GetChildren());
    }
}

// Uses the finished id map on href values, on url() in attributes and on the text of style
// elements. A reference to an id that is not in the map stays as it is.
void RemapImportedReferences(ImportRenaming& state, wxXmlNode* node)
{
    for (; node && !state.problem; node = node->GetNext()) {
        if (IsElement(node)) {
            // Changes are collected first and applied after the loop, so the attribute list is not
            // modified while it is being walked.
            std::vector<std::pair<wxString, wxString>> changes;
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                wxString value = a->GetValue();
                const wxString lower = a->GetName().Lower();
                if (lower == "href" || lower == "xlink:href") {
                    const wxString trimmed = TrimSvgValue(value);
                    // Just a fragment within the same document is looked up; other href targets
                    // keep their text at this step.
                    if (trimmed.StartsWith("#")) {
                        const auto found = state.ids.find(trimmed.Mid(1));
                        if (found != state.ids.end())
                            value = "#" + found->second;
                    }
                }
                value = RewriteUrlReferences(value, state.ids);
                if (value != a->GetValue())
                    changes.emplace_back(a->GetName(), value);
            }
            for (const auto& [name, value] : changes)
                SetNodeAttribute(node, name, value);
            if (node->GetName().Lower() == "style") {
                for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                    // Style text can sit in plain text or CDATA nodes; other children, such as
                    // comments, are left alone.
                    if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
                        continue;
                    wxString sheet = XmlNodeText(child);
                    if (!RemapStyleSheetReferences(sheet, state.ids)) {
                        state.problem = true;
                        return;
                    }
                    child->SetContent(sheet);
                }
            }
        }
        RemapImportedReferences(state, node->GetChildren());
    }
}

// Clears the result so that a group name set earlier does not outlive the failure. Returning false
// lets callers fail in one statement.
bool Fail(SvgEditorImportPreparation& result, wxString* error, const char* message)
{
    result = SvgEditorImportPreparation{};
    if (error)
        *error = message;
    return false;
}

}  // namespace

// Works in three passes: fold to lower-case ASCII, map separators to hyphens, then collapse and
// trim the hyphens. "Été #2 (Copy)" folds to "ete #2 (copy)", maps to "ete--2--copy-" and ends as
// "ete-2-copy". Different texts can share a stem, so callers that need unique ids must check for
// that themselves.
wxString MakeIdStem(const wxString& text)
{
    wxString folded;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const unsigned code = unsigned(c.GetValue());
        if (code > 0xFFFF) {
            // A character outside the basic plane is two code units, each
            // folding to one hyphen.
            FoldIdCharacter(folded, 0xD800);
            FoldIdCharacter(folded, 0xDC00);
        } else {
            FoldIdCharacter(folded, code);
        }
    }
    wxString mapped;
    for (const wxUniChar c : folded) {
        // Characters in neither list are dropped without a hyphen, so "a&b" gives "ab".
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
            mapped += c;
        else if (wxString("\t #+,/:\\'()\"").Find(c) != wxNOT_FOUND)
            mapped += '-';
    }
    wxString collapsed;
    for (const wxUniChar c : mapped) {
        const bool joiner = c == '-' || c == '.' || c == '_';
        if (joiner) {
            if (!collapsed.EndsWith("-"))
                collapsed += '-';
        } else {
            collapsed += c;
        }
    }
    while (collapsed.StartsWith("-"))
        collapsed.Remove(0, 1);
    while (collapsed.EndsWith("-"))
        collapsed.RemoveLast();
    // An id should not begin with a digit, so "2x" becomes "id-2x". Text with nothing usable gives
    // "id-", so the stem is never empty.
    if (collapsed.empty() || !((collapsed[0] >= 'a' && collapsed[0] <= 'z') || collapsed[0] == '_'))
        collapsed = "id-" + collapsed;
    // The limit covers the stem alone; the prefix and counter added by RenameImportedIds come on
    // top.
    return collapsed.Left(128);
}

// Replaces in a single pass over the source, so a new name is not looked up again: with a mapped
// to b and b to c, url(#a) becomes url(#b). Quotes and spaces inside the parentheses are dropped
// from a rewritten reference.
wxString RewriteUrlReferences(const wxString& text, const ImportIdMap& ids)
{
    const std::string source = Utf8(text);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = source.find("url("); at != std::string::npos; at = source.find("url(", at + 1)) {
        if (at < copied)
            continue;
        std::size_t end = 0;
        std::string name;
        if (!MatchUrlReference(source, at, end, name))
            continue;
        const auto found = ids.find(Wide(name));
        if (found == ids.end())
            continue;
        out.append(source, copied, at - copied);
        out += "url(#" + Utf8(found->second) + ")";
        copied = end;
        // The loop searches from at + 1, which is the first character after the reference just
        // replaced.
        at = end - 1;
    }
    // A replacement moves `copied` past at least one whole reference, so zero means nothing
    // changed.
    if (copied == 0)
        return text;
    out.append(source, copied, std::string::npos);
    return Wide(out);
}

// Rewrites url() references first, then #id selectors outside braces. Inside braces a # may start
// a colour, so it is not touched there. `text` changes only when the call succeeds.
bool RemapStyleSheetReferences(wxString& text, const ImportIdMap& ids)
{
    const wxString urls = RewriteUrlReferences(text, ids);
    wxString out;
    int depth = 0;
    for (std::size_t i = 0; i < urls.length(); ++i) {
        const wxUniChar c = urls[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // A stray closing brace must not push the depth below zero, or later selectors would
            // be missed.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == '#' && depth == 0) {
            std::size_t j = i + 1;
            // The whole identifier is looked up, so an id "a" does not match the start of "#ab".
            while (j < urls.length() && IsIdentifierChar(urls[j]))
                ++j;
            const auto found = ids.find(urls.Mid(i + 1, j - i - 1));
            if (found != ids.end()) {
                out += "#" + found->second;
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    // An old id still standing alone after a # cannot be told from a colour or a nested selector,
    // so the sheet is refused. With an id "fff", the declaration fill:#fff fails, and so does a
    // selector #a inside an @media block when a is an id. In "#ab" the following letter keeps it
    // from counting as a leftover of "a".
    for (const auto& [old, renamed] : ids) {
        const wxString needle = "#" + old;
        for (std::size_t at = out.find(needle); at != wxString::npos; at = out.find(needle, at + 1)) {
            const bool before = at > 0 && IsIdentifierChar(out[at - 1]);
            const std::size_t after = at + needle.length();
            const bool behind = after < out.length() && IsIdentifierChar(out[after]);
            if (!before && !behind)
                return false;
        }
    }
    text = out;
    return true;
}

// Renames ids, remaps references, wraps the content, then writes the tree and loads it again as a
// test. `error` may be null, and `svgText` is filled only after that load succeeds.
bool PrepareSvgForEditorImport(const wxString& text, const wxString& prefix, const wxString& name,
                               SvgEditorImportPreparation& result, wxString* error,
                               const std::vector<wxString>& reserved)
{
    result = SvgEditorImportPreparation{};
    wxXmlDocument document;
    if (!ParseSvgForRewrite(Utf8(text), document) || document.GetRoot()->GetName().Lower() != "svg")
        return Fail(result, error, "The SVG XML could not be prepared for import.");
    wxXmlNode* root = document.GetRoot();
    ImportRenaming state;
    state.prefix = MakeIdStem(prefix);
    // Names in `reserved` count as taken, so neither the new ids nor the group name can equal one
    // of them.
    state.used.insert(reserved.begin(), reserved.end());
    RenameImportedIds(state, root);
    if (state.problem)
        return Fail(result, error, "The SVG contains duplicate or empty identifiers.");
    RemapImportedReferences(state, root);
    if (state.problem)
        return Fail(result, error, "A stylesheet reference could not be remapped safely.");
    wxString base = TrimSvgValue(name);
    if (base.empty())
        base = "Imported SVG";
    // The group name keeps its spelling instead of passing through MakeIdStem, since it is also
    // returned as `groupName`. It is chosen after the renaming so that it avoids the new ids too:
    // if "Star" is taken, "Star 2" is tried next.
    wxString group = base;
    for (unsigned counter = 2; state.used.count(group); ++counter)
        group = wxString::Format("%s %u", base, counter);
    state.used.insert(group);
    result.groupName = group;
    auto* wrapper = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
    wrapper->AddAttribute("id", group);
    // RemoveChild detaches a node without deleting it, so ownership passes to the wrapper. Taking
    // the first child each time and appending it keeps the drawing order. The wrapper joins the
    // root only after the loop; otherwise it would be picked up as a child itself.
    while (wxXmlNode* child = root->GetChildren()) {
        root->RemoveChild(child);
        wrapper->AddChild(child);
    }
    root->AddChild(wrapper);
    const wxString written = SerializeXmlDocumentToString(document);
    if (written.empty()) {
        if (error)
            *error = "The prepared SVG could not be serialized.";
        return false;
    }
    // Well-formed XML may still be something the SVG library cannot load, so the written text
    // itself is tried.
    const auto model = wxlunasvg::Document::loadFromData(Utf8(written));
    if (!model || !model->rootElement())
        return Fail(result, error, "The prepared SVG is not supported by the editor.");
    result.svgText = written;
    if (error)
        error->clear();
    return true;
}

}  // namespace swsvg
