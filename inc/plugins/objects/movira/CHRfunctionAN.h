// "FunctionAnalysisWindow" (2124): statistics of the library function a host object (the model)
// holds under a tag, over the range of the X min and X max gadgets: minimum, maximum, mean,
// square mean and integral of the function or of its first or second derivative, and the
// velocity and acceleration coefficients of a motion ramp, each shown as an information. Every
// statistic samples the range in 2000 steps, (X max - X min) / 2000 apart: a count of steps,
// so that an empty or inverted range (a step of 0 or below) ends as well and gives a finite
// value. Without a model or function the buttons do nothing.
#pragma once

#include "oops/nqoops.h"

#define CHRCLID_FUNCTIONAN 2124u
#define CHRFANM_MEAN 2124000
#define CHRFANM_SQRMEAN 2124001
#define CHRFANM_MAX 2124002
#define CHRFANM_MIN 2124003
#define CHRFANM_INTEGRAL 2124004
#define CHRFANM_RANGE 2124005
#define CHRFANM_CV 2124006
#define CHRFANM_CA 2124007
// Creation: the tags (32-bit ints) under which the model holds its functions; the
// computations use the first, the others only make the sub-stream selector appear.
#define CHRFANA_FunctionTag 2124500
#define CHRFANA_FunctionTag1 2124501
#define CHRFANA_FunctionTag2 2124502

// Steps of every statistic over the range.
constexpr int CHRFAN_STEPS = 2000;

// Registers the class (nothing when the host lacks the gadget classes it is made of); 1, or 0
// when the registration failed.
NQ_EXPORT int ChrRegisterFunAnClass(NqAPP *app);
