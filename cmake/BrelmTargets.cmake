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

# brelm_add_test(<name> COMMAND <command>... [SHARDS <n> | PARTS <n>] [TIMEOUT <s>] [COST <s>]
#                 [ENV <var=value>...])
# A CTest entry, or with SHARDS or PARTS n, n entries <name>.1of<n> to <name>.<n>of<n> that
# each run a part of the program's work, so that no entry runs long and CTest spreads them
# over the cores (a process per test case would cost many times the tests themselves under
# the sanitizers). SHARDS deals out a GoogleTest program's single tests with GoogleTest's own
# sharding. PARTS leaves the dealing to the program (BRELM_TEST_PARTS, BRELM_TEST_PART_INDEX):
# the test main (tests/common/TestMain.cpp) keeps each suite whole in one part where it can,
# for tests whose suites read the definition document once per suite; the fuzz replay deals
# out its inputs. A new test falls into a part by itself. COST is about the processor seconds
# all parts together take: CTest starts the costliest entries first, so that no long one is
# left to end the run alone. TIMEOUT (300 s unless given) is each entry's own.
function(brelm_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS;PARTS;TIMEOUT;COST" "COMMAND;ENV" ${ARGN})
  set(shards 1)
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
    set(count_variable GTEST_TOTAL_SHARDS)
    set(index_variable GTEST_SHARD_INDEX)
  elseif(ARG_PARTS)
    set(shards ${ARG_PARTS})
    set(count_variable BRELM_TEST_PARTS)
    set(index_variable BRELM_TEST_PART_INDEX)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  math(EXPR cost "${ARG_COST} / ${shards}")
  foreach(index RANGE 1 ${shards})
    set(entry ${name})
    set(environment ${ARG_ENV})
    if(shards GREATER 1)
      set(entry ${name}.${index}of${shards})
      math(EXPR shard "${index} - 1")
      list(APPEND environment ${count_variable}=${shards} ${index_variable}=${shard})
    endif()
    add_test(NAME ${entry} COMMAND ${ARG_COMMAND})
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${cost})
    if(environment)
      set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endforeach()
endfunction()

# brelm_test(<target> DIR <folder under tests/> LINKS <target>... [SHARDS <n> | PARTS <n>]
#            [TIMEOUT <s>] [COST <s>] [ENV <var=value>...] [EXTRA <file>...])
# One test executable per source folder, every .cpp in it, run by CTest as one entry or, with
# SHARDS or PARTS, as that many (brelm_add_test). An entry's output (ctest
# --output-on-failure) names every failing test, and the test that was running when a
# sanitizer stopped the process or the time-out ended it. Each holds the sanitizer runtime's
# defaults of the tests (tests/common/SanitizerDefaults.cpp): a static library's member that
# nothing refers to would not be linked.
function(brelm_test target)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT;SHARDS;PARTS;COST" "LINKS;ENV;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp"
       "${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.h")
  if(NOT sources)
    return() # no tests in this folder yet
  endif()
  add_executable(${target} ${sources} ${ARG_EXTRA} ${PROJECT_SOURCE_DIR}/tests/common/SanitizerDefaults.cpp)
  brelm_track_sources(${target} ${sources})
  target_link_libraries(${target} PRIVATE BrelmTestMain ${ARG_LINKS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  brelm_add_test(${target} COMMAND ${target} SHARDS ${ARG_SHARDS} PARTS ${ARG_PARTS}
                 TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST} ENV ${ARG_ENV})
endfunction()
