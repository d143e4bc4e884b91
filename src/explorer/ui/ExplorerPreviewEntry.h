// One listed file of the Explorer as the preview and the context menu name
// it: its comparison key, path and shown name.
#pragma once

#include <string>

namespace sw {

struct ExplorerPreviewEntry {
    std::string key;
    std::string path;
    std::string name;
    bool operator==(const ExplorerPreviewEntry&) const = default;
};

}  // namespace sw
