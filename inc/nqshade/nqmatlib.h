/*
 * The host's material library 847 ("nqmatlib"): an entry of the scene's material layer that
 * stands for a collection of materials kept together under one name. It is a material by class
 * (a subclass of the material 53, named by NqRA_Name) but is never assigned to an object, so the
 * selectors that offer materials to assign leave material libraries out.
 */
#ifndef NQ_NQSHADE_NQMATLIB_H
#define NQ_NQSHADE_NQMATLIB_H

#include "nqshade/nqmaterial.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MATERIALLIBRARY 847u

NQ_EXTERN_C_END

#endif
