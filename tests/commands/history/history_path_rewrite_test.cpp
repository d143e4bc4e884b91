// A recorded geometry edit writes moved paths in the editor's form at once,
// and a duplicate leaves copies of proven paths as they are: the text each
// path ends with, its undo and its redo are those of writing the path data
// and rewriting it after the edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/GeometryEdits.h"
#include "commands/MoveCommands.h"
#include "commands/SimpleElementCommands.h"
#include "common/settings/Settings.h"
#include "graphics/support/XorShift.h"

using historytest::HostedDocument;
using wxlunasvg::SVGElement;

namespace {

// An icon of generated paths: lines, curves, arcs and closes in absolute
// and relative form at sizes up to past the bound where a number's text
// still reads back as written, some handles on their anchors, some paths of
// two pieces, one drawing markers and one inside a group that does.
std::string GeneratedIcon(unsigned seed, int count)
{
    random_test::XorShift32 next(seed);
    const double scales[] = {0.01, 1, 40, 300, 30000, 1e6};
    auto number = [&](double scale) {
        const double v = (double(next() % 200001) - 100000.0) / 100000.0 * scale;
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.*f", int(next() % 6), next() % 5 == 0 ? std::round(v) : v);
        return std::string(buffer);
    };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">"
                      "<marker id=\"m\"><circle r=\"1\"/></marker>";
    for (int i = 0; i < count; ++i) {
        const double scale = scales[next() % 6];
        std::string d = "M" + number(scale) + "," + number(scale);
        const int segments = 1 + int(next() % 7);
        for (int k = 0; k < segments; ++k) {
            switch (next() % 9) {
            case 0:
            case 1:
                d += " L" + number(scale) + "," + number(scale);
                break;
            case 2:
                d += " l" + number(scale) + " " + number(scale);
                break;
            case 3: {
                const std::string end = number(scale) + "," + number(scale);
                d += " C" + number(scale) + "," + number(scale) + " " + end + " " + end;
                break;
            }
            case 4:
                d += " c" + number(scale) + "," + number(scale) + " " + number(scale) + "," + number(scale) + " " +
                     number(scale) + "," + number(scale);
                break;
            case 5:
                d += " Q" + number(scale) + "," + number(scale) + " " + number(scale) + "," + number(scale);
                break;
            case 6:
                d += " A" + number(scale) + "," + number(scale) + " 0 " + (next() % 2 ? "1 0 " : "0 1 ") +
                     number(scale) + "," + number(scale);
                break;
            case 7:
                d += " z";
                break;
            default:
                d += " M" + number(scale) + "," + number(scale) + " h" + number(scale);
                break;
            }
        }
        if (next() % 3 == 0)
            d += " Z";
        const std::string id = "p" + std::to_string(i);
        if (i == 1)
            svg += "<path id=\"" + id + "\" marker-end=\"url(#m)\" d=\"" + d + "\"/>";
        else if (i == 2)
            svg += "<g marker-mid=\"url(#m)\"><path id=\"" + id + "\" d=\"" + d + "\"/></g>";
        else
            svg += "<path id=\"" + id + "\" d=\"" + d + "\"/>";
    }
    return svg + "</svg>";
}

std::vector<SVGElement*> Paths(const HostedDocument& doc, int count)
{
    std::vector<SVGElement*> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(doc.Element(("p" + std::to_string(i)).c_str()));
    return paths;
}

std::vector<std::string> Texts(const HostedDocument& doc, int count)
{
    std::vector<std::string> texts;
    for (SVGElement* path : Paths(doc, count))
        texts.push_back(path->getAttribute("d"));
    return texts;
}

class DecimalsScope {
public:
    explicit DecimalsScope(int decimals) : m_saved(sw::CurrentSettings())
    {
        sw::Settings s = m_saved;
        s.decimalPrecision = decimals;
        sw::SetCurrentSettings(s);
    }
    ~DecimalsScope() { sw::SetCurrentSettings(m_saved); }

private:
    sw::Settings m_saved;
};

TEST(HistoryPathRewrite, AMoveGivesTheTextsOfWritingThenRewritingItsPaths)
{
    constexpr int kPaths = 120;
    for (const int decimals : {2, 3, 0, -1}) {
        const DecimalsScope scope(decimals);
        for (unsigned seed : {11u, 12u}) {
            const std::string icon = GeneratedIcon(seed * 31u + static_cast<unsigned>(decimals + 1), kPaths);
            const float dx = 3.125f + static_cast<float>(seed) * 0.0049f, dy = -0.5f;
            // The long way: the path data written, then the edit's rewrite.
            std::vector<std::string> expected;
            std::string expectedSaved;
            {
                HostedDocument doc(icon.c_str(), true);
                const std::vector<SVGElement*> paths = Paths(doc, kPaths);
                sw::MoveCommand move(paths, dx, dy);
                move.execute();
                doc.document.NormalizeEdited(paths);
                expected = Texts(doc, kPaths);
                expectedSaved = doc.document.GetSvgTextForSaveUtf8();
            }
            HostedDocument doc(icon.c_str(), true);
            const std::string loaded = doc.document.GetSvgTextForSaveUtf8();
            const std::vector<std::string> before = Texts(doc, kPaths);
            sw::CommandHistory history;
            history.Submit(std::make_unique<sw::MoveCommand>(Paths(doc, kPaths), dx, dy));
            const std::vector<std::string> moved = Texts(doc, kPaths);
            for (int i = 0; i < kPaths; ++i)
                ASSERT_EQ(moved[i], expected[i]) << "p" << i << " from " << before[i] << " at " << decimals;
            EXPECT_EQ(doc.document.GetSvgTextForSaveUtf8(), expectedSaved);
            // The stored texts are the rewrite's own: rewriting again keeps them.
            doc.document.NormalizeEdited(Paths(doc, kPaths));
            EXPECT_EQ(Texts(doc, kPaths), expected);
            history.Undo();
            EXPECT_EQ(Texts(doc, kPaths), before);
            EXPECT_EQ(doc.document.GetSvgTextForSaveUtf8(), loaded);
            history.Redo();
            EXPECT_EQ(Texts(doc, kPaths), expected);
        }
    }
}

TEST(HistoryPathRewrite, ADuplicatesCopiesEndAsTheRewriteOfTheirTextsLeavesThem)
{
    constexpr int kPaths = 120;
    for (const int decimals : {2, 1}) {
        const DecimalsScope scope(decimals);
        const std::string icon = GeneratedIcon(77u + static_cast<unsigned>(decimals), kPaths);
        // Opened as the editor opens a file, the paths are rewritten and
        // proven; the same text opened without that holds them unproven,
        // and its copies are rewritten after the duplicate.
        std::string normalized;
        {
            HostedDocument doc(icon.c_str(), true);
            normalized = doc.document.GetSvgTextForSaveUtf8();
        }
        std::string expected;
        {
            HostedDocument doc(normalized.c_str(), false);
            ASSERT_EQ(doc.document.GetSvgTextForSaveUtf8(), normalized);
            sw::CommandHistory history;
            history.Submit(std::make_unique<sw::DuplicateCommand>(Paths(doc, kPaths)));
            expected = doc.document.GetSvgTextForSaveUtf8();
        }
        HostedDocument doc(icon.c_str(), true);
        sw::CommandHistory history;
        history.Submit(std::make_unique<sw::DuplicateCommand>(Paths(doc, kPaths)));
        EXPECT_EQ(doc.document.GetSvgTextForSaveUtf8(), expected);
        // Undo takes the copies away, and redo puts the same back.
        history.Undo();
        EXPECT_EQ(doc.document.GetSvgTextForSaveUtf8(), normalized);
        history.Redo();
        EXPECT_EQ(doc.document.GetSvgTextForSaveUtf8(), expected);
    }
}

}  // namespace
