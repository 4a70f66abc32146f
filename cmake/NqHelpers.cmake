# Build helpers: every library, plug-in, program, test and benchmark is one call.

# The public headers: the kernel's (inc/oops, inc/core), the host libraries' interfaces
# (inc/<hostlib>) and the gadget libraries'. Deliverables see only these; the stand-in's own
# helpers live under host/ and only the stand-in and the tests add that folder.
set(NQ_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/inc)
set(NQ_HOST_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/host)

include(NqDependencies)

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

# Compiled once, linked thrice: a library's or plug-in's sources are compiled into one object
# library, <target>_objects, which the library or plug-in links; a test program, fuzz target or
# benchmark that calls into a plug-in (which cannot be linked) links those same objects with
# nq_link_objects. The objects are compiled as the library itself would compile them: at the end
# of the folder's CMakeLists they take the library's include folders, definitions and options and
# the libraries it links (with what those give their users), also what the folder added after
# the helper's call. Entries $<TARGET_OBJECTS:...> among the sources (an object library of the
# folder's own) go to the library as they are.
function(nq_compile_once target)
    set(_compiled)
    set(_linked)
    foreach(_src ${ARGN})
        if(_src MATCHES "^\\$<TARGET_OBJECTS:")
            list(APPEND _linked ${_src})
        else()
            list(APPEND _compiled ${_src})
        endif()
    endforeach()
    add_library(${target}_objects OBJECT ${_compiled})
    if(_linked)
        target_sources(${target} PRIVATE ${_linked})
    endif()
    target_link_libraries(${target} PRIVATE ${target}_objects)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL nq_objects_follow [[${target}]])")
endfunction()

# The libraries `target` links, but for its own objects, into `out`.
function(nq_libraries_of target out)
    get_target_property(_libs ${target} LINK_LIBRARIES)
    if(_libs)
        list(REMOVE_ITEM _libs ${target}_objects)
    else()
        set(_libs)
    endif()
    set(${out} ${_libs} PARENT_SCOPE)
endfunction()

# The object library of `target` compiled with what `target` is given (nq_compile_once).
function(nq_objects_follow target)
    foreach(_property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
        get_target_property(_value ${target} ${_property})
        if(_value)
            set_property(TARGET ${target}_objects PROPERTY ${_property} "${_value}")
        endif()
    endforeach()
    nq_libraries_of(${target} _libs)
    if(_libs)
        target_link_libraries(${target}_objects PRIVATE ${_libs})
    endif()
endfunction()

# nq_link_objects(<program> <library, plug-in or object library>...)
# Links the objects a library or plug-in is made of into a program, as an archive: the program
# takes only the objects it calls (and what they call), and with them the libraries the library
# or plug-in links. Nothing is compiled again.
function(nq_link_objects program)
    foreach(_lib ${ARGN})
        if(TARGET ${_lib}_objects)
            set(_objects ${_lib}_objects)
        else()
            get_target_property(_type ${_lib} TYPE)
            if(NOT _type STREQUAL "OBJECT_LIBRARY")
                message(FATAL_ERROR "nq_link_objects: ${_lib} is neither made by nq_add_library or nq_add_plugin nor an object library")
            endif()
            set(_objects ${_lib})
        endif()
        if(NOT TARGET ${_lib}_archive)
            add_library(${_lib}_archive STATIC $<TARGET_OBJECTS:${_objects}>)
            set_target_properties(${_lib}_archive PROPERTIES LINKER_LANGUAGE CXX
                                  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/objects)
            nq_libraries_of(${_lib} _libs)
            if(_libs)
                target_link_libraries(${_lib}_archive INTERFACE ${_libs})
            endif()
        endif()
        target_link_libraries(${program} PRIVATE ${_lib}_archive)
    endforeach()
endfunction()

# nq_add_library(<target> SOURCES <files...> [LIBS <libs...>] [PRIVATE_INCLUDES <dirs...>])
# A shared library in build/lib named lib<target>.so. Its users see inc/; PRIVATE_INCLUDES are
# the library's own header folders.
function(nq_add_library target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_INCLUDES" ${ARGN})
    add_library(${target} SHARED)
    nq_compile_once(${target} ${A_SOURCES})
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

# nq_add_adapter(<target> DEPENDENCY <name> SOURCES <files...> [LIBS <libs...>] [MODULES <modules...>])
# Our adapter over a heavy platform library (cmake/NqDependencies.cmake), in platform/<name>/: a
# shared library (nq_add_library) whose sources alone see the library's headers and link it; the
# rest of the tree calls the adapter's interface under inc/. Its tests are their own test program
# (tests/platform/<name>/), so that no unity batch puts them with unrelated tests, and the build
# prints the adapter's own compile and link seconds.
function(nq_add_adapter target)
    cmake_parse_arguments(A "" "DEPENDENCY" "SOURCES;LIBS;MODULES" ${ARGN})
    if(A_MODULES)
        nq_find_dependency(${A_DEPENDENCY} MODULES ${A_MODULES})
    else()
        nq_find_dependency(${A_DEPENDENCY})
    endif()
    nq_add_library(${target} SOURCES ${A_SOURCES} LIBS ${A_LIBS})
    target_link_libraries(${target} PRIVATE nqdep::${A_DEPENDENCY})
    file(RELATIVE_PATH _dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY NQ_ADAPTERS ${target})
    set_property(GLOBAL APPEND PROPERTY NQ_ADAPTER_RULES "${_dir}=${NQ_DEPENDENCY_HEADERS_${A_DEPENDENCY}}")
endfunction()

# The Open CASCADE toolkits the solid-modelling plug-in calls, by name, with the library's headers
# as system folders (its imported targets carry none): nqocct for the plug-in, nqocct_tests with
# the booleans and fillets the tests and the benchmark build their shapes with. The plug-in is
# written on the library itself, so its folders (the sources, their public headers, its tests and
# its benchmark) are the library's adapter for the header check, and so are the IGES tests' reference
# reader and writer (tests/support) and the IGES benchmark against the library (bench/igesocct).
function(nq_occt_targets)
    if(TARGET nqocct)
        return()
    endif()
    nq_find_dependency(occt)
    add_library(nqocct INTERFACE)
    # nqdep::occt carries the headers' folder (an imported target's folders are system folders).
    target_link_libraries(nqocct INTERFACE nqdep::occt TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
                                           TKShHealing TKMesh)
    add_library(nqocct_tests INTERFACE)
    target_link_libraries(nqocct_tests INTERFACE nqocct TKBO TKFillet)
    set_property(GLOBAL APPEND PROPERTY NQ_ADAPTER_RULES
        "plugins/objects/quarnex,inc/plugins/objects/quarnex,bench/quarnex,tests/support,bench/igesocct=${NQ_DEPENDENCY_HEADERS_occt}")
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
    add_library(${target} MODULE)
    nq_compile_once(${target} ${A_SOURCES})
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

# The test programs are built as unity sources in batches: the GoogleTest headers and the
# template code every test file instantiates are compiled once per batch instead of once per
# file, which is most of the test build's cost. A file that cannot share a batch is named with
# nq_test_alone(<files...>).
set(NQ_TEST_UNITY_BATCH 8 CACHE STRING "Test sources merged into one unity source (0: no unity build)")

# Each test program runs as a whole in a few shuffled shards (gtest's own sharding), not one
# process per case: its cases' names and failures still show in the shard's output, and a hang
# fails one shard at its time-out. The shard count follows the core count, and is at least 4 for
# a large program, so that on two cores no shard of the largest programs runs for a minute and
# the last shards to run are short; small programs get fewer.
include(ProcessorCount)
ProcessorCount(NQ_CORES)
if(NQ_CORES LESS 4)
    set(NQ_CORES 4)
endif()
set(NQ_TEST_SHARDS ${NQ_CORES} CACHE STRING "Most shards a test program is split into")
set(NQ_TEST_SHARD_TIMEOUT 900 CACHE STRING "Seconds a test shard may run")
include(NqTestSeconds)

# nq_test_alone(<files...>): test sources compiled on their own, outside the unity batches.
function(nq_test_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The unity sources of a test program: its test files (but those named by nq_test_alone) in
# batches of NQ_TEST_UNITY_BATCH, each batch one generated source in the build folder that
# includes them by their path under tests/ (on the include path): the same text in every
# checkout, so that the compiler cache finds a batch built in another folder directly. `out`:
# the sources to compile.
function(nq_unity_sources target out)
    set(_compiled)
    set(_batch)
    set(_count 0)
    set(_index 0)
    foreach(_src ${ARGN} "")
        set(_flush OFF)
        if(_src STREQUAL "")
            set(_flush ON)
        else()
            get_source_file_property(_alone ${_src} SKIP_UNITY_BUILD_INCLUSION)
            if(_src MATCHES "^\\$<" OR _alone OR NOT _src MATCHES "^${CMAKE_SOURCE_DIR}/tests/.*\\.cpp$")
                list(APPEND _compiled ${_src})
            else()
                file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${_src})
                string(APPEND _batch "#include \"${_rel}\"\n")
                math(EXPR _count "${_count} + 1")
                if(_count EQUAL NQ_TEST_UNITY_BATCH)
                    set(_flush ON)
                endif()
            endif()
        endif()
        if(_flush AND _count GREATER 0)
            set(_unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${_index}.cpp)
            file(CONFIGURE OUTPUT ${_unity} CONTENT "/* The test files of one batch of ${target}. */\n${_batch}" @ONLY)
            list(APPEND _compiled ${_unity})
            set(_batch)
            set(_count 0)
            math(EXPR _index "${_index} + 1")
        endif()
    endforeach()
    set(${out} ${_compiled} PARENT_SCOPE)
endfunction()

# nq_add_test(<target> SOURCES <files...> [LIBS <libs...>] [XSERVER] [ENVIRONMENT <VAR=value...>])
# A GoogleTest program, run by ctest as a few shards of the whole program. XSERVER: each entry
# runs under an X server of its own (tests/support/nqxserver.sh, Xvfb); ENVIRONMENT: more
# variables for every entry.
function(nq_add_test target)
    cmake_parse_arguments(A "XSERVER" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    set(_runner ${target})
    if(A_XSERVER)
        set(_runner bash ${CMAKE_SOURCE_DIR}/tests/support/nqxserver.sh $<TARGET_FILE:${target}>)
    endif()
    set(_more_env)
    if(A_ENVIRONMENT)
        string(JOIN ";" _more_env ";" ${A_ENVIRONMENT})
    endif()
    if(NQ_TEST_UNITY_BATCH GREATER 0)
        nq_unity_sources(${target} _compiled ${A_SOURCES})
        add_executable(${target} ${_compiled})
        # In a unity source every test file is an included file, so a fixture of a file's
        # anonymous namespace used as a test's base looks to g++ as if a header did it.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    else()
        add_executable(${target} ${A_SOURCES})
    endif()
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${NQ_HOST_INCLUDE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    # nqtestdirs (tests/CMakeLists.txt): where the tests find the build and the tree's data.
    target_link_libraries(${target} PRIVATE ${A_LIBS} nqtestdirs GTest::gtest GTest::gtest_main Threads::Threads)
    nq_keep_host(${target} LIBS ${A_LIBS})
    # The program's longest cases (cmake/NqTestSeconds.cmake) run as entries of their own.
    set(_alone_filter)
    set(_alone_seconds 0)
    foreach(_entry ${NQ_TEST_ALONE_${target}})
        string(REGEX MATCH "^([^=]+)=([0-9]+)$" _ok "${_entry}")
        if(NOT _ok)
            message(FATAL_ERROR "NQ_TEST_ALONE_${target}: \"${_entry}\" is no Suite.Case=seconds")
        endif()
        set(_case ${CMAKE_MATCH_1})
        math(EXPR _alone_seconds "${_alone_seconds} + ${CMAKE_MATCH_2}")
        add_test(NAME ${target}.${_case} COMMAND ${_runner} --gtest_filter=${_case}
                 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${target}.${_case} PROPERTIES TIMEOUT ${NQ_TEST_SHARD_TIMEOUT} COST ${CMAKE_MATCH_2}
            ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0${_more_env}")
        list(APPEND _alone_filter ${_case})
    endforeach()
    # About one shard for every four test files, and one for about every 30 of the program's
    # measured seconds (its cases run alone left out), at most NQ_TEST_SHARDS.
    list(LENGTH A_SOURCES _files)
    math(EXPR _shards "(${_files} + 3) / 4")
    set(_seconds "${NQ_TEST_SECONDS_${target}}")
    if(_seconds)
        math(EXPR _rest "${_seconds} - ${_alone_seconds}")
        if(_rest LESS 1)
            set(_rest 1)
        endif()
        math(EXPR _by_time "(${_rest} + 29) / 30")
        if(_by_time GREATER _shards)
            set(_shards ${_by_time})
        endif()
    endif()
    if(_shards GREATER NQ_TEST_SHARDS)
        set(_shards ${NQ_TEST_SHARDS})
    endif()
    if(_shards LESS 1)
        set(_shards 1)
    endif()
    set(_args --gtest_shuffle)
    if(_alone_filter)
        string(JOIN ":" _alone_filter ${_alone_filter})
        list(APPEND _args --gtest_filter=-${_alone_filter})
    endif()
    math(EXPR _last "${_shards} - 1")
    foreach(_i RANGE ${_last})
        math(EXPR _n "${_i} + 1")
        set(_name ${target}.shard${_n}of${_shards})
        add_test(NAME ${_name} COMMAND ${_runner} ${_args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        # The leak checker's walk of dynamic thread-local blocks reads the stale record of a
        # plug-in unloaded after a thread used it and crashes at exit: it does not follow them.
        # The cost (the seconds of a shard, else the program's test files per shard) has ctest
        # start the longest entries first in a fresh build folder, before it has timed any.
        if(_seconds)
            math(EXPR _cost "(${_rest} + ${_shards} - 1) / ${_shards}")
        else()
            math(EXPR _cost "(${_files} + ${_shards} - 1) / ${_shards}")
        endif()
        set_tests_properties(${_name} PROPERTIES TIMEOUT ${NQ_TEST_SHARD_TIMEOUT} COST ${_cost}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i};ASAN_OPTIONS=intercept_tls_get_addr=0${_more_env}")
    endforeach()
endfunction()

# nq_add_bench(<target> SOURCES <files...> [LIBS <libs...>])
function(nq_add_bench target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    # tests/: the benchmarks set up the host as the tests do (tests/support/host_libraries.h).
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${NQ_HOST_INCLUDE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
    nq_keep_host(${target} LIBS ${A_LIBS})
    # Where a benchmark finds the build's plug-ins and its folder: from the tests' object of the
    # paths (tests/support/nqtestdirs.h), so that no benchmark's compile carries the folder it is
    # built in and the compiler cache shares it between checkouts.
    if(TARGET nqtestdirs)
        target_link_libraries(${target} PRIVATE nqtestdirs)
        target_compile_options(${target} PRIVATE -include support/nqtestdirs.h)
        target_compile_definitions(${target} PRIVATE "NQ_BENCH_PLUGIN_DIR=nqtest::plugin_dir()"
                                                     "NQ_BENCH_BINARY_DIR=nqtest::binary_dir()")
    else()
        target_compile_definitions(${target} PRIVATE NQ_BENCH_PLUGIN_DIR="${NQ_PLUGIN_DIR}"
                                                     NQ_BENCH_BINARY_DIR="${CMAKE_BINARY_DIR}")
    endif()
    # Benchmarks are measured in Release (./nq bench); a sanitized test build only builds them, so
    # their own code goes without the undefined-behaviour checks and debug information, which
    # are most of its compile time. The libraries they call keep both.
    if(NQ_SANITIZE)
        target_compile_options(${target} PRIVATE -g0 -fno-sanitize=undefined)
    endif()
endfunction()

# nq_add_fuzz(<target> [LIBS <libs...>] [OBJECTS <libraries or plug-ins...>])
# A libFuzzer target of tests/fuzz (<target>.cpp), in build/fuzz: libFuzzer's driver with the
# kernel and the host stand-in, the libraries of LIBS and the objects of the plug-ins (or
# libraries) of OBJECTS (nq_link_objects), all compiled once for the tests and the fuzz targets.
function(nq_add_fuzz target)
    cmake_parse_arguments(A "" "" "LIBS;OBJECTS" ${ARGN})
    add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_include_directories(${target} PRIVATE ${NQ_INCLUDE_DIRS} ${NQ_HOST_INCLUDE_DIR})
    if(A_OBJECTS)
        nq_link_objects(${target} ${A_OBJECTS})
    endif()
    target_link_libraries(${target} PRIVATE ${A_LIBS} libnqhost libnqcommon Threads::Threads ${CMAKE_DL_LIBS})
    nq_keep_host(${target} LIBS libnqhost)
    # nq_fuzz_targets builds every fuzz target (./nq fuzz).
    if(NOT TARGET nq_fuzz_targets)
        add_custom_target(nq_fuzz_targets)
    endif()
    add_dependencies(nq_fuzz_targets ${target})
endfunction()
