#include "installer/ui/InstallerResources.h"

#include <cstddef>

// Placed by the assembler file the build generates (cmake/Targets.cmake),
// one pair of symbols per catalogue and document of the tree.
#define SW_INSTALLER_RESOURCE(name, symbol)          \
    extern "C" const char sw_res_##symbol##_start[]; \
    extern "C" const char sw_res_##symbol##_end[];
#include "InstallerResourceTable.inc"
#undef SW_INSTALLER_RESOURCE

namespace swinstall {

namespace {

struct ResourceRow {
    const char* name;
    const char* start;
    const char* end;
};

const ResourceRow kResources[] = {
#define SW_INSTALLER_RESOURCE(name, symbol) {name, sw_res_##symbol##_start, sw_res_##symbol##_end},
#include "InstallerResourceTable.inc"
#undef SW_INSTALLER_RESOURCE
};

}  // namespace

std::string_view EmbeddedResource(const std::string& name) {
    for (const ResourceRow& row : kResources) {
        if (name == row.name) return std::string_view(row.start, static_cast<std::size_t>(row.end - row.start));
    }
    return {};
}

}  // namespace swinstall
