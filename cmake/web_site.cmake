# Writes the page's service worker (tools/web/sw.js) into the site folder with the list of every
# file the build put there and a hash of their contents: a new build is a new worker, whatever
# files the build makes. A server's compressed copy of a file (x.br, x.gz beside x) is the same
# file on the wire and is not listed.
#   cmake -DSITE=DIR -DTEMPLATE=tools/web/sw.js -P cmake/web_site.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(list "")
file(SHA256 ${TEMPLATE} worker)
set(hashes "sw.js ${worker}\n")  # the worker's own code is part of the build too
foreach(f IN LISTS files)
  if(f STREQUAL "sw.js" OR f STREQUAL "sw.js.new")
    continue()
  endif()
  if(f MATCHES "^(.*)\\.(br|gz)$" AND EXISTS ${SITE}/${CMAKE_MATCH_1})
    continue()
  endif()
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f} ${h}\n")
  string(APPEND list "'${f}', ")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 SORVANE_BUILD)
string(REGEX REPLACE ", $" "" SORVANE_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js.new @ONLY)
# Written only when it changed, so a build that changed nothing leaves the worker alone.
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
