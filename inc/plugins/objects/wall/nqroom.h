/*
 * The room 2642 ("Room") of the building plug-in, as far as the wall uses it: a child of the
 * wall that the wall places on the floor and gives a boundary of curves along the walls
 * around it.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQROOM_H
#define NQ_PLUGINS_OBJECTS_WALL_NQROOM_H

#include "oops/nqtags.h"

#define NqCLID_ROOM 2642u

/* Offsets of the room from the floor, the ceiling and the wall faces (NqFLOAT * values). */
#define NqROOMA_FloorOffset (NqTT_IMASK | 2642503)
#define NqROOMA_CeilingOffset (NqTT_IMASK | 2642501)
#define NqROOMA_WallOffset (NqTT_IMASK | 2642502)
#define NqROOMA_IgnoreChildChanges 2642510 /* int: 1 while the wall rebuilds the boundary */
#define NqROOMA_CutDist 2642524            /* NqFLOAT *: the wall offset plus twice the thickest wall */
/* int on a boundary curve: it runs along a virtual wall. */
#define NqROOMA_Virtual (NqTT_IMASK | 2642500)

/* Class method (p1 the tag, p3 its value): a tag for the room's boolean wires. */
#define NqROOMCM_REGISTERBOOLEANWIRETAG 2642003

/* Target id of the room's level "roomboundary" that holds the boundary curves. */
#define NqROC_WALLLINES 2642503

#endif
