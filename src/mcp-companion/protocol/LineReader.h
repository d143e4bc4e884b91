// Reads the companion's standard input as lines ending in a line feed. A
// line is held up to a fixed limit and the rest of a longer one is read and
// dropped up to its line feed, so one huge line costs no more memory than
// the limit and the lines after it are read as usual.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace swmcp {

// The longest line (without its line feed and one carriage return before it)
// the companion takes: the editor's bridge limit.
inline constexpr std::size_t kStdioLineLimit = 64u * 1024u * 1024u;

class LineReader {
public:
    enum class Status { Line, TooLong, End };

    explicit LineReader(std::streambuf& input, std::size_t limit = kStdioLineLimit);

    // The next line without its line feed (a carriage return before it is
    // kept; the caller decides). A last line without a line feed is still a
    // line. TooLong leaves `line` empty; End comes once no byte is left.
    // Reads only what the input has ready, so it never waits for bytes past
    // the end of a line.
    Status Next(std::string& line);

private:
    bool Fill();

    std::streambuf& m_input;
    std::size_t m_limit;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

}  // namespace swmcp
