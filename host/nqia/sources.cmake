# The sources of the stand-in's nqia library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqia2p.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiabar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiacamback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaconstruct.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaphmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiadriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiagad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiainvkinem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiamesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqianp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqianurbs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiapolygon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaselgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaskeljoint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiasubdiv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiatriset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiavolrad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiaweld.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqintact.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqselect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiarect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiacons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqiacreate.cpp
)
