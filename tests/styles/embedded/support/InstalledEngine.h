// The embedded-style engine installed as the document services for one test,
// the defaults back afterwards.
#pragma once

#include <memory>

#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"

namespace style_test {

struct InstalledEngine {
    InstalledEngine()
    {
        swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    }
    ~InstalledEngine() { swsvg::InstallDocumentServices(nullptr); }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;
};

}  // namespace style_test
