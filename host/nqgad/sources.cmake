# The sources of the stand-in's nqgad library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqaxis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqchannelgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcheckbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcolorgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqchannelgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqchvalgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqcycle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqeditmode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfloatgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqgadclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqinteger.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqintgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqknotgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqlistlayercycle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmxsuper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqpropwin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqprpgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqradio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqslider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqstring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtimegad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqvalgadcore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqvectorgad.cpp
)
