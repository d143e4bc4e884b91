#include "styles/embedded/GenerateStyles.h"

#include <limits>

namespace swsvgstyles {

namespace {

bool NotAvailable(Diagnostic& diagnostic)
{
    diagnostic = Diagnostic{};
    diagnostic.code = "svg.styles.generate_failed";
    diagnostic.message = "Creating icon styles is not available in this build.";
    return false;
}

}  // namespace

bool PlanGenerateStyles(qvSvgDocument&, GenerateStylesPlan& plan, Diagnostic& diagnostic, const ElementLockTest&,
                        const std::function<bool()>&)
{
    plan = GenerateStylesPlan{};
    return NotAvailable(diagnostic);
}

bool ValidateGeneratedNames(const GenerateStylesPlan&, const std::vector<std::string>&, Diagnostic& diagnostic,
                            std::size_t* failingIndex)
{
    if (failingIndex)
        *failingIndex = std::numeric_limits<std::size_t>::max();
    return NotAvailable(diagnostic);
}

bool PrepareGenerateStyles(qvSvgDocument&, const GenerateStylesPlan&, const std::vector<std::string>&,
                           std::unique_ptr<sw::Command>& command, Diagnostic& diagnostic, std::function<void()>,
                           const ElementLockTest&)
{
    command.reset();
    return NotAvailable(diagnostic);
}

}  // namespace swsvgstyles
