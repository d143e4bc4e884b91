// Cuts a connection's bytes into request lines. Lines end with LF; one CR
// before the LF is dropped; empty lines are skipped. The scan goes on from
// where the last one stopped and consumed bytes are released in bulk, so the
// work stays linear in the bytes received however they are split.
#pragma once

#include <cstddef>
#include <string>

namespace swmcp {

// The longest request line (without its line end) a peer may send.
inline constexpr std::size_t kRequestLineLimit = 64u * 1024u * 1024u;
// The deepest nesting of arrays and objects a request line may hold, in the
// bridge and in the companion alike. The JSON library copies, writes and
// compares values recursively; at this depth that takes a small part of any
// thread's stack, and no tool's arguments come near it (the deepest replies,
// element subtrees of the deepest document, stay below it too).
inline constexpr std::size_t kMaxJsonNesting = 1024;

class RequestLineBuffer {
public:
    enum class Result { NeedMore, Line, TooLong };

    void Append(const char* bytes, std::size_t count);
    // The next non-empty line into `line`; TooLong once a line (complete or
    // still open) exceeds the limit, after which the buffer is useless.
    Result TakeLine(std::string& line);
    // Bytes received and not yet taken.
    std::size_t Pending() const { return m_data.size() - m_start; }
    // False once enough is buffered to decide the next step without reading
    // more: the reader stops there, which bounds a client's buffer.
    bool WantsInput() const { return Pending() <= kRequestLineLimit + 1; }
    // A complete line is waiting.
    bool HasLine() const;

private:
    void Compact();

    std::string m_data;
    std::size_t m_start = 0;  // first byte not yet taken
    std::size_t m_scan = 0;   // no LF in [m_start, m_scan)
};

}  // namespace swmcp
