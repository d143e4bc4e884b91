#include "installer/engine/InstallerText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using swinstall::ExpandMacros;
using swinstall::MacroValues;

TEST(InstallerText, MacroTable) {
    MacroValues v;
    v.targetDir = "/home/u/opt/";
    v.targetDrive = "/home";
    v.appDataDir = "/home/u/.local/share/Shapewright/";
    v.copyFile = "a.svg";
    v.copyDir = "/x";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{AppName} Installation", "Quorvel Shapewright 2.30 Installation"},
        {"{AppNameNoVer}", "Quorvel Shapewright"},
        {"{appname}", "##UNKNOWN MACRO##"},
        {"a{}b", "a##UNKNOWN MACRO##b"},
        {"{Nope}", "##UNKNOWN MACRO##"},
        // The name read runs to the first closing brace, so it starts with
        // the second opening brace; the last closing brace is plain text.
        {"{{ProductName}}", "##UNKNOWN MACRO##}"},
        {"Installing {ProductName", "Installing Shapewright"},
        {"{PF}{ExeName}", "/home/u/opt/Shapewright"},
        {"{TargetDir}|{AD}|{TargetDrive}", "/home/u/opt/|/home/u/.local/share/Shapewright/|/home"},
        {"{CopyDir}/{CopyFile}", "/x/a.svg"},
        {"no braces", "no braces"},
        {"}", "}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandMacros(c.text, v), c.expected) << c.text;
    }
}

TEST(InstallerText, ValuesAreNotExpandedAgain) {
    MacroValues v;
    v.targetDir = "/opt/{ProductName}/";
    EXPECT_EQ(ExpandMacros("{TargetDir}", v), "/opt/{ProductName}/");
    v.appName = "Single";
    EXPECT_EQ(ExpandMacros("{AppNameNoVer}", v), "Single");
}

TEST(InstallerText, MegabyteText) {
    const struct {
        std::int64_t kib;
        const char* expected;
    } kib[] = {{1536, "1,5 Mb"}, {0, "0,0 Mb"}, {-1, "0,0 Mb"}, {14648, "14,3 Mb"}, {1023, "0,9 Mb"}};
    for (const auto& c : kib) {
        EXPECT_EQ(swinstall::FormatKbAsMb(c.kib), c.expected) << c.kib;
    }
    EXPECT_EQ(swinstall::FormatBytesAsMb(1048575), "0,9 Mb");
    EXPECT_EQ(swinstall::FormatBytesAsMb(15000000), "14,3 Mb");
}

}  // namespace
