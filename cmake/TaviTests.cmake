# Tests are optional. GoogleTest comes from an installed copy (MSYS2's
# gtest package, Debian's libgtest-dev), else from its sources built into the
# tree (Debian's googletest package; the MinGW trees have no installed copy).
# Without either, TAVI_TESTS is off and only the program and tools are built.
function(tavi_find_gtest)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    message(STATUS "Tests: GoogleTest ${GTest_VERSION} found (${GTest_DIR}${GTEST_LIBRARY})")
  elseif(EXISTS ${TAVI_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(${TAVI_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    message(STATUS "Tests: GoogleTest built from ${TAVI_GTEST_SOURCE_DIR}")
  else()
    message(STATUS "Tests are off: no GoogleTest installed nor in TAVI_GTEST_SOURCE_DIR (${TAVI_GTEST_SOURCE_DIR})")
    set(TAVI_TESTS OFF PARENT_SCOPE)
    return()
  endif()
  set(TAVI_TESTS ON PARENT_SCOPE)
endfunction()

# One CTest test per GoogleTest suite: a suite starts one process, which under
# Wine costs far less than one process per test.
#
# A source file that contains the line "// ctest: desktop" touches the global
# hot key, presses keys or needs the screen to itself: its suites share the
# RESOURCE_LOCK "desktop" so that CTest never runs two of them at once.
function(tavi_add_gtest_suites target)
  foreach(src IN LISTS ARGN)
    file(READ ${src} text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    string(REGEX MATCHALL "(TEST|TEST_F|TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*" hits "${text}")
    set(suites "")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE "^(TEST|TEST_F|TEST_P)\\([ \t\r\n]*" "" suite "${hit}")
      list(APPEND suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    foreach(suite IN LISTS suites)
      add_test(NAME ${target}.${suite} COMMAND ${target} --gtest_filter=${suite}.*:*/${suite}.*)
      set_tests_properties(${target}.${suite} PROPERTIES TIMEOUT 300)
      if(text MATCHES "// ctest: desktop")
        set_tests_properties(${target}.${suite} PROPERTIES RESOURCE_LOCK desktop)
      endif()
    endforeach()
  endforeach()
endfunction()
