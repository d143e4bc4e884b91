// Generated icons the benchmarks share: one of 20,000 elements that fills
// the 16 MiB source limit.
#pragma once

#include <cstdio>
#include <string>

inline std::string GeneratedLargeDocument()
{
    constexpr int kElements = 20000;
    constexpr int kGroups = 99;
    constexpr std::size_t kTargetBytes = 16u * 1024 * 1024 - 64 * 1024;
    const int paths = kElements - 1 - kGroups;
    const std::size_t perPath = kTargetBytes / paths - 80;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    unsigned state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % 100000);
    };
    int made = 0;
    for (int g = 0; g < kGroups; ++g) {
        text += "<g fill=\"#336699\">\n";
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
