# The sources of the stand-in's nqobj library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqbendconstructor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcogroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqconstructor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcube.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqextrude.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfiber.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfractaltree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqgroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqinputplane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqinstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlattice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlevel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmorphing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqobjclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmoveconstructor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqoutline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpathlevel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqphotonmapmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprim.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrotator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrotconstructor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtube.cpp
)
