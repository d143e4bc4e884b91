#include "sprites/engine/SpriteLoadedModels.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "sprites/engine/SpriteModel.h"

namespace swsprite {

namespace {

// A sprite session holds one or two sprites; a few more cover a caller that
// loads several before asking for previews.
constexpr std::size_t kRememberedModels = 8;

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Oldest first.
std::vector<std::weak_ptr<Source::Impl>>& Registry()
{
    static std::vector<std::weak_ptr<Source::Impl>> models;
    return models;
}

}  // namespace

bool TextEqualsUtf8(const wxString& text, std::string_view utf8)
{
    const wchar_t* wide = text.wc_str();
    const std::size_t count = text.length();
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        if (code < 0x80) {
            if (at >= utf8.size() || utf8[at] != static_cast<char>(code))
                return false;
            ++at;
            continue;
        }
        // Neither a surrogate nor a value past the last code point has a
        // UTF-8 form; folding its bits into four bytes could forge a match.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        char bytes[4];
        std::size_t length = 0;
        if (code < 0x800) {
            bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes[length++] = static_cast<char>(0xF0 | (code >> 18));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        if (utf8.size() - at < length || utf8.compare(at, length, std::string_view(bytes, length)) != 0)
            return false;
        at += length;
    }
    return at == utf8.size();
}

void RememberLoadedModel(const std::shared_ptr<Source::Impl>& model)
{
    if (!model)
        return;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& models = Registry();
    std::erase_if(models, [](const std::weak_ptr<Source::Impl>& held) { return held.expired(); });
    if (models.size() >= kRememberedModels)
        models.erase(models.begin());
    models.push_back(model);
}

std::shared_ptr<Source::Impl> FindLoadedModel(const wxString& text)
{
    std::vector<std::shared_ptr<Source::Impl>> live;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        for (auto it = Registry().rbegin(); it != Registry().rend(); ++it)
            if (auto model = it->lock())
                live.push_back(std::move(model));
    }
    // Compared outside the lock: a whole-text comparison must not hold up
    // loads on other threads.
    for (auto& model : live)
        if (TextEqualsUtf8(text, model->sourceBytes))
            return std::move(model);
    return nullptr;
}

}  // namespace swsprite
