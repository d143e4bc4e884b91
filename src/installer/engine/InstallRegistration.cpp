#include "installer/engine/InstallRegistration.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/text/DesktopEntry.h"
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
        std::vector<fs::path> missing;
        for (fs::path level = folder; !level.empty() && level != level.root_path(); level = level.parent_path()) {
            std::error_code error;
            const auto type = fs::symlink_status(level, error).type();
            if (type == fs::file_type::directory) break;
            if (type != fs::file_type::not_found) {
                m_result.failures.push_back("folder " + level.string() + ": not a folder");
                return false;
            }
            missing.push_back(level);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            std::error_code error;
            fs::create_directory(*it, error);
            if (error) {
                m_result.failures.push_back("folder " + it->string() + ": " +
                                            swplatform::ErrorName(error.value()));
                return false;
            }
            m_result.folders.push_back(it->string());
        }
        return true;
    }

    // Writes the whole file (replacing ours from an earlier run).
    void WriteEntry(const fs::path& path, const std::string& bytes, bool executable = false) {
        if (!MakeFolders(path.parent_path())) return;
        const fs::path temporary = path.string() + ".install-new";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << bytes;
            out.close();
            if (!out) {
                m_result.failures.push_back("entry " + path.string() + ": " + swplatform::ErrorName(errno));
                std::error_code ignored;
                fs::remove(temporary, ignored);
                return;
            }
        }
        std::error_code error;
        fs::permissions(temporary, executable ? fs::perms(0755) : fs::perms(0644), error);
        if (std::error_code renamed = swplatform::RenameReplacing(temporary, path)) {
            m_result.failures.push_back("entry " + path.string() + ": " + swplatform::ErrorName(renamed.value()));
            fs::remove(temporary, error);
            return;
        }
        m_result.entries.push_back(path.string());
    }

    void Link(const fs::path& link, const fs::path& target) {
        if (!MakeFolders(link.parent_path())) return;
        std::error_code error;
        const auto type = fs::symlink_status(link, error).type();
        if (type == fs::file_type::symlink) {
            fs::remove(link, error);
        } else if (type != fs::file_type::not_found) {
            m_result.failures.push_back("link " + link.string() + ": another file is there");
            return;
        }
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

private:
    void Fail(const InstallerNote& note) {
        m_result.failures.push_back(EnglishNote(note));
        if (m_notes) m_notes->push_back(note);
    }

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

// Writes Options/ApplicationLanguage into the editor's settings file: only
// when no settings file exists yet (the editor's own file is not rewritten
// by an outside program); the new file is then ours.
void WriteEditorLanguage(RegistrationSteps& steps, const fs::path& configHome, int code,
                         RegistrationResult& result) {
    const fs::path file = configHome / "Shapewright" / "Shapewright.conf";
    std::error_code error;
    if (fs::exists(file, error)) {
        // Ours from an earlier run (the one line) is written again; the
        // editor's own file is not touched.
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string prefix = "[Options]\nApplicationLanguage=";
        const bool ours = text.rfind(prefix, 0) == 0 &&
                          text.find('\n', prefix.size()) == text.size() - 1;
        if (!ours) {
            result.failures.push_back("language: " + file.string() + " is the editor's; its setting stays");
            return;
        }
    }
    steps.WriteEntry(file, "[Options]\nApplicationLanguage=" + std::to_string(code) + "\n");
    fs::permissions(file, fs::perms(0600), error);
}

}  // namespace

RegistrationResult RegisterInstallation(const RegistrationInput& input) {
    RegistrationResult result;
    RegistrationSteps steps(result);
    const fs::path data(input.dataHome);
    const std::string editor = input.installDir + "/Shapewright";
    const fs::path applications = data / "applications";

    steps.WriteEntry(applications / kEditorEntryName, EditorEntry(editor, true));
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
    if (!input.desktopDir.empty()) {
        steps.WriteEntry(fs::path(input.desktopDir) / "quorvel-shapewright.desktop", EditorEntry(editor, false),
                         true);
    }
    WriteEditorLanguage(steps, input.configHome, input.languageCode, result);
    if (input.registerThumbnailer) {
        const std::string program = input.thumbnailerProgram.empty()
                                        ? input.installDir + "/shapewright-thumbnailer"
                                        : input.thumbnailerProgram;
        result.thumbnailerRegistered = steps.Run({program, "--register"}, input.thumbnailerTimeoutMs);
        if (!result.thumbnailerRegistered) {
            result.failures.back() = "the SVG thumbnailer could not be registered: " + result.failures.back();
        }
    }
    RefreshDesktopDatabases(input.dataHome, result.failures);
    steps.Run({"xdg-mime", "default", kEditorEntryName, "x-scheme-handler/shapewright"});
    return result;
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
    if (fs::is_directory(data / "applications", error)) {
        steps.Run({"update-desktop-database", (data / "applications").string()});
    }
    if (fs::is_directory(data / "mime", error)) {
        steps.Run({"update-mime-database", (data / "mime").string()});
    }
}

int EditorLanguageCodeForLocale(const std::string& lang) {
    return EditorLanguageCode(LanguageIndexForLocale(lang));
}

}  // namespace swinstall
