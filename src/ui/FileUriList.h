// The desktop's file list (text/uri-list of file URIs), written from and
// read into each path's own bytes, so that a name that is not valid UTF-8
// leaves and arrives intact. The toolkit's file data object goes through
// wide strings and drops such a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/dataobj.h>

namespace sw {

// One "file://" URI per absolute path, each line ended by CR LF. Letters,
// digits, "/" and "-._~!$&'()*+,=:@" stay as they are; every other byte is
// written as %XX (upper-case hex), so UTF-8 names get the URIs the desktop
// has always been given and any other byte is carried as itself.
std::string WriteFileUriList(const std::vector<std::string>& paths);
// The paths of a file list in its order: lines split at CR, LF or CR LF;
// empty lines and "#" comments skipped; "file:///p", "file://localhost/p"
// and "file:/p" read (the scheme and host in any case); other schemes, other
// hosts, a broken %-escape or an escaped NUL ignored line by line.
std::vector<std::string> ReadFileUriList(std::string_view text);

// The file list as a data object of the toolkit's file format (the
// clipboard's and XDND's text/uri-list), holding the paths as bytes.
class FileUriListDataObject : public wxDataObjectSimple {
public:
    explicit FileUriListDataObject(std::vector<std::string> paths = {});

    const std::vector<std::string>& Paths() const { return m_paths; }
    void Clear() { m_paths.clear(); }

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;
    // The toolkit's overloads that take a format, kept visible.
    size_t GetDataSize(const wxDataFormat&) const override { return GetDataSize(); }
    bool GetDataHere(const wxDataFormat&, void* buffer) const override { return GetDataHere(buffer); }
    bool SetData(const wxDataFormat&, size_t length, const void* buffer) override { return SetData(length, buffer); }

private:
    std::vector<std::string> m_paths;
};

}  // namespace sw
