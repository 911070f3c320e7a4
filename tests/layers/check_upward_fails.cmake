cmake_minimum_required(VERSION 3.25)
# Copies the areas' sources, adds includes the layer map forbids (each kind once) and a source in a folder the
# map does not know, and expects the scan to refuse each of them. Run as:
#   cmake -DROOT=<source folder> -DSCRATCH=<scratch folder> -P check_upward_fails.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${ROOT}/CMakeLists.txt DESTINATION ${SCRATCH})
file(READ ${ROOT}/CMakeLists.txt top_lists)
string(REGEX MATCH "set\\(MARVANE_AREAS([^)]*)\\)" unused "${top_lists}")
string(REGEX REPLACE "[ \t\r\n]+" ";" top_folders "${CMAKE_MATCH_1}")
foreach(top IN LISTS top_folders)
  if(top AND IS_DIRECTORY ${ROOT}/${top})
    file(COPY ${ROOT}/${top} DESTINATION ${SCRATCH}
      FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h" PATTERN "*.c" PATTERN "*.hpp" PATTERN "CMakeLists.txt")
  endif()
endforeach()

# Each case: the file that gets the line, the line, and what the scan must say of it.
set(cases
  "OFDBase/basicStructure/ST_Loc.h|#include \"Engine/OFDFileHandler.h\"|OFDBase/basicStructure/ST_Loc.h \\(OFDBase.model\\) includes OFDBase/Engine/OFDFileHandler.h \\(OFDBase.engine\\)"
  "widgets/SvgButton.h|#include \"Engineer.h\"|widgets/SvgButton.h \\(widgets\\) includes workspace/Engineer.h \\(workspace\\)"
  "workspace/Canvas.h|#include \"Document/Page.h\"|workspace/Canvas.h \\(workspace\\) includes OFDBase/Document/Page.h \\(OFDBase.engine\\)"
  "tools/AboutDlg.cpp|  #  include <HistoryDB.h>|tools/AboutDlg.cpp \\(tools\\) includes startpage/HistoryDB.h \\(startpage\\)"
  "CommFunction/StrC.cpp|#include \"NanoLog.h\"|CommFunction/StrC.cpp \\(CommFunction\\) includes platform/nanolog/NanoLog.h \\(platform\\)"
  "OFDBase/Stray/Stray.cpp||OFDBase/Stray/Stray.cpp is in no area of the layer map")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  file(APPEND ${SCRATCH}/${file} "\n${line}\n")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SCRATCH} -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
if(result EQUAL 0)
  message(FATAL_ERROR "the scan accepted includes the layer map forbids:\n${out}")
endif()
# The message box wraps long lines; compare on one line.
string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
set(missed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 2 expected)
  if(NOT err MATCHES "${expected}")
    list(APPEND missed "${expected}")
  endif()
endforeach()
if(missed)
  list(JOIN missed "\n  " text)
  message(FATAL_ERROR "the scan did not refuse:\n  ${text}\nit said:\n${err}")
endif()
message(STATUS "every forbidden include and the stray source are refused")
