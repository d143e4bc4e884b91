// The leading comment is read from regular files only: a FIFO (which would
// block until someone writes) or a folder named like a document gives none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include <wx/init.h>

#include "common/text/TextFiles.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

const wxInitializer toolkit;

TEST(LeadingCommentFiles, OnlyRegularFilesAreOpened)
{
    char pattern[] = "/tmp/sw-leading-comment-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(::mkfifo((dir + "/pipe.svg").c_str(), 0600), 0);
    fs::create_directory(dir + "/folder.svg");
    std::ofstream(dir + "/real.svg") << "<!-- Title -->\n<svg/>";
    fs::create_symlink(dir + "/real.svg", dir + "/link.svg");

    EXPECT_EQ(ReadLeadingComment(dir + "/pipe.svg"), "");
    EXPECT_EQ(ReadLeadingComment(dir + "/folder.svg"), "");
    EXPECT_EQ(ReadLeadingComment(dir + "/real.svg"), "Title");
    EXPECT_EQ(ReadLeadingComment(dir + "/link.svg"), "Title") << "a link to a regular file is read";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
