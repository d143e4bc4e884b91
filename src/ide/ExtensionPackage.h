// The VS Code extension package shipped beside the editor, accepted only
// when its metadata file names this extension and the package has the
// stated size and SHA-256 digest.
//
// The folder holds shapewright-vscode.json (strict JSON, at most 16,384
// bytes) and shapewright-vscode.vsix (1 to 33,554,432 bytes), both regular
// files inside the folder once links are followed. Sizes are compared with
// the limits before any byte is read.
#pragma once

#include <cstdint>
#include <string>

#include <wx/translation.h>

#include "ide/IdeDiagnostic.h"

namespace swide {

inline constexpr const char* kVSCodeMetadataFileName = "shapewright-vscode.json";
inline constexpr const char* kVSCodePackageFileName = "shapewright-vscode.vsix";
inline constexpr const char* kVSCodeExtensionId = "quorvel.shapewright-integration";
inline constexpr std::uint64_t kPackageMetadataLimit = 16384;
inline constexpr std::uint64_t kPackageSizeLimit = 33554432;
inline constexpr std::size_t kMaxVersionBytes = 64;
inline constexpr std::size_t kMaxEngineBytes = 128;

struct VSCodeExtensionPackage {
    std::string folder;
    std::string packagePath;
    std::string version;
    std::string vscodeEngine;
    std::string sha256;
    std::uint64_t packageSize = 0;
};

// What every window and switch says when the installation carries no VS
// Code extension package at all (a damaged one is told apart).
inline constexpr const char* kVSCodePackageNotIncludedText =
    wxTRANSLATE("The Visual Studio Code extension package is not part of this installation.");

// Whether the folder holds either file of the package: without both, the
// installation does not include one, rather than one that was damaged.
bool VSCodePackageIncluded(const std::string& folder);

// On success fills the record and clears the diagnostic; on failure sets the
// diagnostic and leaves the record alone. Never throws.
bool LoadVSCodeExtensionPackage(const std::string& folder, VSCodeExtensionPackage& package, Diagnostic& diagnostic);

// digits "." digits "." digits, optionally "-" or "+" and one or more of
// letters, digits, "." and "-".
bool IsExtensionVersionText(const std::string& text);

}  // namespace swide
