# The sources of the stand-in's nqwire library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqasyncdraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqscenedraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqscenepicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwfengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwiboolean.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwire.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwireclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwiredc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwishrink.cpp
)
