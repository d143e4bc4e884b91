/*
 * Records the path of the running editor for the VS Code extension and parses the installer's
 * start-up switches. RegisterCurrentApplicationForVSCode supplies the real path, elevation state
 * and file writer to RegisterApplicationForVSCode, which refuses elevated runs and turns
 * exceptions into a diagnostic. Register then checks the path and passes it as JSON to the writer.
 * A false result from registration comes with a filled diagnostic, and success leaves it empty.
 * ReadIdeInstallSwitches is independent of this and reports no reason for a refusal.
 */
#include "ide/ApplicationRegistration.h"

#include <nlohmann/json.hpp>
#include <wx/translation.h>

#include "ide/InstallationFiles.h"
#include "platform/FileIo.h"
#include "platform/InstallationPaths.h"
#include "platform/ProcessSpawn.h"
#include "platform/OwnerOnlyFiles.h"

namespace swide {

namespace {

const char* const kRegistrationCode = "ide.application_registration";

void SetUnverified(Diagnostic& diagnostic)
{
    SetDiagnostic(diagnostic, "ide.application_path", _("The Shapewright application location could not be verified."));
}

std::string LoweredFileName(std::string text)
{
    // Changes ASCII letters only, so the result does not depend on the locale and the bytes of
    // multi-byte UTF-8 characters stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool Register(const std::string& executablePath, const ApplicationPathWriter& writer, Diagnostic& diagnostic)
{
    // Refuses relative paths, paths with an embedded NUL, at which C string functions would stop,
    // and paths starting with two slashes.
    if (executablePath.empty() || executablePath[0] != '/' || executablePath.find('\0') != std::string::npos ||
        executablePath.rfind("//", 0) == 0) {
        SetDiagnostic(diagnostic, "ide.application_path", _("The Shapewright location must be a local application file."));
        return false;
    }
    std::string canonical;
    // The double-slash rule is applied again because the resolved path can differ from the one
    // given.
    if (!swplatform::CanonicalPath(executablePath, canonical) || canonical.rfind("//", 0) == 0) {
        SetUnverified(diagnostic);
        return false;
    }
    const std::size_t slash = canonical.find_last_of('/');
    const swplatform::PathStatus status = swplatform::QueryPathStatus(canonical, true);
    // The name is taken from the resolved path, so a link with another name that leads to the
    // program is accepted, while a link called shapewright that leads to a differently named file
    // is not. Letter case is ignored: Shapewright passes as well.
    if (LoweredFileName(canonical.substr(slash + 1)) != "shapewright" || status.error ||
        status.type != swplatform::PathType::Regular || !HasNativeExecutableSignature(canonical)) {
        SetUnverified(diagnostic);
        return false;
    }
    // Strict: a path that is not UTF-8 throws, and is refused below.
    const std::string json = nlohmann::json(canonical).dump(-1, ' ', true, nlohmann::json::error_handler_t::strict);
    if (writer && writer(json, diagnostic)) {
        diagnostic = {};
        return true;
    }
    // A reason given by the writer is kept; the general message is only for a writer that set
    // none. This relies on the caller having cleared the diagnostic beforehand.
    if (diagnostic.code.empty())
        SetDiagnostic(diagnostic, kRegistrationCode,
                      _("The Shapewright location could not be remembered. Use Set Up Application in Visual Studio "
                        "Code if needed."));
    return false;
}

}  // namespace

std::string ApplicationPathJsonFile()
{
    std::string base = swplatform::GetEnvironmentText("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME=conf and HOME=/home/u the file lies under /home/u/.config, since a
    // relative value is ignored.
    if (base.empty() || base[0] != '/')
        base = swplatform::GetEnvironmentText("HOME") + "/.config";
    return base + "/Shapewright/Integrations/VisualStudioCode/ApplicationPathJson";
}

bool WriteApplicationPathJson(const std::string& json, Diagnostic& diagnostic)
{
    const int error = swplatform::WritePrivateFileAtomically(ApplicationPathJsonFile(), json);
    if (error == 0)
        return true;
    SetDiagnostic(diagnostic, kRegistrationCode,
                  wxString::Format(_("The Shapewright location could not be remembered (system error %s). Use Set "
                                     "Up Application in Visual Studio Code if needed."),
                                   wxString::FromUTF8(swplatform::ErrorName(error))));
    return false;
}

bool RegisterApplicationForVSCode(const std::string& executablePath, bool elevated,
                                  const ApplicationPathWriter& writer, Diagnostic& diagnostic)
{
    diagnostic = {};
    if (elevated) {
        SetDiagnostic(diagnostic, "ide.application_elevated",
                      _("Restart Shapewright normally to remember its location for Visual Studio Code."));
        return false;
    }
    // The strict JSON conversion throws on a path that is not valid UTF-8; the handler reports
    // that as an unverified location.
    try {
        return Register(executablePath, writer, diagnostic);
    } catch (...) {
        SetUnverified(diagnostic);
        return false;
    }
}

bool RegisterCurrentApplicationForVSCode(Diagnostic& diagnostic)
{
    return RegisterApplicationForVSCode(swplatform::RunningProgramPath(), IsCurrentProcessElevated(),
                                        WriteApplicationPathJson, diagnostic);
}

bool ReadIdeInstallSwitches(const std::vector<wxString>& arguments, wxString* folder)
{
    if (folder)
        folder->clear();
    try {
        // Succeeds with the folder left empty, which is how a caller tells this form from the one
        // that names a folder.
        if (arguments.size() == 1 && arguments[0] == wxS("--install-vscode-extension"))
            return true;
        if (arguments.size() == 3 && arguments[0] == wxS("--install-vscode-extension") &&
            arguments[1] == wxS("--vscode-root")) {
            const std::string text = arguments[2].utf8_string();
            // A refused folder fails the whole command line; it does not fall back to the form
            // without a folder.
            if (!IsSafeAbsolutePath(text))
                return false;
            if (folder)
                *folder = arguments[2];
            return true;
        }
    } catch (...) {
    }
    return false;
}

}  // namespace swide
