// The paste handlers of the physics plug-in: a pasted Body, Marker or Link is a copy whose
// library object carries its source's identifier, and a pasted link names its source's markers.
// Around every paste into an object layer these give the copies fresh identifiers, bind pasted
// links to the pasted markers and copy the scene's links whose two markers were both pasted.
#pragma once

#include "oops/nqoops.h"

extern "C" {
// Notes the identifiers of the scene system's bodies, markers and links; the paste context
// (never NULL while memory lasts). The arguments are not used.
NQ_EXPORT void *CH_paste_begin(NqOBJ *layer, NqOBJ *clipboard);
// A fresh identifier for a pasted physics object that copies a noted one; 1.
NQ_EXPORT int CH_paste_make_unique(NqOBJ *object, void *context);
// Binds the pasted links, links the pasted markers as their sources were, and frees the context.
NQ_EXPORT void CH_paste_end(void *context);
// As CH_paste_end; the scene's links between pasted markers are copied only when `copy_links`.
NQ_EXPORT void CH_paste_finish(void *context, int copy_links);
}
