/*
 * Colour records, the colour class and hue conversion.
 *
 * Colours are plain double records, nominally 0 .. 1, stored in files as
 * floating-point values. The colour class (646, "nqcolor") wraps one RGBA
 * colour in an object so that it can go wherever an object is expected.
 *
 * A hue triple is held in an NqVECTOR: r = hue as a fraction of a full turn
 * (red 1 or 0, green 1/3, blue 2/3), s = saturation, t = level, where the
 * level is the largest of the three channels.
 */
#ifndef NQ_CORE_NQCOLOR_H
#define NQ_CORE_NQCOLOR_H

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

typedef struct nqfloatcolor {
    NqFLOAT red, green, blue, alpha;
} NqFLOATCOLOR;

typedef struct nqfloatcolor3 {
    NqFLOAT red, green, blue;
} NqFLOATCOLOR3;

#define NqCLID_COLOR 646u
#define NqCOLA_Color 646500 /* NqFLOATCOLOR *: the object's colour (copied both ways) */

#define NqCOLOR_ANGLE_MAXPER3 (2.0 * 3.14159265358979323846 / 3.0)
#define NqCOLOR_ANGLE_RED 0.0
#define NqCOLOR_ANGLE_GREEN (2.0 * 3.14159265358979323846 / 3.0)
#define NqCOLOR_ANGLE_BLUE (4.0 * 3.14159265358979323846 / 3.0)
#define NqCOLOR_ANGLE_MAX (2.0 * 3.14159265358979323846)
#define NqCOLOR_MINLEVEL 0.000001
#define NqCOLOR_MAXLEVEL 0.999999

/* Red, green, blue (and alpha) through a file object; 0 at the first failure. */
int NqColorWrite(const NqFLOATCOLOR *c, NqOBJ *file);
int NqColorRead(NqFLOATCOLOR *c, NqOBJ *file);
int NqColor3Write(const NqFLOATCOLOR3 *c, NqOBJ *file);
int NqColor3Read(NqFLOATCOLOR3 *c, NqOBJ *file);

/* Hue triple of the three doubles rgb; 1 when the hue is defined, 0 for black and grey. */
int NqRgbToHsl(NqVECTOR *hsl, const NqFLOAT *rgb);
/* Three doubles rgb of a hue triple; a hue outside 0 .. 1 is taken modulo one turn. */
void NqHslToRgb(NqFLOAT *rgb, const NqVECTOR *hsl);

/* Registers the colour class once; 1 when it exists. */
int NqRegisterColorClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
