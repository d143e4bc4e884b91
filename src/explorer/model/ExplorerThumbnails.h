// Thumbnails of the Icon Explorer: prepared SVG bytes rendered into straight
// RGBA pixels on the interface thread (the element model is used there
// only), the bounded cache that keeps them, and the layout arithmetic of the
// thumbnail grid that decides which entries are wanted.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "explorer/model/ExplorerThumbnailWorker.h"

namespace sw {

inline constexpr std::int32_t kExplorerThumbnailMaxSide = 4096;
inline constexpr std::uint64_t kExplorerThumbnailCacheBudget = 134217728;

// Never changed once made; shared by the cache, the presentation and the
// grid that draws it.
struct IconExplorerThumbnailPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Rows top to bottom without gaps, R, G, B, A, straight alpha.
    std::vector<std::uint8_t> rgba;
    std::optional<std::pair<double, double>> sourceSize;
    std::optional<std::uint64_t> spriteIconCount;

    bool IsValid() const;
};

enum class IconExplorerThumbnailRenderStatus : std::uint8_t {
    Rendered = 0,
    WrongThread = 1,
    SourceTooLarge = 2,
    ContainsImage = 3,
    InvalidInput = 4,
    RenderFailed = 5,
};

struct IconExplorerThumbnailRenderResult {
    IconExplorerThumbnailRenderStatus status = IconExplorerThumbnailRenderStatus::RenderFailed;
    std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
};

// Both refuse (WrongThread) any thread but `ownerThread`. The drawing is
// fitted into the key's box with a margin of a sixteenth of the smaller side
// (at least 2 pixels), scaled uniformly and centred; currentColor is white on
// a dark background (or a transparent one under the dark theme), else black.
IconExplorerThumbnailRenderResult RasterizeExplorerThumbnail(std::thread::id ownerThread, const std::uint8_t* bytes,
                                                             std::size_t length, const IconExplorerThumbnailKey& key);
// Up to four icons in one image: one cell, two side by side, or 2 x 2.
IconExplorerThumbnailRenderResult RasterizeExplorerSpriteThumbnail(std::thread::id ownerThread,
                                                                   const IconExplorerSpritePreview& preview,
                                                                   const IconExplorerThumbnailKey& key);
// An image element anywhere outside comments, with or without a prefix,
// other than one that embeds a raster picture (its href a data: URL of PNG,
// JPEG, GIF, BMP or WebP), which is drawn; a byte scan, no parse.
bool SvgSourceHasImageElement(const std::uint8_t* bytes, std::size_t length);

struct IconExplorerThumbnailCacheDiagnostics {
    std::uint64_t budgetBytes = kExplorerThumbnailCacheBudget;
    std::uint64_t usedBytes = 0;
    std::uint64_t peakUsedBytes = 0;
    std::uint64_t entries = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t inserts = 0;
    std::uint64_t evictions = 0;
    std::uint64_t rejected = 0;
};

// Least recently used goes first; an entry is charged its pixel capacity
// plus 648 bytes and 4 per key character.
class IconExplorerThumbnailCache {
public:
    explicit IconExplorerThumbnailCache(std::uint64_t budgetBytes = kExplorerThumbnailCacheBudget);

    std::shared_ptr<const IconExplorerThumbnailPixels> Find(const IconExplorerThumbnailKey& key);
    bool Insert(const IconExplorerThumbnailKey& key, IconExplorerThumbnailRenderResult result);
    // Every rendering of the files with these comparison keys.
    void EraseFiles(const std::set<std::string>& fileKeys);
    void Clear();
    IconExplorerThumbnailCacheDiagnostics Diagnostics() const { return m_diagnostics; }

private:
    struct Node {
        IconExplorerThumbnailKey key;
        std::shared_ptr<const IconExplorerThumbnailPixels> pixels;
        std::uint64_t chargedBytes = 0;
    };
    using List = std::list<Node>;
    void Unlink(List::iterator node);

    List m_list;
    std::map<IconExplorerThumbnailKey, List::iterator> m_map;
    IconExplorerThumbnailCacheDiagnostics m_diagnostics;
};

// The size in device pixels, 1 to 4096; the scale is 1 when not finite and
// clamped to 1..16.
std::int32_t ExplorerThumbnailPixelSize(std::int32_t logicalSize, double scale);

struct IconExplorerThumbnailGridMetrics {
    std::uint64_t itemCount = 0;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::int32_t scrollY = 0;
    std::int32_t thumbnailSize = 0;
    std::int32_t labelHeight = 0;
    std::int32_t margin = 0;
    std::int32_t gap = 0;
    std::uint64_t demandLimit = 0;
};

struct IconExplorerThumbnailGridLayout {
    std::uint64_t itemCount = 0;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    std::int32_t cellWidth = 0;
    std::int32_t rowHeight = 0;
    std::int32_t margin = 0;
    std::int32_t totalHeight = 0;
    std::uint64_t firstVisible = 0;
    std::uint64_t endVisible = 0;
    std::uint64_t demandBegin = 0;
    std::uint64_t demandEnd = 0;
    friend bool operator==(const IconExplorerThumbnailGridLayout&, const IconExplorerThumbnailGridLayout&) = default;
};

// The grid's columns, rows and height, the visible entries and the demand
// window: one screen above and below, cut to the demand limit (never below
// the visible range), the cut shared out evenly with what one side cannot
// use going to the other.
IconExplorerThumbnailGridLayout ComputeExplorerThumbnailGridLayout(const IconExplorerThumbnailGridMetrics& metrics);

}  // namespace sw
