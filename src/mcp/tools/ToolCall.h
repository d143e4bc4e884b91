// One tool call as the dispatcher hands it to a tool body: the request id,
// the canonical tool name, the arguments exactly as sent and the editor's
// main window, and the one reply the body leaves behind. A body either
// succeeds (message and data, wrapped as a result by the dispatcher) or
// stores an error or rejection; whatever it throws the dispatcher answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class qvSvgDocument;

namespace sw {
class MainFrame;
}

namespace swmcp {

class McpTcpServer;
struct PackedIntegerArray;

// What the tools learn of the process around the window.
struct ToolEnvironment {
    McpTcpServer* server = nullptr;
    std::string appName = "Shapewright";
    bool sidecarRunning = false;
};

struct ToolCall {
    nlohmann::json id;
    std::string name;
    nlohmann::json arguments;
    // A list argument too long to build as JSON, packed by the reader
    // (its member is then absent from `arguments`); null otherwise.
    const PackedIntegerArray* packed = nullptr;
    sw::MainFrame* frame = nullptr;
    const ToolEnvironment* environment = nullptr;
    // Set by Fail/Reject (or a body that builds its own envelope); null
    // while the body succeeds.
    nlohmann::json reply;
    std::string message;
    nlohmann::json data = nlohmann::json::object();

    void Succeed(std::string text, nlohmann::json payload)
    {
        message = std::move(text);
        data = std::move(payload);
    }
    void Fail(std::int32_t code, const std::string& text);
    void Reject(std::int32_t code, const std::string& category, const std::string& text);
    bool Failed() const { return !reply.is_null(); }
    // A body whose work would hold the window answers later: it sets
    // `work`, which runs on another thread and may touch nothing of the
    // window or the editor, and `finish`, which runs on the window's
    // thread once the work is done, with `frame` the window then, and
    // leaves the reply as a body does. The client's next line waits for
    // that reply; other clients are served meanwhile. A caller that
    // answers at once runs both in a row.
    std::function<void()> work;
    std::function<void(ToolCall&)> finish;

    void Defer(std::function<void()> offThread, std::function<void(ToolCall&)> then)
    {
        work = std::move(offThread);
        finish = std::move(then);
    }
    bool Deferred() const { return static_cast<bool>(finish); }
    // The document of the window's canvas when it holds parsed content.
    qvSvgDocument* Document() const;
    // Document(), or -32000 "No document loaded." and null.
    qvSvgDocument* RequireDocument();
};

using ToolHandler = std::function<void(ToolCall&)>;

struct ToolRow {
    std::string name;
    ToolHandler handler;
};

// The rows of each tool family, one file each.
void AddAppTools(std::vector<ToolRow>& rows);
void AddViewTools(std::vector<ToolRow>& rows);
void AddDocumentTools(std::vector<ToolRow>& rows);
void AddCodePreviewTools(std::vector<ToolRow>& rows);
void AddTreeTools(std::vector<ToolRow>& rows);
void AddHistoryTools(std::vector<ToolRow>& rows);
void AddElementEditTools(std::vector<ToolRow>& rows);
void AddElementArrangeTools(std::vector<ToolRow>& rows);
void AddPathOperationTools(std::vector<ToolRow>& rows);
void AddEditablePathTools(std::vector<ToolRow>& rows);
void AddTraceTools(std::vector<ToolRow>& rows);
void AddStyleLibraryTools(std::vector<ToolRow>& rows);
void AddSpriteTools(std::vector<ToolRow>& rows);
void AddPaletteTools(std::vector<ToolRow>& rows);
void AddGradientTools(std::vector<ToolRow>& rows);
void AddIconTools(std::vector<ToolRow>& rows);
void AddExportTools(std::vector<ToolRow>& rows);
void AddShapeTools(std::vector<ToolRow>& rows);
void AddStyleTools(std::vector<ToolRow>& rows);
void AddAutoGradientTools(std::vector<ToolRow>& rows);
void AddExplorerTools(std::vector<ToolRow>& rows);
void AddExplorerBatchTools(std::vector<ToolRow>& rows);
void AddExplorerTransformBatchTools(std::vector<ToolRow>& rows);
void AddExplorerExportBatchTools(std::vector<ToolRow>& rows);
void AddExplorerFileTools(std::vector<ToolRow>& rows);

// "vector"/"pixel" previews and their background, as render_previewPng
// builds them; exposed for the benchmark and the tests.
inline constexpr int kMaxPreviewSide = 4096;

}  // namespace swmcp
