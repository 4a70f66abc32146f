# Build helpers: every library, plug-in, program, test and benchmark is one call.

set(NQ_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/inc)

# nq_add_library(<target> SOURCES <files...> [LIBS <libs...>])
# A shared library in build/lib named lib<target>.so.
function(nq_add_library target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${A_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${target})
    string(REGEX REPLACE "^lib" "" _out ${target})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${_out})
    target_include_directories(${target} PUBLIC ${NQ_INCLUDE_DIRS})
    target_link_libraries(${target} PUBLIC ${A_LIBS})
endfunction()

# nq_add_plugin(<target> [FILENAME <file name without .so>] SOURCES <files...> [LIBS <libs...>] [DIR <dir>])
# A module loaded with dlopen, written to build/plugins (or DIR) as <file name>.so.
function(nq_add_plugin target)
    cmake_parse_arguments(A "" "FILENAME;DIR" "SOURCES;LIBS" ${ARGN})
    if(NOT A_FILENAME)
        set(A_FILENAME ${target})
    endif()
    if(NOT A_DIR)
        set(A_DIR ${NQ_PLUGIN_DIR})
    endif()
    add_library(${target} MODULE ${A_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${A_FILENAME}
        LIBRARY_OUTPUT_DIRECTORY ${A_DIR})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${A_LIBS})
endfunction()

# nq_add_program(<target> SOURCES <files...> [LIBS <libs...>])
function(nq_add_program target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${A_LIBS})
endfunction()

# nq_add_test(<target> SOURCES <files...> [LIBS <libs...>])
# A GoogleTest program; every test case runs as its own ctest test (own process).
function(nq_add_test target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_definitions(${target} PRIVATE
        NQ_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
        NQ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        NQ_TEST_PLUGIN_DIR="${NQ_PLUGIN_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# nq_add_bench(<target> SOURCES <files...> [LIBS <libs...>])
function(nq_add_bench target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
