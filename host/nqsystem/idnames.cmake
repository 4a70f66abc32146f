# Writes the table of method and attribute names the host's name mapper answers with: every
# "#define NqXXXM_NAME number" or enumerator "NqXXXM_NAME = number" (a method) and every such
# NqXXXA_ or NqXXXT_ name (an attribute tag) of the public headers under INC, as
# {number, kind, "name"} rows into OUT. Run with cmake -P; the file is rewritten only when its
# text changes.
file(GLOB_RECURSE headers LIST_DIRECTORIES false "${INC}/*.h")
list(SORT headers)
set(rows "")
foreach(h IN LISTS headers)
    file(STRINGS "${h}" lines
         REGEX "^(#define[ \t]+|[ \t]+)Nq[A-Za-z0-9]*[AMT]_[A-Za-z0-9_]+([ \t]+|[ \t]*=[ \t]*)[0-9]+u?([ \t,]|$)")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^(#define[ \t]+|[ \t]+)(Nq[A-Za-z0-9]*([AMT]))_([A-Za-z0-9_]+)([ \t]+|[ \t]*=[ \t]*)([0-9]+)" m
                     "${line}")
        if(NOT m)
            continue()
        endif()
        set(name "${CMAKE_MATCH_2}_${CMAKE_MATCH_4}")
        set(value "${CMAKE_MATCH_6}")
        if(CMAKE_MATCH_3 STREQUAL "M")
            set(kind 2)
        else()
            set(kind 3)
        endif()
        string(APPEND rows "{${value}, ${kind}, \"${name}\"},\n")
    endforeach()
endforeach()
set(text "// Generated from the public headers; do not edit.\n${rows}")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
else()
    set(old "")
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()
