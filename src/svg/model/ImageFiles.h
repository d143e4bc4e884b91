// Loading the picture an image element refers to.
#pragma once

#include <string_view>

#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

// Decodes a "data:" reference, or reads an image file: a relative path is
// resolved against `baseFolder`, and without a base folder no file is read at
// all (a document parsed from memory must not reach into the process's
// current folder). Only regular files are read (never a FIFO or device, never
// through a final symbolic link), and only PNG, JPEG, GIF and BMP under the
// decoder's pixel cap. A null bitmap on any failure.
Bitmap loadImageReference(std::string_view href, std::string_view baseFolder);

}  // namespace wxlunasvg
