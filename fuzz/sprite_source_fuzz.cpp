// The sprite loader on any text: it never fails on content it cannot edit
// (that protects icons), keeps the text it loaded byte for byte, says why
// when it refuses, and qualifying fewer entries finds the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wxString text = sw::FromUtf8(swfuzz::AsText(data, size));
    if (text.empty())
        return 0;
    swsprite::Source source;
    wxString error;
    const swsprite::Source::LoadResult result = source.Load(text, &error);
    if (result == swsprite::Source::LoadResult::Invalid) {
        swfuzz::Require(!error.empty(), "a refused sprite says why");
        return 0;
    }
    if (result != swsprite::Source::LoadResult::Loaded)
        return 0;
    swfuzz::Require(source.Text() == text, "a loaded sprite keeps its text byte for byte");
    swsprite::Source limited;
    swfuzz::Require(limited.LoadLimited(text, 1) == swsprite::Source::LoadResult::Loaded &&
                        limited.Entries().size() == source.Entries().size(),
                    "qualifying fewer entries finds the same entries");
    for (const swsprite::Entry& entry : source.Entries())
        swfuzz::Require(entry.editable || !entry.reason.empty(), "a protected icon says why");
    return 0;
}
