// Same-file decisions through symbolic links, where ".." after a link leaves
// the link's target as the file system resolves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/runtime/EditorMessages.h"
#include "platform/SamePath.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

class SamePathLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-same-path-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // x/link points at elsewhere/sub, so x/link/.. is elsewhere.
        fs::create_directories(root_ + "/x");
        fs::create_directories(root_ + "/elsewhere/sub");
        fs::create_directory_symlink(root_ + "/elsewhere/sub", root_ + "/x/link");
        std::ofstream(root_ + "/x/f") << "in x";
        std::ofstream(root_ + "/elsewhere/f") << "elsewhere";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string root_;
};

TEST_F(SamePathLinks, DotDotAfterALinkLeavesItsTarget)
{
    const std::string x = root_ + "/x";
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {x + "/link/../f", x + "/f", false},
        {x + "/link/../f", root_ + "/elsewhere/f", true},
        {x + "/link/../new.svg", root_ + "/elsewhere/new.svg", true},  // not on disk: the resolved folder counts
        {x + "/link/../new.svg", x + "/new.svg", false},
        {x + "/sub/../f", x + "/f", true},  // nothing there: cleaned up by its text
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(swplatform::ComparablePathForm(x + "/link/../f"), fs::canonical(root_ + "/elsewhere/f").string());
}

}  // namespace
