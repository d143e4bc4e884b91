/*
 * Turns an SVG file into sanitised text that can go into the open icon. The raw bytes are first
 * probed for a sprite, which ends the insertion; then the file is loaded and sanitised, and
 * embedded styles lead to a question and to the removal of class attributes. The replaceable rules
 * object decides what counts as a sprite or as styled. Outcomes travel as returned text, message
 * and the cancelled flag: empty text means that nothing is to be inserted.
 */
#include "editor/documents/SvgInsertion.h"

#include <filesystem>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "common/files/SourceFile.h"
#include "svg/document/DocumentServices.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "common/text/TextConversion.h"

namespace sw {

namespace {

// The largest file examined for a sprite before sanitising.
constexpr std::uint64_t kMaxInsertionProbeBytes = 32u * 1024u * 1024u;

// Filled with the defaults on first use and kept non-null by the installer, which is why readers
// dereference it unchecked.
std::unique_ptr<InsertionSourceRules>& InstalledInsertionRules()
{
    static std::unique_ptr<InsertionSourceRules> rules = std::make_unique<InsertionSourceRules>();
    return rules;
}

bool IsNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

}  // namespace

bool RootCarriesSpriteMarker(const wxString& text)
{
    const wxString marker = wxString::FromUTF8(kSpriteMarkerAttribute);
    std::size_t at = 0;
    // Each round looks at one '<': comments, processing instructions and declarations are stepped
    // over, and the first other tag decides the answer.
    while ((at = text.find('<', at)) != wxString::npos) {
        // Tested before the general "<!" case, because a comment may hold '>' or whole tags. In
        // "<!--<svg data-quorvel-sprite>--><svg>" the search resumes after "-->", so the marker
        // inside does not count.
        if (text.compare(at, 4, wxS("<!--")) == 0) {
            const std::size_t end = text.find(wxS("-->"), at + 4);
            if (end == wxString::npos)
                return false;
            at = end + 3;
            continue;
        }
        if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
            const std::size_t end = text.find('>', at + 1);
            if (end == wxString::npos)
                return false;
            at = end + 1;
            continue;
        }
        // The root's start tag: look for the marker as a whole attribute
        // name, outside quoted values.
        wxUniChar quote = 0;
        // Quoted values are skipped whole, so in <svg title="a>b" data-quorvel-sprite="1"> the '>'
        // in the title does not end the tag and the marker is found. A name character on either
        // side rules a match out: "data-quorvel-sprite-x" is another attribute.
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            const wxUniChar c = text[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                return false;
            else if (text.compare(i, marker.size(), marker) == 0 && !IsNameChar(text[i - 1]) &&
                     (i + marker.size() >= text.size() || !IsNameChar(text[i + marker.size()])))
                return true;
        }
        // The text ended inside the root's start tag. Later elements are not examined in any case.
        return false;
    }
    return false;
}

bool InsertionSourceRules::IsSpriteSource(const wxString& text) const { return RootCarriesSpriteMarker(text); }

const InsertionSourceRules& CurrentInsertionSourceRules() { return *InstalledInsertionRules(); }

// Replacing the rules destroys the old object, so a reference taken from
// CurrentInsertionSourceRules must not be kept across this call.
void InstallInsertionSourceRules(std::unique_ptr<InsertionSourceRules> rules)
{
    InstalledInsertionRules() = rules ? std::move(rules) : std::make_unique<InsertionSourceRules>();
}

wxString StripClassAttributes(const wxString& text)
{
    wxXmlDocument document;
    if (!swsvg::ParseSvgForRewrite(text.utf8_string(), document) || !document.GetRoot())
        return wxString();
    // An explicit stack instead of recursion, so deep nesting does not use up the call stack. The
    // visiting order does not matter, since only attributes change.
    std::vector<wxXmlNode*> pending{document.GetRoot()};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        node->DeleteAttribute(wxS("class"));
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            pending.push_back(child);
    }
    return swsvg::SerializeXmlDocumentToString(document);
}

bool ConfirmFlattenedInsertion(wxWindow* /*parent*/, bool interactive, wxString* message)
{
    // English in `message`, which only the bridge reads; the box looks it up.
    const wxString explanation = wxString::FromUTF8(
        wxTRANSLATE("This SVG contains embedded styles. Inserting it into another icon cannot yet preserve its "
                    "shared style links. Open it as a document to edit those styles, or explicitly insert its "
                    "current appearance as flattened artwork."));
    if (!interactive) {
        if (message)
            *message = explanation;
        return false;
    }
    const int answer = swsvg::CurrentDocumentServices().MessageBox(
        WrapMessageText(wxGetTranslation(explanation)), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
        _("Embedded SVG Styles"), {_("Insert Flattened Artwork"), _("Cancel")});
    // Any answer but Yes is a refusal, and No is the default button. The message stays untouched
    // here, since the user has already read the explanation.
    return answer == wxYES;
}

wxString LoadSvgFileForInsertion(wxWindow* parent, const wxString& path, bool interactive, wxString* message,
                                 bool& cancelled)
{
    cancelled = false;
    const InsertionSourceRules& rules = *InstalledInsertionRules();
    DiskBaseline snapshot;
    // A file that cannot be read within the limit, or decoded, is not refused here: it goes on to
    // the sanitising load, whose diagnostic supplies the message.
    if (ReadSourceFileSnapshot(std::filesystem::path(sw::WxToPathBytes(path)), snapshot, nullptr, kMaxInsertionProbeBytes)) {
        wxString decoded;
        swsvg::SvgSourceDiagnostic ignored;
        if (swsvg::DecodeSourceBytes(snapshot.bytes, decoded, ignored) && rules.IsSpriteSource(decoded)) {
            const wxString explanation = wxString::FromUTF8(
                wxTRANSLATE("Open this SVG sprite as a document to browse its icons. Inserting a complete sprite "
                            "as one icon is not available in this test build."));
            if (message)
                *message = explanation;
            if (interactive)
                swsvg::CurrentDocumentServices().MessageBox(wxGetTranslation(explanation), wxOK | wxICON_INFORMATION,
                                                            _("SVG Sprite"), {});
            // Without interaction this stays false, so the caller sees a refusal explained in the
            // message rather than a cancellation by the user.
            cancelled = interactive;
            return wxString();
        }
    }
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::EmbeddedStyleRecord styles;
    wxString text = swsvg::LoadAndSanitizeSVG(path, size, &diagnostic, &styles);
    if (rules.HasEmbeddedStyles(styles.text)) {
        if (!ConfirmFlattenedInsertion(parent, interactive, message)) {
            cancelled = interactive;
            return wxString();
        }
        // The first load can record styles and yet give no text. Once flattening is agreed to, the
        // file is loaded again without asking for the style record.
        if (text.empty())
            text = swsvg::LoadAndSanitizeSVG(path, size, &diagnostic, nullptr);
        // The class attributes go so that the artwork cannot pick up class rules of the icon it is
        // inserted into.
        if (!text.empty())
            text = StripClassAttributes(text);
    }
    // Also reached when stripping the classes gave no text. A message the caller already had is
    // kept, and the general wording serves only when the diagnostic has none.
    if (text.empty() && message && message->empty())
        *message = diagnostic.message.empty() ? wxString::FromUTF8(wxTRANSLATE("Failed to load or sanitize SVG."))
                                              : diagnostic.message;
    return text;
}

}  // namespace sw
