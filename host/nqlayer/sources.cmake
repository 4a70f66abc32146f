# The sources of the stand-in's nqlayer library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqclipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlayerlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlayerclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlistlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqobjlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqobjlayerundo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqowu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprimlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprimeval.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqselectlistiterator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqselectlist.cpp
)
