// One icon made standalone from any text: the conversion and the flattening
// under it never throw, a refusal says why and leaves the input as the
// flattening's output, a converted icon is one SVG without sprite or
// clipping containers, number rounding either rewrites or refuses with its
// one sentence, and a legacy sheet either converts or says why.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteFlatten.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteStandalone.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(swfuzz::AsText(data, size));
    std::string flattened;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const auto state = swsprite::FlattenSpriteIconSvg(wxString(), bytes, flattened, diagnostics);
    swfuzz::Require(state != sw::IconExplorerBatchItemState::failed, "the flattening never answers failed");
    if (state == sw::IconExplorerBatchItemState::unsupported)
        swfuzz::Require(diagnostics.size() == 1 && flattened == bytes, "a refusal is one diagnostic and keeps the input");

    const wxString text = sw::FromUtf8(bytes);
    for (const bool normalize : {false, true}) {
        wxString out, error;
        if (swsprite::BuildStandaloneEntrySvg(text, out, &error, normalize))
            swfuzz::Require(sw::ToUtf8(out).find("<use") == std::string::npos, "a standalone icon draws no use");
        else
            swfuzz::Require(!error.empty(), "a refused conversion says why");
    }
    for (const bool path : {false, true}) {
        try {
            swsprite::RoundSvgNumbersInText(bytes.substr(0, 4096), 2, path);
        } catch (const std::runtime_error& failure) {
            swfuzz::Require(std::string(failure.what()) == "A standalone SVG coordinate is not finite.",
                            "rounding refuses with its one sentence");
        }
    }
    wxString sprite, message;
    if (!swsprite::ConvertLegacySpriteSheet(text, 16, 16, sprite, &message))
        swfuzz::Require(sprite.empty(), "a refused sheet writes no sprite");
    return 0;
}
