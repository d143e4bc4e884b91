// The SVG vocabulary whose geometry, paint and references the geometry
// operations can measure exactly and that one inserted transform group
// cannot change in meaning.
#pragma once

#include <string>
#include <vector>

#include "svg/validation/ElementRecords.h"

namespace sw {

struct TextNote;

// True when every element, attribute, value and reference of the bound
// records (record 0 the root) is admitted. On false the message names the
// first refusal in document order, or stays empty for an unknown
// gradientUnits or spreadMethod value. `note`, when given, receives the
// message's translatable form where the message names what was refused,
// and stays empty otherwise.
bool CheckGeometryAllowList(const std::vector<swsvg::SourceElementRecord>& records, std::string& message,
                            TextNote* note = nullptr);

}  // namespace sw
