/*
 * Value types of attributes: how many bytes a value takes, into how many
 * scalar channels it splits and how the type and its channels are named.
 */
#ifndef NQ_OOPS_NQVALTYPE_H
#define NQ_OOPS_NQVALTYPE_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

typedef enum nqtypeid {
    NqTID_INTEGER = 1,
    NqTID_FLOAT = 2,
    NqTID_WORD = 3,
    NqTID_BYTE = 4,
    NqTID_LASTSIMPLETYPE = 5,
    NqTID_COLOR_RGBA = 6,
    NqTID_BYTECOLOR_RGBA = 7,
    NqTID_COLOR_RGB = 8,
    NqTID_BYTECOLOR_RGB = 9,
    NqTID_VECTOR = 10,
    NqTID_VECTOR4 = 11,
    NqTID_STRING = 12,
    NqTID_WORD3 = 13,
    NqTID_WORD4 = 14,
    NqTID_INTEGER3 = 15,
    NqTID_INTEGER4 = 16,
    NqTID_BOOLEAN = 17,
    NqTID_CURVE = 18,
    NqTID_AXIS = 19,
    NqTID_COORDSYS = 20,
    NqTID_ENUM = 21,
    NqTID_OBJECT = 22,
    NqTID_MATRIX = 23,
    NqTID_LIST = 24,
    NqTID_TAG = 25,
    NqTID_SIZE = 26,
    NqTID_BOUNDINGBOX = 27,
    NqTID_WINDOWEVENT = 28,
    NqTID_PRIMTRANSFORM = 29,
    NqTID_LAST = 30
} NqTYPEID;

typedef enum nqsubtypeid {
    NqTNS_NONE = 0,
    NqTNS_ANGLE = 1,
    NqTNS_FILENAME = 2,
    NqTNS_FONT = 3,
    NqTNS_QUATERNIONANGLE = 4,
    NqTNS_TIME = 5
} NqSUBTYPEID;

NQ_EXTERN_C_END

#endif
