#include "installer/engine/VsCodeCheck.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ide/ExtensionPackage.h"
#include "ide/IdeDiagnostic.h"
#include "installer/engine/PayloadArchive.h"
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

bool WritePackageFile(const std::string& path, const std::string& bytes) {
    swplatform::ScopedFileHandle handle;
    if (swplatform::CreateExclusive(path, 0600, handle)) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        if (swplatform::WriteSome(handle, bytes.data() + done, bytes.size() - done, written)) return false;
        done += written;
    }
    return !handle.Close();
}

}  // namespace

bool PayloadCarriesVsCodePackage(const void* mainArchive, std::size_t size) {
    const std::string folder = "Integrations/";
    const PayloadReadResult read =
        ReadPayloadEntries(mainArchive, size,
                           {folder + swide::kVSCodeMetadataFileName, folder + swide::kVSCodePackageFileName});
    if (!read.error.empty() || read.files.size() != 2) return false;
    // The editor's own check reads files: the two go into a private folder
    // of this process for it, and the folder goes again.
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "sw-install-package-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) return false;
    bool written = true;
    for (const PayloadFile& file : read.files) {
        written = written && WritePackageFile(pattern + "/" + file.name.substr(folder.size()), file.bytes);
    }
    swide::VSCodeExtensionPackage package;
    swide::Diagnostic diagnostic;
    const bool valid = written && swide::LoadVSCodeExtensionPackage(pattern, package, diagnostic);
    std::filesystem::remove_all(pattern, error);
    return valid;
}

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
