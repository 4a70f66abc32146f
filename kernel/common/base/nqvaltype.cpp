// Value types of attributes: size, channels, channel type and names, from one
// table indexed by the type id.
#include "oops/nqvaltype.h"

#include <stdio.h>
#include <string.h>

namespace {

// How the channels of a type are named by NqSubTidToStr.
enum class Channels {
    None,    // no names: "??? " and 0
    Nothing, // nothing is written, 1
    Colour,  // r g b a
    Vector,  // x y z w
    Index,   // the element's number
};

struct TypeInfo {
    int size;
    int channels;
    NqTYPEID channel_type; // 0: none
    const char *name;      // NULL: none
    Channels channel_names;
};

constexpr NqTYPEID NONE = (NqTYPEID)0;

constexpr TypeInfo type_table[NqTID_LAST] = {
    /* 0 (no type)        */ {0, 0, NONE, nullptr, Channels::None},
    /* INTEGER 1          */ {4, 1, NqTID_INTEGER, "int ", Channels::Nothing},
    /* FLOAT 2            */ {8, 1, NqTID_FLOAT, "float ", Channels::Nothing},
    /* WORD 3             */ {2, 1, NqTID_WORD, "word ", Channels::Nothing},
    /* BYTE 4             */ {1, 1, NqTID_BYTE, "byte ", Channels::Nothing},
    /* LASTSIMPLETYPE 5   */ {0, 0, NONE, nullptr, Channels::None},
    /* COLOR_RGBA 6       */ {32, 4, NqTID_FLOAT, "float ", Channels::Colour},
    /* BYTECOLOR_RGBA 7   */ {4, 4, NqTID_BYTE, "byte ", Channels::Colour},
    /* COLOR_RGB 8        */ {24, 3, NqTID_FLOAT, "float ", Channels::Colour},
    /* BYTECOLOR_RGB 9    */ {3, 3, NqTID_BYTE, "byte ", Channels::Colour},
    /* VECTOR 10          */ {24, 3, NqTID_FLOAT, "vect ", Channels::Vector},
    /* VECTOR4 11         */ {32, 4, NqTID_FLOAT, "vect ", Channels::Vector},
    /* STRING 12          */ {1, 1, NONE, "string ", Channels::Nothing},
    /* WORD3 13           */ {6, 3, NqTID_WORD, "word ", Channels::Vector},
    /* WORD4 14           */ {8, 4, NqTID_WORD, "word ", Channels::Vector},
    /* INTEGER3 15        */ {12, 3, NqTID_INTEGER, "int3 ", Channels::Vector},
    /* INTEGER4 16        */ {16, 4, NqTID_INTEGER, "int4 ", Channels::Vector},
    /* BOOLEAN 17         */ {1, 1, NqTID_BYTE, "bool ", Channels::Nothing},
    /* CURVE 18           */ {0, 0, NONE, "object ", Channels::Nothing},
    /* AXIS 19            */ {48, 6, NqTID_FLOAT, "axis ", Channels::Nothing},
    /* COORDSYS 20        */ {96, 12, NqTID_FLOAT, "coordsys ", Channels::Nothing},
    /* ENUM 21            */ {4, 0, NONE, nullptr, Channels::None},
    /* OBJECT 22          */ {0, 0, NONE, "object ", Channels::None},
    /* MATRIX 23          */ {128, 16, NqTID_FLOAT, "matrix ", Channels::Index},
    /* LIST 24            */ {0, 0, NONE, nullptr, Channels::None},
    /* TAG 25             */ {16, 0, NONE, nullptr, Channels::None},
    /* SIZE 26            */ {8, 1, NqTID_SIZE, "size_t ", Channels::None},
    /* BOUNDINGBOX 27     */ {0, 0, NONE, nullptr, Channels::None},
    /* WINDOWEVENT 28     */ {0, 0, NONE, nullptr, Channels::None},
    /* PRIMTRANSFORM 29   */ {0, 0, NONE, nullptr, Channels::None},
};

const TypeInfo &info(NqTYPEID type)
{
    int t = (int)type;
    if (t < 0 || t >= NqTID_LAST) t = 0;
    return type_table[t];
}

} // namespace

extern "C" {

int NqSizeofType(NqTYPEID type) { return info(type).size; }

int NqSubChannelCountOfType(NqTYPEID type) { return info(type).channels; }

NqTYPEID NqSubTypeOf(NqTYPEID type) { return info(type).channel_type; }

int NqAssignType(void *dest, void *value, NqTYPEID type)
{
    int size = NqSizeofType(type);
    if (size == 0 || !dest || !value) return 0;
    memmove(dest, value, (size_t)size);
    return size;
}

int NqTidToStr(char *buffer, NqTYPEID type)
{
    const char *name = info(type).name;
    strcat(buffer, name ? name : "??? ");
    return name != nullptr;
}

int NqSubTidToStr(char *buffer, NqTYPEID type, NqINT sub)
{
    if (sub == -1) return 1;
    static const char colour[] = "rgba";
    static const char vector[] = "xyzw";
    switch (info(type).channel_names) {
    case Channels::None: strcat(buffer, "??? "); return 0;
    case Channels::Nothing: return 1;
    case Channels::Colour:
    case Channels::Vector:
        if (sub >= 0 && sub <= 3) {
            char letter[2] = {info(type).channel_names == Channels::Colour ? colour[sub] : vector[sub], 0};
            strcat(buffer, letter);
        }
        return 1;
    case Channels::Index: sprintf(buffer, "%d", (int)sub); return 1;
    }
    return 0;
}

} // extern "C"
