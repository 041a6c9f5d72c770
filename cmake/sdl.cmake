# The window backend: SDL2 rendering, SDL_ttf text found through fontconfig, SDL_image pictures,
# OpenAL Soft playback of clips decoded by libsndfile. Without any one of them the build keeps the
# headless backend only.
find_package(SDL2_image QUIET)
find_package(SDL2_ttf QUIET)
find_package(Fontconfig QUIET)
find_package(OpenAL QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SNDFILE QUIET IMPORTED_TARGET sndfile)
endif()

set(SORVANE_SDL_MISSING "")
foreach(dep SDL2_image SDL2_ttf Fontconfig OpenAL SNDFILE)
  if(NOT ${dep}_FOUND)
    list(APPEND SORVANE_SDL_MISSING ${dep})
  endif()
endforeach()

if(SORVANE_SDL_MISSING)
  message(STATUS "window backend off: missing ${SORVANE_SDL_MISSING}")
else()
  add_library(sorvane_sdl STATIC ${SORVANE_SDL_SOURCES})
  target_link_libraries(sorvane_sdl
    PUBLIC sorvane_engine
    PRIVATE SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf Fontconfig::Fontconfig
      OpenAL::OpenAL PkgConfig::SNDFILE)
  set(SORVANE_HAVE_SDL ON)
  message(STATUS "window backend on (SDL2 ${SDL2_VERSION})")
endif()
