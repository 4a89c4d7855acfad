# What the compiler cannot see of the layers: an include that climbs out of
# its folder ("../"), which any include folder resolves, and an include of a
# folder above the including file's layer in a header that no source of its
# own layer includes. Every source file of the tree, build folders aside.
#   cmake -DSOURCE_DIR=<the source root> -P cmake/CheckIncludes.cmake
cmake_minimum_required(VERSION 3.21)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files)
foreach(top IN LISTS tops)
  # A build folder holds generated code (and links to the source folders).
  if(top MATCHES "^\\." OR EXISTS ${SOURCE_DIR}/${top}/CMakeCache.txt)
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${top})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.hpp ${SOURCE_DIR}/${top}/*.cpp
         ${SOURCE_DIR}/${top}/*.c ${SOURCE_DIR}/${top}/*.in)
    list(APPEND files ${found})
  elseif(top MATCHES "\\.(h|hpp|cpp|c)$")
    list(APPEND files ${top})
  endif()
endforeach()

set(faults)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  set(layered FALSE)
  if(folder IN_LIST KT9100_LAYER_FOLDERS AND NOT file STREQUAL folder)
    set(layered TRUE)
    set(allowed ${folder} ${KT9100_LAYER_BELOW_${folder}})
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${file}: ${included} climbs out of its folder")
    elseif(layered AND included MATCHES "^([^/]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST KT9100_LAYER_FOLDERS AND NOT target IN_LIST allowed)
        list(APPEND faults "${file}: ${included} is neither in ${folder}/ nor in a layer below it")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "${count} files, every include within its layers")
