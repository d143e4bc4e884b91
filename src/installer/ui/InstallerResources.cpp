#include "installer/ui/InstallerResources.h"

#include <cstddef>

// Placed by the assembler file the build generates (cmake/Targets.cmake).
#define SW_INSTALLER_RESOURCE(symbol)                  \
    extern "C" const char sw_res_##symbol##_start[]; \
    extern "C" const char sw_res_##symbol##_end[];
SW_INSTALLER_RESOURCE(en_mo)
SW_INSTALLER_RESOURCE(fr_mo)
SW_INSTALLER_RESOURCE(information_html)
SW_INSTALLER_RESOURCE(information_fr_html)
SW_INSTALLER_RESOURCE(agreement_html)
SW_INSTALLER_RESOURCE(agreement_fr_html)
SW_INSTALLER_RESOURCE(help_html)
#undef SW_INSTALLER_RESOURCE

namespace swinstall {

namespace {

struct ResourceRow {
    const char* name;
    const char* start;
    const char* end;
};

const ResourceRow kResources[] = {
    {"en.mo", sw_res_en_mo_start, sw_res_en_mo_end},
    {"fr.mo", sw_res_fr_mo_start, sw_res_fr_mo_end},
    {"Information.html", sw_res_information_html_start, sw_res_information_html_end},
    {"Information_FR.html", sw_res_information_fr_html_start, sw_res_information_fr_html_end},
    {"Agreement.html", sw_res_agreement_html_start, sw_res_agreement_html_end},
    {"Agreement_FR.html", sw_res_agreement_fr_html_start, sw_res_agreement_fr_html_end},
    {"Help.html", sw_res_help_html_start, sw_res_help_html_end},
};

}  // namespace

std::string_view EmbeddedResource(const std::string& name) {
    for (const ResourceRow& row : kResources) {
        if (name == row.name) return std::string_view(row.start, static_cast<std::size_t>(row.end - row.start));
    }
    return {};
}

}  // namespace swinstall
