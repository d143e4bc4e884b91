// Toolkit images written as BMP files, and flattened onto a colour for the
// formats that cannot hold transparency.
#pragma once

#include <string>

#include <wx/colour.h>
#include <wx/image.h>

namespace sw {

// Used when a caller asks for resolution 0 and the settings hold none.
constexpr int kDefaultSaveBitmapPpi = 96;

// The BMP file of the image in memory: 32 bits per pixel with a version-4
// header when `useV4Header` is set and the image has alpha, else a 40-byte
// header with 32 bits (alpha) or 24 bits (no alpha). `dpi` 0 means the
// setting "Options/Image/DefaultSaveBitmapPPI". False for an invalid image
// or one too large for the format.
bool EncodeImageAsBmp(const wxImage& image, int dpi, bool useV4Header, std::string& bytes);

// EncodeImageAsBmp, then an atomic write to `path` (UTF-8): a failure leaves
// an existing file as it was. `error`, when given, says what failed.
bool SaveImageAsBmp(const wxImage& image, const std::string& path, int dpi, bool useV4Header,
                    std::string* error = nullptr);

// Composes every pixel over the background and removes the alpha plane; an
// image without alpha is left alone. False only when memory runs out, with
// the image unchanged.
bool FlattenImageOnColour(wxImage& image, const wxColour& background);

// As FlattenImageOnColour, except that pixels whose alpha is at most
// `threshold` take the key colour exactly.
bool FlattenImageWithKeyColour(wxImage& image, const wxColour& key, const wxColour& background, int threshold);

}  // namespace sw
