#include "svg/optimize/SourceTextGate.h"

#include <optional>

#include <wx/xml/xml.h>

#include "common/raster/ExportGate.h"
#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlText.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/PassiveCss.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

namespace {

constexpr const char* kPageReadingRefusal =
    SW_TEXT("Scripts, active content and references outside the file are not supported: {finding}.");
// CSS that only computes (a variable, calc()) or asks for a feature the
// editor does not keep is named for what it is, not as a script.
constexpr const char* kUnsupportedCssRefusal = SW_TEXT("Unsupported CSS: {css} in {finding}.");

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// What the page-reading half finds first (`what` empty when nothing);
// nothing when the text is not well-formed XML.
std::optional<ActiveContentFinding> FindPageReadingContent(std::string_view svgText,
                                                           const std::function<bool()>* cancel)
{
    std::string text(svgText);
    sw::ScanXmlPrologForExport(text);
    wxXmlDocument whole;
    if (!sw::LoadXmlDocument(text, whole, wxXMLDOC_NONE, cancel))
        return std::nullopt;
    ActiveContentFinding found = FindActiveContentFinding(whole.GetDocumentNode());
    // The text is written back as it was read: a page must read it as XML
    // does.
    if (found.what.empty())
        found.what = sw::FindElementPageKeepsOpen(text);
    return found;
}

// A url() that leaves the file is a reference outside it, so only other CSS
// findings take the CSS sentence.
bool IsUnsupportedCss(const ActiveContentFinding& found)
{
    return !found.css.empty() && found.css != kCssUrlLeavingFile;
}

sw::TextNote RefusalNote(const ActiveContentFinding& found)
{
    if (!IsUnsupportedCss(found))
        return PageReadingRefusalNote(found.what);
    sw::TextNote note(kUnsupportedCssRefusal);
    note.Value("css", found.css);
    note.Value("finding", found.what);
    return note;
}

// The same within the export gate's bounds, proven by the bounded reader
// before the finding's tree is built.
std::optional<ActiveContentFinding> FindBoundedPageReadingContent(std::string_view text,
                                                                  const std::function<bool()>* cancel)
{
    if (text.size() > sw::kMaxBatchExportSvgBytes)
        return std::nullopt;
    wxXmlDocument bounded;
    if (!LoadXmlTreeInOnePass(text, bounded, false, cancel ? *cancel : std::function<bool()>()))
        return std::nullopt;
    bounded.SetDocumentNode(nullptr);
    return FindPageReadingContent(text, cancel);
}

}  // namespace

sw::TextNote PageReadingRefusalNote(std::string_view found)
{
    sw::TextNote note(kPageReadingRefusal);
    note.Value("finding", std::string(found));
    return note;
}

std::string PageReadingRefusal(std::string_view found) { return sw::EnglishNote(PageReadingRefusalNote(found)); }

std::string FindPageReadingRefusal(std::string_view svgText, const std::function<bool()>* cancel)
{
    const std::optional<ActiveContentFinding> found = FindPageReadingContent(svgText, cancel);
    return !found || found->what.empty() ? std::string() : sw::EnglishNote(RefusalNote(*found));
}

bool CheckSourceKeptAsRead(const std::string& svgText, std::string& accepted, std::string& message, bool* parseFailed,
                           const std::function<bool()>* cancel, sw::TextNote* note)
{
    if (note)
        *note = {};
    bool notSvg = false;
    const bool passed = sw::CheckBatchExportSvgSafety(svgText, accepted, message, &notSvg, nullptr, cancel);
    if (parseFailed)
        *parseFailed = !passed && notSvg;
    auto cancelled = [&] { return cancel && *cancel && (*cancel)(); };
    // A text the export gate could not read, or read past its bounds, has
    // no tree to judge.
    if (notSvg || (!passed && message == sw::kBatchExportCheckCancelled))
        return false;
    // A declaration is refused before the export gate bounds the nesting:
    // the bounded reader proves it then.
    const std::string_view text = WithoutByteOrderMark(svgText);
    const std::optional<ActiveContentFinding> found =
        passed ? FindPageReadingContent(text, cancel) : FindBoundedPageReadingContent(text, cancel);
    if (cancelled()) {
        accepted.clear();
        message = sw::kBatchExportCheckCancelled;
        return false;
    }
    if (found && !found->what.empty()) {
        // The export gate refuses by kind; `check` names the first finding
        // of the page-reading rule where there is one.
        accepted.clear();
        const sw::TextNote refusal = RefusalNote(*found);
        message = sw::EnglishNote(refusal);
        if (note)
            *note = refusal;
        return false;
    }
    if (!passed)
        accepted.clear();
    return passed;
}

KeptSourceVerdict JudgePageReading(std::string_view svgText, std::string& message, sw::TextNote* note)
{
    message.clear();
    if (note)
        *note = {};
    const std::optional<ActiveContentFinding> found =
        FindBoundedPageReadingContent(WithoutByteOrderMark(svgText), nullptr);
    if (!found)
        return KeptSourceVerdict::Unreadable;
    if (found->what.empty())
        return KeptSourceVerdict::Passed;
    const sw::TextNote refusal = RefusalNote(*found);
    message = sw::EnglishNote(refusal);
    if (note)
        *note = refusal;
    return KeptSourceVerdict::Refused;
}

KeptSourceVerdict JudgeExportSafety(std::string_view svgText, std::string& message)
{
    std::string accepted;
    bool notSvg = false;
    if (sw::CheckBatchExportSvgSafety(std::string(svgText), accepted, message, &notSvg))
        return KeptSourceVerdict::Passed;
    return notSvg ? KeptSourceVerdict::Unreadable : KeptSourceVerdict::Refused;
}

}  // namespace swsvg
