#include "installer/engine/InstallCopy.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/text/Sha256.h"
#include "installer/engine/HomeFolders.h"
#include "installer/engine/InstallJournal.h"
#include "platform/FileIo.h"

namespace swinstall {

namespace fs = std::filesystem;

namespace {

InstallerNote DescribeError(const std::error_code& error) {
    return ErrorNote(error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

InstallCopy::InstallCopy(std::map<std::string, std::string> previous) : m_previous(std::move(previous)) {}

InstallCopy::~InstallCopy() = default;

void InstallCopy::SetInteraction(std::function<CopyAnswer(const std::string&, const InstallerNote&)> ask) {
    m_ask = std::move(ask);
}

void InstallCopy::SetProgress(std::function<bool()> step) {
    m_step = std::move(step);
}

InstallerNote InstallCopy::MakeParents(const std::string& path) {
    InstallerNote problem;
    MakeFolderLevels(fs::path(path).parent_path(), m_createdFolders, problem, m_journal);
    return problem;
}

InstallerNote InstallCopy::WriteFile(const PayloadFile& file, const std::string& path, bool flush) {
    // Written beside its place and renamed into it whole: a run killed while
    // it writes leaves no part of a file under the file's own name.
    const std::string temporary = path + kInstallNewSuffix;
    std::error_code stale;
    fs::remove(temporary, stale);
    swplatform::ScopedFileHandle handle;
    if (std::error_code error = swplatform::CreateExclusive(temporary, file.mode, handle)) {
        return DescribeError(error);
    }
    // From here on a failure leaves no half-written file behind.
    const auto failed = [&](const std::error_code& error) {
        handle.Close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return DescribeError(error);
    };
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        std::size_t written = 0;
        if (std::error_code error =
                swplatform::WriteSome(handle, file.bytes.data() + done, file.bytes.size() - done, written)) {
            return failed(error);
        }
        done += written;
    }
    if (flush) {
        if (std::error_code error = swplatform::FlushToDisk(handle)) return failed(error);
    }
    if (std::error_code error = handle.Close()) return failed(error);
    InstallTestPoint("written-unnamed");
    if (std::error_code error = swplatform::RenameNoReplace(temporary, path)) return failed(error);
    // The archive's time, as unzip gives it; a file whose time cannot be set
    // keeps the one the system gave it.
    std::error_code ignored;
    const auto sys = std::chrono::sys_seconds(std::chrono::seconds(file.mtime));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(sys), ignored);
    return {};
}

InstallCopy::Outcome InstallCopy::CopyOne(const PayloadFile& file, const std::string& folder, PayloadKind kind,
                                          bool flush) {
    const std::string path = folder + "/" + file.name;
    std::error_code statusError;
    const fs::file_status existing = fs::symlink_status(path, statusError);
    if (kind == PayloadKind::Data && existing.type() == fs::file_type::regular) {
        const auto recorded = m_previous.find(path);
        std::string current;
        if (recorded == m_previous.end() || !ReadWholeFile(path, current) ||
            sw::Sha256Hex(current) != recorded->second) {
            // Not ours as we left it: the user's copy stays.
            m_kept.push_back(path);
            return Outcome::Skipped;
        }
    }
    const std::string digest = sw::Sha256Hex(file.bytes);
    while (true) {
        InstallerNote problem = MakeParents(path);
        if (problem.text.empty() && m_journal) m_journal->File({path, digest, kind});
        std::string saved;
        if (problem.text.empty() && fs::symlink_status(path, statusError).type() == fs::file_type::regular) {
            // Set aside, not deleted: a failed run puts it back.
            saved = path + kInstallOldSuffix;
            std::error_code ignored;
            fs::remove(saved, ignored);
            if (std::error_code error = swplatform::RenameNoReplace(path, saved)) {
                problem = InstallerNote(SW_INSTALLER_TEXT("cannot replace it: {error}"))
                              .Part("error", DescribeError(error));
                saved.clear();
            }
        }
        if (problem.text.empty()) {
            problem = WriteFile(file, path, flush);
            if (problem.text.empty()) {
                if (!saved.empty()) m_replaced.emplace_back(path, saved);
                m_written.push_back({path, digest, kind});
                return Outcome::Written;
            }
            if (!saved.empty()) swplatform::RenameNoReplace(saved, path);
        }
        // Without anyone to ask (a quiet run) the run stops and is taken
        // back: an installation missing a file is no installation.
        CopyAnswer answer = !m_ask ? CopyAnswer::Abort : m_ignoreAll ? CopyAnswer::Ignore : m_ask(path, problem);
        switch (answer) {
        case CopyAnswer::Retry:
            continue;
        case CopyAnswer::Abort:
            m_failures.push_back(path + ": " + EnglishNote(problem));
            return Outcome::Abort;
        case CopyAnswer::IgnoreAll:
            m_ignoreAll = true;
            [[fallthrough]];
        case CopyAnswer::Ignore:
            m_failures.push_back(path + ": " + EnglishNote(problem));
            return Outcome::Skipped;
        }
    }
}

ExtractionCode InstallCopy::Extract(const std::vector<PayloadFile>& files, const std::string& folder,
                                    PayloadKind kind, const std::vector<std::string>& requiredPrograms) {
    std::vector<bool> found(requiredPrograms.size(), false);
    for (const PayloadFile& file : files) {
        std::size_t required = requiredPrograms.size();
        for (std::size_t i = 0; i < requiredPrograms.size(); ++i) {
            if (file.name == requiredPrograms[i]) required = i;
        }
        const Outcome outcome = CopyOne(file, folder, kind, required < requiredPrograms.size());
        if (outcome == Outcome::Abort) return ExtractionCode::Aborted;
        if (outcome == Outcome::Written && required < requiredPrograms.size()) found[required] = true;
        if (m_step && !m_step()) return ExtractionCode::Aborted;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i]) {
            m_failures.push_back(folder + "/" + requiredPrograms[i] + ": the program was not written");
            return ExtractionCode::MainProgramMissing;
        }
    }
    return ExtractionCode::Done;
}

void InstallCopy::RollBack() {
    std::error_code ignored;
    for (auto it = m_written.rbegin(); it != m_written.rend(); ++it) {
        fs::remove(it->path, ignored);
    }
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
        swplatform::RenameNoReplace(it->second, it->first);
    }
    for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it) {
        fs::remove(*it, ignored);  // only an empty folder goes
    }
    m_written.clear();
    m_replaced.clear();
    m_createdFolders.clear();
}

void InstallCopy::Commit() {
    std::error_code ignored;
    for (const auto& [path, saved] : m_replaced) {
        fs::remove(saved, ignored);
    }
    m_replaced.clear();
}

}  // namespace swinstall
