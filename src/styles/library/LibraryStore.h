// The per-user Styles folder: one "library-<id>.qvstyle" file per library,
// the lock ".styles.lock" and the recovery copies ".last-saved.qvstyle" and
// ".last-deleted.qvstyle". The only code that touches the folder; the styles
// panel, the automation tools and the command-line program all go through
// it. Changes exclude each other between running instances through the
// lock, and a change made elsewhere since the caller's read is caught by its
// baseline.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/files/SourceFile.h"
#include "common/text/TextNote.h"
#include "styles/library/ElementStyle.h"

namespace swstyles {

// The Styles folder as an absolute path; it caches nothing.
class StyleLibraryStore {
public:
    StyleLibraryStore() = default;
    explicit StyleLibraryStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

struct StoredLibrary {
    StyleLibrary library;
    sw::DiskBaseline baseline;
    std::filesystem::path path;
};

// The user's data folder joined with "Styles"; empty when that folder is not
// known.
std::filesystem::path GetStylesDirectory();

std::filesystem::path ManagedLibraryPath(const std::filesystem::path& folder, const std::string& id);

// `notice`, when given, receives the skipped-libraries report's translatable
// form (code "styles.skipped_libraries"), and stays empty otherwise.
bool ListLibraries(const StyleLibraryStore& store, std::vector<LibrarySummary>& libraries, Diagnostic& diagnostic,
                   sw::TextNote* notice = nullptr);
bool LoadLibrary(const StyleLibraryStore& store, const std::string& id, StoredLibrary& stored, Diagnostic& diagnostic);
bool CreateLibrary(const StyleLibraryStore& store, const StyleLibrary& library, StoredLibrary& stored,
                   Diagnostic& diagnostic);
bool SaveLibrary(const StyleLibraryStore& store, const StyleLibrary& library, const sw::DiskBaseline& expected,
                 StoredLibrary& stored, Diagnostic& diagnostic);
bool DeleteLibrary(const StyleLibraryStore& store, const std::string& id, const sw::DiskBaseline& expected,
                   Diagnostic& diagnostic);
bool ImportLibrary(const StyleLibraryStore& store, const std::filesystem::path& source, StoredLibrary& stored,
                   Diagnostic& diagnostic);
bool ExportLibrary(const StyleLibraryStore& store, const std::string& id, const std::filesystem::path& destination,
                   bool replaceExisting, Diagnostic& diagnostic,
                   const std::optional<sw::DiskBaseline>& expected = std::nullopt);

// The text that changes whenever the file's identity, write time or bytes
// do: device-inode-mtime-length-<32 hexadecimal digits of two hashes>;
// empty for a baseline not read.
std::string FormatLibraryRevision(const sw::DiskBaseline& baseline);
// A file name for exporting a library of that name: unsafe bytes replaced,
// reserved device names prefixed with "_", ".qvstyle" appended.
std::string MakeExportFileName(const std::string& name);

}  // namespace swstyles
