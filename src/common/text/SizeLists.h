// Lists of icon sizes as the export settings store them, and their order.
#pragma once

#include <vector>

#include <wx/string.h>

namespace sw {

// "16;32;256".
wxString JoinSizeList(const std::vector<unsigned>& sizes);

// First minus second (limited to the int range), for sorting sizes.
int CompareSizes(int first, int second);

}  // namespace sw
