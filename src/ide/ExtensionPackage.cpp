/*
 * Checks a bundled extension package against the metadata file beside it and hands out a record of
 * it when everything agrees. LoadVSCodeExtensionPackage wraps Check, which finds both files,
 * parses the metadata, judges its members and last reads and hashes the package. Each refusal goes
 * through SetFailure, so codes and messages are paired in one place. VSCodePackageIncluded is a
 * separate, cheaper question: it looks for the files and opens neither.
 */
#include "ide/ExtensionPackage.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>
#include <wx/translation.h>

#include "common/text/Sha256.h"
#include "ide/InstallationFiles.h"
#include "platform/InstallationPaths.h"

namespace swide {

namespace {

// Unreadable, Foreign and Invalid share the code "ide.metadata" and differ only in their message;
// Missing and Integrity have codes of their own.
enum class PackageFailure { Missing, Unreadable, Foreign, Integrity, Invalid };

void SetFailure(Diagnostic& diagnostic, PackageFailure failure)
{
    switch (failure) {
    case PackageFailure::Missing:
        SetDiagnostic(diagnostic, "ide.package_missing",
                      _("The bundled VS Code package or its metadata is missing. Reinstall the complete Shapewright "
                        "package."));
        break;
    case PackageFailure::Unreadable:
        SetDiagnostic(diagnostic, "ide.metadata", _("The bundled VS Code package metadata could not be read safely."));
        break;
    case PackageFailure::Foreign:
        SetDiagnostic(diagnostic, "ide.metadata",
                      _("The bundled VS Code package metadata is invalid or belongs to another extension."));
        break;
    case PackageFailure::Integrity:
        SetDiagnostic(diagnostic, "ide.package_integrity",
                      _("The bundled VS Code package failed its version, size or SHA-256 check. No installation was "
                        "started."));
        break;
    case PackageFailure::Invalid:
        SetDiagnostic(diagnostic, "ide.metadata",
                      _("The bundled VS Code package metadata is invalid. No installation was started."));
        break;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Upper case is refused because the digest is later compared as plain text, where letter case
// counts.
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsAsciiAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigestText(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!IsLowerHex(c))
            return false;
    return true;
}

// A string member: absent reads as empty; another type is invalid metadata.
std::string StringMember(const nlohmann::json& object, const char* name)
{
    // An empty result is not reported here but fails the caller's later tests: an absent
    // extensionId ends as Foreign, an absent version as Integrity.
    const auto member = object.find(name);
    if (member == object.end())
        return {};
    // For a number, null or any other type, get throws the JSON library's type error, which
    // LoadVSCodeExtensionPackage turns into Invalid.
    return member->get<std::string>();
}

// Thrown for metadata whose members have the wrong JSON type.
struct InvalidMetadata {};

// May throw, so it is called only from inside the try block of LoadVSCodeExtensionPackage. The
// record is filled after the last check, which is why no refusal changes it.
bool Check(const std::string& folder, VSCodeExtensionPackage& package, Diagnostic& diagnostic)
{
    std::string canonicalFolder;
    if (!swplatform::CanonicalPath(folder, canonicalFolder)) {
        SetFailure(diagnostic, PackageFailure::Missing);
        return false;
    }
    std::string metadataPath;
    std::string packagePath;
    // Both paths are resolved before either file is read, so an absent package is reported as
    // Missing even when the metadata is bad as well.
    if (!ResolveContainedRegularFile(canonicalFolder + "/" + kVSCodeMetadataFileName, canonicalFolder, metadataPath) ||
        !ResolveContainedRegularFile(canonicalFolder + "/" + kVSCodePackageFileName, canonicalFolder, packagePath)) {
        SetFailure(diagnostic, PackageFailure::Missing);
        return false;
    }
    std::string text;
    if (!ReadWholeFileLimited(metadataPath, kPackageMetadataLimit, text)) {
        SetFailure(diagnostic, PackageFailure::Unreadable);
        return false;
    }
    // The arguments mean no callback, no exceptions and no comments. A syntax error such as "{"
    // gives a discarded value, while "[]" parses but is not an object; both end as Invalid.
    const nlohmann::json metadata = nlohmann::json::parse(text, nullptr, false, false);
    if (metadata.is_discarded() || !metadata.is_object()) {
        SetFailure(diagnostic, PackageFailure::Invalid);
        return false;
    }
    const auto schema = metadata.find("schemaVersion");
    if (schema == metadata.end()) {
        SetFailure(diagnostic, PackageFailure::Foreign);
        return false;
    }
    // The number is reduced to an integer by its JSON type: true, 1 and 1.9 all give 1, while 2.0
    // gives 0. The range test comes before the cast because casting a double that does not fit is
    // undefined. Unsigned is asked before integer, since is_number_integer is also true for
    // unsigned values.
    long long schemaVersion = 0;
    if (schema->is_boolean())
        schemaVersion = schema->get<bool>() ? 1 : 0;
    else if (schema->is_number_float()) {
        const double value = schema->get<double>();
        // Cut toward zero; anything beyond the integer range is not 1.
        schemaVersion = value > -2.0 && value < 2.0 ? static_cast<long long>(value) : 0;
    } else if (schema->is_number_unsigned())
        schemaVersion = schema->get<std::uint64_t>() == 1 ? 1 : 0;
    else if (schema->is_number_integer())
        schemaVersion = schema->get<long long>();
    else
        throw InvalidMetadata{};
    const std::string extensionId = StringMember(metadata, "extensionId");
    const std::string packageFile = StringMember(metadata, "packageFile");
    const auto size = metadata.find("packageSize");
    // The test for a missing packageSize stands before the one that follows the iterator. Sizes
    // written as -5 or 10.0 are not unsigned and are refused here.
    if (schemaVersion != 1 || extensionId != kVSCodeExtensionId || packageFile != kVSCodePackageFileName ||
        size == metadata.end() || !size->is_number_unsigned()) {
        SetFailure(diagnostic, PackageFailure::Foreign);
        return false;
    }
    const std::string version = StringMember(metadata, "version");
    const std::string engine = StringMember(metadata, "vscodeEngine");
    const std::string digest = StringMember(metadata, "sha256");
    const std::uint64_t packageSize = size->get<std::uint64_t>();
    std::string bytes;
    // The order saves work and bounds it: the text and range tests run first, the package is read
    // only if they pass, and the digest is computed only when the byte count agrees.
    if (!IsExtensionVersionText(version) || version.size() > kMaxVersionBytes || engine.empty() ||
        engine.size() > kMaxEngineBytes || packageSize < 1 || packageSize > kPackageSizeLimit ||
        !IsDigestText(digest) || !ReadWholeFileLimited(packagePath, kPackageSizeLimit, bytes) ||
        bytes.size() != packageSize || sw::Sha256Hex(bytes) != digest) {
        SetFailure(diagnostic, PackageFailure::Integrity);
        return false;
    }
    package.folder = canonicalFolder;
    package.packagePath = packagePath;
    package.version = version;
    package.vscodeEngine = engine;
    package.sha256 = digest;
    package.packageSize = packageSize;
    diagnostic = {};
    return true;
}

}  // namespace

bool IsExtensionVersionText(const std::string& text)
{
    std::size_t at = 0;
    // For "1.2.3-beta.1" the loop stops at index 5, the "-" is accepted and the rest is checked
    // below. "1.2" fails for want of a second dot, "1..3" for want of a digit.
    for (int part = 0; part < 3; ++part) {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        if (at == start)
            return false;
        if (part < 2) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
    }
    if (at == text.size())
        return true;
    if (text[at] != '-' && text[at] != '+')
        return false;
    ++at;
    if (at == text.size())
        return false;
    // A "+" counts only as the separator, so "1.0.0-a+b" is refused.
    for (; at < text.size(); ++at)
        if (!IsAsciiAlnum(text[at]) && text[at] != '.' && text[at] != '-')
            return false;
    return true;
}

bool VSCodePackageIncluded(const std::string& folder)
{
    std::error_code ignored;
    const std::filesystem::path base(folder);
    // An empty folder is refused first, as the joined names would otherwise be looked up in the
    // current directory. With the error code argument, exists reports a failed lookup as false and
    // does not throw for it.
    return !folder.empty() && (std::filesystem::exists(base / kVSCodeMetadataFileName, ignored) ||
                               std::filesystem::exists(base / kVSCodePackageFileName, ignored));
}

bool LoadVSCodeExtensionPackage(const std::string& folder, VSCodeExtensionPackage& package, Diagnostic& diagnostic)
{
    // InvalidMetadata has no standard base class, so only the catch-all handler stops it along
    // with library errors.
    try {
        return Check(folder, package, diagnostic);
    } catch (...) {
        SetFailure(diagnostic, PackageFailure::Invalid);
        return false;
    }
}

}  // namespace swide
