#include "common/text/XmlText.h"

namespace sw {

void XmlEscaper::Append(std::string& out, std::string_view text) const
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* plain = p;
    for (;;) {
        while (p < end && !m_special[static_cast<unsigned char>(*p)])
            ++p;
        out.append(plain, static_cast<std::size_t>(p - plain));
        if (p == end)
            return;
        out += Reference(*p);
        plain = ++p;
    }
}

}  // namespace sw
