# The sources of the stand-in's nqfrio library (part of libnqhost): the communication daemon.
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqcommd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfriopath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfriowire.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsrvdetect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrsrvman.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrenderstores.cpp
)
