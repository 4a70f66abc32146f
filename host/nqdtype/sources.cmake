# The sources of the stand-in's nqdtype library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqbmp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqdatatype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqdtfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqdtypeclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqimgrgba.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrawdtype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrawfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrawimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqscaledimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqthumbnail.cpp
)
