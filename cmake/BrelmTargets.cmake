# brelm_track_sources(<target> <file>...)
# Ninja runs a target's moc step again only when a file it read last time has changed, so a
# Q_OBJECT header newly added to a globbed folder would never be moc'ed in an existing build
# folder. The folder's CMake code includes a file that lists the globbed files; it is
# rewritten when the list changes, which reruns the moc step.
function(brelm_track_sources target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cmake")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "# @ARGN@\n" @ONLY)
  include("${list_file}")
endfunction()

# brelm_library(<target> DIRS <folder>... LINKS <target>...)
# A static library made of every .cpp/.h in the named folders (relative to the
# current source folder). New files are picked up at the next build.
function(brelm_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    brelm_track_sources(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  else()
    # A layer that has no code yet still offers its dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# brelm_test(<target> DIR <folder under tests/> LINKS <target>... [TIMEOUT <s>] [ENV <var=value>...])
# One test executable per source folder, every .cpp in it, run by CTest as one entry: a
# process per test case would cost many times the tests themselves under the sanitizers.
# The entry's output (ctest --output-on-failure) names every failing test, and the test that
# was running when a sanitizer stopped the process or the time-out ended it.
function(brelm_test target)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "LINKS;ENV;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp"
       "${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.h")
  if(NOT sources)
    return() # no tests in this folder yet
  endif()
  add_executable(${target} ${sources} ${ARG_EXTRA})
  brelm_track_sources(${target} ${sources})
  target_link_libraries(${target} PRIVATE BrelmTestMain ${ARG_LINKS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENV)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${ARG_ENV}")
  endif()
endfunction()
