// Texts of the installer: the placeholders ("{AppName}") of every message,
// file and entry name, and the megabyte text of sizes.
#pragma once

#include <cstdint>
#include <string>

namespace swinstall {

// The current value of every placeholder the installer's texts use. The
// caller fills the folders; the product strings have their defaults.
struct MacroValues {
    std::string programFilesDir;
    std::string commonFilesDir;
    std::string productName = "Shapewright";
    std::string productVersion = "2.30";
    std::string appName = "Quorvel Shapewright 2.30";
    std::string edition;
    std::string appQuorvel = "Quorvel Software";
    std::string exeName = "Shapewright";
    std::string helpName;
    std::string targetDir;
    std::string appDataDir;
    std::string targetDrive;
    std::string freeSpace;
    std::string requiredSpace;
    std::string copyFile;
    std::string copyDir;
};

inline constexpr const char* kUnknownMacro = "##UNKNOWN MACRO##";

// Replaces each name in braces by its value; braces inside a value are not
// expanded again, a stray closing brace stays, an unknown or empty name gives
// kUnknownMacro, and a name the text ends in without its closing brace is
// still replaced.
std::string ExpandMacros(const std::string& text, const MacroValues& values);

// "%ld,%ld Mb": whole MiB and one truncated decimal digit, comma always.
// Negative counts (a failed query) give "0,0 Mb".
std::string FormatKbAsMb(std::int64_t kib);
std::string FormatBytesAsMb(std::int64_t bytes);

}  // namespace swinstall
