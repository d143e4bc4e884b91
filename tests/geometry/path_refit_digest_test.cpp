// Simplify and Offset give the same bytes as the refit did before it was
// made faster: every output of generated sets of paths is folded into one
// digest, which was taken from the slower refit. Any change to the refit's
// arithmetic (a sum taken in another order, a fit skipped or added) changes
// some output and so the digest.
#include "geometry/PathOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Uniform in [low, high) from the generator's own 32-bit words, so that the
// sets do not depend on a library's distributions.
class Numbers {
public:
    explicit Numbers(std::uint32_t seed) : m_engine(seed) {}
    double Between(double low, double high) { return low + (high - low) * (m_engine() / 4294967296.0); }
    std::uint32_t Below(std::uint32_t n) { return m_engine() % n; }

private:
    std::mt19937 m_engine;
};

std::string Format(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Closed polygons of 69 straight sides around a centre, as a large icon's
// random paths are.
std::vector<std::string> Polygons(int count)
{
    Numbers numbers(11);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const double cx = numbers.Between(20, 492);
        const double cy = numbers.Between(20, 492);
        std::string d = Format("M%.2f %.2f", cx, cy);
        for (int s = 0; s < 69; ++s) {
            const double x = cx + numbers.Between(-20, 20);
            const double y = cy + numbers.Between(-20, 20);
            d += Format(" L%.2f %.2f", x, y);
        }
        paths.push_back(d + " Z");
    }
    return paths;
}

// Lines, cubics, quadratics and arcs at scales from a fraction of a unit to
// hundreds, in one to three subpaths, open and closed.
std::vector<std::string> MixedPaths(int count)
{
    Numbers numbers(5);
    const double scales[] = {0.3, 3, 20, 60, 200};
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string d;
        const double scale = scales[numbers.Below(5)];
        const int subpaths = 1 + static_cast<int>(numbers.Below(3));
        for (int s = 0; s < subpaths; ++s) {
            const double cx = numbers.Between(0, 500);
            const double cy = numbers.Between(0, 500);
            // One point near the centre; each number is drawn in turn.
            const auto near = [&] {
                const double x = cx + numbers.Between(-scale, scale);
                const double y = cy + numbers.Between(-scale, scale);
                return Format(" %.3f %.3f", x, y);
            };
            d += Format("M%.3f %.3f", cx, cy);
            const int segments = 2 + static_cast<int>(numbers.Below(30));
            for (int k = 0; k < segments; ++k) {
                switch (numbers.Below(5)) {
                case 0:
                case 1:
                    d += " L" + near();
                    break;
                case 2:
                    d += " C" + near();
                    d += near();
                    d += near();
                    break;
                case 3:
                    d += " Q" + near();
                    d += near();
                    break;
                default: {
                    const double rx = numbers.Between(0.1, scale);
                    const double ry = numbers.Between(0.1, scale);
                    const double angle = numbers.Between(0, 90);
                    const unsigned large = numbers.Below(2);
                    const unsigned sweep = numbers.Below(2);
                    d += Format(" A%.3f %.3f", rx, ry) + Format(" %.1f %.0f", angle, large) + " " +
                         std::to_string(sweep);
                    d += near();
                    break;
                }
                }
            }
            if (numbers.Below(4) != 0)
                d += " Z";
        }
        paths.push_back(d);
    }
    return paths;
}

// FNV-1a over every output, each followed by a line break; a refusal
// counts as its text.
std::uint64_t Digest(const std::vector<std::string>& paths, const std::vector<float>& tolerances,
                     const std::vector<float>& distances)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string& text) {
        for (const char c : text + "\n") {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    for (const std::string& path : paths) {
        for (const float tolerance : tolerances) {
            try {
                add(sw::SimplifyPathDataUtf8(path, tolerance));
            } catch (const std::exception& refusal) {
                add(std::string("!") + refusal.what());
            }
        }
        for (const float distance : distances) {
            try {
                add(sw::OffsetPathDataUtf8(path, distance));
            } catch (const std::exception& refusal) {
                add(std::string("!") + refusal.what());
            }
        }
    }
    return hash;
}

TEST(PathRefitDigest, GeneratedPathsGiveTheBytesTheyGaveBefore)
{
    struct Set {
        const char* name;
        std::vector<std::string> paths;
        std::vector<float> tolerances;
        std::vector<float> distances;
        std::uint64_t digest;
    };
    const Set sets[] = {
        {"polygons", Polygons(40), {0.02f, 0.1f, 0.5f, 2.f}, {-1.5f, 1.f, 3.f}, 9528945185127594872ull},
        {"mixed", MixedPaths(60), {0.01f, 0.1f, 0.5f, 2.f}, {-2.f, -0.5f, 1.f, 3.f}, 2418781203316180211ull},
    };
    for (const Set& set : sets)
        EXPECT_EQ(Digest(set.paths, set.tolerances, set.distances), set.digest)
            << set.name << ": the refit's output changed";
}

}  // namespace
