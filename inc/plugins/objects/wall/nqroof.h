/*
 * The roof 2596 ("Roof") of the building plug-in, as far as the wall uses it: a roof is a
 * child of the wall with target id NqWTC_ROOF.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQROOF_H
#define NQ_PLUGINS_OBJECTS_WALL_NQROOF_H

#define NqCLID_ROOF 2596u

#define NqROOFA_Height 2596500             /* NqFLOAT * */
#define NqROOFA_IgnoreChildChanges 2596539 /* int: 1 while the wall rebuilds the roof's edge */

/* p3 a buffer of at least 255 bytes: the material names of the roof's parts. */
#define NqROOFM_ROOFMATERIALNAME 2596000
#define NqROOFM_BASE1MATERIALNAME 2596001
#define NqROOFM_BASE2MATERIALNAME 2596002

/* Target ids of the roof's levels. */
#define NqRTC_BOUNDARY 2596502  /* "roofedge": the edge curve the wall makes */
#define NqRTC_ROOFLINES 2596503 /* the roof lines */

#endif
