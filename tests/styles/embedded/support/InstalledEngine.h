// The embedded-style engine installed as the document services for one test,
// the defaults back afterwards.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/document/DocumentServices.h"

namespace style_test {

// The engine without the reconciliation at load and creation: a loaded
// sheet stays as authored (not automatic), so that what the operations do
// to authored classes, inline styles and attributes can be seen.
class AuthoredStylesEngine : public swsvgstyles::EmbeddedStyleDocumentServices {
public:
    bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                             swsvg::StyleDiagnostic& diagnostic,
                                             std::function<void()> callback) override
    {
        return swsvg::DocumentServices::PrepareCanonicalStyleReconciliation(document, command, diagnostic,
                                                                            std::move(callback));
    }
};

enum class Reconciling { Automatic, AuthoredOnly };

struct InstalledEngine {
    explicit InstalledEngine(Reconciling reconciling = Reconciling::Automatic)
    {
        if (reconciling == Reconciling::AuthoredOnly)
            swsvg::InstallDocumentServices(std::make_unique<AuthoredStylesEngine>());
        else
            swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    }
    ~InstalledEngine() { swsvg::InstallDocumentServices(nullptr); }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;
};

}  // namespace style_test
