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
/* A primitive cut to a sector of its turn. */
#ifndef NqPRIMF_SECTOR
#define NqPRIMF_SECTOR (1 << 20)
#endif
/* The fillet mesh and the cut polymid, with the cut polymid's top polygon (an NqVECTOR array of
   NqPOLYGONA_Count points). */
#ifndef NqCLID_FILLET
#define NqCLID_FILLET 234u
#endif
#ifndef NqCLID_CUTPOLYMID
#define NqCLID_CUTPOLYMID 1657u
#endif
#ifndef NqCUTPOLYMIDA_Top
#define NqCUTPOLYMIDA_Top 1657500
#endif
/* The primitive layer's evaluation of an object into a new polygonal subdivision surface:
   (u, v, object), the points in absolute space; NULL when the object cannot be evaluated. */
#define NqVRML_EVALTOSDS "NqPrimEvalToSDS"
