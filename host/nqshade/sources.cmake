# The sources of the stand-in's nqshade library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqcolorchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqgeomchannels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmaterialbase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqvov.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmatlib.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmatprop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmpbitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmptexture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpostparticleeffect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqshadeclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqshadetable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nquserimage.cpp
)
