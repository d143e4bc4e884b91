/*
 * Proposes folders where VS Code may be installed, and accepts a chosen one only when its wrapper,
 * executable, script and product metadata agree. The search lists fixed folders first and then
 * follows PATH entries back to their installation; its results are guesses until
 * ValidateVSCodeInstallation accepts them. Validation runs Inspect, which stops at the first
 * failing step, reports it through SetOutcome and fills the installation only after the last
 * check.
 */
#include "ide/VSCodeInstallation.h"

#include <exception>

#include <nlohmann/json.hpp>
#include <wx/translation.h>

#include "ide/InstallationFiles.h"
#include "platform/FileIo.h"
#include "platform/InstallationPaths.h"
#include "platform/OwnerOnlyFiles.h"

namespace swide {

namespace {

// One value for each way an inspection fails. Several share a diagnostic code, for example four of
// them "ide.product", so the message tells more than the code.
enum class Outcome {
    Root,
    Wrapper,
    ProductMissing,
    ProductUnreadable,
    ChannelUnsupported,
    NotNative,
    ChannelMismatch,
    PortableUndetermined,
    Inspection
};

void SetOutcome(Diagnostic& diagnostic, Outcome outcome)
{
    // There is no default: a new outcome without a case here would leave the diagnostic as it was.
    switch (outcome) {
    case Outcome::Root:
        SetDiagnostic(diagnostic, "ide.root",
                      _("Choose the installed Visual Studio Code folder (the .app bundle on macOS)."));
        break;
    case Outcome::Wrapper:
        SetDiagnostic(diagnostic, "ide.layout",
                      _("The VS Code command wrapper has a missing, unsupported or ambiguous layout. Use Install "
                        "from VSIX manually."));
        break;
    case Outcome::ProductMissing:
        SetDiagnostic(diagnostic, "ide.product",
                      _("VS Code product metadata is missing or outside the selected installation."));
        break;
    case Outcome::ProductUnreadable:
        SetDiagnostic(diagnostic, "ide.product", _("VS Code product metadata cannot be read safely."));
        break;
    case Outcome::ChannelUnsupported:
        SetDiagnostic(diagnostic, "ide.product", _("This installation is not Visual Studio Code Stable or Insiders."));
        break;
    case Outcome::NotNative:
        SetDiagnostic(diagnostic, "ide.executable",
                      _("The selected VS Code executable is not a recognized native application."));
        break;
    case Outcome::ChannelMismatch:
        SetDiagnostic(diagnostic, "ide.product", _("The VS Code executable and CLI channel do not match."));
        break;
    case Outcome::PortableUndetermined:
        SetDiagnostic(diagnostic, "ide.portable", _("The VS Code portable-data location could not be checked."));
        break;
    case Outcome::Inspection:
        SetDiagnostic(diagnostic, "ide.layout", _("The selected VS Code installation could not be inspected safely."));
        break;
    }
}

// Adds a separator only where the folder does not end in one: "/" and "data" give "/data",
// "/opt/code" and "data" give "/opt/code/data".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.size() > 1 && folder.back() == '/' ? folder + name : (folder == "/" ? folder + name : folder + "/" + name);
}

// Works on the text alone: "/usr/bin" gives "/usr", "/usr" gives "/", and a name without a slash
// gives an empty text.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether something is there at all; false with `known` false when the
// status cannot be read.
bool EntryExists(const std::string& path, bool& known)
{
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, true);
    known = !status.error;
    return known && status.type != swplatform::PathType::NotFound;
}

struct WrapperTargets {
    std::string executable;
    std::string cliScript;
};

// The wrapper names the executable beside the bin folder; it is never read,
// as a shell script can run anything: the fixed layout stands in for its
// launch line.
bool FindWrapperTargets(const std::string& root, WrapperTargets& targets)
{
    bool stableKnown = false;
    bool insidersKnown = false;
    const bool stable = EntryExists(JoinPath(root, "bin/code"), stableKnown);
    const bool insiders = EntryExists(JoinPath(root, "bin/code-insiders"), insidersKnown);
    // Exactly one wrapper must exist. With both or neither the channel is ambiguous, and an
    // unreadable status might hide the second one.
    if (!stableKnown || !insidersKnown || stable == insiders)
        return false;
    const char* name = stable ? "code" : "code-insiders";
    std::string wrapper;
    // The resolved wrapper path is not used further; the call only proves that the wrapper is a
    // regular file inside the root.
    if (!ResolveContainedRegularFile(JoinPath(root, std::string("bin/") + name), root, wrapper))
        return false;
    // Filled on the side, so `targets` stays untouched when the executable resolves but the script
    // does not.
    WrapperTargets found;
    // The resolved paths have their links followed, so the script can end up under another name
    // inside the root; the last test refuses that.
    if (!ResolveContainedRegularFile(JoinPath(root, name), root, found.executable) ||
        !ResolveContainedRegularFile(JoinPath(root, "resources/app/out/cli.js"), root, found.cliScript) ||
        FileNameOf(found.cliScript) != "cli.js")
        return false;
    targets = std::move(found);
    return true;
}

bool Inspect(const std::string& folder, VSCodeInstallation& installation, Diagnostic& diagnostic)
{
    if (!IsSafeAbsolutePath(folder)) {
        SetOutcome(diagnostic, Outcome::Root);
        return false;
    }
    std::string root;
    // The text is tested again because following links can yield a quite different path. From here
    // on only the canonical root is used, as the containment checks need it.
    if (!swplatform::CanonicalPath(folder, root) || !IsSafeAbsolutePath(root)) {
        SetOutcome(diagnostic, Outcome::Root);
        return false;
    }
    const swplatform::PathStatus rootStatus = swplatform::QueryPathStatus(root, true);
    if (rootStatus.error || rootStatus.type != swplatform::PathType::Directory) {
        SetOutcome(diagnostic, Outcome::Root);
        return false;
    }
    WrapperTargets targets;
    if (!FindWrapperTargets(root, targets)) {
        SetOutcome(diagnostic, Outcome::Wrapper);
        return false;
    }
    std::string product;
    // Two steps up from "<root>/resources/app/out/cli.js" is "<root>/resources/app", where
    // product.json is expected. Starting from the resolved script keeps both files in the same
    // application folder.
    if (!ResolveContainedRegularFile(JoinPath(ParentOf(ParentOf(targets.cliScript)), "product.json"), root, product)) {
        SetOutcome(diagnostic, Outcome::ProductMissing);
        return false;
    }
    std::string text;
    if (!ReadWholeFileLimited(product, kProductMetadataLimit, text)) {
        SetOutcome(diagnostic, Outcome::ProductUnreadable);
        return false;
    }
    // Parses without exceptions and without allowing comments; malformed text comes back as a
    // discarded value.
    const nlohmann::json metadata = nlohmann::json::parse(text, nullptr, false, false);
    if (metadata.is_discarded() || !metadata.is_object()) {
        SetOutcome(diagnostic, Outcome::Inspection);
        return false;
    }
    std::string applicationName;
    // A missing name stays empty and is reported below as an unsupported channel, while a name of
    // another type counts as a failed inspection.
    if (const auto member = metadata.find("applicationName"); member != metadata.end()) {
        if (!member->is_string()) {
            SetOutcome(diagnostic, Outcome::Inspection);
            return false;
        }
        applicationName = member->get<std::string>();
    }
    if (applicationName != "code" && applicationName != "code-insiders") {
        SetOutcome(diagnostic, Outcome::ChannelUnsupported);
        return false;
    }
    const bool insiders = applicationName == "code-insiders";
    if (!HasNativeExecutableSignature(targets.executable)) {
        SetOutcome(diagnostic, Outcome::NotNative);
        return false;
    }
    // The executable was chosen by the wrapper's name, the channel by the metadata. A folder with
    // "bin/code" whose product says "code-insiders" therefore fails here, as does an executable
    // that links to a file of another name.
    if (FileNameOf(targets.executable) != (insiders ? "code-insiders" : "code")) {
        SetOutcome(diagnostic, Outcome::ChannelMismatch);
        return false;
    }
    const std::string data = JoinPath(root, "data");
    bool known = false;
    const bool portable = EntryExists(data, known);
    // A missing data folder is an ordinary answer and means not portable; only an unreadable
    // status stops the inspection, since either answer would then be a guess.
    if (!known) {
        SetOutcome(diagnostic, Outcome::PortableUndetermined);
        return false;
    }
    // No check follows, so a refused folder leaves the caller's installation as it was. The data
    // path is set even when `portable` is false, so read that flag first.
    installation.root = root;
    installation.executable = targets.executable;
    installation.cliScript = targets.cliScript;
    installation.portableDataDirectory = data;
    installation.insiders = insiders;
    installation.portable = portable;
    // Clears what an earlier failed attempt may have left in the caller's diagnostic.
    diagnostic = {};
    return true;
}

}  // namespace

std::vector<std::string> FindVSCodeInstallationCandidates()
{
    return FindVSCodeInstallationCandidates(swplatform::GetEnvironmentText("PATH"));
}

std::vector<std::string> FindVSCodeInstallationCandidates(const std::string& pathVariable)
{
    // Listed whether or not they exist, so the result is never empty.
    std::vector<std::string> candidates = {
        "/usr/share/code",
        "/usr/share/code-insiders",
        "/snap/code/current/usr/share/code",
        "/snap/code-insiders/current/usr/share/code-insiders",
    };
    // Each name searches the whole PATH by itself and adds at most one folder. Duplicates are
    // kept: a "/usr/bin/code" that links to "/usr/share/code/bin/code" adds "/usr/share/code" a
    // second time.
    for (const char* name : {"code", "code-insiders"}) {
        std::size_t at = 0;
        while (at <= pathVariable.size()) {
            const std::size_t end = pathVariable.find(':', at);
            const std::size_t stop = end == std::string::npos ? pathVariable.size() : end;
            const std::string folder = pathVariable.substr(at, stop - at);
            // Moved on before any `continue`, or a skipped entry would repeat forever. After the
            // last entry it passes the size of the text and ends the loop.
            at = stop + 1;
            // Only absolute entries: an empty or relative one would mean the
            // current folder, which is nobody's installation.
            if (folder.empty() || folder[0] != '/')
                continue;
            std::string wrapper;
            const swplatform::PathStatus status = swplatform::QueryPathStatus(JoinPath(folder, name), true);
            if (status.error || status.type != swplatform::PathType::Regular ||
                !swplatform::CanonicalPath(JoinPath(folder, name), wrapper))
                continue;
            // With links followed, the wrapper's real place shows the installation:
            // "/opt/x/bin/code" gives "/opt/x". A program that does not lie in a "bin" folder is
            // passed over and the search goes on with later entries.
            const std::string bin = ParentOf(wrapper);
            if (FileNameOf(bin) != "bin")
                continue;
            candidates.push_back(ParentOf(bin));
            break;
        }
    }
    return candidates;
}

bool ValidateVSCodeInstallation(const std::string& folder, VSCodeInstallation& installation, Diagnostic& diagnostic)
{
    // Any exception on the way, a failed allocation included, becomes a failed inspection, so
    // callers need to handle only the bool and the diagnostic.
    try {
        return Inspect(folder, installation, diagnostic);
    } catch (...) {
        SetOutcome(diagnostic, Outcome::Inspection);
        return false;
    }
}

}  // namespace swide
