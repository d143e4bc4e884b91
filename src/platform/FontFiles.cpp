/*
 * Asks fontconfig for the files behind four faces of one family: regular, bold, italic and bold
 * italic. The search runs once per process under a once flag, and callers get copies of the stored
 * list.
 */
#include "platform/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace swplatform {

namespace {

bool matchFace(FcConfig* config, bool bold, bool italic, FontFile& out)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    bool ok = false;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        // The string belongs to the match, so it is copied before the match is destroyed.
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        // These record the style asked for; the match is fontconfig's nearest and may differ.
        out.bold = bold;
        out.italic = italic;
        ok = !out.path.empty() && out.path.front() == '/';
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

std::vector<FontFile> builtinFontFiles()
{
    static std::once_flag once;
    static std::vector<FontFile> files;
    std::call_once(once, [] {
        // If loading fails the list stays empty for good, as the once flag is spent. A face
        // without a match is left out, so fewer than four entries are possible.
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!config)
            return;
        static const bool flags[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
        for (const auto& f : flags) {
            FontFile file;
            if (matchFace(config, f[0], f[1], file))
                files.push_back(file);
        }
        FcConfigDestroy(config);
    });
    return files;
}

}  // namespace swplatform
