# Third-party packages, all from Debian (see scripts/setup.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(ZLIB REQUIRED)
# libpng reads PNG files (image decoding checks, the tests); writing goes
# through our own encoder below.
find_package(PNG REQUIRED)
# PNG image data is deflated by libdeflate in one call per image
# (src/common/raster); its static library, so that no program loads one more
# shared library at start for it.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_LIBRARY NAMES libdeflate.a deflate REQUIRED)
add_library(sw_libdeflate INTERFACE)
target_include_directories(sw_libdeflate SYSTEM INTERFACE ${LIBDEFLATE_INCLUDE_DIR})
target_link_libraries(sw_libdeflate INTERFACE ${LIBDEFLATE_LIBRARY})
# Streaming XML checks run expat directly (wx builds a tree on top of it).
find_package(EXPAT REQUIRED)
# JPEG images are decoded by libjpeg-turbo (stb_image's JPEG decoder in
# Debian 12 misreads malformed input); PNG, GIF and BMP by stb_image.
find_package(JPEG REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
find_path(POTRACE_INCLUDE_DIR potracelib.h REQUIRED)
find_library(POTRACE_LIBRARY potrace REQUIRED)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xml net)
find_package(GTest REQUIRED)
# The tests read every written text with an HTML5 parser, as a page does.
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
# The editor program sets the toolkit's dark-theme flag on GTK's settings
# object (a GObject; GTK itself is loaded by wx) and keeps the proxy password
# in the desktop's secret store; only src/app uses these, and it compiles
# against libsecret's headers only (the library loads on first use).
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The screen colour sampler grabs input and reads the screen through GDK and
# asks the desktop portal through GIO (src/editor/sampler only).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# HTTPS requests (src/platform only; headers only, the library loads with
# the first request).
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
# Detached Ed25519 signatures of downloaded update installers (src/platform
# only).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# The desktop's light or dark preference from its settings store (one file of
# src/platform, kept out of the programs that do not read it).
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# Tests that check pictures over whole icon sets draw their references with
# librsvg in process, as rsvg-convert draws them (tests only).
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)

# wx as two interface targets: the part the engine and the command-line
# program use (base, xml, net, and core for wxImage's encoders, which need no
# display), and the whole GUI for ui/ folders. The web view is a target of its
# own: only the What's New module (and the tests that drive its view) link it,
# so the editor does not load the browser engine at every start.
add_library(sw_wx_base INTERFACE)
target_include_directories(sw_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(sw_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(sw_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(sw_wx_base INTERFACE ${wxWidgets_LIBRARIES})

function(sw_find_wx_gui)
  set(wxWidgets_FOUND FALSE)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui stc propgrid html core base xml net)
  add_library(sw_wx_gui INTERFACE)
  target_include_directories(sw_wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(sw_wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(sw_wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(sw_wx_gui INTERFACE ${wxWidgets_LIBRARIES})
endfunction()
sw_find_wx_gui()
function(sw_find_wx_webview)
  set(wxWidgets_FOUND FALSE)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)
  add_library(sw_wx_webview INTERFACE)
  target_link_libraries(sw_wx_webview INTERFACE ${wxWidgets_LIBRARIES})
endfunction()
sw_find_wx_webview()

add_library(sw_thirdparty INTERFACE)
target_include_directories(sw_thirdparty SYSTEM INTERFACE ${STB_INCLUDE_DIR} ${POTRACE_INCLUDE_DIR})
target_link_libraries(sw_thirdparty INTERFACE
  PkgConfig::CAIRO PkgConfig::PANGOCAIRO PkgConfig::FONTCONFIG
  nlohmann_json::nlohmann_json ZLIB::ZLIB PNG::PNG EXPAT::EXPAT JPEG::JPEG ${STB_LIBRARY} ${POTRACE_LIBRARY}
  sw_wx_base Threads::Threads)
