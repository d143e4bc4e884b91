// Copies the payload into the installation and data folders and records
// what it wrote, so that a failure takes back exactly this run's work and the
// uninstaller later removes only unchanged files of ours.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/engine/InstallerText.h"
#include "installer/engine/PayloadArchive.h"

namespace swinstall {

class InstallJournal;

// Beside a file being written: the new content until it is complete, and the
// replaced content until the run is kept.
inline constexpr const char* kInstallNewSuffix = ".install-new";
inline constexpr const char* kInstallOldSuffix = ".install-old";

// The answer to a file that cannot be created.
enum class CopyAnswer { Retry, Ignore, IgnoreAll, Abort };

// Result codes of the extraction, as the progress page knows them.
enum class ExtractionCode { Done = 0, Aborted = 4, MainProgramMissing = 6 };

enum class PayloadKind { Main, Data };

struct RecordedFile {
    std::string path;
    std::string sha256;
    PayloadKind kind = PayloadKind::Main;
};

class InstallCopy {
public:
    // `previous` maps the paths of the last installation's manifest to their
    // digests: a DATA file already present is replaced only when it still
    // has the digest recorded there, so a file the user changed stays.
    explicit InstallCopy(std::map<std::string, std::string> previous);
    ~InstallCopy();
    InstallCopy(const InstallCopy&) = delete;
    InstallCopy& operator=(const InstallCopy&) = delete;

    // Asked once per file that cannot be created (path, what went wrong);
    // without it (quiet mode) such a file stops the extraction (Aborted) and
    // is listed in Failures().
    void SetInteraction(std::function<CopyAnswer(const std::string&, const InstallerNote&)> ask);
    // Called after each file of Extract, written or skipped; false stops the
    // extraction as Aborted (the user interrupted it).
    void SetProgress(std::function<bool()> step);
    // Told of each folder and file before it is made, so that a run killed
    // half-way is known to the next one.
    void SetJournal(InstallJournal* journal) { m_journal = journal; }

    // Extracts every file under `folder` (no final "/"). With Main, the two
    // programs named must be written and flushed, else MainProgramMissing.
    ExtractionCode Extract(const std::vector<PayloadFile>& files, const std::string& folder, PayloadKind kind,
                           const std::vector<std::string>& requiredPrograms = {});

    // Takes back this run: deletes the files it created, puts back the ones
    // it replaced and removes the folders it made, newest first.
    void RollBack();
    // Keeps this run: drops the saved copies of replaced files.
    void Commit();

    // Files written, in copy order, with their digests.
    const std::vector<RecordedFile>& Written() const { return m_written; }
    // DATA files left as the user had changed them.
    const std::vector<std::string>& Kept() const { return m_kept; }
    // Files skipped because they could not be created: "path: reason".
    const std::vector<std::string>& Failures() const { return m_failures; }
    // Folders this run created, outermost first.
    const std::vector<std::string>& CreatedFolders() const { return m_createdFolders; }

private:
    enum class Outcome { Written, Skipped, Abort };
    Outcome CopyOne(const PayloadFile& file, const std::string& folder, PayloadKind kind, bool flush);
    // What went wrong; a note without text when nothing did.
    InstallerNote MakeParents(const std::string& path);
    InstallerNote WriteFile(const PayloadFile& file, const std::string& path, bool flush);

    std::map<std::string, std::string> m_previous;
    std::function<CopyAnswer(const std::string&, const InstallerNote&)> m_ask;
    std::function<bool()> m_step;
    InstallJournal* m_journal = nullptr;
    bool m_ignoreAll = false;
    std::vector<RecordedFile> m_written;
    std::vector<std::string> m_kept;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_createdFolders;
    // Replaced file -> its saved copy beside it.
    std::vector<std::pair<std::string, std::string>> m_replaced;
};

}  // namespace swinstall
