# The helper that reads and writes VRML97 through Coin for the VRML97 library's tests and
# benchmark (libcoin-dev; nothing of the system links it). Made once, by whichever comes first.
if(NOT TARGET nqvrmlcoin)
    find_package(Coin CONFIG REQUIRED)
    add_library(nqvrmlcoin STATIC ${CMAKE_SOURCE_DIR}/tests/support/vrml_coin.cpp)
    target_include_directories(nqvrmlcoin PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(nqvrmlcoin PUBLIC Coin::Coin)
endif()
