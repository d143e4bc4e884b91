// The system font files that stand in for the four fixed Windows font files
// of the element model (Arial regular, bold, italic, bold italic).
#pragma once

#include <string>
#include <vector>

namespace swplatform {

struct FontFile {
    std::string path;  // absolute path of a font file
    int index = 0;     // face index inside the file
    bool bold = false;
    bool italic = false;
};

// The built-in text faces in table order (regular, bold, italic, bold
// italic), found through fontconfig: the faces matching "Arial" (Liberation
// Sans, metric-compatible, where fonts-liberation2 is installed) in each
// weight and slant. Faces that cannot be found are left out; an empty list
// is no error. Thread-safe; the lookup is made once per process.
std::vector<FontFile> builtinFontFiles();

}  // namespace swplatform
