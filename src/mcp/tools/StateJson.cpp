/*
 * Turns live editor state into JSON values and text for tool replies. The functions share no state
 * of their own: document and history come in as arguments, while the selection is read from the
 * editor's global selection at call time. Each result is a snapshot, so later edits do not show in
 * it.
 */
#include "mcp/tools/StateJson.h"

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/Utf8Text.h"
#include "common/text/TextConversion.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

namespace swmcp {

nlohmann::json MakeDocumentInfoJson(const qvSvgDocument* document)
{
    // Converts to a JSON null, so callers get a value rather than an empty object.
    if (!document)
        return nullptr;
    const wxlunasvg::Document* model = document->GetElementModel();
    nlohmann::json info;
    info["name"] = ToUtf8String(sw::PathForDisplay(document->GetFileName()));
    info["path"] = WxPathForReply(document->GetFilePath());
    // Without an element model both sizes are reported as 0.0, so the keys are present for every
    // document.
    info["width"] = model ? static_cast<double>(document->GetWidth()) : 0.0;
    info["height"] = model ? static_cast<double>(document->GetHeight()) : 0.0;
    info["dirty"] = document->IsModified();
    // The local shared_ptr keeps the session alive while its fields are read; without a session
    // these keys are absent, not null.
    if (const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession()) {
        info["containerType"] = "svg-sprite";
        info["dimensionsScope"] = "active_icon";
        info["spriteAutomation"] = "explicit_context_and_plans";
        info["spriteSessionId"] = FormatSpriteSessionId(session);
        info["spriteRevision"] = FormatSpriteRevision(*session);
        info["spriteEntryCount"] = static_cast<std::uint64_t>(session->entryCount);
        info["spriteActiveEntryId"] = FormatSpriteActiveEntryId(*document, *session);
    }
    if (model && model->rootElement()) {
        const std::string& viewBox = model->rootElement()->getAttribute(wxlunasvg::PropertyID::ViewBox);
        if (!viewBox.empty())
            info["viewBox"] = viewBox;
    }
    return info;
}

nlohmann::json MakeSelectionJson()
{
    nlohmann::json ordinals = nlohmann::json::array();
    // Null elements are skipped, so three selected entries with one null give two ordinals and a
    // count of 2.
    for (const wxlunasvg::Element& element : sw::GetSelectedElements())
        if (!element.isNull())
            ordinals.push_back(static_cast<std::uint32_t>(element.uniqueId()));
    // Must be read before the move below, which leaves the array emptied.
    const std::size_t count = ordinals.size();
    return nlohmann::json{{"ordinals", std::move(ordinals)}, {"count", count}};
}

nlohmann::json MakeHistoryStateJson(const sw::CommandHistory& history)
{
    return nlohmann::json{{"canUndo", history.CanUndo()}, {"canRedo", history.CanRedo()}};
}

std::string PlatformName() { return "linux"; }

std::string MakeVueComponentCode(const wxString& svg, const wxString& componentName)
{
    wxString name = componentName;
    // Replaces every space one for one, so "My  Icon" with two spaces becomes "My__Icon"; tabs and
    // other characters stay.
    name.Replace(wxS(" "), wxS("_"));
    return swsvg::MakeVueTsSource(ToUtf8String(svg), ToUtf8String(name));
}

}  // namespace swmcp
