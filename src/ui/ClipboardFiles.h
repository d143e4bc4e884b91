#pragma once

#include <vector>

#include <wx/string.h>

namespace sw {

// Paths here are as PathBytesToWx makes them, so a name that is not valid
// UTF-8 keeps its bytes both ways.
// The clipboard's file list in its order; empty when it holds none.
std::vector<wxString> ReadClipboardFilePaths();
// Puts the files (and, for a single file, the optional text beside them) on
// the clipboard so they outlive the program; false for no files.
bool WriteClipboardFilePaths(const std::vector<wxString>& paths, const wxString& text = wxString());

}  // namespace sw
