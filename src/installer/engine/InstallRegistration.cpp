#include "installer/engine/InstallRegistration.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/text/DesktopEntry.h"
#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallerLanguages.h"
#include "platform/FileIo.h"
#include "platform/ProcessTimeout.h"

namespace swinstall {

namespace fs = std::filesystem;

namespace {

constexpr int kToolTimeoutMs = 30000;
constexpr int kToolKillWaitMs = 5000;

class RegistrationSteps {
public:
    // `notes`, when given, gets each failed program's line as a note too.
    explicit RegistrationSteps(RegistrationResult& result, std::vector<InstallerNote>* notes = nullptr)
        : m_result(result), m_notes(notes) {}

    bool MakeFolders(const fs::path& folder) {
        InstallerNote refused;
        if (!MakeFolderLevels(folder, m_result.folders, refused)) {
            Fail(InstallerNote("folder {why}").Part("why", refused));
            return false;
        }
        return true;
    }

    // Keeps what is at the path before the first step that writes there.
    void Remember(const fs::path& path) {
        for (const auto& prior : m_result.prior) {
            if (prior.path == path.string()) return;
        }
        m_result.prior.push_back(CaptureState(path.string()));
    }

    // Writes the whole file (replacing ours from an earlier run); `record`
    // lists it among the files the uninstaller removes.
    bool WriteEntry(const fs::path& path, const std::string& bytes, unsigned mode = 0644, bool record = true) {
        if (!MakeFolders(path.parent_path())) return false;
        Remember(path);
        if (const int written = ReplaceFileWhole(path.string(), bytes, mode, "entry:" + path.filename().string())) {
            m_result.failures.push_back("entry " + path.string() + ": " + swplatform::ErrorName(written));
            return false;
        }
        if (record) m_result.entries.push_back(path.string());
        return true;
    }

    void Link(const fs::path& link, const fs::path& target) {
        if (!MakeFolders(link.parent_path())) return;
        std::error_code error;
        const auto type = fs::symlink_status(link, error).type();
        if (type != fs::file_type::symlink && type != fs::file_type::not_found) {
            m_result.failures.push_back("link " + link.string() + ": another file is there");
            return;
        }
        Remember(link);
        if (type == fs::file_type::symlink) fs::remove(link, error);
        fs::create_symlink(target, link, error);
        if (error) {
            m_result.failures.push_back("link " + link.string() + ": " + swplatform::ErrorName(error.value()));
            return;
        }
        m_result.entries.push_back(link.string());
    }

    bool Run(const std::vector<std::string>& argv, int timeoutMs = kToolTimeoutMs) {
        const swplatform::TimedProgramEnd end = swplatform::RunProgramWithTimeout(argv, timeoutMs, kToolKillWaitMs);
        if (!end.started) {
            Fail(InstallerNote("{program}: {error}").Value("program", argv[0]).Value("error", end.error));
            return false;
        }
        if (end.timedOut) {
            Fail(InstallerNote(SW_INSTALLER_TEXT("{program}: killed after {milliseconds} ms"))
                     .Value("program", argv[0])
                     .Value("milliseconds", std::to_string(timeoutMs)));
            return false;
        }
        if (end.signalNumber != 0) {
            Fail(InstallerNote(SW_INSTALLER_TEXT("{program}: signal {signal}"))
                     .Value("program", argv[0])
                     .Value("signal", std::to_string(end.signalNumber)));
            return false;
        }
        if (end.exitCode != 0) {
            Fail(InstallerNote(SW_INSTALLER_TEXT("{program}: exit {code}"))
                     .Value("program", argv[0])
                     .Value("code", std::to_string(end.exitCode)));
            return false;
        }
        return true;
    }

    void Fail(const InstallerNote& note) {
        m_result.failures.push_back(EnglishNote(note));
        if (m_notes) m_notes->push_back(note);
    }

private:
    RegistrationResult& m_result;
    std::vector<InstallerNote>* m_notes;
};

std::string Quoted(const std::string& path) {
    std::string quoted;
    return sw::QuoteDesktopExecArgument(path, quoted) ? quoted : std::string();
}

std::string EditorEntry(const std::string& program, bool inMenu) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quorvel Shapewright\n"
           "GenericName=Vector icon editor\n"
           "Comment=Edit vector icons stored as SVG\n"
           "Exec=" + Quoted(program) + " %u\n"
           "Icon=shapewright\n"
           "Terminal=false\n"
           "Categories=Graphics;VectorGraphics;" + std::string(inMenu ? "X-Quorvel-Software;" : "") + "\n"
           "MimeType=image/svg+xml;x-scheme-handler/shapewright;\n";
}

std::string HelpEntry(const std::string& address) {
    return "[Desktop Entry]\n"
           "Type=Link\n"
           "Name=Quorvel Shapewright Help\n"
           "URL=" + address + "\n"
           "Icon=help-browser\n";
}

std::string UninstallEntry(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Uninstall Quorvel Shapewright\n"
           "Exec=" + Quoted(program) + "\n"
           "Icon=shapewright\n"
           "Terminal=false\n"
           "Categories=Utility;X-Quorvel-Software;\n";
}

constexpr char kMenuFile[] =
    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
    "<Menu>\n"
    "  <Name>Applications</Name>\n"
    "  <Menu>\n"
    "    <Name>Quorvel Software</Name>\n"
    "    <Directory>quorvel-software.directory</Directory>\n"
    "    <Include><Category>X-Quorvel-Software</Category></Include>\n"
    "  </Menu>\n"
    "</Menu>\n";

constexpr char kDirectoryFile[] =
    "[Desktop Entry]\n"
    "Type=Directory\n"
    "Name=Quorvel Software\n"
    "Icon=shapewright\n";

constexpr char kMimePackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-shapewright-palette\">\n"
    "    <comment>Shapewright colour palette</comment>\n"
    "    <glob pattern=\"*.qvpal\"/>\n"
    "  </mime-type>\n"
    "  <mime-type type=\"application/x-shapewright-style\">\n"
    "    <comment>Shapewright style library</comment>\n"
    "    <glob pattern=\"*.qvstyle\"/>\n"
    "  </mime-type>\n"
    "  <mime-type type=\"application/x-shapewright-pack\">\n"
    "    <comment>Shapewright icon pack</comment>\n"
    "    <glob pattern=\"*.qvp\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Options/ApplicationLanguage in the editor's settings file. A language
// the person chose is written whatever the file held, the rest of it kept;
// without a choice, only a home without settings gets one.
void WriteEditorLanguage(RegistrationSteps& steps, const RegistrationInput& input) {
    const fs::path file = fs::path(input.configHome) / "Shapewright" / "Shapewright.conf";
    std::string text;
    const bool exists = swplatform::QueryPathStatus(file, false).type != swplatform::PathType::NotFound;
    if (exists && !ReadText(file, text)) {
        steps.Fail(InstallerNote("language: {file} cannot be read").Value("file", file.string()));
        return;
    }
    // The one line an installation writes where there was no file (an
    // earlier run killed before it recorded it, say) is still ours.
    const std::string prefix = "[Options]\nApplicationLanguage=";
    bool ours = text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 && text.back() == '\n';
    for (std::size_t i = prefix.size(); ours && i + 1 < text.size(); ++i) ours = text[i] >= '0' && text[i] <= '9';
    if (exists && !ours && !input.languageChosen) return;
    // A file this run makes is ours and goes with the product; the
    // editor's own stays the person's.
    steps.WriteEntry(file, WithApplicationLanguage(ours ? std::string() : text, input.languageCode), 0600,
                     !exists || ours);
}

// A tool of the desktop that is not there: the desktop then reads the
// folders itself, nothing is lost.
bool ToolPresent(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= list.size()) {
        std::size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(at, end - at);
        std::error_code ignored;
        if (!folder.empty() && fs::is_regular_file(fs::path(folder) / name, ignored)) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

RegistrationResult RegisterInstallation(const RegistrationInput& input) {
    RegistrationResult result;
    RegistrationSteps steps(result);
    const fs::path data(input.dataHome);
    const std::string editor = input.installDir + "/Shapewright";
    const fs::path applications = data / "applications";

    const bool editorEntry = steps.WriteEntry(applications / kEditorEntryName, EditorEntry(editor, true));
    steps.WriteEntry(applications / "quorvel-shapewright-help.desktop", HelpEntry(input.helpAddress));
    steps.WriteEntry(applications / "quorvel-shapewright-uninstall.desktop",
                     UninstallEntry(input.installDir + "/UnInstall"));
    steps.WriteEntry(data / "desktop-directories" / "quorvel-software.directory", kDirectoryFile);
    steps.WriteEntry(fs::path(input.configHome) / "menus" / "applications-merged" / "quorvel-software.menu",
                     kMenuFile);
    steps.WriteEntry(data / "mime" / "packages" / "shapewright.xml", kMimePackage);
    steps.WriteEntry(data / "icons" / "hicolor" / "scalable" / "apps" / "shapewright.svg", sw::ShapewrightIconSvg());
    for (const char* program : {"Shapewright", "ShapewrightCli", "ShapewrightMcp"}) {
        steps.Link(fs::path(input.binDir) / program, fs::path(input.installDir) / program);
    }
    // The name the command-line program's help gives it.
    steps.Link(fs::path(input.binDir) / "shapewright-cli", fs::path(input.installDir) / "ShapewrightCli");
    if (!input.desktopDir.empty()) {
        steps.WriteEntry(fs::path(input.desktopDir) / "quorvel-shapewright.desktop", EditorEntry(editor, false),
                         0755);
    }
    WriteEditorLanguage(steps, input);
    if (input.registerThumbnailer) {
        const std::string program = input.thumbnailerProgram.empty()
                                        ? input.installDir + "/shapewright-thumbnailer"
                                        : input.thumbnailerProgram;
        // What the program writes, kept as it was for a run that fails.
        steps.MakeFolders(data / "thumbnailers");
        steps.Remember(data / "thumbnailers" / "shapewright.thumbnailer");
        result.thumbnailerRegistered = steps.Run({program, "--register"}, input.thumbnailerTimeoutMs);
        if (!result.thumbnailerRegistered) {
            result.failures.back() = "the SVG thumbnailer could not be registered: " + result.failures.back();
        }
    }
    RefreshDesktopDatabases(input.dataHome, result.failures);
    // The scheme is handed only to an entry that is there.
    if (editorEntry && ToolPresent("xdg-mime")) {
        steps.MakeFolders(input.configHome);
        steps.Remember(fs::path(input.configHome) / "mimeapps.list");
        steps.Run({"xdg-mime", "default", kEditorEntryName, "x-scheme-handler/shapewright"});
    }
    return result;
}

RegistrationResult::Prior CaptureState(const std::string& path) {
    RegistrationResult::Prior prior;
    prior.path = path;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::symlink) {
        prior.kind = RegistrationResult::Prior::Kind::Link;
        prior.bytes = fs::read_symlink(path, error).string();
    } else if (status.type() == fs::file_type::regular && ReadText(path, prior.bytes)) {
        prior.kind = RegistrationResult::Prior::Kind::File;
        prior.mode = static_cast<unsigned>(status.permissions()) & 07777;
    }
    return prior;
}

int RestoreState(const RegistrationResult::Prior& prior) {
    std::error_code error;
    const auto type = fs::symlink_status(prior.path, error).type();
    switch (prior.kind) {
    case RegistrationResult::Prior::Kind::Absent:
        if (type == fs::file_type::not_found) return 0;
        if (type == fs::file_type::directory) return EISDIR;
        fs::remove(prior.path, error);
        return error.value();
    case RegistrationResult::Prior::Kind::Link:
        if (type == fs::file_type::symlink && fs::read_symlink(prior.path, error).string() == prior.bytes) return 0;
        if (type != fs::file_type::not_found) fs::remove(prior.path, error);
        fs::create_symlink(prior.bytes, prior.path, error);
        return error.value();
    case RegistrationResult::Prior::Kind::File: {
        std::string now;
        if (type == fs::file_type::regular && ReadText(prior.path, now) && now == prior.bytes &&
            (static_cast<unsigned>(fs::status(prior.path, error).permissions()) & 07777) == prior.mode) {
            return 0;
        }
        return ReplaceFileWhole(prior.path, prior.bytes, prior.mode, "restore:" + fs::path(prior.path).filename().string());
    }
    }
    return 0;
}

void UndoRegistration(const RegistrationInput& input, const RegistrationResult& result,
                      std::vector<std::string>& failures) {
    for (auto it = result.prior.rbegin(); it != result.prior.rend(); ++it) {
        if (const int error = RestoreState(*it)) failures.push_back(it->path + ": " + swplatform::ErrorName(error));
    }
    // The databases, run over what is there again, give back what they had.
    RefreshDesktopDatabases(input.dataHome, failures);
    for (auto it = result.folders.rbegin(); it != result.folders.rend(); ++it) RemoveFolderOfOurs(*it);
}

std::string WithApplicationLanguage(const std::string& settings, int code) {
    const std::string line = "ApplicationLanguage=" + std::to_string(code);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < settings.size();) {
        std::size_t end = settings.find('\n', at);
        if (end == std::string::npos) end = settings.size();
        lines.push_back(settings.substr(at, end - at));
        at = end + 1;
    }
    auto trimmed = [](const std::string& text) {
        std::size_t first = 0, last = text.size();
        while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
        while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r')) --last;
        return text.substr(first, last - first);
    };
    // The key may carry blanks around "=", as the settings file allows.
    auto isLanguage = [&trimmed](const std::string& text) {
        const std::size_t equals = text.find('=');
        return equals != std::string::npos && trimmed(text.substr(0, equals)) == "ApplicationLanguage";
    };
    std::size_t options = lines.size();
    for (std::size_t i = 0; i < lines.size() && options == lines.size(); ++i) {
        if (trimmed(lines[i]) == "[Options]") options = i;
    }
    if (options == lines.size()) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.push_back("");
        lines.push_back("[Options]");
        lines.push_back(line);
    } else {
        std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(options) + 1);
        bool written = false;
        std::size_t i = options + 1;
        for (; i < lines.size() && trimmed(lines[i]).rfind('[', 0) != 0; ++i) {
            if (!isLanguage(lines[i])) {
                out.push_back(lines[i]);
            } else if (!written) {
                out.push_back(line);
                written = true;
            }
        }
        if (!written) out.insert(out.begin() + static_cast<std::ptrdiff_t>(options) + 1, line);
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
        lines = std::move(out);
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

void RefreshDesktopDatabases(const std::string& dataHome, std::vector<std::string>& failures) {
    std::vector<InstallerNote> notes;
    RefreshDesktopDatabases(dataHome, notes);
    for (const InstallerNote& note : notes) failures.push_back(EnglishNote(note));
}

void RefreshDesktopDatabases(const std::string& dataHome, std::vector<InstallerNote>& failures) {
    RegistrationResult result;
    RegistrationSteps steps(result, &failures);
    const fs::path data(dataHome);
    std::error_code error;
    if (fs::is_directory(data / "applications", error) && ToolPresent("update-desktop-database")) {
        steps.Run({"update-desktop-database", (data / "applications").string()});
    }
    if (fs::is_directory(data / "mime", error) && ToolPresent("update-mime-database")) {
        steps.Run({"update-mime-database", (data / "mime").string()});
    }
}

int EditorLanguageCodeForLocale(const std::string& lang) {
    return EditorLanguageCode(LanguageIndexForLocale(lang));
}

}  // namespace swinstall
