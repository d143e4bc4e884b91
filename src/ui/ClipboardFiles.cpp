#include "ui/ClipboardFiles.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace sw {

std::vector<wxString> ReadClipboardFilePaths()
{
    std::vector<wxString> paths;
    if (!wxTheClipboard->Open())
        return paths;
    if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
        wxFileDataObject files;
        if (wxTheClipboard->GetData(files))
            for (const wxString& file : files.GetFilenames())
                paths.push_back(file);
    }
    wxTheClipboard->Close();
    return paths;
}

bool WriteClipboardFilePaths(const std::vector<wxString>& paths, const wxString& text)
{
    if (paths.empty() || !wxTheClipboard->Open())
        return false;
    auto* files = new wxFileDataObject;
    for (const wxString& path : paths)
        files->AddFile(path);
    auto* composite = new wxDataObjectComposite;
    composite->Add(files, true);
    if (paths.size() == 1 && !text.empty())
        composite->Add(new wxTextDataObject(text));
    const bool set = wxTheClipboard->SetData(composite);
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return set;
}

}  // namespace sw
