# Build helpers: every library, plug-in, program, test and benchmark is one call.

# The public headers: the kernel's (inc/oops, inc/core), the host libraries' interfaces
# (inc/<hostlib>) and the gadget libraries'. Deliverables see only these; the stand-in's own
# helpers live under host/ and only the stand-in and the tests add that folder.
set(NQ_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/inc)
set(NQ_HOST_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/host)

# libnqcommon takes the host's functions from the process: a program that carries libnqhost
# must keep it even when it calls none of its functions itself.
function(nq_keep_host target)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    if("libnqhost" IN_LIST A_LIBS)
        target_link_options(${target} PRIVATE LINKER:--no-as-needed)
    endif()
endfunction()

# Deliverables: the libraries, plug-ins and programs of the system itself, which may call of the
# host only what inc/ declares (checked by a test). Libraries and plug-ins outside host/ and
# tests/ are deliverables; a program is named one with nq_deliverable.
function(nq_deliverable target)
    set_property(GLOBAL APPEND PROPERTY NQ_DELIVERABLES ${target})
endfunction()

function(nq_maybe_deliverable target)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT _rel MATCHES "^(host|tests)(/|$)")
        nq_deliverable(${target})
    endif()
endfunction()

# nq_add_library(<target> SOURCES <files...> [LIBS <libs...>] [PRIVATE_INCLUDES <dirs...>])
# A shared library in build/lib named lib<target>.so. Its users see inc/; PRIVATE_INCLUDES are
# the library's own header folders.
function(nq_add_library target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_INCLUDES" ${ARGN})
    add_library(${target} SHARED ${A_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${target})
    string(REGEX REPLACE "^lib" "" _out ${target})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${_out})
    target_include_directories(${target} PUBLIC ${NQ_INCLUDE_DIRS})
    if(A_PRIVATE_INCLUDES)
        target_include_directories(${target} PRIVATE ${A_PRIVATE_INCLUDES})
    endif()
    target_link_libraries(${target} PUBLIC ${A_LIBS})
    nq_maybe_deliverable(${target})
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
    nq_maybe_deliverable(${target})
endfunction()

# nq_add_program(<target> SOURCES <files...> [LIBS <libs...>])
function(nq_add_program target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${A_LIBS})
    nq_keep_host(${target} LIBS ${A_LIBS})
endfunction()

# nq_add_test(<target> SOURCES <files...> [LIBS <libs...>])
# A GoogleTest program; every test case runs as its own ctest test (own process).
function(nq_add_test target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${NQ_HOST_INCLUDE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    nq_keep_host(${target} LIBS ${A_LIBS})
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
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${NQ_HOST_INCLUDE_DIR})
    target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
    nq_keep_host(${target} LIBS ${A_LIBS})
endfunction()
