#include "app/SpriteRoad.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/SpritePasteQualification.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/ImageRender.h"
#include "common/text/TextConversion.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/EnginePasteProbe.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

class SessionRoadService : public SpriteRoadService {
public:
    // Most opens are plain icons: a text that names neither a sprite
    // marker, a symbol nor a view cannot be one, and is neither loaded
    // twice nor widened into the toolkit's text to find that out.
    static bool MayBeSprite(const std::string& text)
    {
        return text.find("data-quorvel-sprite") != std::string::npos || text.find("symbol") != std::string::npos ||
               text.find("<view") != std::string::npos || text.find(":view") != std::string::npos;
    }

    bool IsSymbolSprite(const std::string& text) const override
    {
        if (!MayBeSprite(text))
            return false;
        swsprite::Source source;
        return source.Load(FromUtf8(text)) != swsprite::Source::LoadResult::NotSprite;
    }

    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        if (!MayBeSprite(text))
            return false;
        document = swsprite::Session::Create(FromUtf8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }

    std::optional<std::vector<wxString>> SpriteEntryIds(const qvSvgDocument& document) const override
    {
        const auto session = std::dynamic_pointer_cast<swsprite::Session>(document.GetSpriteSession());
        if (!session)
            return std::nullopt;
        std::vector<wxString> ids;
        for (const swsprite::Entry& entry : session->Entries())
            ids.push_back(entry.id);
        return ids;
    }
};

}  // namespace

void InstallSpriteServices()
{
    InstallSpriteRoadService(std::make_unique<SessionRoadService>());
    InstallSpritePasteProbe(std::make_unique<swsprite::EnginePasteProbe>());
    // The editor has the toolkit's image handlers: the sprite export (its
    // dialog and the bridge's) encodes every bitmap format it offers, not
    // only PNG and ICO.
    EnsureRasterImageHandlers();
    swsprite::InstallSpriteBitmapEncoder([](const std::string& svg, std::uint32_t colour, const std::string& format,
                                            const std::vector<std::int32_t>& sizes, std::string& bytes,
                                            std::string& message) {
        const wxColour fallback(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                                static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour));
        return ExportSpriteEntryBitmap(svg, fallback, format, sizes, bytes, message);
    });
}

}  // namespace sw
