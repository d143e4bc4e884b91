#include "common/raster/BitmapFileWrite.h"

#include "common/files/SourceFile.h"

#include <filesystem>

namespace sw {

bool WriteBitmapFileAtomically(const std::string& path, std::string_view bytes, std::string& error)
{
    error.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = "The save destination path is not valid.";
        return false;
    }
    // No disk baseline and replacing allowed: an existing regular file is
    // replaced without a conflict check, as every bitmap export expects.
    return SaveFileAtomically(std::filesystem::path(path), std::string(bytes), nullptr, false, &error);
}

}  // namespace sw
