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

# Sets out to the Qt modules among Gui and Widgets that the given libraries
# bring to their users, directly or through the libraries they link publicly.
function(tindrel_qt_gui_modules out)
  set(queue ${ARGN})
  set(seen "")
  set(found "")
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen OR NOT TARGET "${lib}")
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6?::(Gui|Widgets)$")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# How the test side is compiled: the test programs, their fixtures, the
# shared test support and the precompiled headers made for them.
# Qt Test defines the build and source folder of each test program, for
# QFINDTESTDATA, which no test uses; one precompiled header serves all test
# programs once they are gone. The tests keep the build's optimisation:
# GCC's flow warnings (-Warray-bounds and the like) see test code only at
# -O2.
function(tindrel_test_compile_options target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# Gives target the precompiled headers of precompiled/ that match the Qt
# modules it links (test programs and their helpers, TEST: those with Qt
# Test, made with tindrel_test_compile_options), except in the file
# that automoc makes of the target's headers: mostly empty, it would spend
# more time loading them than it saves. A target that links Qt Gui without
# Qt Widgets has none.
function(tindrel_use_precompiled_headers target)
  cmake_parse_arguments(ARG "TEST" "" "LIBS" ${ARGN})
  if(NOT TINDREL_PRECOMPILED_HEADERS)
    return()
  endif()
  tindrel_qt_gui_modules(modules ${ARG_LIBS})
  if(NOT modules)
    set(kind core)
  elseif("Widgets" IN_LIST modules)
    set(kind widgets)
  else()
    return()
  endif()
  if(ARG_TEST)
    set(kind test_${kind})
  endif()
  target_precompile_headers(${target} REUSE_FROM tindrel_precompiled_${kind})
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Makes <name>.moc of a test program's source, which the source includes at
# its end. moc reads the file alone, without the include paths that automoc
# would give it: following every Qt header cost it half a second a file, and
# the same output (test classes declare their slots with Qt's macros, never
# with macros of our own headers). The test side builds without automoc
# (tests/CMakeLists.txt): only test sources declare Q_OBJECT classes.
function(tindrel_test_moc target source)
  get_filename_component(name ${source} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  add_custom_command(OUTPUT ${dir}/${name}.moc
    COMMAND Qt6::moc ${source} -o ${dir}/${name}.moc
    DEPENDS ${source} Qt6::moc
    COMMENT "Running moc on ${name}.cpp" VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${name}.moc)
  target_include_directories(${target} PRIVATE ${dir})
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
    tindrel_test_compile_options(${fixture})
    tindrel_use_precompiled_headers(${fixture} TEST LIBS ${ARG_LIBS})
  endif()
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${test})
    tindrel_test_moc(${target} ${test})
    target_link_libraries(${target} PRIVATE ${fixture} ${ARG_LIBS} Qt6::Test tindrel_testsupport)
    tindrel_test_compile_options(${target})
    tindrel_use_precompiled_headers(${target} TEST LIBS ${ARG_LIBS})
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
