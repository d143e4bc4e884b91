/*
 * Stores a tool call's error replies and finds its document by walking from window to canvas to
 * document, giving null at the first gap.
 */
#include "mcp/tools/ToolCall.h"

#include "editor/canvas/SvgCanvas.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

// Only stores the reply, replacing any earlier one; the tool body must still return by itself.
void ToolCall::Fail(std::int32_t code, const std::string& text) { reply = MakeJsonRpcError(id, code, text); }

void ToolCall::Reject(std::int32_t code, const std::string& category, const std::string& text)
{
    reply = MakeJsonRpcRejection(id, code, category, text);
}

qvSvgDocument* ToolCall::Document() const
{
    sw::SvgCanvas* canvas = frame ? frame->GetCanvas() : nullptr;
    qvSvgDocument* document = canvas ? canvas->GetDocument() : nullptr;
    return document && document->GetElementModel() ? document : nullptr;
}

qvSvgDocument* ToolCall::RequireDocument()
{
    qvSvgDocument* document = Document();
    if (!document)
        Fail(kJsonRpcRefused, "No document loaded.");
    return document;
}

}  // namespace swmcp
