# Helpers that turn the source folders into targets.

add_library(sw_warnings INTERFACE)
target_compile_options(sw_warnings INTERFACE -Wall -Wextra)
if(SW_SANITIZE_THREAD)
  target_compile_options(sw_warnings INTERFACE -fsanitize=thread)
  target_link_options(sw_warnings INTERFACE -fsanitize=thread)
endif()
if(SW_SANITIZE_ADDRESS)
  target_compile_options(sw_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(sw_warnings INTERFACE -fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY SW_ENGINE_LIBS "")
set_property(GLOBAL PROPERTY SW_UI_LIBS "")

# sw_engine_library(folder): src/<folder>/*.cpp -> sw_<folder>,
# src/<folder>/ui/*.cpp -> sw_<folder>_ui (linked only by GUI programs).
function(sw_engine_library folder)
  set(dir "${PROJECT_SOURCE_DIR}/src/${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/ui/")
  if(sources)
    add_library(sw_${folder} STATIC ${sources})
    target_include_directories(sw_${folder} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(sw_${folder} PUBLIC sw_thirdparty PRIVATE sw_warnings)
    set_property(GLOBAL APPEND PROPERTY SW_ENGINE_LIBS sw_${folder})
  endif()
  file(GLOB ui_sources CONFIGURE_DEPENDS "${dir}/ui/*.cpp")
  if(ui_sources)
    add_library(sw_${folder}_ui STATIC ${ui_sources})
    target_include_directories(sw_${folder}_ui PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(sw_${folder}_ui PUBLIC sw_thirdparty sw_wx_gui PRIVATE sw_warnings)
    target_precompile_headers(sw_${folder}_ui PRIVATE <wx/wx.h>)
    set_property(GLOBAL APPEND PROPERTY SW_UI_LIBS sw_${folder}_ui)
  endif()
endfunction()

# sw_engine: every engine library, resolved as one group (the folders call
# each other both ways, e.g. the document uses path geometry and back).
# sw_gui: the engine plus every ui/ library and wx's GUI part.
function(sw_finish_engine)
  get_property(libs GLOBAL PROPERTY SW_ENGINE_LIBS)
  get_property(ui_libs GLOBAL PROPERTY SW_UI_LIBS)
  add_library(sw_engine INTERFACE)
  target_include_directories(sw_engine INTERFACE "${PROJECT_SOURCE_DIR}/src")
  if(libs)
    list(JOIN libs "," joined)
    target_link_libraries(sw_engine INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
  target_link_libraries(sw_engine INTERFACE sw_thirdparty)
  add_library(sw_gui INTERFACE)
  if(ui_libs)
    list(JOIN ui_libs "," joined_ui)
    target_link_libraries(sw_gui INTERFACE "$<LINK_GROUP:RESCAN,${joined_ui}>")
  endif()
  target_link_libraries(sw_gui INTERFACE sw_engine sw_wx_gui)
endfunction()

# sw_add_tests(folder): every tests/<folder>/*_test.cpp becomes its own test
# program; tests/<folder>/ui/*_test.cpp run under a virtual display.
function(sw_add_tests folder)
  set(dir "${PROJECT_SOURCE_DIR}/tests/${folder}")
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  file(GLOB ui_tests CONFIGURE_DEPENDS "${dir}/ui/*_test.cpp")
  file(GLOB support CONFIGURE_DEPENDS "${dir}/support/*.cpp")
  foreach(src IN LISTS tests ui_tests)
    get_filename_component(name "${src}" NAME_WE)
    set(target test_${folder}_${name})
    add_executable(${target} ${src} ${support})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${target} PRIVATE
      SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SW_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock sw_warnings)
    if(src IN_LIST ui_tests)
      target_link_libraries(${target} PRIVATE sw_gui)
      add_test(NAME ${folder}.${name} COMMAND xvfb-run -a $<TARGET_FILE:${target}>)
    else()
      target_link_libraries(${target} PRIVATE sw_engine)
      add_test(NAME ${folder}.${name} COMMAND ${target})
    endif()
    set_tests_properties(${folder}.${name} PROPERTIES WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 900)
    if(SW_SANITIZE_THREAD)
      # Debian's cairo is not built for the sanitizer; its internal object
      # reuse between threads would otherwise be reported as races.
      set_tests_properties(${folder}.${name} PROPERTIES
        ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/graphics/tsan.supp")
    endif()
  endforeach()
endfunction()

# sw_add_bench(name sources...): a benchmark program under bench/.
function(sw_add_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE sw_engine sw_warnings)
endfunction()
