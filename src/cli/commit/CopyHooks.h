// The two services the export engine calls to make each output from a frozen
// input copy: the render hook (PNG, ICO and the Hot, Disabled and Dark
// versions) and the transform hook (optimised and transformed SVG copies).
// They hold only references to the job's records, touch no file, and the
// render hook may be called from several engine workers at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "cli/catalog/CommandLine.h"
#include "common/paint/ColorText.h"

namespace swstyles {
class ElementStyle;
}

namespace swcli {

// An input whose review passed every check the render hook repeats on a
// frozen copy (see InputReview::proven): for a copy byte-equal to `content`
// the hook takes the review's verdicts and the gate's accepted text instead
// of checking those bytes again.
struct ProvenSource {
    std::filesystem::path path;
    const std::string* content = nullptr;
    std::string accepted;  // export: what the raster gate let through
};

// The proven inputs of one job, found by the path the engine names.
class ProvenSources {
public:
    void Add(ProvenSource source);
    // The proven input at `path` whose bytes are exactly `frozen`, or null.
    const ProvenSource* Find(const std::filesystem::path& path, const std::string& frozen) const;

private:
    std::vector<ProvenSource> m_sources;
    std::unordered_map<std::string, std::size_t> m_byPath;
};

// What the render hook made from a proven source, for the engine's later
// call on the same bytes (it renders each output once to plan it and again
// to stage it). Rendering is a function of the accepted text, the format,
// the sizes and the colour, so the second call gets the first one's bytes.
class RenderMemo {
public:
    struct Made {
        bool ok = false;
        std::string output;
        std::string message;
    };
    using Key = std::tuple<const ProvenSource*, int, std::vector<std::int32_t>, std::uint32_t>;

    bool Find(const Key& key, Made& made) const;
    void Keep(const Key& key, const Made& made);

private:
    mutable std::mutex m_lock;
    std::map<Key, Made> m_made;
};

// What a sprite edit made from a frozen copy, for the engine's later call on
// the same bytes (it transforms each input once to plan and again to stage
// it). The edit is a function of the command line, its auxiliary file and
// the copy's bytes, all fixed for one job but the bytes: the second call on
// equal bytes gets the first one's result instead of expanding and
// validating the sprite again.
class SpriteEditMemo {
public:
    struct Made {
        bool ok = false;
        std::string output;
        std::string message;
        sw::IconExplorerExportTransformDetails details;
    };
    bool Find(const std::filesystem::path& source, const std::string& frozen, Made& made) const;
    void Keep(const std::filesystem::path& source, const std::string& frozen, const Made& made);

private:
    mutable std::mutex m_lock;
    std::map<std::pair<std::string, std::string>, Made> m_made;
};

struct CopyHookContext {
    const CommandLine& line;
    const std::function<bool()>& cancelRequested;
    // Raised when a hook saw the cancellation; read by the commit phase.
    std::atomic<bool>& cancelled;
    // The --svg-file or --resource-file bytes of a sprite edit, or null.
    const std::string* auxiliary = nullptr;
    // The style that style apply puts on each copy, or null.
    const swstyles::ElementStyle* style = nullptr;
    // The colours of the palette that palette apply matches against.
    const std::vector<sw::Colour>* palette = nullptr;
    // The inputs the review proved renderable, and the outputs made from
    // them so far; either may be null.
    const ProvenSources* proven = nullptr;
    RenderMemo* memo = nullptr;
    SpriteEditMemo* spriteEdits = nullptr;
};

bool RenderCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                  sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                  std::uint32_t currentColor, std::string& output, std::string& message);

bool TransformCopies(const CopyHookContext& context, const std::filesystem::path& source, const std::string& frozen,
                     sw::IconExplorerExportFormat format, std::string& output, std::string& message,
                     sw::IconExplorerExportTransformDetails& details);

}  // namespace swcli
