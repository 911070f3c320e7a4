cmake_minimum_required(VERSION 3.25)
# Copies the engine's sources, adds one include from the object model up to the engine, and expects the layer
# scan to refuse it.
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${OFDBASE}/ DESTINATION ${SCRATCH}/OFDBase)
file(APPEND ${SCRATCH}/OFDBase/basicStructure/ST_Loc.h "\n#include \"Engine/OFDFileHandler.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DOFDBASE=${SCRATCH}/OFDBase -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
if(result EQUAL 0)
  message(FATAL_ERROR "the scan accepted an include from the object model up to the engine")
endif()
if(NOT err MATCHES "basicStructure/ST_Loc.h \\(model\\) includes Engine/OFDFileHandler.h \\(engine\\)")
  message(FATAL_ERROR "the scan failed for another reason:\n${err}")
endif()
message(STATUS "an upward include is refused")
