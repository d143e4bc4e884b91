// An output stream that appends to a std::string. The toolkit's memory
// stream grows its buffer by what each write needs, so writing a document
// through it copies the text so far on every small write: quadratic in the
// text, hundreds of allocations for an icon. This one grows the string the
// standard way (amortised doubling).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include <wx/stream.h>

namespace sw {

class StringOutputStream final : public wxOutputStream {
public:
    StringOutputStream() = default;

    const std::string& Text() const { return m_text; }
    std::string TakeText() { return std::move(m_text); }

private:
    std::size_t OnSysWrite(const void* buffer, std::size_t size) override
    {
        m_text.append(static_cast<const char*>(buffer), size);
        return size;
    }
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_text.size()); }

    std::string m_text;
};

}  // namespace sw
