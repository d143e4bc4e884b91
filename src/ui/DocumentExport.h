// The open document exported as image files: one bitmap file of a chosen
// format and size, or one multi-size ICO file. The document is rendered in
// its current state, without the batch gate or currentColor substitution.
//
// Both functions write whatever path they are given and create its missing
// folders: callers that take paths from outside (the bridge tools) must
// confine the path to an allowed folder before calling.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class qvSvgDocument;
namespace wxlunasvg {
class Document;
}

namespace sw {
struct BitmapSetFailure;
}

namespace sw {

// Bitmap format codes of the system's bitmap type list.
enum BitmapExportCode : std::int32_t {
    kBitmapPng = 0,
    kBitmapBmp32 = 1,
    kBitmapBmp24 = 2,
    kBitmapGif = 3,
    kBitmapJpeg = 4,
    kBitmapPcx = 5,
    kBitmapPnm = 6,
    kBitmapTga = 7,
    kBitmapTiff = 8,
    kBitmapXpm = 9,
};

// Export workers build these from plain values: every colour is made afresh,
// never copied from the toolkit's stock colours, whose shared data counts
// its holders without a lock.
struct BitmapExportOptions {
    std::int32_t format = kBitmapPng;
    std::int32_t width = 0;
    std::int32_t height = 0;
    wxColour backgroundColour = wxColour(255, 255, 255);  // jpeg, pcx, pnm, xpm
    wxColour transparencyColour = wxColour(255, 0, 255);  // bmp24 key
    wxColour matteColour = wxColour(255, 255, 255);       // bmp24 background
    std::int32_t bmp24Threshold = 128;
    std::int32_t jpegQuality = 90;
    std::int32_t bmpResolution = 0;  // dpi; 0 = the default of SaveImageAsBmp
    bool bmpV4Header = true;
};

// `document` is the open document's element-model document (null when no
// document is loaded). Messages are translated interface texts. The file is
// encoded whole in memory and written atomically.
bool RenderSvgToPngFile(const wxlunasvg::Document* document, const BitmapExportOptions& options, const wxString& path,
                        wxString& message);

bool RenderSvgToPngFile(const qvSvgDocument* document, const BitmapExportOptions& options, const wxString& path,
                        wxString& message);

// Renders 1 to 256 distinct square sizes of 1 to 256 pixels and writes them
// in ascending order as one ICO file. Messages are untranslated.
bool ExportIcoFile(const wxlunasvg::Document* document, const std::vector<std::int32_t>& sizes, const wxString& path,
                   wxString& message);
bool ExportIcoFile(const qvSvgDocument* document, const std::vector<std::int32_t>& sizes, const wxString& path,
                   wxString& message);

// One format of a bitmap set that could not be exported, in the interface
// language; the writer's reason is looked up whole.
wxString ShownBitmapSetFailure(const BitmapSetFailure& failure);

}  // namespace sw
