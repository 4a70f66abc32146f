# The sources of the stand-in's nqsystem library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqchoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcolors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqdatetime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqexaminedir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqicon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqinifile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlocale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlocks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmpool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmsgport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqoptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpaths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqphysmem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqregistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqremember.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrunapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsemaphore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsignal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsteps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsystemclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqthreads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqidmappers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqevents.cpp
)

# The names of the methods and attribute tags the public headers define, for the name mapper.
get_filename_component(_nq_idnames_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
file(GLOB_RECURSE _nq_public_headers CONFIGURE_DEPENDS "${_nq_idnames_root}/inc/*.h")
set(NQ_IDNAMES_INC "${CMAKE_CURRENT_BINARY_DIR}/generated/nqidnames.inc")
add_custom_command(OUTPUT "${NQ_IDNAMES_INC}"
                   COMMAND ${CMAKE_COMMAND} -DINC=${_nq_idnames_root}/inc -DOUT=${NQ_IDNAMES_INC}
                           -P ${CMAKE_CURRENT_LIST_DIR}/idnames.cmake
                   DEPENDS ${_nq_public_headers} ${CMAKE_CURRENT_LIST_DIR}/idnames.cmake
                   COMMENT "Writing the method and attribute names of the public headers")
list(APPEND NQHOST_SOURCES "${NQ_IDNAMES_INC}")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/nqidmappers.cpp PROPERTIES
                            COMPILE_DEFINITIONS "NQ_IDNAMES_INC=\"${NQ_IDNAMES_INC}\""
                            OBJECT_DEPENDS "${NQ_IDNAMES_INC}")
