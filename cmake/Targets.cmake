# Turns cmake/Layers.txt into targets: one static library per engine folder,
# linked to exactly the lower libraries its line names (nothing links as one
# group, so a call up a layer fails to link as well as the layer check).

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

# Files that a unity build compiles alone: each defines a file-local helper
# under the same name as another file of its target (small copies of one
# grammar or lookup). They leave this list as the copies become one shared
# helper.
set(SW_UNITY_ALONE)
# Files that a unity build keeps as objects of their own so that a program
# linking only them does not pull in the rest of the unit and its shared
# libraries: ShapewrightCli starts once per scripted command and needs only
# the interrupt flag and the file calls of the platform library, never its
# HTTP client (whatever else of the platform a program uses); only
# the safety gate of the raster library where it renders nothing; only
# the numeric error of the writer, not the SVG model and its fonts; and
# ShapewrightMcp only the bridge's tool names, reply envelopes and bounded
# JSON reading and its member scan, not the clean-up report and the document commands behind it.
# The thumbnailer's main() stays apart from its entry, which a fuzzing
# harness links with a main() of its own.
set(SW_OWN_OBJECTS
  src/shell-thumbnails/main/ThumbnailerMain.cpp
  src/platform/InterruptSignals.cpp
  src/platform/FileIo.cpp
  src/platform/HttpTransfer.cpp
  src/platform/DesktopColorScheme.cpp
  src/common/raster/ExportGate.cpp
  src/svg/writer/SvgNumericError.cpp
  src/mcp/protocol/ToolCatalogue.cpp
  src/mcp/protocol/PreferenceTable.cpp
  src/mcp/protocol/JsonRpc.cpp
  src/mcp/protocol/BoundedJson.cpp
  src/mcp/protocol/JsonSyntax.cpp
  src/mcp/protocol/JsonMembers.cpp
  src/common/text/JsonNesting.cpp
)
if(SW_UNITY)
  set(sw_outside_units ${SW_UNITY_ALONE} ${SW_OWN_OBJECTS})
  list(TRANSFORM sw_outside_units PREPEND "${PROJECT_SOURCE_DIR}/")
  set_source_files_properties(${sw_outside_units} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()

# Precompiled header (SW_PCH): one for the libraries and benchmarks, built
# once and reused by each of them. It holds only standard and toolkit
# headers, never a header of ours, and every file still includes what it
# uses: a build with -DSW_PCH=OFF -DSW_UNITY=OFF shows a missing include.
# The test programs have none: each is one unity unit, and loading the much
# larger header with the test framework cost them as much as it saved.
set(SW_PCH_ENGINE_HEADERS
  <algorithm> <array> <charconv> <cmath> <cstddef> <cstdint> <cstring> <filesystem>
  <functional> <memory> <optional> <stdexcept> <string> <string_view> <system_error>
  <vector> <wx/string.h>)

# sw_add_pch_anchor(target headers...): an object library whose only job is
# to build the precompiled header that other targets reuse.
function(sw_add_pch_anchor target)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the shared precompiled header.\n")
  add_library(${target} OBJECT "${source}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

function(sw_add_precompiled_headers)
  if(NOT SW_PCH)
    return()
  endif()
  sw_add_pch_anchor(sw_pch_engine ${SW_PCH_ENGINE_HEADERS})
  target_link_libraries(sw_pch_engine PRIVATE sw_thirdparty sw_warnings)
  target_compile_options(sw_pch_engine PRIVATE ${SW_LIBRARY_COMPILE_OPTIONS})
endfunction()

# sw_test_settings(target): what every test program compiles with.
function(sw_test_settings target)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE
    SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SW_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
  target_compile_options(${target} PRIVATE ${SW_TEST_COMPILE_OPTIONS})
  if(SW_UNITY)
    # Inside a unity unit a test file counts as a header, so a test class
    # deriving from a fixture in an anonymous namespace would be reported as
    # having internal-linkage bases.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# sw_use_pch(target anchor): reuse the anchor's precompiled header.
function(sw_use_pch target anchor)
  if(SW_PCH)
    target_precompile_headers(${target} REUSE_FROM ${anchor})
  endif()
endfunction()

# sw_library_name(out folder): src/common/text -> sw_common_text.
function(sw_library_name out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "sw_${name}" PARENT_SCOPE)
endfunction()

# Reads the table into SW_LAYER_<key>_PUBLIC / _PRIVATE (key: the folder
# with "/" as "_") and the lists SW_LAYER_LIBRARIES, SW_LAYER_BENCHES,
# SW_LAYER_TESTS (folders with extra test libraries).
function(sw_read_layers)
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/Layers.txt" lines)
  set(libraries "")
  set(benches "")
  set(tests "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(FIND "${line}" "|" bar)
    if(bar LESS 0)
      message(FATAL_ERROR "cmake/Layers.txt: no '|' in \"${line}\"")
    endif()
    string(SUBSTRING "${line}" 0 ${bar} head)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${line}" ${after} -1 private)
    separate_arguments(head UNIX_COMMAND "${head}")
    separate_arguments(private UNIX_COMMAND "${private}")
    list(POP_FRONT head folder)
    string(REPLACE "/" "_" key "${folder}")
    set(SW_LAYER_${key}_PUBLIC "${head}" PARENT_SCOPE)
    set(SW_LAYER_${key}_PRIVATE "${private}" PARENT_SCOPE)
    if(folder MATCHES "^bench/")
      list(APPEND benches "${folder}")
    elseif(folder MATCHES "^tests/")
      list(APPEND tests "${folder}")
    else()
      list(APPEND libraries "${folder}")
    endif()
  endforeach()
  set(SW_LAYER_LIBRARIES "${libraries}" PARENT_SCOPE)
  set(SW_LAYER_BENCHES "${benches}" PARENT_SCOPE)
  set(SW_LAYER_TESTS "${tests}" PARENT_SCOPE)
endfunction()

# sw_folder_libraries(out folders...): the library targets of table folders.
function(sw_folder_libraries out)
  set(result "")
  foreach(folder IN LISTS ARGN)
    sw_library_name(name "${folder}")
    list(APPEND result ${name})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every library of the table: src/<folder>/*.cpp (subfolders are libraries
# of their own); a folder without sources is a header-only library.
function(sw_add_libraries)
  # sw_libraries builds every library and nothing else (the file-by-file
  # check of .ci/run).
  add_custom_target(sw_libraries)
  foreach(folder IN LISTS SW_LAYER_LIBRARIES)
    sw_library_name(name "${folder}")
    string(REPLACE "/" "_" key "${folder}")
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
    sw_folder_libraries(public ${SW_LAYER_${key}_PUBLIC})
    sw_folder_libraries(private ${SW_LAYER_${key}_PRIVATE})
    get_filename_component(leaf "${folder}" NAME)
    if(folder STREQUAL "editor/webview")
      # The What's New web view: a module loaded at run time from beside the
      # program. Its library is the header both sides build from.
      add_library(${name} INTERFACE)
      target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
      add_library(ShapewrightWebView MODULE ${sources})
      set_target_properties(ShapewrightWebView PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
      target_include_directories(ShapewrightWebView PRIVATE "${PROJECT_SOURCE_DIR}/src")
      target_link_libraries(ShapewrightWebView PRIVATE sw_wx_gui sw_wx_webview sw_warnings)
      add_dependencies(sw_libraries ShapewrightWebView)
      continue()
    endif()
    if(sources)
      add_library(${name} STATIC ${sources})
      add_dependencies(sw_libraries ${name})
      target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
      target_link_libraries(${name} PUBLIC sw_thirdparty ${public} PRIVATE ${private} sw_warnings)
      target_compile_options(${name} PRIVATE ${SW_LIBRARY_COMPILE_OPTIONS})
      sw_use_pch(${name} sw_pch_engine)
      if(leaf STREQUAL "ui" OR folder MATCHES "^(app|editor)(/|$)")
        target_link_libraries(${name} PUBLIC sw_wx_gui)
      endif()
    else()
      add_library(${name} INTERFACE)
      target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
      target_link_libraries(${name} INTERFACE sw_thirdparty ${public} ${private})
    endif()
  endforeach()
endfunction()

# One test program per library: tests/<folder>/*_test.cpp with the support
# files of tests/<folder>/support/, linked to the library, to the extra
# libraries of its "tests/<folder>" table line, and to GoogleTest. Each test
# case is its own CTest test; a ui/ program runs whole under a virtual
# display.
include(GoogleTest)
# GUI test programs run in several shards: "<folder>=<count>".
set(SW_GUI_TEST_SHARDS
  editor/frame=44 editor/panels=6 editor/dialogs=8 styles/ui=4 app=6 editor/tools=5 ui=2 explorer/ui=8 sprites/ui=2
  editor/documents=4)
function(sw_add_test_programs)
  # librsvg's pictures in process, as rsvg-convert draws them, for the tests
  # and scripts that compare against it over whole icon sets.
  # (tests/graphics/support/RsvgReference.h, header only).
  add_library(sw_test_rsvg INTERFACE)
  target_include_directories(sw_test_rsvg INTERFACE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(sw_test_rsvg INTERFACE PkgConfig::RSVG PkgConfig::CAIRO)
  add_executable(rsvg_batch "${PROJECT_SOURCE_DIR}/tests/graphics/tools/rsvg_batch.cpp")
  target_link_libraries(rsvg_batch PRIVATE sw_test_rsvg sw_warnings)
  foreach(folder IN LISTS SW_LAYER_LIBRARIES)
    set(dir "${PROJECT_SOURCE_DIR}/tests/${folder}")
    file(GLOB tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    if(NOT tests)
      continue()
    endif()
    file(GLOB support CONFIGURE_DEPENDS "${dir}/support/*.cpp")
    sw_library_name(library "${folder}")
    string(REPLACE "/" "_" key "tests/${folder}")
    sw_folder_libraries(extra ${SW_LAYER_${key}_PUBLIC} ${SW_LAYER_${key}_PRIVATE})
    string(REPLACE "sw_" "test_" target "${library}")
    add_executable(${target} ${tests} ${support})
    sw_test_settings(${target})
    # Each program compiles as one unity unit: file-local names differ across
    # the files of one folder.
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
    target_link_libraries(${target} PRIVATE ${library} ${extra}
      GTest::gtest GTest::gtest_main GTest::gmock PkgConfig::GUMBO sw_warnings)
    if(folder MATCHES "^cli/" AND TARGET ShapewrightCli)
      # These tests also run the built program from outside.
      target_compile_definitions(${target} PRIVATE SW_CLI_PROGRAM="$<TARGET_FILE:ShapewrightCli>")
      add_dependencies(${target} ShapewrightCli)
    endif()
    if(folder MATCHES "^(editor/frame|editor/panels|common/palette|svg/document)$")
      # Their tests read the content the installation carries.
      target_compile_definitions(${target} PRIVATE SW_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
      add_dependencies(${target} sw_content)
    endif()
    if(folder MATCHES "^editor/(dialogs|frame)$")
      # Their tests look into the What's New window's web view.
      target_link_libraries(${target} PRIVATE sw_wx_webview)
    endif()
    if(folder MATCHES "^(sprites/export|explorer/model)$")
      # Their real-set tests draw their references through librsvg in process.
      target_link_libraries(${target} PRIVATE sw_test_rsvg)
    endif()
    if(folder STREQUAL "editor/sampler" OR folder STREQUAL "platform/ui" OR folder STREQUAL "installer/ui")
      # The sampler's tests stand up a stand-in portal on a private bus; the
      # accessibility layer's and the wizard's read their objects through ATK.
      target_link_libraries(${target} PRIVATE PkgConfig::GTK3)
    endif()
    set(environment "")
    if(SW_SANITIZE_THREAD)
      # Debian's cairo is not built for the sanitizer; its internal object
      # reuse between threads would otherwise be reported as races.
      set(environment "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/graphics/tsan.supp")
    endif()
    get_filename_component(leaf "${folder}" NAME)
    if(folder MATCHES "^(app|editor|mcp/tools)(/|$)" OR leaf STREQUAL "ui")
      # Windows of the editor, the dialogs of every ui/ folder and the
      # automation tools that drive the main window: each
      # program under its own virtual display, with a fresh HOME and XDG
      # folders, screenshots kept under gui-shots/<folder>/.
      string(REPLACE "/" "_" shots "${folder}")
      set(gui_options "")
      if(folder MATCHES "^editor/" OR folder STREQUAL "explorer/ui")
        # The editor's windows must not make the toolkit complain.
        list(APPEND gui_options --fail-on-gtk-warnings)
      endif()
      if(folder MATCHES "^app(/|$)" AND TARGET Shapewright)
        # The application's tests also start the editor program itself.
        list(APPEND environment "SW_EDITOR_PROGRAM=$<TARGET_FILE:Shapewright>")
      endif()
      if(folder STREQUAL "app")
        # Its tests start the editor in its languages, from the catalogues
        # of this build.
        add_dependencies(${target} sw_catalogues)
      endif()
      # Programs that run for minutes are split into shards, each its own
      # display (and window manager), which also lets them run side by side:
      # gtest deals the program's tests out over the shards, so tests added to
      # a file land in one of them without a change here. The counts keep
      # every shard under about 20 s on a quiet machine, so that on one
      # whose every core is busy with other work it still ends within its
      # minute.
      set(shards 1)
      foreach(entry IN LISTS SW_GUI_TEST_SHARDS)
        string(REPLACE "=" ";" entry "${entry}")
        list(GET entry 0 sharded_folder)
        if(sharded_folder STREQUAL folder)
          list(GET entry 1 shards)
        endif()
      endforeach()
      set(variants "plain")
      if(folder MATCHES "^editor/(frame|canvas|tools|controlbar|panels)$" OR folder MATCHES "^(styles/ui|sprites/ui|explorer/ui|mcp/tools)$")
        # Once more under a window manager, which decides focus and
        # activation as a desktop does (the Explorer's batch dialogs too: the
        # progress window hands the activation back, and the close boxes are
        # the window manager's).
        list(APPEND variants "openbox")
      endif()
      if(folder STREQUAL "installer/ui")
        # The wizard's only program checks its pages in one language at a
        # time: its entries come below.
        set(variants "")
      endif()
      foreach(variant IN LISTS variants)
        set(name "${folder}")
        set(shot_folder "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}")
        set(run_options ${gui_options})
        if(variant STREQUAL "openbox")
          set(name "${folder}/openbox")
          set(shot_folder "${shot_folder}_openbox")
          list(PREPEND run_options --window-manager)
        endif()
        math(EXPR last_shard "${shards} - 1")
        foreach(shard RANGE ${last_shard})
          set(test_name "${name}")
          set(test_environment ${environment})
          if(shards GREATER 1)
            set(test_name "${name}/shard-${shard}")
            list(APPEND test_environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
          endif()
          if(folder STREQUAL "editor/frame")
            # The menu dialogs and the windows in other languages run in
            # entries of their own, below.
            list(APPEND test_environment "GTEST_FILTER=-Menus/MenuDialogShots.*:LanguageFit.*")
          endif()
          add_test(NAME ${test_name} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" ${run_options}
            "${shot_folder}" $<TARGET_FILE:${target}>)
          set_tests_properties(${test_name} PROPERTIES
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 600 ENVIRONMENT "${test_environment}")
        endforeach()
      endforeach()
      if(folder STREQUAL "editor/frame")
        # Dialog placement once more on the small screens people use, under
        # a window manager that reserves nothing.
        foreach(screen IN ITEMS 1280x720 1024x768)
          add_test(NAME ${folder}/small-screen-${screen} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
            --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_small_screen_${screen}"
            $<TARGET_FILE:${target}> "--gtest_filter=WorkAreaPlacementTest.*")
          set_tests_properties(${folder}/small-screen-${screen} PROPERTIES
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 600
            ENVIRONMENT "SW_GUI_SCREEN=${screen}x24")
        endforeach()
        # The Explorer's full tool bar, which only a wide screen shows whole.
        add_test(NAME ${folder}/wide-screen-1600x1000 COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager ${gui_options} "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_wide_screen_1600x1000"
          $<TARGET_FILE:${target}> "--gtest_filter=ExplorerToolBarTest.*")
        set_tests_properties(${folder}/wide-screen-1600x1000 PROPERTIES
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 600
          ENVIRONMENT "SW_GUI_SCREEN=1600x1000x24")
        # Every dialog of the menus at 1280 x 720, light and dark: one menu
        # and appearance per entry (gtest deals them out in order).
        set(menu_shards 16)
        math(EXPR last_menu_shard "${menu_shards} - 1")
        foreach(shard RANGE ${last_menu_shard})
          add_test(NAME ${folder}/menu-dialogs-1280x720/shard-${shard} COMMAND bash
            "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager ${gui_options}
            "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_menu_dialogs_1280x720"
            $<TARGET_FILE:${target}> "--gtest_filter=Menus/MenuDialogShots.*")
          set_tests_properties(${folder}/menu-dialogs-1280x720/shard-${shard} PROPERTIES
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 600
            ENVIRONMENT "SW_GUI_SCREEN=1280x720x24;GTEST_TOTAL_SHARDS=${menu_shards};GTEST_SHARD_INDEX=${shard}")
        endforeach()
        # The main window and the dialogs of most text in the language of
        # the widest texts (measured by the test over the catalogues), in
        # Japanese, in Persian (written right to left, in joined letters)
        # and in Russian (long words in narrow controls), at 1280 x 720: one
        # window group per entry.
        foreach(language IN ITEMS widest ja fa ru)
          foreach(windows IN ITEMS MainWindowInBothWorkspaces EveryPreferencesPage ExportToBitmap ThreeBatchDialogs
                               CodeValuesLeftToRight ShortcutKeyNames)
            add_test(NAME ${folder}/language-fit-1280x720/${language}/${windows} COMMAND bash
              "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager ${gui_options}
              "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_language_fit_1280x720"
              $<TARGET_FILE:${target}> "--gtest_filter=LanguageFit.${windows}")
            set_tests_properties(${folder}/language-fit-1280x720/${language}/${windows} PROPERTIES
              WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 60
              ENVIRONMENT "SW_GUI_SCREEN=1280x720x24;SW_FIT_LANGUAGE=${language}")
          endforeach()
        endforeach()
        # What a screen reader hears of the main window, the Element
        # Library and five batch dialogs, in Russian.
        add_test(NAME ${folder}/spoken-names/ru COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
          ${gui_options} "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_spoken_names" $<TARGET_FILE:${target}>
          "--gtest_filter=LanguageFit.SpokenNames")
        set_tests_properties(${folder}/spoken-names/ru PROPERTIES WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
          TIMEOUT 60 ENVIRONMENT "SW_GUI_SCREEN=1280x720x24;SW_FIT_LANGUAGE=ru")
      endif()
      if(folder STREQUAL "installer/ui")
        # Every page of the wizard in its language of the widest texts and
        # in Japanese, at 1280 x 720.
        foreach(language IN ITEMS widest ja)
          add_test(NAME ${folder}/wizard-fit-1280x720/${language} COMMAND bash
            "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
            "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_wizard_fit_1280x720" $<TARGET_FILE:${target}>
            "--gtest_filter=WizardFit.*")
          set_tests_properties(${folder}/wizard-fit-1280x720/${language} PROPERTIES
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 60
            ENVIRONMENT "SW_GUI_SCREEN=1280x720x24;SW_FIT_LANGUAGE=${language}")
        endforeach()
        # The uninstaller's result window in the wizard's languages, once.
        add_test(NAME ${folder}/uninstall-result-language COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_uninstall_result" $<TARGET_FILE:${target}>
          "--gtest_filter=UninstallResultLanguage.*")
        set_tests_properties(${folder}/uninstall-result-language PROPERTIES
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 60)
      endif()
      if(folder STREQUAL "editor/sampler")
        # The magnifier's placement across monitors, once more on a display
        # with two of them (exit 77: that display cannot be made here).
        add_test(NAME ${folder}/two-monitors COMMAND bash "${PROJECT_SOURCE_DIR}/tests/two-monitor-run.sh"
          "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/${shots}_two_monitors" $<TARGET_FILE:${target}>
          "--gtest_filter=SamplerTwoMonitors.*")
        set_tests_properties(${folder}/two-monitors PROPERTIES
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" TIMEOUT 600 SKIP_RETURN_CODE 77)
      endif()
    else()
      gtest_discover_tests(${target}
        TEST_PREFIX "${folder}/"
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        PROPERTIES TIMEOUT 900 PROCESSORS 2 ENVIRONMENT "${environment}")
    endif()
  endforeach()
  if(TARGET Shapewright AND TARGET ShapewrightWebView)
    # The editor's start loads no web view; What's New's module does.
    add_test(NAME app/no-web-view-libraries COMMAND bash
      "${PROJECT_SOURCE_DIR}/tests/app/check_no_web_view_libraries.sh" $<TARGET_FILE:Shapewright>
      $<TARGET_FILE:ShapewrightWebView>)
  endif()
  if(TARGET Install)
    # Runs the built installer and uninstaller in fresh temporary homes,
    # without a display, in three parts of a few seconds each.
    foreach(part IN ITEMS install command-line first-start)
      add_test(NAME installer/quiet-install/${part} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/installer/check_install.py" $<TARGET_FILE:Install> "${CMAKE_BINARY_DIR}/payload"
        ${part})
      set_tests_properties(installer/quiet-install/${part} PROPERTIES TIMEOUT 600)
    endforeach()
    # Homes laid out through links, a read-only folder, a loop: installed
    # whole and uninstalled to the byte, or refused with everything as it
    # was.
    foreach(part named generated)
      add_test(NAME installer/home-layouts/${part} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/installer/check_home_layouts.py" $<TARGET_FILE:Install> ${part})
      set_tests_properties(installer/home-layouts/${part} PROPERTIES TIMEOUT 60)
    endforeach()
    # The person's files and links at the installer's names, dotfiles kept
    # through file links, unusual home names, other runs and locks met.
    foreach(part names generated homes lists/0 lists/1 lists/2 lists/3 lists/4 home-names refusals locks together together-uninstall killed killed-links failed-steps records spellings/0 spellings/1 spellings-generated editor)
      add_test(NAME installer/person-names/${part} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/installer/check_person_names.py" $<TARGET_FILE:Install> ${part})
      set_tests_properties(installer/person-names/${part} PROPERTIES TIMEOUT 60)
    endforeach()
    # Killed at each step, run again, uninstalled: the home as before. The
    # steps go in twelve parts, each an entry of its own.
    foreach(part RANGE 11)
      add_test(NAME installer/interrupted/${part} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/installer/check_interrupted.py" $<TARGET_FILE:Install> "${CMAKE_BINARY_DIR}/payload"
        ${part}/12)
      set_tests_properties(installer/interrupted/${part} PROPERTIES TIMEOUT 60)
    endforeach()
    # The uninstaller killed at each step, then run again or finished by the
    # next installation: the lived-in home as before. The cases go in three
    # parts, each an entry of its own.
    foreach(part 0 1 2)
      add_test(NAME installer/uninstall-interrupted/${part} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/installer/check_uninstall_interrupted.py" $<TARGET_FILE:Install> ${part}/3)
      set_tests_properties(installer/uninstall-interrupted/${part} PROPERTIES TIMEOUT 60)
    endforeach()
    # The wizard driven with real keys and mouse on its own display, as an
    # unprivileged user when the test runs as root.
    # Its walks run as parts, each a ctest entry of its own.
    # They run the installer that carries a test extension package, except
    # the part that checks the page without one.
    foreach(part IN ITEMS "walk-light:walk-light" "walk-dark:walk-dark" "retry:retry-light,retry-dark,error-exit"
                          "interrupt:ignore-all,interrupt-light,interrupt-dark,kept-samples" "found:extensions-found" "missing:extensions-missing"
                          "help:help-light,help-dark,uninstall,gone" "no-package:extensions-no-package"
                          "language-de:language-de" "language-ja:language-ja" "repair-light:repair-light"
                          "repair-dark:repair-dark" "reinstall-ja:reinstall-ja"
                          "desktop-languages:desktop-languages")
      string(REPLACE ":" ";" fields "${part}")
      list(GET fields 0 name)
      list(GET fields 1 steps)
      if(name STREQUAL "no-package")
        set(installer $<TARGET_FILE:InstallWithoutVsCodePackage>)
      else()
        set(installer $<TARGET_FILE:InstallWithVsCodePackage>)
      endif()
      add_test(NAME installer/wizard/${name} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_BINARY_DIR}/gui-shots/installer" python3 "${PROJECT_SOURCE_DIR}/tests/installer/check_wizard.py"
        ${installer} "${CMAKE_BINARY_DIR}/payload")
      set_tests_properties(installer/wizard/${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "SW_WIZARD_ONLY=${steps}")
    endforeach()
  endif()
  if(TARGET sw_content)
    # The VS Code extension: its session work under node, and its package
    # with vsce and code-server from the npm registry.
    find_program(SW_NODE node)
    if(NOT SW_NODE)
      set(SW_NODE node)
    endif()
    add_test(NAME ide/vscode-extension/session COMMAND "${SW_NODE}"
      "${PROJECT_SOURCE_DIR}/tests/ide/vscode-extension/session_test.js" "${PROJECT_SOURCE_DIR}/src/ide/vscode-extension")
    # The inline edit in a stand-in IDE: where a save goes after the
    # person's edits.
    add_test(NAME ide/vscode-extension/inline-edit COMMAND "${SW_NODE}"
      "${PROJECT_SOURCE_DIR}/tests/ide/vscode-extension/inline_edit_test.js" "${PROJECT_SOURCE_DIR}/src/ide/vscode-extension")
    foreach(check vsce code-server)
      add_test(NAME ide/vscode-extension/${check} COMMAND bash
        "${PROJECT_SOURCE_DIR}/tests/ide/vscode-extension/check_vscode_package.sh" ${check}
        "${PROJECT_SOURCE_DIR}/src/ide/vscode-extension" "${CMAKE_BINARY_DIR}/vscode-extension")
    endforeach()
    set_tests_properties(ide/vscode-extension/session ide/vscode-extension/inline-edit ide/vscode-extension/vsce ide/vscode-extension/code-server
      PROPERTIES TIMEOUT 60)
    set_tests_properties(ide/vscode-extension/code-server PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  if(TARGET ShapewrightCli AND TARGET sw_content)
    # The content the installation carries, checked with the command line.
    add_test(NAME installer/content COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/installer/check_content.py"
      $<TARGET_FILE:ShapewrightCli> "${CMAKE_BINARY_DIR}/content" "${PROJECT_SOURCE_DIR}")
    set_tests_properties(installer/content PROPERTIES TIMEOUT 60)
  endif()
  # No focus mark or focus state asks the toolkit's focus record, which a
  # pop-up menu's call holds back; and the rule against its faulty forms.
  add_test(NAME platform/ui/focus-record COMMAND python3 "${PROJECT_SOURCE_DIR}/scripts/check-focus-record.py")
  add_test(NAME platform/ui/focus-record-check COMMAND python3
    "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_focus_record_test.py")
  # The catalogues hold every text of the installer's windows.
  add_test(NAME installer/catalogues COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/installer/check_catalogues.py"
    "${PROJECT_SOURCE_DIR}")
  # Every shipped catalogue, the editor's and the wizard's, complete against
  # its template; and the check itself against small faulty catalogues.
  add_test(NAME app/catalogues COMMAND python3 "${PROJECT_SOURCE_DIR}/scripts/check-catalogues.py"
    --pot "${CMAKE_BINARY_DIR}/i18n/Shapewright.pot" --po-dir "${PROJECT_SOURCE_DIR}/src/app/languages/po"
    --menus "${PROJECT_SOURCE_DIR}" --tree "${PROJECT_SOURCE_DIR}" --source-rules src --current)
  add_test(NAME installer/catalogue-translations COMMAND python3 "${PROJECT_SOURCE_DIR}/scripts/check-catalogues.py"
    --sources "${PROJECT_SOURCE_DIR}/src/installer/ui" --sources "${PROJECT_SOURCE_DIR}/src/installer/engine"
    --po-dir "${PROJECT_SOURCE_DIR}/src/installer/locale" --tree "${PROJECT_SOURCE_DIR}"
    --source-rules src/installer/ui --source-rules src/installer/engine)
  add_test(NAME app/catalogue-check COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/app/languages/check_catalogues_test.py"
    "${PROJECT_SOURCE_DIR}")
  # Each What's New page names the commands as its catalogue and menus do.
  add_test(NAME app/whats-new-commands COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/app/languages/check_whats_new.py"
    "${PROJECT_SOURCE_DIR}")
  # The plural entries of the shipped catalogues at the counts each form
  # serves, read through gettext's own plural lookup.
  add_test(NAME app/plural-wording COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/app/languages/plural_wording_test.py"
    "${PROJECT_SOURCE_DIR}")
  if(TARGET ShapewrightCli)
    # The published argument schemas checked with an independent JSON Schema
    # validator against the program's own parser. The system interpreter is
    # the one the set-up script gives the validator package to.
    find_program(SW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT SW_SYSTEM_PYTHON)
      set(SW_SYSTEM_PYTHON python3)
    endif()
    add_test(NAME cli/schemas COMMAND "${SW_SYSTEM_PYTHON}" "${PROJECT_SOURCE_DIR}/tests/cli/check_cli_schemas.py"
      $<TARGET_FILE:ShapewrightCli>)
    set_tests_properties(cli/schemas PROPERTIES TIMEOUT 600)
    # Scripts start the program once per command: it loads no GTK and no GUI
    # library of the toolkit.
    add_test(NAME cli/no-gui-libraries COMMAND bash "${PROJECT_SOURCE_DIR}/tests/cli/check_no_gui_libraries.sh"
      $<TARGET_FILE:ShapewrightCli>)
    # check and inspect from outside: real results against the described
    # result schema, byte-identical reruns, SHA-256 against hashlib, and a
    # real SIGINT during a large run.
    add_test(NAME cli/review-results COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/cli/check_review_results.py" $<TARGET_FILE:ShapewrightCli>)
    set_tests_properties(cli/review-results PROPERTIES TIMEOUT 900)
    # check's XML verdicts against xmllint on real icon sets and a damaged
    # corpus; skipped (77) without xmllint or a fetched set.
    add_test(NAME cli/xmllint-agreement COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/cli/tools/compare_check_with_xmllint.py" $<TARGET_FILE:ShapewrightCli>)
    set_tests_properties(cli/xmllint-agreement PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
    # export, optimize and make-versions on real icon sets, checked with
    # pngcheck, librsvg (as rsvg-convert draws), icotool, xmllint and sha256sum; skipped (77)
    # without a fetched set. Each part of the script is its own entry, so
    # they run side by side.
    foreach(part IN ITEMS export export-large interruptions-early interruptions-late optimize-lucide
                          optimize-adwaita versions transforms named-files sprites)
      add_test(NAME cli/write-roads/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/cli/write_roads.sh"
        $<TARGET_FILE:ShapewrightCli> ${part})
      set_tests_properties(cli/write-roads/${part} PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77
        ENVIRONMENT "SW_RSVG_BATCH=$<TARGET_FILE:rsvg_batch>")
    endforeach()
    # sprite export of the sprites the fetched sets ship, checked with
    # sha256sum, pngcheck and xmllint; one entry per sprite, skipped (77)
    # when that sprite is not fetched.
    foreach(sprite IN ITEMS "lucide-static/node_modules/lucide-static/sprite.svg"
                            "bootstrap-icons/node_modules/bootstrap-icons/bootstrap-icons.svg"
                            "remixicon/node_modules/remixicon/fonts/remixicon.symbol.svg")
      string(REGEX REPLACE "/.*" "" set "${sprite}")
      add_test(NAME sprites/export/cli-${set} COMMAND "${SW_SYSTEM_PYTHON}"
        "${PROJECT_SOURCE_DIR}/tests/sprites/export/check_sprite_export_cli.py" $<TARGET_FILE:ShapewrightCli>
        "${PROJECT_SOURCE_DIR}/.cache/icons/${sprite}")
      set_tests_properties(sprites/export/cli-${set} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
    endforeach()
  endif()
  # The thumbnailer as the desktop's thumbnail service and a file manager run
  # it: exit codes, limits, colours and registration, and its pictures
  # against rsvg-convert's; then the real service over D-Bus.
  if(TARGET shapewright-thumbnailer)
    find_program(SW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    add_test(NAME shell-thumbnails/program COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/shell-thumbnails/check_thumbnailer.py" $<TARGET_FILE:shapewright-thumbnailer>)
    add_test(NAME shell-thumbnails/service COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/shell-thumbnails/check_service.py" $<TARGET_FILE:shapewright-thumbnailer>)
    set_tests_properties(shell-thumbnails/program shell-thumbnails/service PROPERTIES TIMEOUT 600)
  endif()
  # Hostile files on every road that reads them (the thumbnailer, the
  # command line's sprite create and outline, the installer's payload
  # reader, and the editor's bridge), each under a memory cap.
  if(TARGET shapewright-thumbnailer AND TARGET ShapewrightCli AND TARGET sw_installer_engine)
    add_executable(payload_read "${PROJECT_SOURCE_DIR}/tests/installer/engine/tools/payload_read.cpp")
    sw_folder_libraries(payload_read_libraries installer/engine)
    target_link_libraries(payload_read PRIVATE ${payload_read_libraries} sw_warnings)
    target_include_directories(payload_read PRIVATE "${PROJECT_SOURCE_DIR}/src")
    add_test(NAME hostile/programs COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/hostile/check_hostile_roads.py"
      programs $<TARGET_FILE:shapewright-thumbnailer> $<TARGET_FILE:ShapewrightCli> $<TARGET_FILE:payload_read>)
    set_tests_properties(hostile/programs PROPERTIES TIMEOUT 60)
  endif()
  if(TARGET Shapewright)
    add_test(NAME hostile/editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
      "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/hostile_editor" python3
      "${PROJECT_SOURCE_DIR}/tests/hostile/check_hostile_roads.py" editor $<TARGET_FILE:Shapewright>)
    set_tests_properties(hostile/editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  # Embed Styles in Icon and Remove on real icon sets, each stage checked with
  # librsvg's pictures (as rsvg-convert draws them, counted as ImageMagick's
  # compare counts) and xmllint; skipped (77) without a fetched set.
  if(TARGET sw_styles_embedded)
    add_executable(embed_round_trip "${PROJECT_SOURCE_DIR}/tests/styles/embedded/tools/embed_round_trip.cpp")
    sw_folder_libraries(round_trip_libraries styles/embedded svg/document svg/model)
    target_link_libraries(embed_round_trip PRIVATE ${round_trip_libraries} sw_warnings)
    target_include_directories(embed_round_trip PRIVATE "${PROJECT_SOURCE_DIR}/src")
    # The sample is split by set, and @mdi/svg's (about four times lucide's)
    # in four, so the parts run side by side.
    set(fidelity_parts "lucide-static=lucide-static=0/1")
    foreach(shard RANGE 3)
      list(APPEND fidelity_parts "mdi-${shard}=@mdi/svg=${shard}/4")
    endforeach()
    foreach(part IN LISTS fidelity_parts)
      string(REPLACE "=" ";" part "${part}")
      list(GET part 0 part_name)
      list(GET part 1 part_set)
      list(GET part 2 part_shard)
      add_test(NAME styles/embed-fidelity/${part_name} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/styles/embedded/tools/check_embed_fidelity.py" $<TARGET_FILE:embed_round_trip>
        --set ${part_set} --shard ${part_shard})
      set_tests_properties(styles/embed-fidelity/${part_name} PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77
        ENVIRONMENT "SW_RSVG_BATCH=$<TARGET_FILE:rsvg_batch>")
    endforeach()
    # The listed rich flags (clip paths, markers, use, transforms), also at
    # 256 px, in two halves.
    foreach(shard RANGE 1)
      add_test(NAME styles/embed-fidelity/rich-${shard} COMMAND python3
        "${PROJECT_SOURCE_DIR}/tests/styles/embedded/tools/check_embed_fidelity.py" $<TARGET_FILE:embed_round_trip>
        --list "${PROJECT_SOURCE_DIR}/tests/styles/embedded/tools/rich_icons.txt" --shard ${shard}/2)
      set_tests_properties(styles/embed-fidelity/rich-${shard} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        ENVIRONMENT "SW_RSVG_BATCH=$<TARGET_FILE:rsvg_batch>")
    endforeach()
  endif()
  # Our traces against the potrace program on rendered icons (a sample; the
  # script's "full" runs every icon); skipped (77) without potrace,
  # rsvg-convert or a fetched set.
  if(TARGET sw_trace AND TARGET sw_platform)
    add_executable(potrace_compare "${PROJECT_SOURCE_DIR}/tests/trace/tools/potrace_compare.cpp")
    sw_folder_libraries(potrace_compare_libraries trace platform)
    target_link_libraries(potrace_compare PRIVATE ${potrace_compare_libraries} sw_wx_gui sw_warnings)
    target_include_directories(potrace_compare PRIVATE "${PROJECT_SOURCE_DIR}/src")
    add_test(NAME trace/potrace-agreement COMMAND bash "${PROJECT_SOURCE_DIR}/tests/trace/tools/compare_with_potrace.sh"
      $<TARGET_FILE:potrace_compare> sample)
    set_tests_properties(trace/potrace-agreement PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  endif()
  # The MCP companion from outside: its catalogue against an independent JSON
  # Schema validator, the program on plain pipes, and the SDK's own client
  # (installed by scripts/setup.sh) over standard input and output. The
  # companion host is the same entry with a scripted forwarder.
  if(TARGET ShapewrightMcp)
    find_program(SW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT SW_SYSTEM_PYTHON)
      set(SW_SYSTEM_PYTHON python3)
    endif()
    add_executable(mcp_companion_host "${PROJECT_SOURCE_DIR}/tests/mcp-companion/protocol/companion_host.cpp")
    target_link_libraries(mcp_companion_host PRIVATE sw_mcp-companion_protocol sw_warnings)
    target_link_options(mcp_companion_host PRIVATE "LINKER:--as-needed")
    add_test(NAME mcp-companion/catalog-schemas COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/mcp-companion/check_catalog.py"
      "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/ToolCatalog.json")
    add_test(NAME mcp-companion/pipes COMMAND "${SW_SYSTEM_PYTHON}"
      "${PROJECT_SOURCE_DIR}/tests/mcp-companion/check_pipes.py"
      $<TARGET_FILE:ShapewrightMcp> $<TARGET_FILE:mcp_companion_host>)
    find_program(SW_NODE node)
    add_test(NAME mcp-companion/sdk-client COMMAND "${SW_NODE}" --test
      "${PROJECT_SOURCE_DIR}/tests/mcp-companion/sdk/companion.test.mjs")
    set_tests_properties(mcp-companion/sdk-client PROPERTIES ENVIRONMENT
      "SW_MCP_PROGRAM=$<TARGET_FILE:ShapewrightMcp>;SW_MCP_HOST_PROGRAM=$<TARGET_FILE:mcp_companion_host>;$<$<TARGET_EXISTS:mcp_bridge_host>:SW_MCP_BRIDGE_HOST=$<TARGET_FILE:mcp_bridge_host>>")
    set_tests_properties(mcp-companion/catalog-schemas mcp-companion/pipes mcp-companion/sdk-client
      PROPERTIES TIMEOUT 300)
    if(TARGET Shapewright)
      # The same client against the built editor on its own display.
      add_test(NAME mcp-companion/sdk-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_companion" "${SW_NODE}" --test
        "${PROJECT_SOURCE_DIR}/tests/mcp-companion/sdk/editor.test.mjs")
      set_tests_properties(mcp-companion/sdk-editor PROPERTIES TIMEOUT 300 WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        ENVIRONMENT "SW_MCP_PROGRAM=$<TARGET_FILE:ShapewrightMcp>;SW_EDITOR_PROGRAM=$<TARGET_FILE:Shapewright>")
    endif()
  endif()
  # The automation bridge driven from outside: a headless host of the server
  # and a standard-library client, one CTest entry per group of checks.
  if(TARGET sw_mcp_server)
    add_executable(mcp_bridge_host "${PROJECT_SOURCE_DIR}/tests/mcp/server/bridge_host.cpp")
    sw_folder_libraries(mcp_bridge_host_libraries mcp/server mcp/protocol)
    target_link_libraries(mcp_bridge_host PRIVATE ${mcp_bridge_host_libraries} sw_warnings)
    target_include_directories(mcp_bridge_host PRIVATE "${PROJECT_SOURCE_DIR}/src")
    foreach(group record ports lines hostile builders nesting backlog held burst deferred)
      add_test(NAME mcp/bridge-${group} COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py"
        $<TARGET_FILE:mcp_bridge_host> ${group})
      set_tests_properties(mcp/bridge-${group} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
    if(TARGET Shapewright)
      # The editor's own bridge, reached the same way, under a window manager
      # that closes the window as a user would.
      add_test(NAME mcp/bridge-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge" python3 "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py"
        $<TARGET_FILE:Shapewright> editor)
      set_tests_properties(mcp/bridge-editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Nesting far past the bound in every place, then SIGTERM.
      add_test(NAME mcp/bridge-editor-nesting COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_nesting" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-nesting)
      set_tests_properties(mcp/bridge-editor-nesting PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Unsaved work survives SIGKILL through the auto-save copy: the edit in
      # the copy within its interval and the copy kept by the kill; a killed
      # editor's copy offered and opened by the next start.
      foreach(part IN ITEMS copy reopen)
        add_test(NAME editor/recovery-after-kill/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_recovery_kill_${part}" python3
          "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_recovery.py" $<TARGET_FILE:Shapewright> kill-${part})
        set_tests_properties(editor/recovery-after-kill/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # A signal or a closed window at the recovery question is no answer;
      # the file asked for opens beside the recovered work.
      foreach(mode signal requested)
        add_test(NAME editor/recovery-question-${mode} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_recovery_${mode}" python3
          "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_recovery.py" $<TARGET_FILE:Shapewright> ${mode})
        set_tests_properties(editor/recovery-question-${mode} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The copy of a 15 MiB icon is on disk within the interval of each edit:
      # one just after the icon opens, one just after its first copy is
      # written (one interval each, so one entry each).
      foreach(part IN ITEMS large large-after-copy)
        add_test(NAME editor/recovery-large-copy/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_recovery_${part}" python3
          "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_recovery.py" $<TARGET_FILE:Shapewright> ${part})
        set_tests_properties(editor/recovery-large-copy/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # SIGTERM while the window works on keys on a large icon: the copy
      # holds the work. One editor run per entry, with a second nudge, a
      # Select All or a Duplicate of everything waiting or running when the
      # signal comes.
      foreach(second IN ITEMS nudge select-all duplicate)
        set(key Right)
        if(second STREQUAL "select-all")
          set(key ctrl+a)
        elseif(second STREQUAL "duplicate")
          set(key ctrl+d)
        endif()
        add_test(NAME editor/recovery-signal-while-busy/${second} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_recovery_busy" python3
          "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_recovery.py" $<TARGET_FILE:Shapewright> busy ${key})
        set_tests_properties(editor/recovery-signal-while-busy/${second} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # Text kept through an edit and a save, and no rounding at -1 through
      # a nudge and a save of a plain icon and of a sprite's icon.
      add_test(NAME editor/kept-content COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_kept_content" python3
        "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_kept_content.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(editor/kept-content PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Save As and Export to Bitmap answered through their file choosers
      # by real keys: the files written, the question before a replace, the
      # menus answering after.
      add_test(NAME editor/file-choosers COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_file_choosers" python3
        "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_file_choosers.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(editor/file-choosers PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Hostile icons through the bridge's open and replace, saved, then
      # loaded in a browser engine (the system interpreter has its bindings):
      # nothing runs, nothing is fetched.
      find_program(SW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
      add_test(NAME editor/inert-outputs COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_inert_outputs" "${SW_SYSTEM_PYTHON}"
        "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_inert_outputs.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(editor/inert-outputs PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The same icons through the Explorer's batches, planned and applied
      # through the bridge.
      add_test(NAME editor/inert-explorer-outputs COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/editor_inert_explorer_outputs" "${SW_SYSTEM_PYTHON}"
        "${PROJECT_SOURCE_DIR}/tests/editor/documents/check_inert_outputs.py" $<TARGET_FILE:Shapewright> explorer)
      set_tests_properties(editor/inert-explorer-outputs PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Twenty clients of hostile lines against an editor with an unsaved edit.
      add_test(NAME mcp/bridge-editor-hostile COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_hostile" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-hostile)
      set_tests_properties(mcp/bridge-editor-hostile PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The costliest lines within the size limits: the window, memory and
      # other clients while each is handled; half-closing clients; long ids.
      add_test(NAME mcp/bridge-editor-limits COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_limits" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-limits)
      set_tests_properties(mcp/bridge-editor-limits PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Menus opened and closed back to back: the bridge is still served.
      add_test(NAME mcp/bridge-editor-menu-keys COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_menu_keys" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-menu-keys)
      set_tests_properties(mcp/bridge-editor-menu-keys PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # One client's backlog of large renders: the window and a second
      # client are answered while it is served.
      add_test(NAME mcp/bridge-editor-backlog COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_backlog" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-backlog)
      set_tests_properties(mcp/bridge-editor-backlog PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # A sprite of deeply nested uses assembled off the window's thread:
      # other clients are answered meanwhile, its own client's lines wait.
      add_test(NAME mcp/bridge-editor-sprite-job COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_bridge_sprite_job" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/server/check_bridge.py" $<TARGET_FILE:Shapewright> editor-sprite-job)
      set_tests_properties(mcp/bridge-editor-sprite-job PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The tools behind the bridge, driven by a client program.
      add_test(NAME mcp/tools-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_tools_editor" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_tools.py" $<TARGET_FILE:Shapewright> fetch)
      set_tests_properties(mcp/tools-editor PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Every tool that takes or names a path, with two names a lossy text
      # form would merge side by side and with paths holding NUL.
      add_test(NAME mcp/path-tools-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_path_tools" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_path_tools.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/path-tools-editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The path tools on targets their commands cannot convert: the reply
      # the tool's table gives, the command's warning in the log, no box.
      add_test(NAME mcp/quiet-failures-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_quiet_failures" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_quiet_failures.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/quiet-failures-editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Long texts of every kind replaced into the icon come back exact
      # from getSvg and Save.
      add_test(NAME mcp/long-texts-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_long_texts" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_long_texts.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/long-texts-editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Every tool given an argument its schema does not list.
      add_test(NAME mcp/unexpected-arguments-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_unexpected_arguments" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_unexpected_arguments.py" $<TARGET_FILE:Shapewright>
        "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/ToolCatalog.json")
      set_tests_properties(mcp/unexpected-arguments-editor PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # Bitmaps traced into the open icon.
      add_test(NAME mcp/trace-tool-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_trace" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_trace_tool.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/trace-tool-editor PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The open sprite, inspected.
      add_test(NAME mcp/sprite-tools-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_sprites" "${SW_SYSTEM_PYTHON}"
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_sprite_tools.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/sprite-tools-editor PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The saved style libraries.
      add_test(NAME mcp/style-library-tools-editor COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
        "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_styles" python3
        "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_style_library_tools.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(mcp/style-library-tools-editor PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The tools that build and edit artwork, over real icons.
      foreach(part IN ITEMS tree arrangement paths anchors)
        add_test(NAME mcp/edit-tools-editor/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_edit_tools" python3
          "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_edit_tools.py" $<TARGET_FILE:Shapewright> fetch ${part})
        set_tests_properties(mcp/edit-tools-editor/${part} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # Palettes, gradients, icon edits and exports, one family per entry,
      # their files checked by outside tools.
      foreach(family IN ITEMS palettes gradients icon exports)
        add_test(NAME mcp/icon-tools-editor/${family} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_icon_tools" python3
          "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_icon_tools.py" $<TARGET_FILE:Shapewright> fetch ${family})
        set_tests_properties(mcp/icon-tools-editor/${family} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endforeach()
      # The shape, style and automatic gradient tools, over real icons.
      foreach(part IN ITEMS shapes styles autogradient)
        add_test(NAME mcp/style-tools-editor/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_style_tools" python3
          "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_style_tools.py" $<TARGET_FILE:Shapewright> fetch ${part})
        set_tests_properties(mcp/style-tools-editor/${part} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The owner-drawn controls (the Explorer's grid, the sprite strip, the
      # style gallery) read through the desktop's accessibility bus.
      add_test(NAME platform/ui/screen-reader COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_screen_reader" /usr/bin/python3
        "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_screen_reader.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(platform/ui/screen-reader PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      if(TARGET Install)
        # Every control of the editor, the Explorer page and the installer's
        # wizard found, read and worked through the accessibility bus.
        # One entry for the editor, one for the wizard and one for the
        # question asked on quitting with unsaved changes.
        foreach(part IN ITEMS editor wizard question)
          add_test(NAME platform/ui/every-control/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
            --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_every_control" /usr/bin/python3
            "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_every_control.py" $<TARGET_FILE:Shapewright>
            $<TARGET_FILE:Install> ${part})
          set_tests_properties(platform/ui/every-control/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endforeach()
      endif()
      # The editor's and the Explorer's dialogs, opened and worked on the
      # same bus.
      add_test(NAME platform/ui/every-dialog COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_every_dialog" /usr/bin/python3
        "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_every_dialog.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(platform/ui/every-dialog PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The control bar's, the zoom fields', the pane tabs', the Feedback
      # bar's and Export to Bitmap's texts whole at the desktop's usual and
      # larger text, on a screen wide enough for the bar to show its labels.
      foreach(scale IN ITEMS 1 1.5 2)
        set(screen "1920x1200x24")
        if(scale STREQUAL "2")
          set(screen "2560x1440x24")
        endif()
        add_test(NAME platform/ui/text-room/${scale} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_text_room" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_text_room.py" $<TARGET_FILE:Shapewright> ${scale})
        set_tests_properties(platform/ui/text-room/${scale} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          ENVIRONMENT "SW_GUI_SCREEN=${screen}" WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The dialogs and pop-ups with owner-drawn controls opened and closed
      # twice each while a client listens for every event, the table in three
      # parts of an entry each.
      foreach(part 0 1 2)
        add_test(NAME platform/ui/dialog-closing/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_dialog_closing" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_dialog_closing.py" $<TARGET_FILE:Shapewright> 2 ${part}/3)
        set_tests_properties(platform/ui/dialog-closing/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # Where the keys land after a batch, the colour picker, the Element
      # Library and a file chooser close by real keys: one entry per page.
      foreach(part IN ITEMS explorer editor)
        add_test(NAME platform/ui/closing-focus/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_closing_focus" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_closing_focus.py" $<TARGET_FILE:Shapewright> ${part})
        set_tests_properties(platform/ui/closing-focus/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      if(TARGET Install)
        # The controls that had no name, read by a fresh client: the pop-up
        # menus, units, the review's pictures, What's New, the wizard's bar.
        foreach(part IN ITEMS editor/menus editor/windows wizard)
          add_test(NAME platform/ui/names/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
            --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_names" /usr/bin/python3
            "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_names.py" $<TARGET_FILE:Shapewright>
            $<TARGET_FILE:Install> ${part})
          set_tests_properties(platform/ui/names/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endforeach()
      endif()
      # Each change told once on the bus: a Tab walk of three dialogs, one
      # focus gain per stop; the number fields' text events, one each.
      foreach(part IN ITEMS dialogs numbers)
        add_test(NAME platform/ui/told-once/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_told_once" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_told_once.py" $<TARGET_FILE:Shapewright> ${part})
        set_tests_properties(platform/ui/told-once/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # One focus while a dialog opened from a tool bar's menu is up: on the
      # bus and on a screenshot, the Batch Processing items in three entries,
      # the sprite bar's and the palette bar's in one.
      foreach(part IN ITEMS batch/0 batch/1 batch/2 editor)
        add_test(NAME platform/ui/menu-dialog-focus/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_menu_dialog_focus" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_menu_dialog_focus.py" $<TARGET_FILE:Shapewright> ${part})
        set_tests_properties(platform/ui/menu-dialog-focus/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The window from the keyboard alone: one Tab cycle, each stop
      # focused and named on the bus, one entry per part of the walk (the
      # Explorer's page, the Element Library, the editor's page, the Tools
      # palette, the context menus by keys, Focus Mode ended by a signal) and appearance.
      foreach(appearance IN ITEMS light dark)
        foreach(part IN ITEMS explorer library editor palette menus focus-end)
          add_test(NAME platform/ui/keyboard-cycle/${appearance}/${part} COMMAND bash
            "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
            --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_keyboard_cycle" /usr/bin/python3
            "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_keyboard_cycle.py" $<TARGET_FILE:Shapewright> ${appearance}
            ${part})
          set_tests_properties(platform/ui/keyboard-cycle/${appearance}/${part} PROPERTIES TIMEOUT 60
            SKIP_RETURN_CODE 77 WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endforeach()
      endforeach()
      # The focus marks of the controls the windows draw themselves and of
      # the toolkit's, measured on screenshots before and after real keys
      # bring the focus to them: one entry per part and appearance (large
      # is the light one at one and a half times the text size).
      if(TARGET Install)
        foreach(appearance IN ITEMS light dark large)
          foreach(part IN ITEMS editor explorer sprite style cleanup wizard documents)
            add_test(NAME platform/ui/focus-marks/${appearance}/${part} COMMAND bash
              "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
              --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_focus_marks" /usr/bin/python3
              "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_focus_marks.py" $<TARGET_FILE:Shapewright>
              $<TARGET_FILE:Install> ${appearance} ${part})
            set_tests_properties(platform/ui/focus-marks/${appearance}/${part} PROPERTIES TIMEOUT 60
              SKIP_RETURN_CODE 77 WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
          endforeach()
        endforeach()
      endif()
      # The installer's first page from the keyboard alone.
      if(TARGET Install)
        add_test(NAME platform/ui/keyboard-cycle/wizard COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_keyboard_cycle" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_keyboard_cycle.py" --wizard $<TARGET_FILE:Install>)
        set_tests_properties(platform/ui/keyboard-cycle/wizard PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endif()
      # The Element Library popup from the keyboard alone: search, tiles
      # picked with the arrows and inserted with Return, each step on the bus.
      add_test(NAME platform/ui/library-keys COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
        --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_library_keys" /usr/bin/python3
        "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_library_keys.py" $<TARGET_FILE:Shapewright>)
      set_tests_properties(platform/ui/library-keys PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      # The parts the windows draw themselves (pane captions, tabs that do
      # not fit their row), the language list and the export's pop-up, read
      # on the bus.
      foreach(appearance IN ITEMS light dark)
        add_test(NAME platform/ui/drawn-parts/${appearance} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_drawn_parts" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_drawn_parts.py" $<TARGET_FILE:Shapewright> ${appearance})
        set_tests_properties(platform/ui/drawn-parts/${appearance} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The muted texts of the editor and the Explorer measured on
      # screenshots against what they are drawn on, in both appearances.
      foreach(appearance IN ITEMS light dark)
        add_test(NAME platform/ui/text-contrast/${appearance} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_text_contrast" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_text_contrast.py" $<TARGET_FILE:Shapewright> ${appearance})
        set_tests_properties(platform/ui/text-contrast/${appearance} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # Every dialog of each menu and of the Explorer's batch menu, opened on
      # the bus: its controls named and labelled by the labels beside them.
      foreach(menu IN ITEMS File Edit Icon Element Path View Help Batch)
        add_test(NAME platform/ui/dialog-labels/${menu} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/platform_ui_dialog_labels" /usr/bin/python3
          "${PROJECT_SOURCE_DIR}/tests/platform/ui/check_dialog_labels.py" $<TARGET_FILE:Shapewright> ${menu})
        set_tests_properties(platform/ui/dialog-labels/${menu} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The Explorer through the bridge: state and navigation, then the
      # planned batches over copied icons, their files checked by outside
      # tools.
      foreach(part IN ITEMS state inplace transform export selection files killed-export byte-names)
        add_test(NAME mcp/explorer-tools-editor/${part} COMMAND bash "${PROJECT_SOURCE_DIR}/tests/gui-run.sh"
          --window-manager "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/mcp_explorer_tools" python3
          "${PROJECT_SOURCE_DIR}/tests/mcp/dispatch/check_explorer_tools.py" $<TARGET_FILE:Shapewright> fetch ${part})
        set_tests_properties(mcp/explorer-tools-editor/${part} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The editor killed (SIGKILL) at a first, a middle and the last step of
      # each multi-file Explorer operation, driven with real input over 2,000
      # icons, then started again on the folder (a copy onto another volume
      # also on a third folder): one entry per kill point.
      # Names another program may leave (a line feed, 255 bytes, a leading
      # dash, bytes that are not UTF-8) through copy and paste, duplicate,
      # drag-move and Group in Folder, with real input: taken by their
      # bytes or refused by name.
      foreach(name IN ITEMS linefeed longest dash bytes)
        add_test(NAME explorer/operations/editor-names/${name} COMMAND bash
          "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
          "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/explorer_editor_names" python3
          "${PROJECT_SOURCE_DIR}/tests/explorer/operations/check_editor_names.py" $<TARGET_FILE:Shapewright> ${name})
        set_tests_properties(explorer/operations/editor-names/${name} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # Another program saves an icon while Optimize SVG Files swaps 2,000
      # icons through the bridge's apply, once a first, a middle and a late
      # second name of the batch is there.
      foreach(point IN ITEMS first middle late)
        add_test(NAME explorer/operations/editor-writers/${point} COMMAND bash
          "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
          "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/explorer_editor_writers" python3
          "${PROJECT_SOURCE_DIR}/tests/explorer/operations/check_editor_writers.py" $<TARGET_FILE:Shapewright>
          ${point})
        set_tests_properties(explorer/operations/editor-writers/${point} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
          WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
      # The in-place batches add a fourth point: while staging, at the first
      # swap, in the middle and at the last.
      foreach(operation IN ITEMS rename delete paste group drag xcopy xcopy-third export optimize optimize-third
                                 optimize-none optimize-hand optimize-term)
        set(points 0 1 2)
        if(operation MATCHES "^optimize")
          list(APPEND points 3)
        endif()
        foreach(point IN LISTS points)
          set(kill_entry explorer/operations/editor-kills/${operation}/${point})
          add_test(NAME ${kill_entry} COMMAND bash
            "${PROJECT_SOURCE_DIR}/tests/gui-run.sh" --window-manager
            "${CMAKE_CURRENT_BINARY_DIR}/gui-shots/explorer_editor_kills" python3
            "${PROJECT_SOURCE_DIR}/tests/explorer/operations/check_editor_kills.py" $<TARGET_FILE:Shapewright>
            ${operation})
          set_tests_properties(${kill_entry} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77
            ENVIRONMENT "SW_KILL_POINT=${point}" WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endforeach()
      endforeach()
    endif()
  endif()
  # scripts/test.sh gives ctest three slots for two cores. An entry that
  # drives a window on its own display mostly waits for the window and the
  # display server and takes one; one that computes takes two.
  get_property(entries DIRECTORY PROPERTY TESTS)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^(cli|sprites/export|styles/embed-fidelity|trace|shell-thumbnails)/"
       OR entry MATCHES "^(installer/(quiet-install/.*|catalogues)|app/no-web-view-libraries)$"
       OR entry MATCHES "^(mcp/bridge-(record|ports|lines|hostile|builders|nesting|backlog)|mcp-companion/(catalog-schemas|pipes|sdk-client))$")
      set_tests_properties(${entry} PROPERTIES PROCESSORS 2)
    endif()
  endforeach()
endfunction()

# Compiles `target` against the headers of the imported `package` without
# linking it: the library is opened on first use (platform/LoadedLibrary.h),
# so that it and the libraries behind it are not loaded with the program.
function(sw_use_headers_only target package)
  target_include_directories(${target} SYSTEM PRIVATE
    $<TARGET_PROPERTY:${package},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${package},INTERFACE_COMPILE_OPTIONS>)
endfunction()

# The programs: the editor (its entry point and the application library)
# and the command-line program.
# The Element Library, palettes, sample packs and agents' documents the
# installation carries into the per-user data folder, made into
# build/content by scripts/make-content.py (target sw_content).
function(sw_add_content)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB content_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/scripts/make-content.py"
    "${PROJECT_SOURCE_DIR}/scripts/content/*.py")
  set(catalog_json "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/ToolCatalog.json")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/content.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/content" "${CMAKE_BINARY_DIR}/mcp-bundle"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/make-content.py"
      --out "${CMAKE_BINARY_DIR}/content" --catalog "${catalog_json}" --bundle-out "${CMAKE_BINARY_DIR}/mcp-bundle"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/content.stamp"
    DEPENDS ${content_sources} "${catalog_json}" "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/McpSession.h"
    COMMENT "Making the Element Library, palettes, sample packs and agents' documents"
    VERBATIM)
  # The editor's VS Code extension, packed from its plain JavaScript sources
  # into the folder the installation carries as Integrations.
  file(GLOB vscode_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/ide/vscode-extension/*")
  set(vscode_out "${CMAKE_BINARY_DIR}/vscode-extension")
  add_custom_command(OUTPUT "${vscode_out}/shapewright-vscode.vsix" "${vscode_out}/shapewright-vscode.json"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/make-vscode-extension.py"
      "${PROJECT_SOURCE_DIR}/src/ide/vscode-extension" "${vscode_out}"
    DEPENDS ${vscode_sources} "${PROJECT_SOURCE_DIR}/scripts/make-vscode-extension.py"
    COMMENT "Packing the VS Code extension"
    VERBATIM)
  add_custom_target(sw_content DEPENDS "${CMAKE_BINARY_DIR}/content.stamp" "${vscode_out}/shapewright-vscode.vsix")
endfunction()

function(sw_add_programs)
  sw_add_content()
  if(TARGET sw_platform)
    # libcurl and the TLS, Kerberos and directory libraries behind it load
    # with the first HTTP request.
    sw_use_headers_only(sw_platform PkgConfig::LIBCURL)
    target_link_libraries(sw_platform PRIVATE PkgConfig::GIO PkgConfig::SODIUM)
  endif()
  if(TARGET sw_common_raster)
    target_link_libraries(sw_common_raster PRIVATE sw_libdeflate)
  endif()
  if(TARGET sw_editor_dialogs AND TARGET ShapewrightWebView)
    # What's New loads the module from beside whichever program shows it.
    add_dependencies(sw_editor_dialogs ShapewrightWebView)
  endif()
  if(TARGET sw_platform_ui)
    # Accessibility objects on the toolkit's own widgets (GTK and ATK).
    target_link_libraries(sw_platform_ui PRIVATE PkgConfig::GTK3)
  endif()
  if(TARGET sw_editor_sampler)
    target_link_libraries(sw_editor_sampler PRIVATE PkgConfig::GTK3)
  endif()
  if(TARGET sw_ui)
    # The toolkit's prefer-dark flag is a GObject property.
    target_link_libraries(sw_ui PRIVATE PkgConfig::GOBJECT ${CMAKE_DL_LIBS})
  endif()
  if(TARGET sw_app)
    # libsecret loads with the first proxy password kept or looked up.
    sw_use_headers_only(sw_app PkgConfig::LIBSECRET)
    target_link_libraries(sw_app PRIVATE PkgConfig::GOBJECT ${CMAKE_DL_LIBS})
    add_executable(Shapewright "${PROJECT_SOURCE_DIR}/src/app/main/ShapewrightMain.cpp")
    target_link_libraries(Shapewright PRIVATE sw_app sw_warnings)
    # The release notes (What's New) ship beside the program; the test
    # programs, built into the same folder, find them there too.
    file(GLOB release_notes CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/ReleaseNotes/whatsnew_*.html")
    foreach(page IN LISTS release_notes)
      get_filename_component(page_name "${page}" NAME)
      configure_file("${page}" "${CMAKE_BINARY_DIR}/${page_name}" COPYONLY)
    endforeach()
    # The starter style libraries ship beside the program.
    add_custom_command(TARGET Shapewright POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/StyleLibraries"
        "$<TARGET_FILE_DIR:Shapewright>/StyleLibraries"
      VERBATIM)
  endif()
  # The desktop thumbnail service's program: no toolkit window, started once
  # per file, so it loads only what drawing and encoding need.
  if(TARGET sw_shell-thumbnails_main)
    set(anchor "${CMAKE_CURRENT_BINARY_DIR}/ShapewrightThumbnailerProgram.cpp")
    file(CONFIGURE OUTPUT "${anchor}" CONTENT "// The entry of shapewright-thumbnailer is in sw_shell-thumbnails_main.\n")
    add_executable(shapewright-thumbnailer "${anchor}")
    target_link_libraries(shapewright-thumbnailer PRIVATE sw_shell-thumbnails_main sw_warnings)
    target_link_options(shapewright-thumbnailer PRIVATE "LINKER:--as-needed")
  endif()
  sw_add_tool_argument_names()
  sw_add_mcp_companion()
  # The command-line program links no ui/ library and opens no display. The
  # lower-case name its help tells scripts to use is a link beside it.
  if(TARGET sw_cli_main)
    # The entry (main and the console application object) is the library of
    # src/cli/main, so that the layer table covers it; the linker takes main
    # from it.
    set(anchor "${CMAKE_CURRENT_BINARY_DIR}/ShapewrightCliProgram.cpp")
    file(CONFIGURE OUTPUT "${anchor}" CONTENT "// The entry of ShapewrightCli is in the sw_cli_main library.\n")
    add_executable(ShapewrightCli "${anchor}")
    target_link_libraries(ShapewrightCli PRIVATE sw_cli_main sw_warnings)
    # Scripts start it once per command: it loads only the shared libraries
    # it calls into, not every package the engine as a whole links.
    target_link_options(ShapewrightCli PRIVATE "LINKER:--as-needed")
    add_custom_command(TARGET ShapewrightCli POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink ShapewrightCli "$<TARGET_FILE_DIR:ShapewrightCli>/shapewright-cli"
      VERBATIM)
  endif()
  sw_add_installer()
endfunction()

# The installer's windows carry their message catalogues (compiled here
# from src/installer/locale/) and page documents (src/installer/documents/)
# in their read-only data, like the payload.
function(sw_add_installer_resources)
  if(NOT TARGET sw_installer_ui)
    return()
  endif()
  find_program(SW_MSGFMT msgfmt REQUIRED)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/installer")
  set(objects "")
  set(pairs "")
  # Every catalogue and document of the tree is embedded; the table the
  # program looks them up in is generated beside the assembler file.
  file(GLOB catalogues CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/installer/locale/*.po")
  foreach(po IN LISTS catalogues)
    get_filename_component(language "${po}" NAME_WE)
    add_custom_command(OUTPUT "${out}/${language}.mo"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
      COMMAND ${SW_MSGFMT} --check --output-file=${out}/${language}.mo ${po}
      DEPENDS "${po}"
      COMMENT "Compiling the ${language} installer catalogue"
      VERBATIM)
    list(APPEND objects "${out}/${language}.mo")
    list(APPEND pairs "${language}.mo:${out}/${language}.mo")
  endforeach()
  file(GLOB documents CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/installer/documents/*.html")
  foreach(document IN LISTS documents)
    get_filename_component(name "${document}" NAME)
    list(APPEND pairs "${name}:${document}")
  endforeach()
  set(embed "${out}/Resources.S")
  set(text "    .section .rodata\n")
  set(table "")
  foreach(pair IN LISTS pairs)
    string(FIND "${pair}" ":" colon)
    string(SUBSTRING "${pair}" 0 ${colon} name)
    math(EXPR after "${colon} + 1")
    string(SUBSTRING "${pair}" ${after} -1 file)
    string(TOLOWER "${name}" symbol)
    string(REGEX REPLACE "[^a-z0-9]" "_" symbol "${symbol}")
    string(APPEND text "    .global sw_res_${symbol}_start\n    .global sw_res_${symbol}_end\n"
      "sw_res_${symbol}_start:\n    .incbin \"${file}\"\nsw_res_${symbol}_end:\n")
    string(APPEND table "SW_INSTALLER_RESOURCE(\"${name}\", ${symbol})\n")
    list(APPEND objects "${file}")
  endforeach()
  string(APPEND text "    .section .note.GNU-stack,\"\",@progbits\n")
  file(CONFIGURE OUTPUT "${embed}" CONTENT "${text}")
  file(CONFIGURE OUTPUT "${out}/InstallerResourceTable.inc" CONTENT "${table}")
  list(REMOVE_DUPLICATES objects)
  set_source_files_properties("${embed}" PROPERTIES OBJECT_DEPENDS "${objects}" SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(sw_installer_ui PRIVATE "${embed}")
  target_include_directories(sw_installer_ui PRIVATE "${out}")
endfunction()

# Install and UnInstall: a quiet run needs no display; the wizard and the
# uninstaller's question open windows when there is one. Install carries
# the MAIN and DATA archives (zipped from the lists in src/installer/payload/)
# in its read-only data, through an assembler .incbin.
function(sw_add_installer)
  if(NOT TARGET sw_installer_main OR NOT TARGET sw_installer_uninstall OR NOT TARGET sw_installer_pack)
    return()
  endif()
  sw_add_installer_resources()
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/UnInstallProgram.cpp")
  file(CONFIGURE OUTPUT "${anchor}" CONTENT "// The entry of UnInstall is in the sw_installer_uninstall library.\n")
  add_executable(UnInstall "${anchor}")
  target_link_libraries(UnInstall PRIVATE sw_installer_uninstall sw_warnings)
  target_link_options(UnInstall PRIVATE "LINKER:--as-needed")
  if(NOT TARGET Shapewright OR NOT TARGET ShapewrightCli OR NOT TARGET ShapewrightMcp
     OR NOT TARGET shapewright-thumbnailer OR NOT TARGET ShapewrightWebView)
    return()
  endif()
  find_program(SW_STRIP strip REQUIRED)
  set(payload "${CMAKE_CURRENT_BINARY_DIR}/payload")
  set(stage_script "${PROJECT_SOURCE_DIR}/src/installer/payload/Stage.cmake")
  file(GLOB_RECURSE data_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/StyleLibraries/*"
    "${PROJECT_SOURCE_DIR}/ReleaseNotes/*")
  # The MAIN archive adds the Integrations folder (the VS Code extension the
  # build packs); "main-plain" is the same without it, for the wizard's test
  # of an installation that carries no extension.
  set(integrations_list "${PROJECT_SOURCE_DIR}/src/installer/payload/integrations.txt")
  set(vscode_package "${CMAKE_BINARY_DIR}/vscode-extension/shapewright-vscode.vsix")
  foreach(kind main data main-plain)
    string(REPLACE "-plain" "" list_kind "${kind}")
    set(list_file "${PROJECT_SOURCE_DIR}/src/installer/payload/${list_kind}.txt")
    set(extra)
    set(extra_depends)
    if(kind STREQUAL "main")
      set(extra "-DEXTRA=${integrations_list}")
      set(extra_depends "${integrations_list}" "${vscode_package}")
    endif()
    add_custom_command(OUTPUT "${payload}/${kind}.zip"
      COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} ${extra} -DSOURCE=${PROJECT_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR}
        -DSTAGE=${payload}/${kind} -DOUTPUT=${payload}/${kind}.zip -DSTRIP=${SW_STRIP} -P ${stage_script}
      DEPENDS "${list_file}" "${stage_script}" ${data_sources} "${CMAKE_BINARY_DIR}/content.stamp" sw_content
        "${CMAKE_BINARY_DIR}/catalogues.stamp" sw_catalogues Shapewright ShapewrightCli ShapewrightMcp shapewright-thumbnailer ShapewrightWebView ${extra_depends}
      COMMENT "Zipping the ${kind} payload"
      VERBATIM)
  endforeach()
  # The installer the wizard's tests drive carries, in addition, a made-up
  # VS Code extension package (the tree makes no real one).
  set(extra_list "${PROJECT_SOURCE_DIR}/tests/installer/vscode-package/main-extra.txt")
  file(GLOB fixture_package CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/installer/vscode-package/Integrations/*")
  add_custom_command(OUTPUT "${payload}/main-vscode.zip"
    COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_SOURCE_DIR}/src/installer/payload/main.txt -DEXTRA=${extra_list}
      -DSOURCE=${PROJECT_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR} -DSTAGE=${payload}/main-vscode
      -DOUTPUT=${payload}/main-vscode.zip -DSTRIP=${SW_STRIP} -P ${stage_script}
    DEPENDS "${PROJECT_SOURCE_DIR}/src/installer/payload/main.txt" "${extra_list}" ${fixture_package}
      "${CMAKE_BINARY_DIR}/content.stamp" sw_content "${CMAKE_BINARY_DIR}/catalogues.stamp" sw_catalogues
      "${stage_script}" Shapewright ShapewrightCli ShapewrightMcp shapewright-thumbnailer ShapewrightWebView
    COMMENT "Zipping the main payload with the test extension package"
    VERBATIM)
  # The uninstaller travels packed (QVZB) and is unpacked beside the suite.
  set(pack_anchor "${CMAKE_CURRENT_BINARY_DIR}/QvzbPackProgram.cpp")
  file(CONFIGURE OUTPUT "${pack_anchor}" CONTENT "// The entry of qvzb_pack is in the sw_installer_pack library.\n")
  add_executable(qvzb_pack "${pack_anchor}")
  target_link_libraries(qvzb_pack PRIVATE sw_installer_pack sw_warnings)
  add_custom_command(OUTPUT "${payload}/UnInstall.qvzb"
    COMMAND ${SW_STRIP} -o "${payload}/UnInstall.stripped" $<TARGET_FILE:UnInstall>
    COMMAND qvzb_pack "${payload}/UnInstall.stripped" "${payload}/UnInstall.qvzb"
    DEPENDS UnInstall qvzb_pack
    COMMENT "Packing the uninstaller"
    VERBATIM)
  foreach(variant IN ITEMS "Install:main" "InstallWithVsCodePackage:main-vscode"
                           "InstallWithoutVsCodePackage:main-plain")
    string(REPLACE ":" ";" fields "${variant}")
    list(GET fields 0 program)
    list(GET fields 1 main_zip)
    set(embed "${CMAKE_CURRENT_BINARY_DIR}/generated/installer/${program}Payload.S")
    file(CONFIGURE OUTPUT "${embed}" CONTENT
"    .section .rodata
    .global sw_payload_main_start
    .global sw_payload_main_end
    .global sw_payload_data_start
    .global sw_payload_data_end
    .balign 16
sw_payload_main_start:
    .incbin \"${payload}/${main_zip}.zip\"
sw_payload_main_end:
    .balign 16
sw_payload_data_start:
    .incbin \"${payload}/data.zip\"
sw_payload_data_end:
    .balign 16
    .global sw_uninstaller_start
    .global sw_uninstaller_end
sw_uninstaller_start:
    .incbin \"${payload}/UnInstall.qvzb\"
sw_uninstaller_end:
    .section .note.GNU-stack,\"\",@progbits
")
    set_source_files_properties("${embed}" PROPERTIES
      OBJECT_DEPENDS "${payload}/${main_zip}.zip;${payload}/data.zip;${payload}/UnInstall.qvzb"
      SKIP_UNITY_BUILD_INCLUSION ON)
    add_executable(${program} "${embed}")
    target_link_libraries(${program} PRIVATE sw_installer_main sw_warnings)
    target_link_options(${program} PRIVATE "LINKER:--as-needed")
  endforeach()
endfunction()

# The bridge refuses arguments that a tool's schema does not list: the names
# come from the companion's catalogue (ToolCatalog.json), written into a
# generated source of the protocol library when the catalogue changes.
function(sw_add_tool_argument_names)
  if(NOT TARGET sw_mcp_protocol)
    return()
  endif()
  set(catalog_json "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/ToolCatalog.json")
  set(names_script "${PROJECT_SOURCE_DIR}/src/mcp/protocol/ArgumentNames.cmake")
  set(names_source "${CMAKE_CURRENT_BINARY_DIR}/generated/mcp/ToolArgumentNames.cpp")
  add_custom_command(OUTPUT "${names_source}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${catalog_json} -DOUTPUT=${names_source} -P ${names_script}
    DEPENDS "${catalog_json}" "${names_script}"
    COMMENT "Listing the MCP tools' argument names"
    VERBATIM)
  target_sources(sw_mcp_protocol PRIVATE "${names_source}")
  set_source_files_properties("${names_source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The MCP companion: its catalogue (ToolCatalog.json) is compiled in as a
# generated source, and the entry is the library of src/mcp-companion/main,
# like the command-line program's. It loads no toolkit library.
function(sw_add_mcp_companion)
  if(NOT TARGET sw_mcp-companion_protocol)
    return()
  endif()
  set(catalog_json "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/ToolCatalog.json")
  set(embed_script "${PROJECT_SOURCE_DIR}/src/mcp-companion/protocol/EmbedCatalog.cmake")
  set(catalog_source "${CMAKE_CURRENT_BINARY_DIR}/generated/mcp-companion/ToolCatalogText.cpp")
  add_custom_command(OUTPUT "${catalog_source}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${catalog_json} -DOUTPUT=${catalog_source} -P ${embed_script}
    DEPENDS "${catalog_json}" "${embed_script}"
    COMMENT "Embedding the MCP tool catalogue"
    VERBATIM)
  target_sources(sw_mcp-companion_protocol PRIVATE "${catalog_source}")
  set_source_files_properties("${catalog_source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(TARGET sw_mcp-companion_main)
    set(anchor "${CMAKE_CURRENT_BINARY_DIR}/ShapewrightMcpProgram.cpp")
    file(CONFIGURE OUTPUT "${anchor}" CONTENT "// The entry of ShapewrightMcp is in the sw_mcp-companion_main library.\n")
    add_executable(ShapewrightMcp "${anchor}")
    target_link_libraries(ShapewrightMcp PRIVATE sw_mcp-companion_main sw_warnings)
    target_link_options(ShapewrightMcp PRIVATE "LINKER:--as-needed")
  endif()
endfunction()

# Benchmark programs: bench/<name>.cpp linked to the libraries of its line.
function(sw_add_benches)
  foreach(entry IN LISTS SW_LAYER_BENCHES)
    get_filename_component(name "${entry}" NAME)
    string(REPLACE "/" "_" key "${entry}")
    sw_folder_libraries(libraries ${SW_LAYER_${key}_PUBLIC} ${SW_LAYER_${key}_PRIVATE})
    add_executable(${name} "${PROJECT_SOURCE_DIR}/${entry}.cpp")
    target_link_libraries(${name} PRIVATE ${libraries} sw_warnings)
    target_compile_options(${name} PRIVATE ${SW_LIBRARY_COMPILE_OPTIONS})
    sw_use_pch(${name} sw_pch_engine)
  endforeach()
  if(TARGET startup_bench)
    # The bare window it compares the editor with, in a program of its own
    # that loads the toolkit's core libraries only.
    add_executable(startup_bare_window "${PROJECT_SOURCE_DIR}/bench/support/startup_bare_window.cpp")
    target_link_libraries(startup_bare_window PRIVATE sw_wx_base sw_warnings)
    add_dependencies(startup_bench startup_bare_window)
  endif()
  if(TARGET install_bench AND TARGET Install)
    # Runs the built installer and the uninstaller it carries.
    add_dependencies(install_bench Install)
  endif()
  if(TARGET mcp_bench AND TARGET ShapewrightMcp)
    # Spawns the built program beside it.
    add_dependencies(mcp_bench ShapewrightMcp)
  endif()
  if(TARGET mcp_roundtrip_bench AND TARGET ShapewrightMcp AND TARGET Shapewright)
    # Spawns the built editor and companion beside it.
    add_dependencies(mcp_roundtrip_bench ShapewrightMcp Shapewright)
  endif()
  if(TARGET saveall_windows_bench AND TARGET Shapewright)
    # Starts the built editor beside it, ten times.
    add_dependencies(saveall_windows_bench Shapewright)
  endif()
  if(TARGET exit_bench AND TARGET Shapewright)
    # Starts and closes the built editor beside it; the tests' silent
    # server holds its download.
    add_dependencies(exit_bench Shapewright)
    target_include_directories(exit_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  if(TARGET cli_bench AND TARGET ShapewrightCli)
    # Times the built program beside it.
    add_dependencies(cli_bench ShapewrightCli)
    target_include_directories(cli_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  if(TARGET cli_export_bench AND TARGET ShapewrightCli AND TARGET raster_bench)
    # Runs the built program and raster_bench beside it, under strace and
    # beside resvg (installed by the source tree's script).
    add_dependencies(cli_export_bench ShapewrightCli raster_bench)
    target_include_directories(cli_export_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(cli_export_bench PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
  if(TARGET raster_bench)
    # Runs resvg (installed by the source tree's script) beside its own PNG
    # road.
    target_include_directories(raster_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(raster_bench PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
  if(TARGET long_text_bench)
    # Runs itself, the command-line program beside it and resvg (installed
    # by the source tree's script) as processes.
    target_include_directories(long_text_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(long_text_bench PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(TARGET ShapewrightCli)
      add_dependencies(long_text_bench ShapewrightCli)
    endif()
  endif()
  # The geometry benchmark checks real icons with the same independent area
  # measure as the icon area test.
  # The undo check runs the same random edit sequences as the history's
  # property test.
  if(TARGET undo_check)
    target_sources(undo_check PRIVATE "${PROJECT_SOURCE_DIR}/tests/commands/history/support/RandomEdits.cpp")
    target_include_directories(undo_check PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  if(TARGET livarot_bench)
    target_sources(livarot_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/geometry/support/IconAreaCheck.cpp")
    target_include_directories(livarot_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  # The sanitiser benchmark's picture comparison is the fidelity tests' own.
  if(TARGET sanitize_bench)
    target_include_directories(sanitize_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  # The whole-icon replacement's memory benchmark counts allocations as the
  # large text memory test does.
  if(TARGET set_svg_memory_bench)
    target_include_directories(set_svg_memory_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  endif()
  # The benchmarks that drive the editor's windows answer its questions
  # with the tests' answering document services.
  foreach(bench arrange_bench disk_watch_bench explorer_batch_bench explorer_preview_bench frame_bench
          mcp_tools_bench menu_commands_bench sprite_ui_bench)
    if(TARGET ${bench})
      target_include_directories(${bench} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    endif()
  endforeach()
endfunction()
