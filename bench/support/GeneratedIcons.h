// Generated icons the benchmarks share: one of 20,000 elements that fills
// the 16 MiB source limit, and a symbol sprite of 100,000 elements, with
// shared gradients and class rules, that fills the same limit.
#pragma once

#include <cstdio>
#include <string>

// Divides the elements into the root, 99 groups and 19,900 paths, then lengthens the data of each
// path until the whole text comes near the byte target.
inline std::string GeneratedLargeDocument()
{
    constexpr int kElements = 20000;
    constexpr int kGroups = 99;
    constexpr std::size_t kTargetBytes = 16u * 1024 * 1024 - 64 * 1024;
    const int paths = kElements - 1 - kGroups;
    // 16,711,680 / 19,900 gives 839 bytes a path, less 80 for markup and overrun: 759. The loop
    // below can pass that by 14 bytes and the tags add 14, so a path line stays within 787.
    const std::size_t perPath = kTargetBytes / paths - 80;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    unsigned state = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps by definition. The shift drops the low bits, which repeat
        // soonest in a generator of this kind.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % 100000);
    };
    int made = 0;
    for (int g = 0; g < kGroups; ++g) {
        text += "<g fill=\"#336699\">\n";
        // The remainder is spread over the first groups: 19,900 = 99 * 201 + 1, so group 0 gets
        // 202 paths and the others 201.
        const int inGroup = paths / kGroups + (g < paths % kGroups ? 1 : 0);
        for (int i = 0; i < inGroup; ++i, ++made) {
            std::string d = "M" + std::to_string(next() % 1000) + " " + std::to_string(next() % 1000);
            while (d.size() < perPath) {
                char piece[96];
                std::snprintf(piece, sizeof piece, " L%d.%02d %d.%02d", next() % 1000, next() % 100, next() % 1000,
                              next() % 100);
                d += piece;
            }
            text += "<path d=\"" + d + "Z\"/>\n";
        }
        text += "</g>\n";
    }
    text += "</svg>\n";
    return text;
}

// Puts blanks between text and close so that the result is exactly size bytes. Text of 100 bytes
// and a close of 10 padded to 200 gets 90 blanks; where the two already reach size, nothing is
// added or cut.
inline std::string PadGenerated(std::string text, std::size_t size, const std::string& close)
{
    if (text.size() + close.size() < size)
        text.append(size - text.size() - close.size(), ' ');
    return text + close;
}

inline std::string GeneratedLargeSprite()
{
    constexpr std::size_t kSpriteLimit = 16777216;
    std::string out =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" data-quorvel-sprite=\"1\">\n"
        "<style>";
    for (int i = 0; i < 200; ++i)
        out += ".c" + std::to_string(i) + "{fill:#" + std::to_string(100 + i % 800) + "}";
    out += "</style>\n<defs>";
    for (int i = 0; i < 100; ++i)
        out += "<linearGradient id=\"g" + std::to_string(i) + "\" x2=\"1\"><stop offset=\"0\" stop-color=\"red\"/>"
               "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient>";
    out += "</defs>\n";
    // Symbols of 9 elements each: symbol, title, seven paths.
    const std::size_t symbols = (100000 - 2 - 300 - 1) / 9;
    // Shares the bytes left after the style and gradients among 11,077 symbols (99,697 / 9). The
    // 16 keeps room for the closing svg tag.
    const std::size_t perSymbol = (kSpriteLimit - out.size() - 16) / symbols;
    for (std::size_t s = 0; s < symbols; ++s) {
        std::string symbol = "<symbol id=\"s" + std::to_string(s) + "\" viewBox=\"0 0 24 24\"><title>Icon " +
                             std::to_string(s) + "</title>";
        // The first path paints with a shared gradient.
        for (int p = 0; p < 7; ++p)
            symbol += "<path class=\"c" + std::to_string((s + p) % 200) + "\"" +
                      (p == 0 ? " fill=\"url(#g" + std::to_string(s % 100) + ")\"" : std::string()) + " d=\"M" +
                      std::to_string(p) + " 0L24 24\"/>";
        // The blanks fall inside the symbol, before its end tag, so they add bytes but no
        // elements.
        out += PadGenerated(symbol, perSymbol, "</symbol>\n");
    }
    // Fills what the division above left over, ending exactly on the limit.
    return PadGenerated(out, kSpriteLimit, "</svg>");
}
