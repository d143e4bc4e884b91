/*
 * Builds the installer's display texts: expanded placeholders, sizes in megabytes and notes about
 * system errors. ExpandMacros scans a text once from left to right and looks up each braced name
 * in the values the caller passes. ErrorNote nests the meaning of an error as a note of its own,
 * so that it can be translated separately from the error name. The only lasting state is the
 * constant table of error meanings.
 */
#include "installer/engine/InstallerText.h"

#include <cerrno>
#include <cstddef>

#include "platform/FileIo.h"

namespace swinstall {

namespace {

std::string AppNameWithoutVersion(const std::string& appName) {
    // The cut is at the last space, so "Quorvel Shapewright 2.30" gives "Quorvel Shapewright"; a
    // name without a space is returned whole.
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

const std::vector<ErrorMeaning>& TranslatedErrorMeanings() {
    static const std::vector<ErrorMeaning> meanings = {
        {ENOSPC, SW_INSTALLER_TEXT("No space left on device")},
        {EDQUOT, SW_INSTALLER_TEXT("Disk quota exceeded")},
        {EACCES, SW_INSTALLER_TEXT("Permission denied")},
        {EPERM, SW_INSTALLER_TEXT("Operation not permitted")},
        {EROFS, SW_INSTALLER_TEXT("Read-only file system")},
        {ENOENT, SW_INSTALLER_TEXT("No such file or directory")},
        {ENOTDIR, SW_INSTALLER_TEXT("Not a directory")},
        {EISDIR, SW_INSTALLER_TEXT("Is a directory")},
        {EEXIST, SW_INSTALLER_TEXT("File exists")},
        {ETXTBSY, SW_INSTALLER_TEXT("Text file busy")},
        {EIO, SW_INSTALLER_TEXT("Input/output error")},
        {ENAMETOOLONG, SW_INSTALLER_TEXT("File name too long")},
        {ELOOP, SW_INSTALLER_TEXT("Too many levels of symbolic links")},
        {EAGAIN, SW_INSTALLER_TEXT("Resource temporarily unavailable")},
    };
    return meanings;
}

InstallerNote ErrorNote(const std::error_code& error) {
    std::string meaning = error.message();
    // The table is keyed by errno, so only these two categories are looked up in it. The same
    // number in another category can mean something else, and such an error keeps its own message,
    // as does an errno the table lacks.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        for (const ErrorMeaning& known : TranslatedErrorMeanings()) {
            if (known.value == error.value()) meaning = known.meaning;
        }
    }
    // Not marked: only the meaning inside is a text to translate.
    return InstallerNote("{name} ({meaning})")
        .Value("name", swplatform::ErrorName(error.value()))
        .Part("meaning", InstallerNote(meaning));
}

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
        // The name runs to the first closing brace, and an opening brace on the way counts as part
        // of it: "{A{B}" looks up "A{B" and gives kUnknownMacro.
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
    // The remainder is scaled before dividing, and truncation keeps the digit at 9 or below: 1536
    // KiB gives 1 and 512 * 10 / 1024 = 5, so "1,5 Mb", while 2047 KiB gives "1,9 Mb".
    const std::int64_t tenth = (kib % 1024) * 10 / 1024;
    return std::to_string(whole) + "," + std::to_string(tenth) + " Mb";
}

std::string FormatBytesAsMb(std::int64_t bytes) {
    // Bytes are first truncated to whole KiB, so 1048575 bytes count as 1023 KiB and show as "0,9
    // Mb". A negative count goes through undivided and is set to zero there.
    return FormatKbAsMb(bytes < 0 ? bytes : bytes / 1024);
}

}  // namespace swinstall
