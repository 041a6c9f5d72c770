# The browser build (emscripten; the "web" preset): the engine, the game and the web backend linked
# into sorvane.js + sorvane.wasm, the assets and fonts as tools/web/pack_assets.py makes them (the
# first package preloaded into sorvane.data, the later pictures in sorvane-rest.data) and the page
# beside them in <build>/stage; tools/web/seal_site.py makes <build>/site of them, every file named
# by its content, with the build manifest and the service worker, each also brotli- and
# gzip-compressed. The libraries come from tools/web/build_deps.sh's prefix.
set(SORVANE_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where tools/web/build_deps.sh installed the browser's libraries")
set(SORVANE_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH
  "DejaVu Sans files shipped with the page (Debian's fonts-dejavu-core)")
set(SORVANE_WEB_OPT "-O2" CACHE STRING "Optimisation of the browser build")

set(P ${SORVANE_WEB_PREFIX})
set(SORVANE_WEB_LIBS SDL2_ttf freetype SDL2_image SDL2 png16 z)
foreach(lib ${SORVANE_WEB_LIBS})
  if(NOT EXISTS ${P}/lib/lib${lib}.a)
    message(FATAL_ERROR "web: ${P}/lib/lib${lib}.a is missing; run tools/web/build_deps.sh first")
  endif()
endforeach()

# nlohmann/json and stb_vorbis (the clips' decoder) are headers: those alone, never the host's
# other system headers.
set(SORVANE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${SORVANE_WEB_INCLUDE})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web: /usr/include/${dir} is missing; run tools/web/setup.sh first")
  endif()
  if(NOT EXISTS ${SORVANE_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${SORVANE_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(sorvane_web_deps INTERFACE)
target_include_directories(sorvane_web_deps SYSTEM INTERFACE
  ${P}/include ${P}/include/SDL2 ${SORVANE_WEB_INCLUDE})
list(TRANSFORM SORVANE_WEB_LIBS REPLACE "(.+)" "${P}/lib/lib\\1.a" OUTPUT_VARIABLE _web_archives)
target_link_libraries(sorvane_web_deps INTERFACE ${_web_archives})
# The routines' and the JSON reader's error paths catch exceptions. The routines hand over to each
# other by symmetric transfer, which clang 14 compiles to WebAssembly tail calls only.
# The experimental coroutine header is the only one emscripten's libc++ 13 has.
set(SORVANE_WEB_FLAGS -fexceptions -mtail-call ${SORVANE_WEB_OPT})
target_compile_options(sorvane_web_deps INTERFACE ${SORVANE_WEB_FLAGS}
  -Wno-deprecated-experimental-coroutine)

# The same folders as the native build: the game's folder list is read from the top CMakeLists,
# so a folder added there is part of the web build too.
file(READ ${CMAKE_SOURCE_DIR}/CMakeLists.txt SORVANE_TOP)
string(REGEX MATCH "file\\(GLOB SORVANE_GAME_SOURCES CONFIGURE_DEPENDS([^)]*)\\)" _ "${SORVANE_TOP}")
string(REGEX MATCHALL "[a-z_]+/\\*\\.cpp" SORVANE_WEB_GAME_GLOBS "${CMAKE_MATCH_1}")
if(NOT SORVANE_WEB_GAME_GLOBS)
  message(FATAL_ERROR "web: cannot read the game's source folders from CMakeLists.txt")
endif()

file(GLOB SORVANE_WEB_ENGINE CONFIGURE_DEPENDS
  engine/*.cpp engine/platform/*.cpp engine/platform/headless/*.cpp engine/platform/web/*.cpp)
list(FILTER SORVANE_WEB_ENGINE EXCLUDE REGEX
  "/engine/(http|png_worker)\\.cpp$")
# The window backend as the desktop builds it, less the parts the browser has its own of
# (engine/platform/web: the window, its services, the fontconfig lookup, the frame pacing, the
# offscreen screenshots and the clip decoder): a file added to the backend is in both builds.
file(GLOB SORVANE_WEB_SDL CONFIGURE_DEPENDS engine/platform/sdl/*.cpp)
list(FILTER SORVANE_WEB_SDL EXCLUDE REGEX
  "/sdl/(desktop_window|desktop_services|font_library|frame_limiter|offscreen|sdl_platform|clip_decoder)\\.cpp$")
list(APPEND SORVANE_WEB_ENGINE ${SORVANE_WEB_SDL})
add_library(sorvane_engine STATIC ${SORVANE_WEB_ENGINE})
target_include_directories(sorvane_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sorvane_engine PUBLIC sorvane_web_deps)
target_compile_definitions(sorvane_engine PUBLIC
  SORVANE_SOURCE_ASSETS="/assets" SORVANE_VERSION="${PROJECT_VERSION}")

file(GLOB SORVANE_WEB_GAME CONFIGURE_DEPENDS ${SORVANE_WEB_GAME_GLOBS})
add_library(sorvane_game STATIC ${SORVANE_WEB_GAME})
target_link_libraries(sorvane_game PUBLIC sorvane_engine)

execute_process(COMMAND git rev-parse --short HEAD WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  OUTPUT_VARIABLE SORVANE_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT SORVANE_COMMIT)
  set(SORVANE_COMMIT "unknown")
endif()

# The app layer as on the desktop (command line, headless loop), with the page's loop in place of
# the window's (and of the no-window stand-in).
file(GLOB SORVANE_WEB_APP CONFIGURE_DEPENDS app/*.cpp)
list(FILTER SORVANE_WEB_APP EXCLUDE REGEX "/app/(window_main|no_window)\\.cpp$")
set(SORVANE_STAGE ${CMAKE_BINARY_DIR}/stage)
set(SORVANE_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(sorvane ${SORVANE_WEB_APP})
target_link_libraries(sorvane PRIVATE sorvane_game)
target_compile_definitions(sorvane PRIVATE SORVANE_COMMIT="${SORVANE_COMMIT}" SORVANE_FALLBACK_ASSETS="/assets")
set_target_properties(sorvane PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SORVANE_STAGE})

set(SORVANE_WEB_PRE_JS ${CMAKE_SOURCE_DIR}/tools/web/pre.js)
file(GLOB_RECURSE SORVANE_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(SORVANE_WEB_PACK ${CMAKE_BINARY_DIR}/pack)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${SORVANE_WEB_PACK}/stamp
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py
    ${CMAKE_SOURCE_DIR}/assets ${SORVANE_WEB_FONTS} ${SORVANE_WEB_PACK} ${SORVANE_STAGE}
  COMMAND ${CMAKE_COMMAND} -E touch ${SORVANE_WEB_PACK}/stamp
  DEPENDS ${SORVANE_WEB_ASSETS} ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py)
add_custom_target(sorvane_pack DEPENDS ${SORVANE_WEB_PACK}/stamp)
add_dependencies(sorvane sorvane_pack)
target_link_options(sorvane PRIVATE
  ${SORVANE_WEB_FLAGS}
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sFETCH=1 -lidbfs.js -lopenal -sMIN_WEBGL_VERSION=1
  # The page makes the WebGL context while the files download (page.js); SDL's renderer uses
  # no extension, so none is switched on (that took 25 ms of the start at 1x).
  -sGL_PREINITIALIZED_CONTEXT=1 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8"
  --pre-js ${SORVANE_WEB_PRE_JS}
  "SHELL:--preload-file ${SORVANE_WEB_PACK}/first@/")
set_property(TARGET sorvane APPEND PROPERTY LINK_DEPENDS ${SORVANE_WEB_PRE_JS} ${SORVANE_WEB_PACK}/stamp)

# The page: our own, not emscripten's shell, and its script (no script inline: the page's
# Content-Security-Policy allows none).
set(SORVANE_WEB_APP_FILES)
foreach(f index.html page.js manifest.webmanifest)
  add_custom_command(OUTPUT ${SORVANE_STAGE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/${f} ${SORVANE_STAGE}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/${f})
  list(APPEND SORVANE_WEB_APP_FILES ${SORVANE_STAGE}/${f})
endforeach()
# The page as an installable app: its manifest and icons (tools/gen_icons.py draws them).
foreach(icon sorvane-192 sorvane-512 sorvane-maskable-192 sorvane-maskable-512)
  add_custom_command(OUTPUT ${SORVANE_STAGE}/icons/${icon}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_STAGE}/icons
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/icons/${icon}.png ${SORVANE_STAGE}/icons/
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/${icon}.png)
  list(APPEND SORVANE_WEB_APP_FILES ${SORVANE_STAGE}/icons/${icon}.png)
endforeach()
# The install prompt's pictures of the game (the manifest's screenshots), from docs/screenshots.
foreach(shot title play_reaction)
  add_custom_command(OUTPUT ${SORVANE_STAGE}/screenshots/${shot}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_STAGE}/screenshots
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/screenshots/${shot}.png ${SORVANE_STAGE}/screenshots/
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/screenshots/${shot}.png)
  list(APPEND SORVANE_WEB_APP_FILES ${SORVANE_STAGE}/screenshots/${shot}.png)
endforeach()
add_custom_target(sorvane_page ALL DEPENDS ${SORVANE_WEB_APP_FILES})

# The site is made of whatever is in the stage once every other target has written there: it
# depends on all of this folder's targets, found when the whole build is known.
add_custom_target(sorvane_site ALL
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/seal_site.py
    ${SORVANE_STAGE} ${SORVANE_SITE} ${CMAKE_SOURCE_DIR}/tools/web/sw.js
  COMMENT "web: the site, its build manifest and service worker")
function(sorvane_site_after_all)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM targets sorvane_site sorvane_compressed)
  add_dependencies(sorvane_site ${targets})
  add_dependencies(sorvane_compressed sorvane_site)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sorvane_site_after_all)
message(STATUS "web: the page goes to ${SORVANE_SITE}")

# Every file of the site also as .br and .gz, for a server that sends them as they are.
add_custom_target(sorvane_compressed ALL
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/compress_site.py ${SORVANE_SITE}
  DEPENDS sorvane sorvane_page)

# The random-pick table built by this compiler and library, run under node by the browser tests
# (tools/web/tests/random.test.js). Outside the site: it is not part of the page.
add_executable(sorvane_random_check ${CMAKE_SOURCE_DIR}/tests/random/web_check.cpp)
target_include_directories(sorvane_random_check PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(sorvane_random_check PRIVATE sorvane_engine)
set_target_properties(sorvane_random_check PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
# One file, the module inside: this emscripten fetches a separate one with an API that newer
# node versions have changed.
target_link_options(sorvane_random_check PRIVATE ${SORVANE_WEB_FLAGS} -sENVIRONMENT=node -sSINGLE_FILE=1)
