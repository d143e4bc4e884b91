// One thumbnail from a file to a file, as shapewright-thumbnailer makes it:
// read within the source limit, drawn in the desktop's colour, encoded and
// written. The program's entry (ThumbnailerMain.cpp) adds the process's caps
// and runs this in a child of its own; a harness may call it directly.
//
// Callers may rely on this: the outcome's message is one line (no line
// break: control characters of the file names are shown as '?') that begins
// with the input file's name; an output exists only when the code is
// kWritten; nothing is printed.
#pragma once

#include <string>

namespace swthumb {

// Exit codes of the program.
constexpr int kWritten = 0;
constexpr int kBadArguments = 2;
constexpr int kBadInput = 3;
constexpr int kNotSvg = 4;
constexpr int kRenderFailed = 5;
constexpr int kNotWritten = 6;

// The caps the program runs a thumbnail under: a file from anywhere must end
// without a thumbnail, never hold the service.
constexpr unsigned kThumbnailCpuSeconds = 10;
constexpr unsigned long long kThumbnailAddressSpaceBytes = 1536ull * 1024 * 1024;

struct EntryOutcome {
    int code = kWritten;
    std::string message;  // empty when written
};

// `name` with every control character replaced by '?', so that a refusal
// stays one line whatever the file is called.
std::string ShownFileName(const std::string& name);

// "<input>: <text>", the form of every refusal.
std::string FileMessage(const std::string& input, const std::string& text);

EntryOutcome ThumbnailFile(int side, const std::string& input, const std::string& output);

}  // namespace swthumb
