#include "common/ui/MessageBoxArtwork.h"

namespace sw {

namespace {

// Interim symbols: a coloured disc per kind until the interface artwork
// provides the drawn ones.
wxString InterimMessageSymbol(const char* colour)
{
    return wxString::Format(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                                "viewBox=\"0 0 48 48\"><circle cx=\"24\" cy=\"24\" r=\"22\" fill=\"%s\"/></svg>"),
                            colour);
}

}  // namespace

const wxString& MessageSymbolSvg(MessageSymbol symbol)
{
    static const wxString texts[] = {InterimMessageSymbol("#E8A317"), InterimMessageSymbol("#D03030"),
                                     InterimMessageSymbol("#3070D0"), InterimMessageSymbol("#30A040"),
                                     InterimMessageSymbol("#3070D0")};
    return texts[static_cast<int>(symbol)];
}

}  // namespace sw
