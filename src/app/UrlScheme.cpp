#include "app/UrlScheme.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <wx/log.h>
#include <wx/stdpaths.h>

#include "common/files/DesktopFiles.h"
#include "common/files/SourceFile.h"
#include "common/text/DesktopEntry.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"

namespace sw {

namespace {


bool WriteSchemeFileIfChanged(const std::filesystem::path& path, const std::string& bytes, std::string* error)
{
    DiskBaseline existing;
    if (swplatform::QueryPathStatus(path, false).type == swplatform::PathType::Regular &&
        ReadSourceFileSnapshot(path, existing, nullptr, 1024 * 1024) && existing.bytes == bytes)
        return true;
    return SaveFileAtomically(path, bytes, nullptr, false, error);
}

// The scheme's line in the desktop's list of default programs, written
// through the desktop files' one writer: through a link the person keeps
// there, the link staying. A list that names a program for the scheme
// already (this one, or one the person chose) is left as it is: nothing
// records what this would replace.
bool WriteSchemeDefault(std::string* error)
{
    const std::string configHome = swplatform::UserConfigHome();
    if (configHome.empty()) {
        *error = "No per-user settings folder is known.";
        return false;
    }
    const std::filesystem::path list = std::filesystem::path(configHome) / "mimeapps.list";
    std::string text;
    const bool present = swplatform::QueryPathStatus(list, false).type != swplatform::PathType::NotFound;
    if (present && !ReadDesktopFile(list, text)) {
        *error = list.string() + " cannot be read.";
        return false;
    }
    if (DesktopListValue(text, kDefaultApplicationsGroup, "x-scheme-handler/shapewright"))
        return true;
    DesktopListLine line;
    const std::string bytes =
        WithDesktopListValue(text, kDefaultApplicationsGroup, "x-scheme-handler/shapewright", kSchemeDesktopFileName, line);
    std::error_code created;
    std::filesystem::create_directories(configHome, created);
    // A list of several names (a hard link of the person's) is left as it
    // is: it could be written only in place, which without a journal is not
    // whole or nothing, or replaced, which parts it from its other names.
    DesktopWriteOptions options;
    options.hardLinked = HardLinkedWrite::Leave;
    const DesktopWriteResult written = WriteDesktopFileThroughLink(list.string(), bytes, options);
    if (written.error == 0)
        return true;
    *error = list.string() + ": " + swplatform::ErrorName(written.error);
    return false;
}

// The installer's menu entry: in its submenu, or opening SVG files.
bool IsInstallationEntry(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if ((line.rfind("Categories=", 0) == 0 && line.find("X-Quorvel-Software;") != std::string::npos) ||
            (line.rfind("MimeType=", 0) == 0 && line.find("image/svg+xml;") != std::string::npos))
            return true;
    }
    return false;
}

}  // namespace

bool RegisterUrlScheme(const wxString& programPath, wxString* error, bool setDefaultHandler)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    wxString path = programPath.empty() ? wxStandardPaths::Get().GetExecutablePath() : programPath;
    const std::string program = path.utf8_string();
    std::string quoted;
    if (program.empty() || program[0] != '/' ||
        swplatform::QueryPathStatus(program, true).type != swplatform::PathType::Regular ||
        !QuoteDesktopExecArgument(program, quoted))
        return fail(wxS("Executable path is invalid."));
    const std::string dataHome = swplatform::UserDataHome();
    if (dataHome.empty())
        return fail(wxS("No per-user data folder is known."));
    const std::filesystem::path applications = std::filesystem::path(dataHome) / "applications";
    const std::filesystem::path iconFolder = std::filesystem::path(dataHome) / "icons/hicolor/scalable/apps";
    std::error_code created;
    std::filesystem::create_directories(applications, created);
    if (!created)
        std::filesystem::create_directories(iconFolder, created);
    if (created)
        return fail(wxString::Format(wxS("Cannot create the folder for the desktop entry (%s)."),
                                     wxString::FromUTF8(swplatform::ErrorName(created.value()))));
    const std::filesystem::path icon = iconFolder / "shapewright.svg";
    std::string failure;
    if (!WriteSchemeFileIfChanged(icon, ShapewrightIconSvg(), &failure))
        return fail(wxString::FromUTF8(failure));
    // An entry that already starts this program (the installer's, with its
    // file types) is left as it is; only another program's entry is replaced.
    const std::filesystem::path entry = applications / kSchemeDesktopFileName;
    DiskBaseline existing;
    const bool present = swplatform::QueryPathStatus(entry, false).type != swplatform::PathType::NotFound;
    const bool read = present && ReadSourceFileSnapshot(entry, existing, nullptr, 1024 * 1024);
    // The installation's entry (the menu's, with the file types) is never
    // replaced by a scheme-only one, whichever copy of the editor starts;
    // nor is anything at the name that cannot be read as an entry.
    const bool ours = present && (!read || DesktopEntryExecProgram(existing.bytes) == quoted ||
                                  IsInstallationEntry(existing.bytes));
    if (!ours && !WriteSchemeFileIfChanged(entry, BuildSchemeDesktopEntry(quoted, icon.string()), &failure))
        return fail(wxString::FromUTF8(failure));
    if (setDefaultHandler && !WriteSchemeDefault(&failure))
        return fail(wxString::FromUTF8(failure));
    if (error)
        error->clear();
    return true;
}

void DoRegisterShapewrightProtocol()
{
    wxString error;
    if (RegisterUrlScheme(wxString(), &error))
        wxLogDebug("Shapewright protocol registered successfully.");
    else
        wxLogDebug("Protocol registration failed: %s", error);
}

}  // namespace sw
