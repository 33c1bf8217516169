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

# Sets out to ON when one of the given libraries brings Qt Widgets to its
# users, directly or through the libraries it links publicly.
function(tindrel_links_widgets out)
  set(queue ${ARGN})
  set(seen "")
  set(found OFF)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen OR NOT TARGET "${lib}")
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6?::Widgets$")
      set(found ON)
      break()
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives target the precompiled headers of pch, except in the file that
# automoc makes of the target's headers: mostly empty, it would spend more
# time loading them than it saves.
function(tindrel_reuse_test_pch target pch)
  target_precompile_headers(${target} REUSE_FROM ${pch})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# One test program per tst_*.cpp file of the calling folder, each registered
# with CTest under "<folder>/<name>" and built by the target tindrel_tests.
function(tindrel_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # Shared fixtures of the folder (*_fixture.cpp) are built once.
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.h)
  # The precompiled headers of tests/support: with Qt Widgets for the tests
  # that can include them.
  tindrel_links_widgets(widgets ${ARG_LIBS})
  if(widgets)
    set(pch tindrel_test_pch_widgets)
  else()
    set(pch tindrel_test_pch_core)
  endif()
  set(fixture "")
  if(helpers)
    set(fixture ${folder}_fixture)
    add_library(${fixture} STATIC ${helpers})
    target_include_directories(${fixture} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${fixture} PUBLIC ${ARG_LIBS} Qt6::Test tindrel_testsupport)
    tindrel_reuse_test_pch(${fixture} ${pch})
  endif()
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${fixture} ${ARG_LIBS} Qt6::Test tindrel_testsupport)
    tindrel_reuse_test_pch(${target} ${pch})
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
