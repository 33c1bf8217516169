# One static library per layer, built from every source file of its folder.
function(tindrel_layer_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One test program per tst_*.cpp file of the calling folder, each registered
# with CTest under "<folder>/<name>" and built by the target tindrel_tests.
function(tindrel_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # Shared fixtures of the folder (*_fixture.cpp) are built once.
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.h)
  set(fixture "")
  if(helpers)
    set(fixture ${folder}_fixture)
    add_library(${fixture} STATIC ${helpers})
    target_include_directories(${fixture} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${fixture} PUBLIC ${ARG_LIBS} Qt6::Test tindrel_testsupport)
  endif()
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${fixture} ${ARG_LIBS} Qt6::Test tindrel_testsupport)
    add_dependencies(tindrel_tests ${target})
    add_test(NAME ${folder}/${name} COMMAND ${target})
    set_tests_properties(${folder}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${ARG_ENV}"
      TIMEOUT 300)
  endforeach()
endfunction()

# Marks tests of the calling folder that run work on more than one thread
# (given by file name without .cpp): they carry the CTest label "threaded"
# (ctest -L threaded), and the target tindrel_threaded_tests builds just
# them, for the ThreadSanitizer run (scripts/test.sh tsan).
function(tindrel_threaded_tests folder)
  foreach(name ${ARGN})
    set_property(TEST ${folder}/${name} APPEND PROPERTY LABELS threaded)
    add_dependencies(tindrel_threaded_tests ${folder}_${name})
  endforeach()
endfunction()
