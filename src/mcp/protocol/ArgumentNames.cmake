# Writes the top-level argument names of every tool's schema in the tool
# catalogue (INPUT, the companion's ToolCatalog.json) into a C++ source
# (OUTPUT): one line per tool, its name and then the names its schema lists
# under "properties", separated by single spaces; "*" after the name marks a
# schema that allows members it does not list. Run with cmake -P at build
# time, so that the catalogue stays the one place the names are written.
file(READ "${INPUT}" text)
string(JSON count LENGTH "${text}")
math(EXPR last "${count} - 1")
set(lines "")
set(path_members "")
foreach(index RANGE ${last})
  string(JSON tool GET "${text}" ${index})
  string(JSON name GET "${tool}" name)
  string(JSON schema GET "${tool}" inputSchema)
  set(line "${name}")
  string(JSON extra ERROR_VARIABLE no_extra GET "${schema}" additionalProperties)
  if(no_extra STREQUAL "NOTFOUND" AND NOT extra STREQUAL "OFF")
    string(APPEND line " *")
  endif()
  string(JSON properties ERROR_VARIABLE no_properties GET "${schema}" properties)
  if(no_properties STREQUAL "NOTFOUND")
    string(JSON members LENGTH "${properties}")
    if(members GREATER 0)
      math(EXPR last_member "${members} - 1")
      foreach(member RANGE ${last_member})
        string(JSON key MEMBER "${properties}" ${member})
        if(NOT key MATCHES "^[A-Za-z0-9_]+$")
          message(FATAL_ERROR "${INPUT}: ${name} lists the argument \"${key}\", which is not a plain name")
        endif()
        string(APPEND line " ${key}")
        # A path member: text (a string, or a list of strings) whose name
        # or description says it names a file or folder.
        string(JSON type ERROR_VARIABLE no_type GET "${properties}" "${key}" type)
        string(JSON item_type ERROR_VARIABLE no_item_type GET "${properties}" "${key}" items type)
        string(JSON about ERROR_VARIABLE no_about GET "${properties}" "${key}" description)
        if(NOT no_about STREQUAL "NOTFOUND")
          set(about "")
        endif()
        if(type STREQUAL "string" OR (type STREQUAL "array" AND item_type STREQUAL "string"))
          if(key MATCHES "^(path|paths|destination)$|(_path|Path|_paths|Paths|_folder|Folder|_directory|Directory)$"
             OR about MATCHES "([Aa]bsolute|[Nn]ative) path|[Ff]older|[Dd]irectory")
            list(APPEND path_members "${key}")
          endif()
        endif()
      endforeach()
    endif()
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "${INPUT}: the tool name \"${name}\" is not a plain name")
  endif()
  string(APPEND lines "${line}\\n")
endforeach()
list(REMOVE_DUPLICATES path_members)
list(SORT path_members)
string(REPLACE ";" " " path_members "${path_members}")
set(source "// Generated at build time from ToolCatalog.json; edit that file instead.
#include \"mcp/protocol/ToolArguments.h\"

namespace swmcp {

std::string_view ToolArgumentNamesText()
{
    return \"${lines}\";
}

std::string_view ToolPathArgumentNamesText()
{
    return \"${path_members}\";
}

}  // namespace swmcp
")
file(WRITE "${OUTPUT}.part" "${source}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
