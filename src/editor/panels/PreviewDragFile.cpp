#include "editor/panels/PreviewDragFile.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "common/files/TemporaryFiles.h"
#include "common/settings/Settings.h"
#include "common/text/XmlIndentation.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/UserFolders.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

// Names already used in this run are not tried again.
unsigned long& DragCounter()
{
    static unsigned long counter = 0;
    return counter;
}

// Tries past this many taken names are a folder under attack or full.
constexpr int kMaxNameTries = 10000;

// What the owner-only writer reports when the file it created fell short.
constexpr std::string_view kShortWrite = "Runtime file write did not complete.";

}  // namespace

std::string PreviewDragText(const qvSvgDocument& document)
{
    wxString text = document.GetSvgText();
    if (CurrentSettings().svgCodeIndent)
        text = FormatXmlIndented(text);
    return text.utf8_string();
}

std::string DragFileBaseName(const std::string& documentFileName)
{
    std::string base = fs::path(documentFileName).stem().string();
    if (base.empty())
        return "Icon";
    for (char& c : base)
        if (c == '*' || c == '?' || c == '\\' || c == '/' || c == ':' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    return base;
}

std::string PreviewDragFolder()
{
    const std::string data = swplatform::UserDataFolder();
    if (!data.empty()) {
        const std::string folder = data + "/DragDrop";
        std::error_code error;
        fs::create_directories(folder, error);
        if (fs::is_directory(folder, error))
            return folder;
    }
    // Not the shared temporary folder, where another user could put a
    // "DragDrop" of their own first.
    try {
        const std::string folder = swplatform::RuntimeBaseDirectory() + "/DragDrop";
        swplatform::CreatePrivateDirectory(folder);
        return folder;
    } catch (const std::exception&) {
        return {};
    }
}

std::string WritePreviewDragFile(const std::string& folder, const std::string& documentFileName,
                                 const std::string& text)
{
    if (folder.empty() || text.empty())
        return {};
    const std::string prefix = (folder.back() == '/' ? folder : folder + "/") + DragFileBaseName(documentFileName);
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        const std::string path = prefix + "_" + std::to_string(++DragCounter()) + ".svg";
        std::error_code error;
        if (fs::exists(fs::symlink_status(path, error)))
            continue;
        try {
            swplatform::WritePrivateFile(path, text, true);
        } catch (const std::exception& failure) {
            std::error_code ignored;
            if (std::string_view(failure.what()) == kShortWrite) {
                // The file was created by this call, so it is ours to remove.
                fs::remove(path, ignored);
                return {};
            }
            // Taken between the look and the creation: the next number.
            if (fs::exists(fs::symlink_status(path, ignored)))
                continue;
            return {};
        }
        RegisterTemporaryFile(path);
        return path;
    }
    return {};
}

}  // namespace sw
