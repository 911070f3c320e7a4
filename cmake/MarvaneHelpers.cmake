# marvane_area(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library for an area folder; its folder is the public include root.
function(marvane_area target)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# marvane_sets_up_allocator(<executable>)
# Links the allocator's set-up (utilities/setup/AllocatorSetUp.cpp), which runs before main, into the executable:
# the program and every benchmark have it, so that the benchmarks measure the allocator the program runs with.
function(marvane_sets_up_allocator target)
  target_link_libraries(${target} PRIVATE marvane_allocator_setup)
endfunction()

# marvane_sources(<variable> [EXCLUDE <folder> ...])
# The .cpp and .h files below the current folder, skipping the named subfolders (which make their own targets).
function(marvane_sources variable)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(folder IN LISTS S_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# marvane_test(<name> SOURCES ... [LIBS ...] [NO_QT_MAIN | GUI_MAIN])
# A GoogleTest executable whose tests ctest lists just before running them (no run at build time).
# The default main creates an offscreen QApplication; NO_QT_MAIN uses GoogleTest's own main; GUI_MAIN is
# the widget tests' main (kit fonts, a test fails on a skin that does not load; tests/support/GuiTestSupport.h).
function(marvane_test name)
  cmake_parse_arguments(T "NO_QT_MAIN;GUI_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_NO_QT_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} marvane_testsupport GTest::gtest_main)
  elseif(T_GUI_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} marvane_testsupport marvane_test_guimain)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} marvane_testsupport marvane_test_qtmain)
  endif()
  if(MARVANE_SANITIZE STREQUAL "thread")
    # Qt's recursive mutex made visible to ThreadSanitizer (see the file). An object of the program itself,
    # so that it takes the place of Qt's functions for the program and the libraries it loads.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TsanQtLocks.cpp)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
endfunction()

# Runs a test executable's NoTextIsCutOff tests once more at a device-pixel ratio of 2 (Qt's scale factor),
# as one ctest test named <name>_ratio_2.
function(marvane_test_at_ratio_2 name)
  add_test(NAME ${name}_ratio_2 COMMAND ${name} --gtest_filter=*NoTextIsCutOff*)
  set_tests_properties(${name}_ratio_2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;QTWEBENGINE_DISABLE_SANDBOX=1")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(marvane_add_subfolders)
  file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
