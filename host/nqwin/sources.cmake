# The sources of the stand-in's nqwin library (part of libnqhost).
list(APPEND NQHOST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nqabout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqbutton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqvcam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqDropmessage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqfont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqframe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqgrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqhelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqimgdisp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmainwin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqmenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqosgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqrecdc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqsplitter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqtextgad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqvmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwinclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqshell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwidgetdroptool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqwinlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nqopengl.cpp
)
