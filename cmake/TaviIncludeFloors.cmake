# The floors of the tree as a test, in the native tree only (the sources are
# the same for every tree): every include runs down a floor or stays on it,
# no headers include each other in a circle, and the check itself fails on
# small trees that break each rule.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
set(check ${CMAKE_SOURCE_DIR}/cmake/check_include_floors.cmake)
add_test(NAME tavi_layout.include_floors COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${check})
add_test(NAME tavi_layout.include_floors_faults
         COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/include_floors_cases
                 -P ${CMAKE_SOURCE_DIR}/cmake/check_include_floors_test.cmake)
