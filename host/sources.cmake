# The sources of libnqhost, one list per host library. Read by the main build and by the fuzz build.
set(NQHOST_SOURCES)
foreach(_lib nqsystem nqcode nqdtype nqwin nqgad nqobj nqlayer nqraytr nqshade nqia nqwire nqfrio)
    include(${CMAKE_CURRENT_LIST_DIR}/${_lib}/sources.cmake)
endforeach()
unset(_lib)
