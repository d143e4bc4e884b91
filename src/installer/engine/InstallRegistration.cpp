#include "installer/engine/InstallRegistration.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/files/DesktopFiles.h"
#include "common/text/DesktopEntry.h"
#include "common/text/Sha256.h"
#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallJournal.h"
#include "installer/engine/InstallerLanguages.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"
#include "platform/ProcessTimeout.h"

namespace swinstall {

namespace fs = std::filesystem;

namespace {

constexpr int kToolTimeoutMs = 30000;
constexpr int kToolKillWaitMs = 5000;

class RegistrationSteps {
public:
    // `notes`, when given, gets each failed program's line as a note too.
    RegistrationSteps(RegistrationResult& result, swplatform::ChildSetting child,
                      std::vector<InstallerNote>* notes = nullptr, const RegistrationInput* input = nullptr)
        : m_result(result), m_notes(notes), m_input(input), m_child(std::move(child)) {}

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

    // One rule for every name the installation takes: nothing there, or a
    // name of ours as an earlier run wrote it, or what this run writes
    // already: it is written. A name of ours the person changed since is
    // theirs: left, and named (false). Anything else at the name is the
    // person's: kept aside (journalled first, then recorded) for the
    // uninstaller to put back, and ours written in its place.
    bool Take(const fs::path& path, const std::string& wanted) {
        const std::string name = path.string();
        const std::string now = EntryDigest(name);
        const PriorState* aside = nullptr;
        if (m_input) {
            for (const PriorState& prior : m_input->keptAside) {
                if (prior.path == name) aside = &prior;
            }
        }
        const EntryState* known = nullptr;
        if (m_input) {
            for (const EntryState& entry : m_input->known) {
                if (entry.path == name) known = &entry;
            }
        }
        std::error_code status;
        const bool present = fs::symlink_status(path, status).type() != fs::file_type::not_found;
        if (!present || now == wanted) {
            if (aside) m_result.keptAside.push_back(*aside);
            return true;
        }
        if (known) {
            if (known->digest.empty() || known->digest == now) {
                if (aside) m_result.keptAside.push_back(*aside);
                return true;
            }
            m_result.changed.push_back(name);
            return false;
        }
        if (aside) {
            // Kept aside by an earlier run killed before its record: what
            // is there now is that run's.
            m_result.keptAside.push_back(*aside);
            return true;
        }
        const PriorState prior = CaptureState(name);
        if (m_input && m_input->journal) m_input->journal->KeptAside(prior);
        m_result.keptAside.push_back(prior);
        return true;
    }

    // A file of ours the uninstaller removes while only our lines are in it.
    void Recorded(const fs::path& path) { m_result.entries.push_back(path.string()); }

    // Writes the whole file (replacing ours from an earlier run); `record`
    // lists it among the files the uninstaller removes.
    bool WriteEntry(const fs::path& path, const std::string& bytes, unsigned mode = 0644, bool record = true) {
        if (!MakeFolders(path.parent_path())) return false;
        if (record && !Take(path, sw::Sha256Hex(bytes))) return true;
        Remember(path);
        if (record && m_input && m_input->journal) m_input->journal->Entry({path.string(), sw::Sha256Hex(bytes)});
        std::error_code status;
        if (fs::symlink_status(path, status).type() == fs::file_type::symlink) fs::remove(path, status);
        if (const int written = ReplaceFileWhole(path.string(), bytes, mode, "entry:" + path.filename().string())) {
            m_result.failures.push_back("entry " + path.string() + ": " + swplatform::ErrorName(written));
            return false;
        }
        if (record) {
            m_result.entries.push_back(path.string());
            m_result.entryStates.push_back({path.string(), sw::Sha256Hex(bytes)});
        }
        return true;
    }

    void Link(const fs::path& link, const fs::path& target) {
        if (!MakeFolders(link.parent_path())) return;
        const std::string digest = "link:" + sw::Sha256Hex(target.string());
        if (!Take(link, digest)) return;
        Remember(link);
        if (m_input && m_input->journal) m_input->journal->Entry({link.string(), digest});
        std::error_code error;
        const auto type = fs::symlink_status(link, error).type();
        if (type == fs::file_type::symlink && fs::read_symlink(link, error) == target) {
            m_result.entries.push_back(link.string());
            m_result.entryStates.push_back({link.string(), digest});
            return;
        }
        if (type != fs::file_type::not_found) fs::remove(link, error);
        error.clear();
        fs::create_symlink(target, link, error);
        if (error) {
            m_result.failures.push_back("link " + link.string() + ": " + swplatform::ErrorName(error.value()));
            return;
        }
        m_result.entries.push_back(link.string());
        m_result.entryStates.push_back({link.string(), digest});
    }

    bool Run(const std::vector<std::string>& argv, int timeoutMs = kToolTimeoutMs) {
        const swplatform::TimedProgramEnd end =
            swplatform::RunProgramWithTimeout(argv, timeoutMs, kToolKillWaitMs, m_child);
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

    // What the run leaves undone without failing: told.
    void Note(const InstallerNote& note) { m_result.notes.push_back(note); }

    void Fail(const InstallerNote& note) {
        m_result.failures.push_back(EnglishNote(note));
        if (m_notes) m_notes->push_back(note);
    }

private:
    RegistrationResult& m_result;
    std::vector<InstallerNote>* m_notes;
    const RegistrationInput* m_input;
    swplatform::ChildSetting m_child;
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
    const std::string bytes = WithApplicationLanguage(ours ? std::string() : text, input.languageCode);
    if (exists && bytes == text) return;
    if (!steps.MakeFolders(file.parent_path())) return;
    // A file this run makes is ours and goes with the product; the
    // editor's own stays the person's. Kept through a link of the
    // person's, the file is written where the link leads, and the link
    // stays.
    steps.Remember(file);
    std::error_code resolved;
    const bool linked = fs::is_symlink(file, resolved);
    if (linked) steps.Remember(fs::canonical(file, resolved));
    // A link of the person's is theirs whatever the file it leads to holds:
    // never one the uninstaller removes.
    if (linked) ours = false;
    // Told to the journal first, so that a run killed now is taken back
    // with it.
    if ((!exists || ours) && input.journal) input.journal->Entry({file.string(), sw::Sha256Hex(bytes)});
    InstallerNote refused;
    if (const int written = WriteThroughLink(file.string(), bytes, 0600, "entry:Shapewright.conf", refused)) {
        // Kept in a store nobody may write: the editor keeps the language
        // it finds there.
        if (linked && refused.empty() && (written == EACCES || written == EROFS || written == EPERM)) {
            steps.Note(InstallerNote("{path} leads to {target}, which cannot be written; it stays as it is, and "
                                     "the editor keeps the language it finds there.")
                           .Value("path", file.string())
                           .Value("target", sw::DesktopFileWritten(file).string()));
            return;
        }
        steps.Fail(refused.empty()
                       ? InstallerNote("entry {path}: {error}").Value("path", file.string()).Value(
                             "error", swplatform::ErrorName(written))
                       : refused);
        return;
    }
    if (!exists || ours) steps.Recorded(file);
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

// The shapewright:// scheme's line in the desktop's list of default
// programs. A list that leads into a store nobody may write is left as it
// is and told: the entry's own MimeType line still makes the editor the
// scheme's program for the desktop.
void WriteSchemeDefault(RegistrationSteps& steps, const RegistrationInput& input, RegistrationResult& result) {
    if (!steps.MakeFolders(input.configHome)) return;
    const fs::path list = fs::path(input.configHome) / "mimeapps.list";
    std::string text;
    const bool present = swplatform::QueryPathStatus(list, false).type != swplatform::PathType::NotFound;
    if (present && !sw::ReadDesktopFile(list, text)) {
        steps.Fail(InstallerNote("{path} cannot be read").Value("path", list.string()));
        return;
    }
    sw::DesktopListLine line;
    const std::string bytes = sw::WithDesktopListValue(text, sw::kDefaultApplicationsGroup,
                                                       "x-scheme-handler/shapewright", kEditorEntryName, line);
    if (line.written.empty()) return;
    steps.Remember(list);
    const fs::path written = sw::DesktopFileWritten(list);
    if (written != list) steps.Remember(written);
    if (input.journal) input.journal->ListLine(list.string(), line);
    InstallerNote refused;
    // A list of several names (a hard link of the person's) is written in
    // place, its old text journalled first.
    const KeepOldText keep = [&input](const std::string& file, const std::string& before, const std::string& after) {
        if (input.journal) input.journal->InPlace(file, before, sw::Sha256Hex(after));
        return input.journal != nullptr;
    };
    const int error = WriteThroughLink(list.string(), bytes, 0644, "entry:mimeapps.list", refused, false, keep);
    if (error == 0) {
        result.listLines.push_back(line);
        return;
    }
    if (written != list && (error == EACCES || error == EROFS || error == EPERM) && refused.empty()) {
        steps.Note(InstallerNote("{path} leads to {target}, which cannot be written; it stays as it is, and "
                                 "shapewright:// links open with the desktop's own choice.")
                       .Value("path", list.string())
                       .Value("target", written.string()));
        return;
    }
    steps.Fail(refused.empty() ? InstallerNote("{path}: {error}")
                                     .Value("path", list.string())
                                     .Value("error", swplatform::ErrorName(error))
                               : refused);
}

}  // namespace

namespace {

// The names the registration writes, in the order it writes them.
std::vector<std::string> NamesOf(const RegistrationInput& input) {
    const fs::path data(input.dataHome);
    const fs::path applications = data / "applications";
    std::vector<std::string> names{
        (applications / kEditorEntryName).string(),
        (applications / "quorvel-shapewright-help.desktop").string(),
        (applications / "quorvel-shapewright-uninstall.desktop").string(),
        (data / "desktop-directories" / "quorvel-software.directory").string(),
        (fs::path(input.configHome) / "menus" / "applications-merged" / "quorvel-software.menu").string(),
        (data / "mime" / "packages" / "shapewright.xml").string(),
        (data / "icons" / "hicolor" / "scalable" / "apps" / "shapewright.svg").string()};
    for (const char* program : {"Shapewright", "ShapewrightCli", "ShapewrightMcp", "shapewright-cli"}) {
        names.push_back((fs::path(input.binDir) / program).string());
    }
    if (!input.desktopDir.empty()) names.push_back((fs::path(input.desktopDir) / "quorvel-shapewright.desktop").string());
    names.push_back((fs::path(input.configHome) / "Shapewright" / "Shapewright.conf").string());
    names.push_back((data / "thumbnailers" / "shapewright.thumbnailer").string());
    names.push_back((fs::path(input.configHome) / "mimeapps.list").string());
    return names;
}

// Whether a link the person made to a file may be written through: the link
// and the file it leads to are theirs (or the system's) and nobody else can
// change the file.
bool JudgeFileLink(const fs::path& link, fs::path& target, InstallerNote& why) {
    switch (sw::JudgeDesktopFileLink(link, target)) {
    case sw::DesktopLinkKind::NoLink:
    case sw::DesktopLinkKind::FileOfOurs: return true;
    case sw::DesktopLinkKind::NotAFile: {
        std::error_code ignored;
        why = InstallerNote("{file} is a link to {target}, which is not a file")
                  .Value("file", link.string())
                  .Value("target", fs::read_symlink(link, ignored).string());
        return false;
    }
    case sw::DesktopLinkKind::Unsafe: break;
    }
    why = InstallerNote("{file} is a link to {target}, a file of another user or one others can change")
              .Value("file", link.string())
              .Value("target", target.string());
    return false;
}

}  // namespace

bool CheckRegistrationNames(const RegistrationInput& input, InstallerNote& why) {
    const std::vector<std::string> names = NamesOf(input);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const swplatform::PathStatus status = swplatform::QueryPathStatus(names[i], false);
        if (status.type == swplatform::PathType::NotFound || status.type == swplatform::PathType::Regular) continue;
        const bool throughLink = fs::path(names[i]).filename() == "Shapewright.conf" ||
                                 fs::path(names[i]).filename() == "mimeapps.list";
        if (status.type == swplatform::PathType::Symlink) {
            fs::path target;
            if (!throughLink || JudgeFileLink(names[i], target, why)) continue;
            return false;
        }
        why = InstallerNote("{path} is there and is not a file; move it away, then run this again")
                  .Value("path", names[i]);
        return false;
    }
    return true;
}

int WriteThroughLink(const std::string& path, const std::string& bytes, unsigned mode, const std::string& point,
                     InstallerNote& why, bool setMode, const KeepOldText& keepOldText) {
    fs::path target;
    if (!JudgeFileLink(path, target, why)) return EPERM;
    sw::DesktopWriteOptions options;
    options.mode = mode;
    options.setMode = setMode;
    options.atCommit = [&point] { InstallTestPoint(point); };
    if (keepOldText) {
        options.hardLinked = sw::HardLinkedWrite::InPlace;
        options.beforeInPlace = keepOldText;
    }
    return sw::WriteDesktopFileThroughLink(path, bytes, options).error;
}

RegistrationResult RegisterInstallation(const RegistrationInput& input) {
    RegistrationResult result;
    const swplatform::ChildSetting child =
        ChildPlaces(input.installDir, input.dataHome, input.configHome, input.cacheHome);
    RegistrationSteps steps(result, child, nullptr, &input);
    {
        InstallerNote refused;
        if (!CheckRegistrationNames(input, refused)) {
            steps.Fail(refused);
            return result;
        }
    }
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
        // What the program writes, kept as it was for a run that fails,
        // and a file of the person's there kept aside for the uninstaller.
        const fs::path entry = data / "thumbnailers" / "shapewright.thumbnailer";
        steps.MakeFolders(entry.parent_path());
        steps.Remember(entry);
        // One naming this installation's thumbnailer is ours (a run killed
        // before it recorded it wrote it).
        std::string text;
        const bool ours = ReadText(entry, text) && text.find(program) != std::string::npos;
        if (!ours) steps.Take(entry, std::string());
        result.thumbnailerRegistered = steps.Run({program, "--register"}, input.thumbnailerTimeoutMs);
        // Known as ours to the next run, as the entries are.
        if (result.thumbnailerRegistered) {
            const EntryState state{entry.string(), EntryDigest(entry.string())};
            result.entryStates.push_back(state);
            if (input.journal) input.journal->Entry(state);
        }
        if (!result.thumbnailerRegistered) {
            result.failures.back() = "the SVG thumbnailer could not be registered: " + result.failures.back();
        }
    }
    RefreshDesktopDatabases(input.dataHome, child, result.failures);
    // The scheme is handed only to an entry that is there. The line is
    // written here, through a link the person keeps at the list's name,
    // never by a tool that would replace the list; it is told to the
    // journal, with the line it replaces, before it is written.
    if (editorEntry) WriteSchemeDefault(steps, input, result);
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
        // A file of several names was written in place: it is put back in
        // place (the journal keeps its old text for a run killed now).
        swplatform::FileIdentity identity;
        if (type == fs::file_type::regular && !swplatform::QueryPathIdentity(prior.path, identity) &&
            identity.links > 1) {
            return sw::WriteDesktopFileInPlace(prior.path, prior.bytes, prior.mode);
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
    RefreshDesktopDatabases(input.dataHome,
                            ChildPlaces(input.installDir, input.dataHome, input.configHome, input.cacheHome), failures);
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

swplatform::ChildSetting ChildPlaces(const std::string& installDir, const std::string& dataHome,
                                     const std::string& configHome, const std::string& cacheHome) {
    swplatform::ChildSetting child;
    child.environment = swplatform::EnvironmentWithFolders(dataHome, configHome, cacheHome);
    std::error_code ignored;
    child.workingFolder = !installDir.empty() && fs::is_directory(installDir, ignored) ? installDir : "/";
    return child;
}

void RefreshDesktopDatabases(const std::string& dataHome, const swplatform::ChildSetting& child,
                             std::vector<std::string>& failures) {
    std::vector<InstallerNote> notes;
    RefreshDesktopDatabases(dataHome, child, notes);
    for (const InstallerNote& note : notes) failures.push_back(EnglishNote(note));
}

void RefreshDesktopDatabases(const std::string& dataHome, const swplatform::ChildSetting& child,
                             std::vector<InstallerNote>& failures) {
    RegistrationResult result;
    RegistrationSteps steps(result, child, &failures);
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
