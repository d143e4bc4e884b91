/*
 * Reads a picture from the clipboard, trying image data first and bitmap data second, and closes
 * the clipboard on each path that opened it.
 */
#include "ui/ClipboardImage.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace sw {

bool LoadImageFromClipboard(wxImage& image)
{
    image = wxImage();
    if (!wxTheClipboard->Open())
        return false;
    wxImageDataObject imageData;
    if (wxTheClipboard->IsSupported(imageData.GetFormat()) && wxTheClipboard->GetData(imageData)) {
        const wxImage taken = imageData.GetImage();
        if (taken.IsOk()) {
            image = taken;
            wxTheClipboard->Close();
            return true;
        }
    }
    // Also reached when image data was offered but could not be read or decoded.
    wxBitmapDataObject bitmapData;
    const bool gotBitmap = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(bitmapData);
    wxTheClipboard->Close();
    if (!gotBitmap || !bitmapData.GetBitmap().IsOk())
        return false;
    // The data object holds the bitmap, so the clipboard can be closed already.
    image = bitmapData.GetBitmap().ConvertToImage();
    return image.IsOk();
}

}  // namespace sw
