# Checks every #include "folder/file.h" of the C++ files under SOURCE_DIR/src against the layers: a file
# may include only its own layer and the layers below it, as the libraries are linked. Prints every
# include that runs against the layers, one a line, and fails when there is one.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake

cmake_minimum_required(VERSION 3.20)

# The layers and what each may include besides itself. resources/ is compiled into the shell.
set(below_base "")
set(below_platform/gfx base)
set(below_platform/gdi base platform/gfx)
set(below_platform/ui base platform/gfx platform/gdi)
set(below_platform/backend base platform/gfx platform/gdi platform/ui)
set(below_data base)
set(below_analysis base data)
set(below_shell base platform/gfx platform/gdi platform/ui data resources)
set(below_resources ${below_shell} shell)
foreach(screens analyses archive entry random)
  set(below_${screens} ${below_shell} shell analysis)
endforeach()
set(below_report base data analysis)
set(below_program base platform/gfx platform/gdi platform/ui platform/backend data analysis shell resources analyses
    archive entry random report)
# src/main.cpp, the process's entry, calls the program.
set(below_. program)
set(layers base platform/gfx platform/gdi platform/ui platform/backend data analysis shell resources analyses archive
    entry random report program .)

# The layer of a path under src/: platform's sub-folders are layers of their own.
function(layer_of path out)
  if(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "." PARENT_SCOPE)
  endif()
endfunction()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<tree>")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
if(NOT files)
  message(FATAL_ERROR "check_layers: no C++ files under ${SOURCE_DIR}/src")
endif()
list(SORT files)

set(problems "")
set(checked 0)
foreach(file ${files})
  layer_of(${file} layer)
  if(NOT layer IN_LIST layers)
    list(APPEND problems "src/${file}: the folder ${layer} is no layer; add it to cmake/check_layers.cmake")
    continue()
  endif()
  set(allowed ${layer} ${below_${layer}})
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    # A name without a folder is the including file's neighbour (the pictures of resources/).
    if(NOT included MATCHES "/")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    layer_of(${included} target)
    if(NOT target IN_LIST allowed)
      list(APPEND problems "src/${file}: ${layer} may not include \"${included}\" (${target} is not below it)")
    endif()
  endforeach()
endforeach()

list(LENGTH problems violations)
if(violations GREATER 0)
  foreach(problem ${problems})
    message("${problem}")
  endforeach()
  message(FATAL_ERROR "${violations} include(s) run against the layers")
endif()
message("${checked} includes follow the layers")
