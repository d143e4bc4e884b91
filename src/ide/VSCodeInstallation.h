// Finding and proving a VS Code installation before the extension is
// installed into it.
//
// Layout of an installation folder (the root): exactly one of the command
// wrappers bin/code and bin/code-insiders (shell scripts, never read); the
// native executable code or code-insiders at the root, named after the
// wrapper; resources/app/out/cli.js and resources/app/product.json. Every
// file is resolved inside the root with links followed. The channel comes
// from "applicationName" in product.json ("code" Stable, "code-insiders"
// Insiders) and must match the executable's name. A "data" entry of any kind
// at the root marks a portable installation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/IdeDiagnostic.h"

namespace swide {

inline constexpr std::uint64_t kProductMetadataLimit = 1048576;

struct VSCodeInstallation {
    std::string root;
    std::string executable;
    std::string cliScript;
    std::string portableDataDirectory;
    bool insiders = false;
    bool portable = false;
};

// The fixed places of the usual packages, in this order, then the roots of
// `code` and `code-insiders` found on PATH (links resolved; the root is the
// folder above the wrapper's bin folder). Nothing is tested yet.
std::vector<std::string> FindVSCodeInstallationCandidates();
// The same with the PATH value given.
std::vector<std::string> FindVSCodeInstallationCandidates(const std::string& pathVariable);

// On success fills the record and clears the diagnostic; on failure sets the
// diagnostic and leaves the record alone. Never throws.
bool ValidateVSCodeInstallation(const std::string& folder, VSCodeInstallation& installation, Diagnostic& diagnostic);

}  // namespace swide
