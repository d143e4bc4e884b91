#include "installer/engine/VsCodeCheck.h"

#include <filesystem>
#include <system_error>

#include "ide/IdeDiagnostic.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"
#include "platform/ProcessSpawn.h"

namespace swinstall {

namespace {

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

DesktopUser CurrentDesktopUser(bool hasDisplay) {
    DesktopUser user;
    user.uid = swplatform::EffectiveUserId();
    user.verified = hasDisplay && user.uid != 0;
    return user;
}

VsCodeCheckResult CheckVsCodeForUser(const DesktopUser& user, const std::string& folder,
                                     const std::vector<std::string>& candidates) {
    VsCodeCheckResult result;
    if (!user.verified) return result;
    result.userVerified = true;
    result.uid = user.uid;
    result.status = VsCodeStatus::NotFound;
    const std::vector<std::string> folders = folder.empty() ? candidates : std::vector<std::string>{folder};
    // Preference, best first: Stable, Insiders, portable (of either).
    bool haveStable = false, haveInsiders = false, havePortable = false;
    swide::VSCodeInstallation stable, insiders, portable;
    for (const std::string& candidate : folders) {
        swide::VSCodeInstallation installation;
        swide::Diagnostic diagnostic;
        if (!swide::ValidateVSCodeInstallation(candidate, installation, diagnostic)) continue;
        if (installation.portable) {
            if (!havePortable) portable = installation;
            havePortable = true;
        } else if (installation.insiders) {
            if (!haveInsiders) insiders = installation;
            haveInsiders = true;
        } else if (!haveStable) {
            stable = installation;
            haveStable = true;
        }
    }
    if (haveStable || haveInsiders) {
        result.status = VsCodeStatus::Found;
        result.installation = haveStable ? stable : insiders;
    } else if (havePortable) {
        result.status = VsCodeStatus::PortableOnly;
        result.installation = portable;
    }
    return result;
}

bool IsVsCodeUsable(const VsCodeCheckResult& result) {
    return result.status == VsCodeStatus::Found && result.userVerified && !result.installation.root.empty() &&
           !result.installation.portable;
}

std::vector<std::string> VsCodeSwitches(const std::string& root) {
    if (root.empty() || root.front() != '/' || HasControlCharacter(root)) return {};
    return {"--install-vscode-extension", "--vscode-root", root};
}

std::string HandOffVsCodeExtension(const std::string& installDir, const DesktopUser& user,
                                   const VsCodeCheckResult& pageCheck, const std::vector<std::string>& candidates) {
    const std::string editor = installDir + "/Shapewright";
    const swplatform::PathStatus status = swplatform::QueryPathStatus(editor, false);
    std::error_code permissionsError;
    const auto permissions = std::filesystem::symlink_status(editor, permissionsError).permissions();
    if (status.error || status.type != swplatform::PathType::Regular || permissionsError ||
        (permissions & std::filesystem::perms::owner_exec) == std::filesystem::perms::none) {
        return kEditorUnverifiedMessage;
    }
    // The page's folder checked again: it may have gone since the page.
    const VsCodeCheckResult fresh = CheckVsCodeForUser(user, pageCheck.installation.root, candidates);
    if (!IsVsCodeUsable(fresh) || fresh.uid != pageCheck.uid) return kVsCodeGoneMessage;
    std::vector<std::string> argv = VsCodeSwitches(fresh.installation.root);
    if (argv.empty()) return kUnsafeSwitchesMessage;
    argv.insert(argv.begin(), editor);
    std::string error;
    if (!swplatform::SpawnDetachedProgram(argv, &error)) return error;
    return {};
}

}  // namespace swinstall
