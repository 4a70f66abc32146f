/*
 * The host's unit converter (class 93, "nqunitconv"): writes lengths, angles, areas, volumes
 * and positions as the texts the user sees. Scene values are in metres and angles in radians;
 * texts show metres (square and cubic metres for areas and volumes) and degrees, with a fixed
 * number of decimals.
 *
 * The text is written into the caller's buffer, which must hold NqUNITCONV_MAXTEXT bytes from
 * where the text starts; no text is longer (a number too large for its decimals is written
 * with an exponent).
 */
#ifndef NQ_NQCODE_NQUNITCONV_H
#define NQ_NQCODE_NQUNITCONV_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_UNITCONVERSION 93u

/* Kinds of value (p1 of the methods) */
#define NqUNIT_LENGTH 0
#define NqUNIT_ANGLE 1
#define NqUNIT_AREA 5
#define NqUNIT_VOLUME 6

#define NqUNITCONV_MAXTEXT 96 /* bytes a text takes at most, its terminating zero included */

/* Methods: p1 the kind, p2 the value, p3 the buffer; the answer is the buffer, NULL (nothing
   written) without a value or a buffer. A kind the converter does not know is written as a
   plain number. */
#define NqUNITCONVM_VECTORTOSTRING 93002 /* p2 NqVECTOR *: "x y z unit" */
#define NqUNITCONVM_FLOATTOSTRING 93003  /* p2 NqFLOAT *: "value unit" */

/* Attributes */
#define NqUNITCONVA_Decimals 93500 /* int: digits after the point, 0 to 9 (default 3) */

/* Class attribute: the class id of the programming language that commands are written in
   (SETCLATTR and GETCLATTR; 0 until a language plug-in sets it). */
#define NqUNITCONVCA_CommandLanguage 93510

NQ_EXTERN_C_END

#endif
