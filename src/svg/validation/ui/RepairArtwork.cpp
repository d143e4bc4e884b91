/*
 * Returns two complete SVG documents as string literals, so neither picture needs a file at run
 * time. The dialog recolours the first by replacing the text "#000000", so its stroke has to keep
 * that exact spelling; the second keeps its own colours.
 */
#include "svg/validation/ui/RepairArtwork.h"

namespace swsvg {

wxString SourceCodeIconSvg()
{
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
               "<path d=\"M8.5 6.5 3 12l5.5 5.5M15.5 6.5 21 12l-5.5 5.5M13.6 4.5l-3.2 15\" fill=\"none\" "
               "stroke=\"#000000\" stroke-width=\"1.8\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>");
}

wxString SuccessIconSvg()
{
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
               "<circle cx=\"24\" cy=\"24\" r=\"22\" fill=\"#2E9E4F\"/>"
               "<path d=\"M13.5 24.5 20.5 31.5 35 17\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"4.5\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>");
}

}  // namespace swsvg
