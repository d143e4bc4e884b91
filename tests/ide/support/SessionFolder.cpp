/*
 * Creates a real session folder on disk when the object is constructed and removes it on
 * destruction, so a test's files last as long as its object. The constructor makes a unique base
 * folder, then the two nested folders, and then sends the starting files through Write, which does
 * not create folders itself. Paths are built from m_base and m_sessionId, so both must be set
 * before Folder or File is used.
 */
#include "SessionFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace ideTest {

SessionFolder::SessionFolder(const std::string& sessionId, const std::string& host) : m_sessionId(sessionId)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-inline-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        std::abort();
    m_base = buffer.data();
    ::mkdir((m_base + "/inline-sessions").c_str(), 0700);
    ::mkdir(Folder().c_str(), 0700);
    Write("exchange.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"2\" y=\"2\" "
                          "width=\"20\" height=\"20\" fill=\"#3366cc\"/></svg>\n");
    Write("shapewright-inline.json", Descriptor(sessionId, host));
    Write("shapewright-inline-state.json", "");
}

SessionFolder::~SessionFolder()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    // A test may have left a folder without access.
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_base, ignored);
}

std::string SessionFolder::Folder() const { return m_base + "/inline-sessions/" + m_sessionId; }

std::string SessionFolder::Descriptor(const std::string& sessionId, const std::string& host)
{
    // Both values are inserted unescaped, so they must already be valid inside a JSON string.
    return "{\"schemaVersion\":1,\"protocol\":\"shapewright-inline-context\",\"sessionId\":\"" + sessionId +
           "\",\"exchangeFile\":\"exchange.svg\",\"hostDisplayName\":\"" + host + "\"}";
}

void SessionFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    {
        // The inner scope closes the stream, so the bytes are written out before the mode changes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ::chmod(path.c_str(), 0600);
}

std::string SessionFolder::Read(const std::string& name) const
{
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SessionFolder::Exists(const std::string& name) const
{
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(File(name).c_str(), &st) == 0;
}

unsigned SessionFolder::Mode(const std::string& name) const
{
    struct stat st {};
    // An empty name asks about the session folder itself.
    if (::lstat(name.empty() ? Folder().c_str() : File(name).c_str(), &st) != 0)
        return 0;
    return static_cast<unsigned>(st.st_mode & 07777);
}

std::string SessionFolder::Listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::ostringstream out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out << (i ? " " : "") << names[i];
    return out.str();
}

}  // namespace ideTest
