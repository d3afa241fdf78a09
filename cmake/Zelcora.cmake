# Helpers shared by every area's CMakeLists.txt.

# zc_library(<name> [DIR <folder>] [RECURSE] [NO_UNITY] [LIBS <libs...>] [EXCLUDE <regex>])
# Builds a static library from every .cpp of the folder (default: the current one).
# New source files are picked up on the next build without editing any list.
function(zc_library name)
  cmake_parse_arguments(A "RECURSE;NO_UNITY" "DIR;EXCLUDE" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  endif()
  if(A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${srcs})
  # Unity batches keep the build inside CI's time; names in anonymous namespaces must therefore be
  # unique within a library folder. Libraries whose inner loops are measured (XML text, slips, check
  # digits) build file by file: in large unity units the compiler stops inlining their small helpers.
  if(A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  else()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZC_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# zc_test(<name> [DIR <folder>] LIBS <libs...>)
# One test executable per area, each test case registered with CTest.
function(zc_test name)
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} zc_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# zc_bench(<name> SOURCES <files...> LIBS <libs...>)
function(zc_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# zc_split_debug_info(<target>)
# Moves the debug info of an executable into <file>.debug beside it, linked by name: the program the
# users start stays small to load and map, while debuggers and crash reports still find the symbols.
function(zc_split_debug_info target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Splitting the debug info of ${target}"
    VERBATIM)
  install(FILES $<TARGET_FILE:${target}>.debug DESTINATION lib/debug/bin)
endfunction()
