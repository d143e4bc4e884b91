#include "svg/optimize/SourceTextGate.h"

#include <wx/xml/xml.h>

#include "common/raster/ExportGate.h"
#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlText.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {

std::string PageReadingRefusal(std::string_view found)
{
    return "Scripts, active content and references outside the file are not supported: " + std::string(found) + ".";
}

std::string FindPageReadingRefusal(std::string_view svgText, const std::function<bool()>* cancel)
{
    std::string text(svgText);
    sw::ScanXmlPrologForExport(text);
    wxXmlDocument whole;
    if (!sw::LoadXmlDocument(text, whole, wxXMLDOC_NONE, cancel))
        return {};
    std::string found = FindActiveContent(whole.GetDocumentNode());
    // The text is written back as it was read: a page must read it as XML
    // does.
    if (found.empty())
        found = sw::FindElementPageKeepsOpen(text);
    return found.empty() ? std::string() : PageReadingRefusal(found);
}

bool CheckSourceKeptAsRead(const std::string& svgText, std::string& accepted, std::string& message, bool* parseFailed,
                           const std::function<bool()>* cancel)
{
    bool notSvg = false;
    const bool passed = sw::CheckBatchExportSvgSafety(svgText, accepted, message, &notSvg, nullptr, cancel);
    if (parseFailed)
        *parseFailed = !passed && notSvg;
    auto cancelled = [&] { return cancel && *cancel && (*cancel)(); };
    // A text the export gate could not read, or read past its bounds, has
    // no tree to judge.
    if (notSvg || (!passed && message == sw::kBatchExportCheckCancelled))
        return false;
    std::string_view text(svgText);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (!passed) {
        // The export gate refuses by kind; `check` names the first finding
        // of the page-reading rule where there is one. A declaration is
        // refused before that gate bounds the nesting, so the bound is
        // proven here before the finding's tree is built.
        accepted.clear();
        wxXmlDocument bounded;
        if (!LoadXmlTreeInOnePass(text, bounded, false, cancel ? *cancel : std::function<bool()>()))
            return false;
        std::string named = FindPageReadingRefusal(text, cancel);
        if (!named.empty() && !cancelled())
            message = std::move(named);
        return false;
    }
    std::string named = FindPageReadingRefusal(text, cancel);
    if (cancelled()) {
        accepted.clear();
        message = sw::kBatchExportCheckCancelled;
        return false;
    }
    if (!named.empty()) {
        accepted.clear();
        message = std::move(named);
        return false;
    }
    return true;
}

KeptSourceVerdict JudgeSourceKeptAsRead(std::string_view svgText, std::string& message)
{
    std::string accepted;
    bool notSvg = false;
    if (CheckSourceKeptAsRead(std::string(svgText), accepted, message, &notSvg))
        return KeptSourceVerdict::Passed;
    return notSvg ? KeptSourceVerdict::Unreadable : KeptSourceVerdict::Refused;
}

}  // namespace swsvg
