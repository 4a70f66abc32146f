/*
 * The one rule for values a user, a script or a file gives an object: a float that is NaN,
 * infinite or larger in magnitude than NqMAX_VALUE is refused (the old value stays and one
 * report names the attribute), and every count, resolution or size is kept under a named bound
 * before anything is allocated or looped over.
 */
#ifndef NQ_OOPS_NQVALCHECK_H
#define NQ_OOPS_NQVALCHECK_H

#include "oops/nqtypes.h"
#include "oops/nqvaltype.h"

NQ_EXTERN_C_BEGIN

/* Largest magnitude of a float value (a coordinate, a size, an angle, a factor) that is stored.
   Far beyond any scene in metres, far enough below the double range that squares, sums and
   products of a few such values stay finite. */
#define NqMAX_VALUE 1.0e15

/* 1 when v is finite and |v| <= NqMAX_VALUE. */
int NqValueOk(NqFLOAT v);
/* 1 when each of the n values passes NqValueOk (n <= 0: 1). */
int NqValuesOk(const NqFLOAT *v, int n);
/* 1 when the value of the given type passes: each float channel of a float, vector, vector4,
   colour, axis, coordinate system, matrix or bounding box value; 1 for every other type (and for
   a NULL value of a type without float channels). */
int NqTypedValueOk(NqTYPEID type, const void *value);
/* How many NqFLOATs a value of the type is made of (float 1, vector 3, matrix 16 ...); 0 for a
   type without float channels. */
int NqTypeFloatChannels(NqTYPEID type);

/* The one report of a refused value: "<what>: <attribute> refuses <value>" through the error
   channel, at most once per attribute and value kind (NaN, +inf, -inf, too large) in a row, so
   a drag over a thousand objects reports once. Answers 1 when v is refused, 0 when it passes
   (nothing reported). `what` names the class or object, `attribute` the attribute. */
int NqRefuseValue(const char *what, const char *attribute, NqFLOAT v);
/* Starts a new run of reports: the next refusal reports even when it repeats the last one. A
   new application and each event of a value widget start one. */
void NqValueReportsRestart(void);
/* The same for n values (a vector, a list of points): refuses when one of them fails. */
int NqRefuseValues(const char *what, const char *attribute, const NqFLOAT *v, int n);

/* For a length, ratio or factor that must be above 0: refuses a value NqValueOk refuses (its
   report) or a value 0 or below ("<what>: <attribute> refuses <value>, not above 0"). Answers 1
   when v is refused. */
int NqRefuseNotPositive(const char *what, const char *attribute, NqFLOAT v);

/* A count, resolution or size kept inside [low, high]: answers the clamped value. */
NqINT NqClampCount(NqINT value, NqINT low, NqINT high);
/* 1 when low <= value <= high; else reports "<what>: <attribute> <value> outside <low>..<high>"
   and answers 0. */
int NqCountOk(const char *what, const char *attribute, NqINT value, NqINT low, NqINT high);

/* 1 when `format` is a printf format of exactly one conversion, one of the letters of
   `conversions` (flags "-+ #0", then a width and a precision of at most `maxdigits` each; no
   length modifier, no '*'; "%%" counts as text). A number format a file, a script or a user
   gives passes this before anything prints with it. */
int NqFormatOneConversion(const char *format, const char *conversions, int maxdigits);

NQ_EXTERN_C_END

#endif
