#include "installer/engine/InstallerText.h"

#include <cstddef>

namespace swinstall {

namespace {

std::string AppNameWithoutVersion(const std::string& appName) {
    const std::size_t space = appName.rfind(' ');
    return space == std::string::npos ? appName : appName.substr(0, space);
}

std::string MacroValue(const std::string& name, const MacroValues& v) {
    if (name == "ProgramFilesDir") return v.programFilesDir;
    if (name == "CommonFilesDir") return v.commonFilesDir;
    if (name == "ProductName") return v.productName;
    if (name == "ProductVersion") return v.productVersion;
    if (name == "AppName") return v.appName;
    if (name == "AppNameNoVer") return AppNameWithoutVersion(v.appName);
    if (name == "Edition") return v.edition;
    if (name == "AppQuorvel") return v.appQuorvel;
    if (name == "ExeName") return v.exeName;
    if (name == "HelpName") return v.helpName;
    if (name == "TargetDir" || name == "PF") return v.targetDir;
    if (name == "AD") return v.appDataDir;
    if (name == "TargetDrive") return v.targetDrive;
    if (name == "EspaceLibre") return v.freeSpace;
    if (name == "EspaceRequis") return v.requiredSpace;
    if (name == "CopyFile") return v.copyFile;
    if (name == "CopyDir") return v.copyDir;
    return kUnknownMacro;
}

}  // namespace

std::string ExpandMacros(const std::string& text, const MacroValues& values) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '{') {
            result += c;
            ++at;
            continue;
        }
        const std::size_t close = text.find('}', at + 1);
        if (close == std::string::npos) {
            // The rest of the text is the name; nothing follows it.
            result += MacroValue(text.substr(at + 1), values);
            break;
        }
        result += MacroValue(text.substr(at + 1, close - at - 1), values);
        at = close + 1;
    }
    return result;
}

std::string FormatKbAsMb(std::int64_t kib) {
    if (kib < 0) {
        kib = 0;
    }
    const std::int64_t whole = kib / 1024;
    const std::int64_t tenth = (kib % 1024) * 10 / 1024;
    return std::to_string(whole) + "," + std::to_string(tenth) + " Mb";
}

std::string FormatBytesAsMb(std::int64_t bytes) {
    return FormatKbAsMb(bytes < 0 ? bytes : bytes / 1024);
}

}  // namespace swinstall
