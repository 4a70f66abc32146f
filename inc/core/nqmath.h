/*
 * The geometry math library in one include: vectors, matrices, frames,
 * 4D vectors, quaternions, colours, random numbers and noise.
 */
#ifndef NQ_CORE_NQMATH_H
#define NQ_CORE_NQMATH_H

#include "core/nqcolor.h"
#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqnoise.h"
#include "core/nqquat.h"
#include "core/nqrandom.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"

#endif
