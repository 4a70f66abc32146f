# The sources of the stand-in's nqdtype library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqbmp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datatype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dtfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqdtypeclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imgrgba.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imageloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/alphachannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderdriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selwindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rawdtype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rawfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rawimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scaledimage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thumbnail.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dtanim.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animoutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animdriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dtypegadget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputgadget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animsetgadget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqilbm.cpp
)
