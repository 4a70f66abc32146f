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
    ${CMAKE_CURRENT_LIST_DIR}/nqmsgport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqoptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpaths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqregistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqremember.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsemaphore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsignal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsteps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsystemclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqthreads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqidmappers.cpp
)
