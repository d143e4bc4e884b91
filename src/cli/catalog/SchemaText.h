// The catalogue writes its schema fragments as JSON text, which reads like
// the documents it publishes and cannot fall into the brace ambiguity of
// nested initialiser lists. The texts are fixed, so a parse failure is a
// programming error and throws.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/catalog/OptionDescriptor.h"

namespace swcli {

inline nlohmann::json SchemaFromText(std::string_view text) { return nlohmann::json::parse(text); }

inline OptionDescriptor OptionFromText(OptionId id, std::string_view name, std::string_view valueHint,
                                       std::string_view description, std::string_view schema, bool repeatable = false)
{
    return OptionDescriptor{id, name, valueHint, description, SchemaFromText(schema), repeatable};
}

}  // namespace swcli
