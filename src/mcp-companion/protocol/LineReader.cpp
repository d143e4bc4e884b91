/*
 * Cuts a stream buffer into lines through one fixed chunk buffer. Fill loads the chunk, and Next
 * copies from it up to a line feed; bytes after that feed stay between m_pos and m_end for the
 * next call.
 */
#include "mcp-companion/protocol/LineReader.h"

#include <algorithm>
#include <cstring>

namespace swmcp {

namespace {

constexpr std::size_t kReadChunk = 64u * 1024u;

}  // namespace

LineReader::LineReader(std::streambuf& input, std::size_t limit)
    : m_input(input), m_limit(limit), m_buffer(kReadChunk)
{
}

bool LineReader::Fill()
{
    using Traits = std::streambuf::traits_type;
    std::streamsize ready = m_input.in_avail();
    if (ready <= 0) {
        // Blocks until the input has something, or ends.
        if (Traits::eq_int_type(m_input.sgetc(), Traits::eof()))
            return false;
        // After the wait at least one byte is there, even if the buffer cannot tell how many;
        // asking for more could block.
        ready = std::max<std::streamsize>(m_input.in_avail(), 1);
    }
    const std::streamsize wanted = std::min<std::streamsize>(ready, static_cast<std::streamsize>(m_buffer.size()));
    const std::streamsize got = m_input.sgetn(m_buffer.data(), wanted);
    if (got <= 0)
        return false;
    m_pos = 0;
    m_end = static_cast<std::size_t>(got);
    return true;
}

LineReader::Status LineReader::Next(std::string& line)
{
    line.clear();
    bool any = false;
    bool tooLong = false;
    // One carriage return before the line feed does not count to the limit.
    const std::size_t hold = m_limit + 1;
    for (;;) {
        if (m_pos == m_end && !Fill()) {
            // Tells the end of input from an empty line: a lone line feed sets the flag and gives
            // Line with no text.
            if (!any)
                return Status::End;
            break;
        }
        any = true;
        const char* start = m_buffer.data() + m_pos;
        const std::size_t count = m_end - m_pos;
        const void* feed = std::memchr(start, '\n', count);
        const std::size_t take = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : count;
        if (!tooLong) {
            if (line.size() + take > hold) {
                tooLong = true;
                // Swapping gives the memory back, which clear() need not do.
                std::string().swap(line);
            } else {
                line.append(start, take);
            }
        }
        m_pos += take;
        if (feed) {
            ++m_pos;
            break;
        }
    }
    // With a limit of 10, eleven bytes pass only if the last is a carriage return.
    if (!tooLong && line.size() > m_limit && !(line.size() == hold && line.back() == '\r'))
        tooLong = true;
    if (tooLong) {
        std::string().swap(line);
        return Status::TooLong;
    }
    return Status::Line;
}

}  // namespace swmcp
