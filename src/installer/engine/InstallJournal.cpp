/*
 * Writes each step of a run as one compact JSON array per line and reads such a file back into an
 * InstallJournalRecord. Open comes first: the recording methods pass through JournalLineText and
 * Line, and Line drops the text while no stream is open. The first array element is a tag by which
 * ReadInstallJournal picks the shape it expects, so the order and number of elements must stay the
 * same on both sides. The Respell functions rewrite paths in a record or journal held in memory.
 */
#include "installer/engine/InstallJournal.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/FileIo.h"

namespace swinstall {

// Fills a local record and hands it over at the end, so `record` is untouched when the file cannot
// be opened.
bool ReadInstallJournal(const std::string& path, InstallJournalRecord& record) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    InstallJournalRecord read;
    std::string line;
    while (std::getline(in, line)) {
        // Each line is one JSON array; a line cut short by a kill is no JSON
        // and is passed over.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_array() || entry.empty() || !entry[0].is_string()) continue;
        const std::string tag = entry[0].get<std::string>();
        std::string first, second;
        // Decodes the second element ahead of the branches, because many forms carry a path there.
        // In a "file" entry it is the kind, which has no "bytes:" prefix and comes through
        // unchanged; in an "aside" entry it is an object and `first` stays empty.
        if (entry.size() >= 2 && entry[1].is_string() && !FromRecordText(entry[1].get<std::string>(), first)) continue;
        // Each branch tests the size before it indexes further, since operator[] on a const JSON
        // array does no range check.
        if ((tag == "absent" || tag == "folder") && entry.size() == 2 && entry[1].is_string()) {
            (tag == "absent" ? read.absent : read.folders).push_back(first);
        } else if (tag == "install-dir" && entry.size() == 2 && entry[1].is_string()) {
            // A later entry overwrites an earlier one, so the last folder recorded counts.
            read.installDir = first;
        } else if (tag == "before" && entry.size() == 3 && entry[1].is_string() && entry[2].is_string()) {
            if (FromRecordText(entry[2].get<std::string>(), second)) read.before.emplace_back(first, second);
        } else if (tag == "before-state" && entry.size() == 4 && entry[2].is_number_unsigned() &&
                   entry[3].is_string()) {
            UserFileEdit state;
            state.path = first;
            state.hasMode = true;
            // Keeps the permission, set-id and sticky bits and drops the file type: 0100644
            // becomes 0644.
            state.mode = entry[2].get<unsigned>() & 07777;
            // A target that cannot be decoded drops the whole entry, so that no state is handed on
            // with its link missing.
            if (!FromRecordText(entry[3].get<std::string>(), state.linkTarget)) continue;
            read.beforeStates.push_back(std::move(state));
        } else if (tag == "in-place" && entry.size() == 4 && entry[2].is_string() && entry[3].is_string()) {
            if (FromRecordText(entry[2].get<std::string>(), second)) {
                read.inPlace.emplace_back(first, second, entry[3].get<std::string>());
            }
        } else if (tag == "line" && entry.size() == 3 && entry[2].is_object()) {
            sw::DesktopListLine line;
            if (ListLineFromJson(entry[2], line)) read.lines.emplace_back(first, std::move(line));
        } else if (tag == "entry" && entry.size() == 3 && entry[1].is_string() && entry[2].is_string()) {
            read.entries.push_back({first, entry[2].get<std::string>()});
        } else if (tag == "aside" && entry.size() == 2 && entry[1].is_object()) {
            PriorState prior;
            if (PriorFromJson(entry[1], prior)) read.keptAside.push_back(std::move(prior));
        } else if (tag == "file" && entry.size() == 4 && entry[1].is_string() && entry[2].is_string() &&
                   entry[3].is_string()) {
            RecordedFile file;
            file.kind = entry[1].get<std::string>() == "data" ? PayloadKind::Data : PayloadKind::Main;
            file.sha256 = entry[2].get<std::string>();
            if (!FromRecordText(entry[3].get<std::string>(), file.path)) continue;
            read.files.push_back(std::move(file));
        }
    }
    record = std::move(read);
    return true;
}

bool InstallJournal::Open(const std::string& path, InstallerNote& error) {
    m_path = path;
    // Appending keeps the entries an earlier run left in the file; truncating would lose them.
    m_out.open(path, std::ios::binary | std::ios::app);
    if (!m_out) {
        error = InstallerNote(SW_INSTALLER_TEXT("the installation journal {path} cannot be written"))
                    .Value("path", path);
        return false;
    }
    // The journal can hold the text of the user's own files, hence 0600; failing to set the mode
    // does not make Open fail.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms(0600), ignored);
    return true;
}

void InstallJournal::Line(const std::string& text) {
    // Without an open stream the entry is dropped, so callers can record steps without asking
    // IsOpen first.
    if (!m_out.is_open()) return;
    // Out of the program's buffers at once: a kill after this keeps it.
    m_out << text << '\n';
    m_out.flush();
}

namespace {

// Every name goes in by RecordText, so that one that is not UTF-8 names
// itself alone; the replacing handler only keeps a fault elsewhere from
// ending the program.
std::string JournalLineText(const nlohmann::json& entry) {
    // An indent of -1 puts the whole entry on one line, and line breaks inside strings are written
    // as escapes, so std::getline in the reader gets exactly one entry at a time.
    return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void InstallJournal::Absent(const std::string& path) {
    Line(JournalLineText(nlohmann::json::array({"absent", RecordText(path)})));
}

void InstallJournal::Folder(const std::string& path) {
    Line(JournalLineText(nlohmann::json::array({"folder", RecordText(path)})));
}

void InstallJournal::File(const RecordedFile& file) {
    // The reader expects the path in fourth place, after the digest, and takes any kind other than
    // "data" as Main.
    Line(JournalLineText(nlohmann::json::array(
        {"file", file.kind == PayloadKind::Data ? "data" : "main", file.sha256, RecordText(file.path)})));
}

bool InstallJournal::Before(const std::string& path, const std::string& text) {
    Line(JournalLineText(nlohmann::json::array({"before", RecordText(path), RecordText(text)})));
    return true;
}

void InstallJournal::BeforeState(const std::string& path, unsigned mode, const std::string& linkTarget) {
    Line(JournalLineText(nlohmann::json::array({"before-state", RecordText(path), mode & 07777, RecordText(linkTarget)})));
}

void InstallJournal::ListLine(const std::string& path, const sw::DesktopListLine& line) {
    Line(JournalLineText(nlohmann::json::array({"line", RecordText(path), ListLineToJson(line)})));
}

void InstallJournal::InPlace(const std::string& path, const std::string& before, const std::string& afterSha256) {
    // The old text is stored whole because a repair needs its bytes; for the new one a digest is
    // enough to tell whether the write was finished.
    Line(JournalLineText(nlohmann::json::array({"in-place", RecordText(path), RecordText(before), afterSha256})));
}

void InstallJournal::InstallDir(const std::string& path) {
    Line(JournalLineText(nlohmann::json::array({"install-dir", RecordText(path)})));
}

void InstallJournal::Entry(const EntryState& entry) {
    Line(JournalLineText(nlohmann::json::array({"entry", RecordText(entry.path), entry.digest})));
}

void InstallJournal::KeptAside(const PriorState& prior) {
    Line(JournalLineText(nlohmann::json::array({"aside", PriorToJson(prior)})));
}

void InstallJournal::Remove() {
    // The path is cleared at the end, so a second call does nothing.
    if (m_path.empty()) return;
    if (m_out.is_open()) m_out.close();
    swplatform::RemoveFile(m_path);
    m_path.clear();
}

// Changes path fields only: digests, earlier texts, link targets and the bytes of things kept
// aside stay as recorded.
void RespellRecord(InstallManifest& record, const HomeSpelling& spelling) {
    record.installDir = spelling.Respell(record.installDir);
    record.dataDir = spelling.Respell(record.dataDir);
    for (RecordedFile& file : record.files) file.path = spelling.Respell(file.path);
    spelling.RespellAll(record.entries);
    spelling.RespellAll(record.folders);
    for (UserFileEdit& edit : record.edits) edit.path = spelling.Respell(edit.path);
    spelling.RespellAll(record.caches);
    for (ShippedSample& sample : record.samples) sample.path = spelling.Respell(sample.path);
    spelling.RespellAll(record.laterFolders);
    for (EntryState& state : record.entryStates) state.path = spelling.Respell(state.path);
    for (PriorState& prior : record.keptAside) prior.path = spelling.Respell(prior.path);
}

void RespellJournal(InstallJournalRecord& journal, const HomeSpelling& spelling) {
    spelling.RespellAll(journal.absent);
    spelling.RespellAll(journal.folders);
    for (RecordedFile& file : journal.files) file.path = spelling.Respell(file.path);
    // Bound by reference, so the assignment changes the element in the list itself.
    for (auto& [path, text] : journal.before) path = spelling.Respell(path);
    for (UserFileEdit& state : journal.beforeStates) state.path = spelling.Respell(state.path);
    for (auto& [path, line] : journal.lines) path = spelling.Respell(path);
    for (UserFileEdit& write : journal.inPlace) write.path = spelling.Respell(write.path);
    journal.installDir = spelling.Respell(journal.installDir);
    for (EntryState& entry : journal.entries) entry.path = spelling.Respell(entry.path);
    for (PriorState& prior : journal.keptAside) prior.path = spelling.Respell(prior.path);
}

void InstallTestPoint(const std::string& point) {
    // Read once, at the first call; later changes to the environment have no effect.
    static const char* const wanted = std::getenv("SW_INSTALL_TEST_KILL_AT");
    // SIGKILL cannot be caught, so no destructor or handler runs and the journal stays on disk.
    if (wanted != nullptr && point == wanted) std::raise(SIGKILL);
}

}  // namespace swinstall
