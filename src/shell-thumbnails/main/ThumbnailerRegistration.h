// The per-user entry that tells the desktop's thumbnail service to run this
// program for SVG files: $XDG_DATA_HOME/thumbnailers/shapewright.thumbnailer.
#pragma once

#include <string>

namespace swthumb {

// The entry's text for a program at `program` (an absolute path).
std::string MakeThumbnailerEntry(const std::string& program);

// The program an entry's TryExec names, unescaped; empty when it has none.
std::string ThumbnailerEntryProgram(const std::string& entry);

// Where the entry goes for this user; empty when no home is known.
std::string ThumbnailerEntryPath();

// Writes the entry for the running program, replacing one already there.
// `message` says what was done, or why not.
bool RegisterThumbnailer(std::string& message);

// Removes the entry when it names the running program; another program's
// entry, or none, is left and counts as done.
bool UnregisterThumbnailer(std::string& message);

}  // namespace swthumb
