# The editor's texts: one template (build/i18n/Shapewright.pot) extracted
# from the marked sources, and the shipped catalogues compiled into
# build/locale/<folder>/, where the editor of this build looks for them
# and from where the installation takes them (target sw_catalogues).
function(sw_add_catalogues)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(SW_XGETTEXT xgettext REQUIRED)
  find_program(SW_MSGFMT msgfmt REQUIRED)
  file(GLOB_RECURSE marked_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
  file(GLOB catalogues CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/app/languages/po/*.po")
  set(script "${PROJECT_SOURCE_DIR}/scripts/make-catalogues.py")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/catalogues.stamp"
    COMMAND Python3::Interpreter "${script}" --source "${PROJECT_SOURCE_DIR}" --out "${CMAKE_BINARY_DIR}/locale"
      --pot "${CMAKE_BINARY_DIR}/i18n/Shapewright.pot"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/catalogues.stamp"
    DEPENDS "${script}" ${marked_sources} ${catalogues}
    COMMENT "Extracting the editor's texts and compiling its catalogues"
    VERBATIM)
  add_custom_target(sw_catalogues ALL DEPENDS "${CMAKE_BINARY_DIR}/catalogues.stamp")
endfunction()

sw_add_catalogues()
