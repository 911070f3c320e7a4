cmake_minimum_required(VERSION 3.25)
# The layer map of the tree, and the scan that holds every #include of the areas to it: a source may include
# headers of its own area and of the areas its area may use, nothing above or beside it. Fails listing each
# include the map does not allow. Run as: cmake -DROOT=<source folder> -P check_layers.cmake
# Tests (tests/) and benchmarks (bench/) are not areas and may include anything. Headers found nowhere in the
# tree (Qt, the system, other packages) are outside the map.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

# area(<name> FOLDERS <folder> ... [USES <area> ...])
# An area is one CMake target (or a few that go together) and the folders its sources live in; it may use only
# areas named before it, so every arrow of the map points down. The OFD engine's six layer targets are areas
# of their own, named OFDBase.<layer> (OFDBase/CMakeLists.txt).
set(areas "")
set(map_faults "")
macro(area name)
  cmake_parse_arguments(AREA "" "" "FOLDERS;USES" ${ARGN})
  foreach(used IN LISTS AREA_USES)
    if(NOT used IN_LIST areas)
      list(APPEND map_faults "${name} uses ${used}, which is not an area below it")
    endif()
  endforeach()
  list(APPEND areas ${name})
  set(${name}_folders ${AREA_FOLDERS})
  set(${name}_uses ${AREA_USES})
endmacro()

# ---- The map, from the bottom up ----
# Base: what every area above may use.
area(platform          FOLDERS platform)
area(CommFunction      FOLDERS CommFunction)
area(HttpCurl          FOLDERS HttpCurl)
area(utilities         FOLDERS utilities USES CommFunction)
set(base platform CommFunction HttpCurl utilities)
# Engines: the OFD engine's layers, the PDF engine over the same interfaces, the update library.
area(OFDBase.interface FOLDERS OFDBase/interface)
area(OFDBase.model     FOLDERS OFDBase/basicStructure USES ${base})
area(OFDBase.parts     FOLDERS OFDBase/package OFDBase/Res OFDBase/Navigation OFDBase/Annotation
                               OFDBase/Attachment OFDBase/Content
                       USES OFDBase.model OFDBase.interface ${base})
area(OFDBase.font      FOLDERS OFDBase/Font USES OFDBase.model OFDBase.interface ${base})
area(OFDBase.sealcore  FOLDERS OFDBase/common OFDBase/SES OFDBase/sm2strut USES OFDBase.interface ${base})
area(OFDBase.engine    FOLDERS OFDBase/Engine OFDBase/Document OFDBase/Render OFDBase/Text OFDBase/Generate
                               OFDBase/Signatures OFDBase/SigVerify
                       USES OFDBase.interface OFDBase.model OFDBase.parts OFDBase.font OFDBase.sealcore ${base})
area(Torvic            FOLDERS Torvic USES OFDBase.interface ${base})
area(Hovrel            FOLDERS Hovrel USES ${base})
# Program foundations the widget kit stands on; the settings know the update library's setting names.
area(resources         FOLDERS resources USES ${base})
area(app/comm          FOLDERS app/comm USES ${base})
area(app/base          FOLDERS app/base USES app/comm Hovrel ${base})
set(foundations resources app/comm app/base)
# The widget kit knows no engine and no document.
area(widgets           FOLDERS widgets USES ${foundations} ${base})
# The document workspace reaches the engines only through their interfaces.
area(workspace         FOLDERS workspace USES widgets OFDBase.interface ${foundations} ${base})
# Beside each other, never into each other: what one needs of another goes through the shell.
area(tools             FOLDERS tools USES workspace widgets OFDBase.interface ${foundations} ${base})
area(startpage         FOLDERS startpage USES workspace widgets OFDBase.interface ${foundations} ${base})
area(account           FOLDERS account USES widgets Hovrel ${foundations} ${base})
# The program: start-up and the main window, wiring everything below.
area(app/shell         FOLDERS app/shell USES ${areas})
# ---- End of the map ----

if(map_faults)
  list(JOIN map_faults "\n  " text)
  message(FATAL_ERROR "the layer map is not one-way:\n  ${text}")
endif()

# The area of a file (a path below ROOT): the area with the longest folder that holds it, or "".
function(area_of_file relative out)
  set(found "")
  set(found_length 0)
  foreach(name IN LISTS areas)
    foreach(folder IN LISTS ${name}_folders)
      string(LENGTH "${folder}" length)
      string(FIND "${relative}" "${folder}/" at)
      if(at EQUAL 0 AND length GREATER found_length)
        set(found ${name})
        set(found_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The top folders the build adds as areas (MARVANE_AREAS in the top CMakeLists.txt): every source in them
# belongs to an area of the map.
file(READ ${ROOT}/CMakeLists.txt top_lists)
if(NOT top_lists MATCHES "set\\(MARVANE_AREAS([^)]*)\\)")
  message(FATAL_ERROR "no MARVANE_AREAS in ${ROOT}/CMakeLists.txt")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" top_folders "${CMAKE_MATCH_1}")
list(FILTER top_folders EXCLUDE REGEX "^$")

foreach(name IN LISTS areas)
  foreach(folder IN LISTS ${name}_folders)
    if(NOT IS_DIRECTORY ${ROOT}/${folder})
      list(APPEND map_faults "${name}'s folder ${folder} does not exist")
    endif()
  endforeach()
endforeach()
if(map_faults)
  list(JOIN map_faults "\n  " text)
  message(FATAL_ERROR "the layer map names folders the tree lacks:\n  ${text}")
endif()

# Where the build looks for an included header besides the including file's folder: the folder of each
# CMakeLists.txt that makes an area target (cmake/MarvaneHelpers.cmake, marvane_area), and the folders the
# areas' CMakeLists.txt add with target_include_directories.
set(include_roots "")
foreach(top IN LISTS top_folders)
  file(GLOB_RECURSE lists_files ${ROOT}/${top}/CMakeLists.txt)
  foreach(lists_file IN LISTS lists_files)
    get_filename_component(folder ${lists_file} DIRECTORY)
    file(READ ${lists_file} text)
    if(text MATCHES "marvane_area\\(")
      list(APPEND include_roots ${folder})
    endif()
    string(REGEX MATCHALL "target_include_directories\\([^)]*\\)" calls "${text}")
    foreach(call IN LISTS calls)
      string(REGEX MATCHALL "\\\${CMAKE_(CURRENT_)?SOURCE_DIR}[^ \t\r\n)]*" paths "${call}")
      foreach(path IN LISTS paths)
        string(REPLACE "\${CMAKE_CURRENT_SOURCE_DIR}" "${folder}" path "${path}")
        string(REPLACE "\${CMAKE_SOURCE_DIR}" "${ROOT}" path "${path}")
        list(APPEND include_roots ${path})
      endforeach()
    endforeach()
  endforeach()
endforeach()
set(roots "")
foreach(path IN LISTS include_roots)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "/$" "" path "${path}")
  list(APPEND roots ${path})
endforeach()
list(REMOVE_DUPLICATES roots)

set(violations "")
set(scanned 0)
foreach(top IN LISTS top_folders)
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.h ${ROOT}/${top}/*.c ${ROOT}/${top}/*.hpp)
  foreach(source IN LISTS sources)
    area_of_file(${source} from)
    if(NOT from)
      list(APPEND violations "${source} is in no area of the layer map")
      continue()
    endif()
    math(EXPR scanned "${scanned} + 1")
    get_filename_component(source_folder ${source} DIRECTORY)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1\\2" quoted "${line}")
      string(SUBSTRING "${quoted}" 0 1 mark)
      string(SUBSTRING "${quoted}" 1 -1 header)
      # A quoted include is first looked for beside the including file.
      set(target_file "")
      if(mark STREQUAL "\"" AND EXISTS ${ROOT}/${source_folder}/${header})
        set(target_file ${ROOT}/${source_folder}/${header})
      else()
        if(NOT DEFINED "found_${header}")
          set(candidates "")
          foreach(root IN LISTS roots)
            if(EXISTS ${root}/${header} AND NOT IS_DIRECTORY ${root}/${header})
              set(candidate ${root}/${header})
              cmake_path(NORMAL_PATH candidate)
              list(APPEND candidates ${candidate})
            endif()
          endforeach()
          list(REMOVE_DUPLICATES candidates)
          set("found_${header}" "${candidates}")
        endif()
        set(candidates "${found_${header}}")
        list(LENGTH candidates count)
        if(count GREATER 1)
          string(REPLACE "${ROOT}/" "" candidates "${candidates}")
          string(REPLACE ";" ", " candidates "${candidates}")
          list(APPEND violations "${source} includes ${header}, which is in more than one include folder: ${candidates}")
          continue()
        endif()
        set(target_file "${candidates}")
      endif()
      if(NOT target_file)
        continue()  # outside the tree
      endif()
      cmake_path(NORMAL_PATH target_file)
      file(RELATIVE_PATH target ${ROOT} ${target_file})
      area_of_file(${target} to)
      if(to AND NOT to STREQUAL from AND NOT to IN_LIST ${from}_uses)
        list(APPEND violations "${source} (${from}) includes ${target} (${to})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes the layer map does not allow (an area may use only the areas the map lists "
    "for it, tests/layers/check_layers.cmake):\n  ${text}")
endif()
message(STATUS "layer map: every include of ${scanned} sources points down")
