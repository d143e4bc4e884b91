// Offset and stroke outline work within a budget of points, crossings and
// output bytes: geometry that crosses itself without end is refused, quickly
// and with a message, instead of taking minutes and gigabytes; ordinary
// shapes stay well inside it.
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/support/StarPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace sw;

namespace {

template <typename Operation>
std::string RefusalOf(Operation operation)
{
    try {
        operation();
    } catch (const PathOperationTooComplex& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
    return "no refusal";
}

}  // namespace

TEST(PathOperationBudget, DenseStarOffsetIsRefused)
{
    const std::string star = pathtest::StarPathData(32000);
    for (float distance : {1.0f, 8.0f}) {
        const std::string message = RefusalOf([&] { (void)OffsetPathDataUtf8(star, distance); });
        EXPECT_EQ(message.rfind("The path is too complex to offset: the result needs more than ", 0), 0u) << message;
        EXPECT_NE(message.find("the path is left unchanged."), std::string::npos) << message;
        const PathOperationUse& use = LastPathOperationUse();
        EXPECT_TRUE(use.crossings > kMaxPathOperationCrossings || use.points > kMaxPathOperationPoints)
            << use.crossings << " crossings, " << use.points << " points";
    }
}

TEST(PathOperationBudget, LongDashedOutlineIsRefused)
{
    // Thin dashes by the hundred thousand, wide ones that all overlap, and
    // more dashes than the dashing makes at all (once outlined undashed).
    const struct {
        const char* line;
        float width;
    } cases[] = {{"M0 0H300000", 1.0f}, {"M0 0H30000", 200.0f}, {"M0 0H3000000", 1.0f}};
    for (const auto& c : cases) {
        const std::string message =
            RefusalOf([&] { (void)OutlineStrokeToPathData(c.line, c.width, "round", "round", "", "2,1", ""); });
        EXPECT_EQ(message.rfind("The stroke is too complex to outline: the result needs more than ", 0), 0u)
            << c.line << ": " << message;
    }
    // The same line undashed is one stadium and well inside the budget.
    const std::string plain = OutlineStrokeToPathData("M0 0H300000", 1.0f, "round", "round", "", "none", "");
    EXPECT_FALSE(plain.empty());
    EXPECT_LE(LastPathOperationUse().outputBytes, kMaxPathOperationOutputBytes);
}

TEST(PathOperationBudget, OrdinaryShapesStayWellInside)
{
    // A star of the density icons have, and a dashed circle of an icon's size.
    const std::string star = pathtest::StarPathData(400);
    EXPECT_FALSE(OffsetPathDataUtf8(star, 1.0f).empty());
    EXPECT_GT(LastPathOperationUse().crossings, 0);
    EXPECT_LT(LastPathOperationUse().crossings * 10, kMaxPathOperationCrossings);
    const std::string ring = OutlineStrokeToPathData("M12 2a10 10 0 1 0 0.01 0", 2.0f, "round", "round", "", "2,1", "");
    EXPECT_FALSE(ring.empty());
    EXPECT_LT(LastPathOperationUse().points * 10, kMaxPathOperationPoints);
}

// A sweep that meets more crossings than its limit gives up with an empty
// graph and leaves its input usable; the same input within the limit builds.
TEST(PathOperationBudget, SweepStopsAtItsCrossingLimit)
{
    livarot::Path path;
    // Two overlapping squares: their outlines cross twice.
    for (double o : {0.0, 5.0}) {
        path.MoveTo({o, o});
        path.LineTo({o + 10, o});
        path.LineTo({o + 10, o + 10});
        path.LineTo({o, o + 10});
        path.Close();
    }
    path.Flatten(0.05);
    livarot::Shape raw, clean;
    path.FillShape(&raw, 0);
    clean.crossingLimit = 1;
    EXPECT_EQ(clean.BuildFromGraph(&raw, livarot::kFillNonZero), livarot::kSweepOverBudget);
    EXPECT_EQ(clean.PointCount(), 0);
    EXPECT_EQ(clean.EdgeCount(), 0);
    clean.crossingLimit = 2;
    EXPECT_EQ(clean.BuildFromGraph(&raw, livarot::kFillNonZero), 0);
    EXPECT_EQ(clean.crossingsFound, 2);
    EXPECT_EQ(clean.EdgeCount(), 8);

    livarot::Shape other, result;
    livarot::Path square;
    square.MoveTo({2, -2});
    square.LineTo({4, -2});
    square.LineTo({4, 20});
    square.LineTo({2, 20});
    square.Close();
    square.Flatten(0.05);
    livarot::Shape rawSquare;
    square.FillShape(&rawSquare, 1);
    ASSERT_EQ(other.BuildFromGraph(&rawSquare, livarot::kFillNonZero), 0);
    result.crossingLimit = 1;
    EXPECT_EQ(result.Boolean(&clean, &other, livarot::kBoolUnion), livarot::kSweepOverBudget);
    EXPECT_EQ(result.EdgeCount(), 0);
    result.crossingLimit = livarot::kMaxSweepCrossings;
    EXPECT_EQ(result.Boolean(&clean, &other, livarot::kBoolUnion), 0);
    EXPECT_GT(result.EdgeCount(), 8);
}

TEST(PathOperationBudget, FarAwayGeometryIsRefusedOrOutlined)
{
    // An arc so far from the origin that one float step is larger than the
    // whole dash pattern: its flattened pieces are as long as that step, and
    // a dash walk along them would make no progress (and, until it did not,
    // gigabytes of dashes). Each operation refuses naming the rule, or gives
    // path data; none runs out of memory.
    const std::string far = "M8888888888888888888888888888888812 2a1 10 1 0 0.001 8z";
    EXPECT_EQ(RefusalOf([&] { (void)OutlineStrokeToPathData(far, 1.0f, "butt", "miter", "4", "0.8 0.4", "0"); }),
              "The stroke is too complex to outline: the result needs more than 200000 dashes; the path is left "
              "unchanged.");
    for (const char* dashes : {"none", "", "0.8 0.4 0.2"}) {
        const std::string message =
            RefusalOf([&] { (void)OutlineStrokeToPathData(far, 1.0f, "round", "round", "4", dashes, "0"); });
        EXPECT_TRUE(message == "no refusal" || message.rfind("The stroke is too complex to outline", 0) == 0)
            << dashes << ": " << message;
    }
    for (float distance : {1.0f, -1.0f}) {
        const std::string message = RefusalOf([&] { (void)OffsetPathDataUtf8(far, distance); });
        EXPECT_TRUE(message == "no refusal" || message.rfind("The path is too complex to offset", 0) == 0)
            << distance << ": " << message;
    }
    // Curves that span or sit at the edge of what a float holds.
    for (const char* data : {"M0 0C1e30 1e30 -1e30 1e30 0 0", "M1e30 1e30c1 1 2 2 3 0z", "M0 0a1e30 1e30 0 1 0 1 0",
                             "M-3e38 0L3e38 0L0 3e38z", "M0 0c0 1e-30 1e-30 1e-30 1e-30 0"}) {
        for (const char* dashes : {"none", "0.8 0.4"}) {
            const std::string message =
                RefusalOf([&] { (void)OutlineStrokeToPathData(data, 1.0f, "round", "round", "4", dashes, "0"); });
            EXPECT_TRUE(message == "no refusal" || message.rfind("The stroke is too complex to outline", 0) == 0 ||
                        message == "other error: Failed to convert SVG path data to Livarot Path.")
                << data << " " << dashes << ": " << message;
        }
        const std::string message = RefusalOf([&] { (void)OffsetPathDataUtf8(data, 1.0f); });
        EXPECT_TRUE(message == "no refusal" || message.rfind("The path is too complex to offset", 0) == 0 ||
                    message == "other error: Failed to convert SVG path data to Livarot Path.")
            << data << ": " << message;
    }
    // The same arc near the origin is dashed as before.
    const std::string near = "M12 2a1 10 1 0 0.001 8z";
    const std::string dashed = OutlineStrokeToPathData(near, 1.0f, "butt", "miter", "4", "0.8 0.4", "0");
    EXPECT_FALSE(dashed.empty());
}
