# The sources of the stand-in's nqraytr library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nq3dpaint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcurvefont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfrbase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfrengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfrengmt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfrserver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpostproc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqraytrclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrenderfaces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrserver.cpp
)
