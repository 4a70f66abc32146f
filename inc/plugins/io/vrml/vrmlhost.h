// Host ids the VRML converters use that the host's headers do not name.
#pragma once

#include "nqobj/nqbackdrop.h"
#include "nqobj/nqlevel.h"
#include "oops/nqtags.h"

/* Colours of a primitive beside NqPRIMA_Color, kept typed in its attribute store. */
#ifndef NqPRIMA_SpecularColor
#define NqPRIMA_SpecularColor ((NqINT)(NqTT_CMASK | 140598))
#endif
#ifndef NqPRIMA_Transparency
#define NqPRIMA_Transparency ((NqINT)(NqTT_CMASK | 140600))
#endif
/* The handle moves without the points (a primitive transform of the object's space only). */
#ifndef NqPRTRF_USEOPTIMIZATIONFLAGS
#define NqPRTRF_USEOPTIMIZATIONFLAGS (1 << 12)
#endif
