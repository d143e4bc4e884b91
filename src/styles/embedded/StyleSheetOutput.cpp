#include "styles/embedded/StyleSheetOutput.h"

#include <memory>
#include <vector>

#include <wx/xml/xml.h>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/Reconciliation.h"
#include "svg/model/Element.h"

namespace swsvgstyles {

namespace {

bool IsPatternSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The target of a url( ) reference starting at `at`, or an empty view when
// none starts there; `end` is set past the reference.
std::string_view UrlTargetAt(std::string_view value, std::size_t at, std::size_t& end)
{
    if (at + 3 > value.size() || LowerLetter(value[at]) != 'u' || LowerLetter(value[at + 1]) != 'r' ||
        LowerLetter(value[at + 2]) != 'l')
        return {};
    std::size_t i = at + 3;
    while (i < value.size() && IsPatternSpace(value[i]))
        ++i;
    if (i >= value.size() || value[i] != '(')
        return {};
    ++i;
    while (i < value.size() && IsPatternSpace(value[i]))
        ++i;
    char quote = 0;
    if (i < value.size() && (value[i] == '\'' || value[i] == '"'))
        quote = value[i++];
    const std::size_t start = i;
    while (i < value.size() && value[i] != ')' && value[i] != '\'' && value[i] != '"' && !IsPatternSpace(value[i]))
        ++i;
    if (i == start)
        return {};
    const std::string_view target = value.substr(start, i - start);
    if (quote != 0) {
        if (i >= value.size() || value[i] != quote)
            return {};
        ++i;
    }
    while (i < value.size() && IsPatternSpace(value[i]))
        ++i;
    if (i >= value.size() || value[i] != ')')
        return {};
    end = i + 1;
    return target;
}

}  // namespace

bool ValueReferencesId(std::string_view value, std::string_view id)
{
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = 0;
        const std::string_view target = UrlTargetAt(value, at, end);
        if (target.empty()) {
            ++at;
            continue;
        }
        if (target.size() == id.size() + 1 && target[0] == '#' && target.substr(1) == id)
            return true;
        at = end;
    }
    return false;
}

bool WriteStyleSheet(const qvSvgDocument& document, const DocumentStyles& styles, std::string& text,
                     Diagnostic& diagnostic, const std::vector<std::uint32_t>* subset, int precision)
{
    // An automatic sheet is written as its reconciliation derives it; the
    // derived model describes every element completely, so it is projected
    // as it stands. Writing changes neither the document nor its model.
    // A model a write found canonical stays so while no element tree of the
    // process changed: writing makes and drops trees of its own, so the count
    // is taken when the write is done.
    std::shared_ptr<DocumentStyles> derived;
    const bool automatic = styles.automatic && (styles.sheetEnabled || !styles.rules.empty());
    const bool provenCanonical =
        styles.canonical.changeCount != 0 && styles.canonical.changeCount == wxlunasvg::modelChangeCount();
    if (automatic && !provenCanonical) {
        std::vector<ElementAttributes> unused;
        bool changed = false;
        if (!ReconcileDocumentStyles(document, styles, derived, unused, changed, diagnostic, nullptr))
            return false;
        if (!changed)
            derived.reset();
    }
    wxXmlDocument xml;
    if (!ProjectStyledXml(document, derived ? *derived : styles, xml, diagnostic, subset, precision, !derived, true))
        return false;
    text = WriteStyledXml(xml);
    if (text.empty())
        return diagnostic.Fail("svg.styles.serialization", "The embedded styles could not be serialized.");
    if (automatic && !derived)
        styles.canonical.changeCount = wxlunasvg::modelChangeCount();
    diagnostic.Clear();
    return true;
}

bool ProveElementsProjectAlone(const qvSvgDocument& document, const DocumentStyles& styles, bool& alone,
                               Diagnostic& diagnostic)
{
    diagnostic.Clear();
    alone = ProjectsElementsAlone(styles);
    if (alone)
        return true;
    // The derivation a write would make first: a model it leaves as it is
    // is projected element by element.
    std::shared_ptr<DocumentStyles> derived;
    std::vector<ElementAttributes> unused;
    bool changed = false;
    if (!ReconcileDocumentStyles(document, styles, derived, unused, changed, diagnostic, nullptr))
        return false;
    if (!changed) {
        styles.canonical.changeCount = wxlunasvg::modelChangeCount();
        alone = true;
    }
    return true;
}

bool IsIdReferencedByStyles(const wxlunasvg::Document* document, std::string_view id)
{
    for (const auto& styles : RegisteredDocumentStyles(document)) {
        for (const Rule& rule : styles->rules)
            for (const Declaration& declaration : rule.declarations)
                if (ValueReferencesId(declaration.value, id))
                    return true;
        for (const auto& [element, binding] : styles->bindings) {
            for (const Declaration& declaration : binding.declarations)
                if (ValueReferencesId(declaration.value, id))
                    return true;
            for (const auto& [name, value] : binding.preservedAttributes)
                if (ValueReferencesId(value, id))
                    return true;
        }
    }
    return false;
}

}  // namespace swsvgstyles
