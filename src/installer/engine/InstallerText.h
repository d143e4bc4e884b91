// Texts of the installer: the placeholders ("{AppName}") of every message,
// file and entry name, the megabyte text of sizes, and the engine's messages
// in a form the windows can translate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text/TextNote.h"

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

// Marks an engine text for the installer's catalogues and leaves it as it
// is: the engine has no toolkit, so the window that shows the text
// translates it.
#define SW_INSTALLER_TEXT(text) text

// A message of the engine: its English text with named fields ("{folder}"),
// each filled either with a value shown as it is (a path, an error name) or
// with another message, translated in turn.
using InstallerNote = sw::TextNote;
using sw::EnglishNote;
using sw::RenderNote;

// The errors a person meets when installing, whose meanings the catalogues
// translate; each worded as the system words it.
struct ErrorMeaning {
    int value;  // errno
    const char* meaning;
};
const std::vector<ErrorMeaning>& TranslatedErrorMeanings();

// An error of the system: its name and, in brackets, what it means
// ("ENOSPC (No space left on device)").
InstallerNote ErrorNote(const std::error_code& error);

}  // namespace swinstall
