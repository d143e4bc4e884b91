/*
 * Moves file lists between the clipboard and path strings, converting names at the border; each
 * function opens the clipboard and closes it again before returning.
 */
#include "ui/ClipboardFiles.h"

#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "common/text/TextConversion.h"
#include "ui/FileUriList.h"

namespace sw {

std::vector<wxString> ReadClipboardFilePaths()
{
    std::vector<wxString> paths;
    if (!wxTheClipboard->Open())
        return paths;
    if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
        FileUriListDataObject files;
        if (wxTheClipboard->GetData(files))
            for (const std::string& file : files.Paths())
                paths.push_back(PathBytesToWx(file));
    }
    wxTheClipboard->Close();
    return paths;
}

bool WriteClipboardFilePaths(const std::vector<wxString>& paths, const wxString& text)
{
    if (paths.empty() || !wxTheClipboard->Open())
        return false;
    std::vector<std::string> bytes;
    for (const wxString& path : paths)
        bytes.push_back(WxToPathBytes(path));
    // SetData takes ownership of the composite, and the composite of its parts, so nothing is
    // deleted here. The file list is added as the preferred format.
    auto* composite = new wxDataObjectComposite;
    composite->Add(new FileUriListDataObject(std::move(bytes)), true);
    // With several files the text is ignored.
    if (paths.size() == 1 && !text.empty())
        composite->Add(new wxTextDataObject(text));
    const bool set = wxTheClipboard->SetData(composite);
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return set;
}

}  // namespace sw
