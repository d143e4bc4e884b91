# Writes the tool catalogue (INPUT, a JSON file) into a C++ source (OUTPUT)
# as one raw string literal, so the program carries it without reading a
# file at run time. Run with cmake -P at build time.
file(READ "${INPUT}" text)
set(delimiter "swcatalog")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter )${delimiter}\"")
endif()
set(source "// Generated at build time from ToolCatalog.json; edit that file instead.
#include \"mcp-companion/protocol/ToolCatalog.h\"

namespace swmcp {

namespace {

constexpr char kToolCatalogText[] = R\"${delimiter}(${text})${delimiter}\";

}  // namespace

std::string_view ToolCatalogJson()
{
    return std::string_view(kToolCatalogText, sizeof(kToolCatalogText) - 1);
}

}  // namespace swmcp
")
file(WRITE "${OUTPUT}.part" "${source}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
