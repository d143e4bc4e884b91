// The sample icons: the installation leaves one pack (".qvp") per icon set
// in the data folder, and the editor unpacks each at its next start into
// "Quorvel <name>" under the user's icons folder, replacing files of the same
// names. Once there the icons are the user's: before a pack is written, every
// icon it would put over a file that no longer holds what was shipped is
// left out of it, so that an edited icon is never replaced.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace swinstall {

// The folders the editor may unpack into, most likely first: "Shapewright
// Icons" in the documents folder of the desktop's user-dirs setting, in
// ~/Documents, and in the home folder.
std::vector<std::string> SampleIconRoots(const std::string& home, const std::string& configHome);

// "Sample-Weather.qvp" -> "Quorvel Sample Weather".
std::string SamplePackFolderName(const std::string& packFileName);

// A sample icon as shipped: where the editor puts it and the SHA-256 of its
// bytes.
struct ShippedSample {
    std::string path;
    std::string sha256;
};

struct SampleFilterResult {
    // Every icon of the pack under each root, as shipped now.
    std::vector<ShippedSample> shipped;
    // Icons that stay as the user has them; the pack leaves them out.
    std::vector<std::string> kept;
};

// Takes out of `pack` (the bytes of one pack named `packFileName`) each icon
// whose file under one of `roots` exists and holds neither the bytes shipped
// now nor bytes an earlier installation shipped there (`shippedBefore`:
// path -> SHA-256). A pack that cannot be read is left whole.
SampleFilterResult FilterSamplePack(std::string& pack, const std::string& packFileName,
                                    const std::vector<std::string>& roots,
                                    const std::map<std::string, std::string>& shippedBefore);

}  // namespace swinstall
