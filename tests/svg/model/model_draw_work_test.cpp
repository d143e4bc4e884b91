// The drawing work told from what a tree holds, as the canvas and the
// preview use it to choose which thread draws a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "svg/model/DrawWork.h"
#include "svg/model/wxlunasvg.h"

namespace {

using wxlunasvg::Document;
using wxlunasvg::kCharacterDrawWork;
using wxlunasvg::kElementDrawWork;

std::string Icon(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\">" +
           body + "</svg>";
}

std::string Zigzag(const char* id, int segments)
{
    std::string path = std::string("<path id=\"") + id + "\" d=\"M0 0";
    for (int k = 0; k < segments; ++k)
        path += k % 2 ? "l1-1" : "l1 1";
    return path + "\"/>";
}

// Each shape of the same weight counts the same, whichever elements,
// characters or copies it is spelt with; the work is the same before and
// after the tree is laid out (when the uses hold their built copies).
TEST(DrawWork, CountsSegmentsCharactersAndWhatUsesStandFor)
{
    const std::uint64_t root = kElementDrawWork;
    const struct {
        const char* name;
        std::string body;
        std::uint64_t work;
    } cases[] = {
        {"empty", "", root},
        {"a rect", "<rect width=\"4\" height=\"4\"/>", root + kElementDrawWork},
        // The move and 99 segments: 100 commands.
        {"one long path", Zigzag("p", 99), root + kElementDrawWork + 100},
        {"a text", "<text y=\"12\">abcde</text>", root + kElementDrawWork + 5 * kCharacterDrawWork},
        // The defs, the path, and the use with what it stands for.
        {"a use of a path", "<defs>" + Zigzag("p", 9) + "</defs><use xlink:href=\"#p\"/>",
         root + 2 * kElementDrawWork + 2 * (kElementDrawWork + 10)},
        // Two levels of pairs: the path four times over.
        {"a chain of uses",
         "<defs>" + Zigzag("p", 9) +
             "<g id=\"a\"><use xlink:href=\"#p\"/><use xlink:href=\"#p\"/></g>"
             "<g id=\"b\"><use xlink:href=\"#a\"/><use xlink:href=\"#a\"/></g></defs>"
             "<use xlink:href=\"#b\"/>",
         0},
        // A use of itself draws nothing more, and the count ends.
        {"a use of its own group", "<g id=\"g\"><rect width=\"1\" height=\"1\"/><use xlink:href=\"#g\"/></g>", 0},
        {"a use of nothing", "<use xlink:href=\"#missing\"/>", root + kElementDrawWork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Document> document = Document::loadFromData(Icon(c.body));
        ASSERT_NE(document, nullptr);
        const std::uint64_t before = wxlunasvg::PredictedDrawWork(*document);
        if (c.work) {
            EXPECT_EQ(before, c.work);
        }
        document->updateLayout();
        const std::uint64_t after = wxlunasvg::PredictedDrawWork(*document);
        EXPECT_GE(after, before - before / 4);
        EXPECT_LE(after, before + before / 4);
        if (std::string(c.name) == "a chain of uses") {
            EXPECT_GE(before, 4 * (kElementDrawWork + 10)) << "each copy of the path counted";
        }
        if (std::string(c.name) == "a use of its own group") {
            EXPECT_LT(before, 8 * kElementDrawWork);
        }
    }
}

// A long path weighs what its segments do, however few its elements.
TEST(DrawWork, FewLongPathsWeighMoreThanManyShortOnes)
{
    std::string few, many;
    for (int i = 0; i < 8; ++i)
        few += Zigzag("l", 5000);
    for (int i = 0; i < 400; ++i)
        many += Zigzag("s", 3);
    const std::uint64_t fewWork = wxlunasvg::PredictedDrawWork(*Document::loadFromData(Icon(few)));
    const std::uint64_t manyWork = wxlunasvg::PredictedDrawWork(*Document::loadFromData(Icon(many)));
    EXPECT_GT(fewWork, 40000u);
    EXPECT_LT(manyWork, fewWork / 4);
}

}  // namespace
