#include "mcp/protocol/RequestLines.h"

#include <algorithm>
#include <cstring>

namespace swmcp {

namespace {

// A line this long leaves the buffer's room behind once taken.
constexpr std::size_t kReleaseAfter = 1024u * 1024u;
// Past this much the buffer takes the room of the longest line at once.
constexpr std::size_t kReserveFrom = 1024u * 1024u;
// What a read may bring beyond the limit before the reader stops.
constexpr std::size_t kReadSlack = 64u * 1024u;

}  // namespace

void RequestLineBuffer::Append(const char* bytes, std::size_t count)
{
    Compact();
    // A long line is read into room taken once: doubling a buffer of tens
    // of MiB would copy it whole in one read, in the window's thread. The
    // room's pages are only touched as the bytes arrive.
    const std::size_t needed = m_data.size() + count;
    if (needed > m_data.capacity() && needed > kReserveFrom)
        m_data.reserve(std::max(needed, kRequestLineLimit + 2 + kReadSlack));
    m_data.append(bytes, count);
}

bool RequestLineBuffer::HasLine() const
{
    return std::memchr(m_data.data() + m_scan, '\n', m_data.size() - m_scan) != nullptr;
}

void RequestLineBuffer::Compact()
{
    // Releasing the taken front only when it outweighs the rest keeps each
    // byte's moves bounded by a constant.
    if (m_start == 0 || m_start < m_data.size() - m_start)
        return;
    m_data.erase(0, m_start);
    m_scan -= m_start;
    m_start = 0;
}

RequestLineBuffer::Result RequestLineBuffer::TakeLine(std::string& line)
{
    for (;;) {
        const void* found = std::memchr(m_data.data() + m_scan, '\n', m_data.size() - m_scan);
        if (!found) {
            m_scan = m_data.size();
            // One byte over the limit may still be the CR of the line end.
            return Pending() > kRequestLineLimit + 1 ? Result::TooLong : Result::NeedMore;
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - m_data.data());
        std::size_t length = end - m_start;
        if (length > 0 && m_data[m_start + length - 1] == '\r')
            --length;
        const std::size_t begin = m_start;
        m_start = end + 1;
        m_scan = m_start;
        if (length > kRequestLineLimit)
            return Result::TooLong;
        if (length == 0)
            continue;
        if (begin == 0 && m_start == m_data.size()) {
            // The buffer holds just this line: it becomes the line, so a
            // long one is never held twice.
            m_data.resize(length);
            line = std::move(m_data);
            m_data = std::string();
            m_start = 0;
            m_scan = 0;
            return Result::Line;
        }
        line.assign(m_data, begin, length);
        if (length > kReleaseAfter) {
            // What is left is kept without the room the long line took.
            m_data.erase(0, m_start);
            m_data.shrink_to_fit();
            m_start = 0;
            m_scan = 0;
        }
        return Result::Line;
    }
}

}  // namespace swmcp
