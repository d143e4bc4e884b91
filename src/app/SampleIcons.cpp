/*
 * Unpacks icon packs found in a source folder into per-pack folders under a destination root,
 * deleting a pack only after its extraction succeeds. Failures are confined to the pack concerned,
 * and the remaining pack file is what triggers another attempt on the next call.
 */
#include "app/SampleIcons.h"

#include <filesystem>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "common/palette/SamplePack.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"

namespace sw {

wxString SamplePackFolderName(const wxString& packFileName)
{
    // GetName drops the folder and the last extension. Names differing only in hyphen or blank
    // share a folder: "a-b.qvp" and "a b.qvp" both give "Quorvel a b".
    wxString name = wxFileName(packFileName).GetName();
    name.Replace(wxS("-"), wxS(" "));
    return wxS("Quorvel ") + name;
}

void InstallSampleIconsFrom(const wxString& sourceFolder, const wxString& destinationRoot)
{
    wxBusyCursor busy;
    const std::filesystem::path source(sourceFolder.utf8_string());
    std::error_code error;
    std::filesystem::directory_iterator it(source, error);
    if (error) {
        wxLogDebug("Failed to open directory: %s", sourceFolder);
        return;
    }
    // The list is completed before any pack is deleted, because removing files during a directory
    // iteration leaves it unspecified what the iterator still reports.
    std::vector<std::filesystem::path> packs;
    for (const std::filesystem::directory_entry& entry : it) {
        std::error_code statusError;
        // is_regular_file follows links, so links need their own test to be left out. The
        // extension match is case-sensitive: "x.QVP" is ignored.
        if (entry.is_regular_file(statusError) && !entry.is_symlink(statusError) && entry.path().extension() == ".qvp")
            packs.push_back(entry.path());
    }
    for (const std::filesystem::path& pack : packs) {
        const wxString fileName = wxString::FromUTF8(pack.filename().string());
        const std::filesystem::path destination =
            std::filesystem::path(destinationRoot.utf8_string()) / SamplePackFolderName(fileName).utf8_string();
        std::error_code created;
        std::filesystem::create_directories(destination, created);
        // A destination that already exists is not an error, so a repeated run carries on into it.
        if (created) {
            wxLogDebug("Failed to create destination directory: %s", wxString::FromUTF8(destination.string()));
            continue;
        }
        if (!ExtractPackFile(pack.string(), destination.string()))
            continue;
        if (swplatform::RemoveFile(pack))
            wxLogDebug("Failed to delete file: %s", wxString::FromUTF8(pack.string()));
    }
}

wxString UserIconsFolder()
{
    wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    if (documents.empty())
        documents = wxGetHomeDir();
    return documents + wxS("/Shapewright Icons");
}

void InstallSampleIcons()
{
    const std::string source = swplatform::UserDataFolder();
    if (!source.empty())
        InstallSampleIconsFrom(wxString::FromUTF8(source), UserIconsFolder());
}

}  // namespace sw
