/*
 * Installs, and takes away again, the small text file in the user's data folder through which the
 * desktop launches this executable. Both operations start from the same two facts, the
 * executable's own path and the entry's location, and report through a message and a return value.
 * Registering builds the text and puts it in place with a temporary file and a rename.
 * Unregistering reads the text back and compares the program it names with the running one before
 * deleting, so escaping and unescaping must stay inverse to each other.
 */
#include "shell-thumbnails/main/ThumbnailerRegistration.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace swthumb {

namespace {

constexpr const char* kEntryName = "shapewright.thumbnailer";
// Above the service's own image loader, so that SVG files come here.
constexpr int kPriority = 3;

// A string value of a desktop entry: backslash, line breaks and tabs escaped.
std::string EscapeValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes EscapeValue, and also accepts \s for a space, which EscapeValue never writes. A backslash
// at the very end is kept; before any other character it is dropped, which turns a doubled
// backslash back into one.
std::string UnescapeValue(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += next;
        }
    }
    return out;
}

// One argument of an Exec line: quoted when it holds anything but plain
// path characters, with the characters the quoting rules reserve escaped,
// and a literal per cent sign doubled.
std::string QuoteExecArgument(const std::string& argument)
{
    // An empty argument is not plain, so it comes out as a pair of quotes instead of vanishing
    // from the line.
    bool plain = !argument.empty();
    for (const char c : argument)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+", c) != nullptr))
            plain = false;
    std::string out;
    if (plain) {
        out = argument;
    } else {
        out = "\"";
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    // Doubling runs over the finished text, so /opt/50% becomes "/opt/50%%". The caller appends
    // its %s, %i and %o afterwards, and those must stay single to work as field codes.
    std::string doubled;
    for (const char c : out) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

std::string RunningProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace

std::string MakeThumbnailerEntry(const std::string& program)
{
    std::ostringstream entry;
    // Exec is escaped twice, as an argument and then as a value: /opt/a$b is quoted to "/opt/a\$b"
    // and written as "/opt/a\\$b". TryExec is a bare path and gets the value escaping only.
    entry << "[Thumbnailer Entry]\n"
          << "TryExec=" << EscapeValue(program) << "\n"
          << "Exec=" << EscapeValue(QuoteExecArgument(program) + " -s %s %i %o") << "\n"
          << "MimeType=image/svg+xml;\n"
          << "\n"
          << "[X-Tumbler Settings]\n"
          << "Priority=" << kPriority << "\n";
    return entry.str();
}

std::string ThumbnailerEntryProgram(const std::string& entry)
{
    std::istringstream lines(entry);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Each header line switches the section on or off, so a TryExec under another group is
            // not taken.
            inEntry = line == "[Thumbnailer Entry]";
            continue;
        }
        if (inEntry && line.rfind("TryExec=", 0) == 0)
            return UnescapeValue(line.substr(8));
    }
    return {};
}

std::string ThumbnailerEntryPath()
{
    std::filesystem::path data;
    // A relative XDG_DATA_HOME is ignored as if unset, and HOME decides instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        data = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return (data / "thumbnailers" / kEntryName).string();
}

bool RegisterThumbnailer(std::string& message)
{
    const std::string program = RunningProgram();
    const std::string path = ThumbnailerEntryPath();
    if (program.empty() || path.empty()) {
        message = program.empty() ? "cannot find the path of this program" : "no home folder is set (HOME)";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        message = "cannot create " + std::filesystem::path(path).parent_path().string() + ": " + error.message();
        return false;
    }
    const std::string text = MakeThumbnailerEntry(program);
    // The temporary file sits beside the entry, so the rename stays within one file system and
    // replaces an old entry in one step.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        message = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only, hence the wider mode. The data is
    // synced before the rename gives it the final name.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int writeError = errno;
    // close comes first so that the descriptor is released on every path; the rename runs only
    // when all before it succeeded.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = written ? errno : writeError;
        ::unlink(temporary.c_str());
        message = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    message = "registered " + path;
    return true;
}

bool UnregisterThumbnailer(std::string& message)
{
    const std::string path = ThumbnailerEntryPath();
    if (path.empty()) {
        message = "no home folder is set (HOME)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "nothing registered";
        return true;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (ThumbnailerEntryProgram(text.str()) != RunningProgram()) {
        message = "left " + path + ": it names another program";
        return true;
    }
    // A file that disappeared after it was read counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        message = "cannot remove " + path + ": " + std::strerror(errno);
        return false;
    }
    message = "removed " + path;
    return true;
}

}  // namespace swthumb
