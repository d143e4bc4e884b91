/*
 * Reads files in two ways: a silent look at the comment on the first line, and a load of the whole
 * text that reports its errors to the log. Both accept only regular files, fill a buffer with a
 * single read and cut it to the bytes that arrived before looking at them.
 */
#include "common/text/TextFiles.h"

#include <string>

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/NumberText.h"

namespace sw {

wxString ReadLeadingComment(const wxString& path)
{
    wxLogNull quiet;
    // Opened without blocking and checked on the descriptor: a FIFO or a
    // device named like a document must never hold the caller up.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return wxString();
    wxFile file(fd);  // owns the descriptor from here
    struct stat st {};
    // Checked after wxFile has taken the descriptor, so this return closes it as well.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return wxString();
    // One bounded read: a comment whose end marker lies beyond this many bytes counts as none.
    std::string line(kMaxLeadingLineBytes, '\0');
    const ssize_t got = file.Read(line.data(), line.size());
    if (got <= 0)
        return wxString();
    line.resize(static_cast<std::size_t>(got));
    const std::size_t lineEnd = line.find('\n');
    if (lineEnd != std::string::npos)
        line.resize(lineEnd);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    std::size_t i = 0;
    while (i < line.size() && sw::IsClassicSpace(line[i]))
        ++i;
    // On a blank line `i` equals the size; compare then sees an empty piece and mismatches instead
    // of throwing.
    if (line.compare(i, 4, "<!--") != 0)
        return wxString();
    i += 4;
    const std::size_t end = line.find("-->", i);
    if (end == std::string::npos)
        return wxString();
    std::size_t first = i;
    std::size_t last = end;
    while (first < last && sw::IsClassicSpace(line[first]))
        ++first;
    while (last > first && sw::IsClassicSpace(line[last - 1]))
        --last;
    // Bytes that are not valid UTF-8 give an empty string here.
    return wxString::FromUTF8(line.data() + first, last - first);
}

wxString LoadTextFileToString(const wxString& path)
{
    wxFile file;
    bool opened = false;
    // Only regular files: opening a FIFO would block the interface.
    if (wxFileName::Exists(path, wxFILE_EXISTS_REGULAR)) {
        // Lives only inside this block, so that the error messages below still reach the log.
        wxLogNull quiet;  // the toolkit's own message is replaced by ours
        opened = file.Open(path, wxFile::read);
    }
    if (!opened) {
        wxLogError("Cannot open file '%s'.", path);
        return wxString();
    }
    const wxFileOffset length = file.Length();
    if (length <= 0)
        return wxString();
    if (static_cast<unsigned long long>(length) > kMaxTextFileBytes) {
        wxLogError("File '%s' is too large to load.", path);
        return wxString();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const ssize_t got = file.Read(bytes.data(), bytes.size());
    if (got < 0) {
        wxLogError("Failed to read file '%s'.", path);
        return wxString();
    }
    // The file may have shrunk since its length was asked; the unread zero bytes must not become
    // text.
    bytes.resize(static_cast<std::size_t>(got));
    wxConvAuto conversion;
    const wxString text(bytes.data(), conversion, bytes.size());
    // A failed conversion leaves the string empty, so empty text from a file with bytes is
    // reported as a read failure.
    if (text.empty() && !bytes.empty()) {
        wxLogError("Failed to read file '%s'.", path);
        return wxString();
    }
    return text;
}

}  // namespace sw
