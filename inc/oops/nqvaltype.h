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

/* Bytes of a value of the type; 0 for a type without a size. */
int NqSizeofType(NqTYPEID type);
/* Number of scalar channels a value splits into; 0 otherwise. */
int NqSubChannelCountOfType(NqTYPEID type);
/* Type of one channel; 0 for a type without channels. */
NqTYPEID NqSubTypeOf(NqTYPEID type);
/* Copies NqSizeofType(type) bytes from value to dest; answers that size. */
int NqAssignType(void *dest, void *value, NqTYPEID type);
/* Appends the type's name and a blank to the text in buffer; 1, or 0 after appending "??? "
   for a type without a name. */
int NqTidToStr(char *buffer, NqTYPEID type);
/* Names channel `sub` of the type (r g b a, x y z w, the index of a matrix element, which
   replaces the text); -1 writes nothing. 1, or 0 after appending "??? " for a type whose
   channels have no names. */
int NqSubTidToStr(char *buffer, NqTYPEID type, NqINT sub);

NQ_EXTERN_C_END

#endif
