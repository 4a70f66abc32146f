# The sources of the stand-in's nqcode library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqcodeclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfiler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqimpexp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqinfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmacrorecorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmacro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprogmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprogress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqunitconv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqanimator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrequest.cpp
)
