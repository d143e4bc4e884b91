/*
 * Turns file paths into the text a desktop exchanges for copied or dragged files and turns such
 * text back into paths, byte by byte and with no character conversion. Writing escapes each byte
 * that a URI path can't hold as it stands; reading splits the text into lines, trims them and
 * hands each one to a parser that either yields a whole path or rejects that line alone. The data
 * object keeps only the decoded paths: it builds the text anew when asked for its size or its
 * data, and replaces the paths when data arrives. What the writer produces the reader accepts, so
 * absolute paths without a NUL byte survive the round trip.
 */
#include "ui/FileUriList.h"

#include <cstring>
#include <utility>

#include "common/text/NumberText.h"

namespace sw {

namespace {

// Decides which bytes are written unescaped. The letter and digit ranges are spelled out instead
// of using isalnum, whose answer depends on the locale and could let bytes above 127 through.
bool IsUriPathByte(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the string's closing NUL, so a zero byte would count as allowed without
    // the second test. "%", "?" and "#" are left out on purpose: unescaped, the reader would take
    // the first for an escape and refuse a line that holds one of the others.
    return std::strchr("/-._~!$&'()*+,=:@", c) != nullptr && c != 0;
}

// Compares the start of `text` with `head`, folding A to Z in `text` only, so `head` must be given
// in lower case or it can't match. Text after the head is not looked at: "localhost2" starts with
// "localhost".
bool UriStartsWithNoCase(std::string_view text, std::string_view head)
{
    if (text.size() < head.size())
        return false;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != head[i])
            return false;
    }
    return true;
}

// The path of one file URI, or false.
bool ReadFileUri(std::string_view uri, std::string& path)
{
    if (!UriStartsWithNoCase(uri, "file:"))
        return false;
    // Drops the five characters of "file:"; what is left starts with "//" and a host, or directly
    // with the path.
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return false;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && UriStartsWithNoCase(host, "localhost")))
            return false;
        // Removes the host but keeps the slash, which is the first character of the absolute path:
        // "localhost/tmp/a" becomes "/tmp/a".
        rest.remove_prefix(slash);
    }
    // Only absolute paths are taken, so "file:a" is refused. This also covers the form without a
    // host, which skipped the block above.
    if (rest.empty() || rest.front() != '/')
        return false;
    // A query or fragment is no part of a file's path.
    if (rest.find_first_of("?#") != std::string_view::npos)
        return false;
    // From here on `path` is overwritten, and a bad escape further along leaves it half filled.
    // Its content counts only when the function returns true.
    path.clear();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        // Both hex digits must lie within the text. In "/a%4" the "%" is at index 2 and the size
        // is 4, so 2 + 2 >= 4 refuses it; "/a%41" has size 5 and passes.
        if (i + 2 >= rest.size())
            return false;
        const int high = HexDigitValue(rest[i + 1]);
        const int low = HexDigitValue(rest[i + 2]);
        // A negative value marks a character that is not a hex digit. "%00" is refused as well,
        // since a path can't contain a NUL and C file functions would cut the name there.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        // Puts the two digits together into one raw byte: "%C3" gives 12 * 16 + 3 = 195. The byte
        // is not checked as UTF-8, which is what lets names in other encodings through.
        path.push_back(static_cast<char>(high * 16 + low));
        // Steps over the two digits; the loop's own increment then passes the "%".
        i += 2;
    }
    return true;
}

}  // namespace

// Builds the list in the order of `paths`. A path that can't be written is left out without
// notice, so the result may have fewer lines than there are paths, and is empty when none
// qualifies.
std::string WriteFileUriList(const std::vector<std::string>& paths)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& path : paths) {
        // A file URI needs an absolute path. The empty test comes first because front() must not
        // be called on an empty string.
        if (path.empty() || path.front() != '/')
            continue;
        out += "file://";
        for (const char byte : path) {
            // char may be signed, and a byte above 127 would then be negative and give a negative
            // index into kHex after the shift below.
            const auto c = static_cast<unsigned char>(byte);
            if (IsUriPathByte(c)) {
                out.push_back(byte);
            } else {
                out.push_back('%');
                // The upper four bits give the first digit and the lower four the second: a space,
                // 0x20, becomes "%20", and 0xE9 becomes "%E9".
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            }
        }
        out += "\r\n";
    }
    return out;
}

// Consumes `text` from the front, one line per round, and collects the paths that parse. A bad
// line never spoils the others, and duplicates are kept as they come.
std::vector<std::string> ReadFileUriList(std::string_view text)
{
    std::vector<std::string> paths;
    // A sender may end the list with the NUL of its C string.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    // One buffer serves all lines; ReadFileUri clears it before it writes, and it is copied into
    // the result only after a success.
    std::string path;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        // On a last line without a line end, `end` is npos, and substr then takes all that is
        // left.
        std::string_view line = text.substr(0, end);
        // Removes the line and one end character. For CR LF the LF stays behind and forms an empty
        // line in the next round, which is skipped below, so the three kinds of line end need no
        // separate handling. Emptying `text` when there is no further line end is what stops the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blanks around a line are not part of the URI; a real space at the end of a file name
        // arrives as "%20" and is kept.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The empty test guards front(), and it must follow the trimming so that a line of blanks
        // counts as empty too.
        if (line.empty() || line.front() == '#')
            continue;
        if (ReadFileUri(line, path))
            paths.push_back(path);
    }
    return paths;
}

// Registers the object under the toolkit's file name format and takes over the paths by moving
// them.
FileUriListDataObject::FileUriListDataObject(std::vector<std::string> paths)
    : wxDataObjectSimple(wxDataFormat(wxDF_FILENAME)), m_paths(std::move(paths))
{
}

// Has to give exactly the number of bytes that GetDataHere writes, because the toolkit allocates
// the buffer from this answer. Both build the text with the same function from the same paths; the
// paths must not change between the two calls.
size_t FileUriListDataObject::GetDataSize() const { return WriteFileUriList(m_paths).size(); }

// Copies the list into the caller's buffer, which must hold at least GetDataSize() bytes. No
// closing NUL is written.
bool FileUriListDataObject::GetDataHere(void* buffer) const
{
    const std::string list = WriteFileUriList(m_paths);
    std::memcpy(buffer, list.data(), list.size());
    return true;
}

// Replaces the held paths with those read from the received data; nothing of the earlier list is
// kept.
bool FileUriListDataObject::SetData(size_t length, const void* buffer)
{
    // The length limits the view, so the data needs no closing NUL. A null buffer clears the list.
    m_paths = buffer ? ReadFileUriList(std::string_view(static_cast<const char*>(buffer), length))
                     : std::vector<std::string>{};
    // Reports success even when no line could be read; whoever needs files has to look at whether
    // Paths() is empty.
    return true;
}

}  // namespace sw
