// The physics plug-in's utilities on whole objects: wrapping a host object in a new Body, and
// the mass, centre of mass and inertia of a Body from its geometry and a density.
#pragma once

#include "chrono/chmath.h"
#include "oops/nqoops.h"

// The Body method that recomputes the Body's mass from its geometry with the library body's
// density, as one undo step; its change is announced under the same number.
#define ChBODYM_RECOMPUTEMASS 2008007

// Steps of the ray grid across the largest extent of a Body's box, and the hits one ray may
// meet before the rest of the ray is left out.
#define ChMASS_GRIDSTEPS 250
#define ChMASS_MAXHITSPERRAY 10000

extern "C" {

// Wraps `obj` in a new Body that takes its place at the end of obj's parent: the Body stands at
// obj's absolute origin with obj's rotation and name, and obj becomes its first child keeping
// its absolute placement. The Body, NULL when obj has no parent or no Body can be made.
NQ_EXPORT NqOBJ *EncapsulateInBody(NqOBJ *obj);

// Gives `body` the mass, inertia (about the centre of mass, in the Body's axes) and centre of
// mass of its geometry at `density`: solid shapes exactly, everything else by parallel rays
// through it, under the exclusive lock of `layer` (the layer that holds the body; NULL: none).
// The Body's origin moves to the centre of mass while its geometry stays where it is. With an
// empty box or a mass of 0 (nothing hit, density 0) nothing is set and nothing moves: 1. A
// negative mass, or no ray engine, sets nothing: 0.
NQ_EXPORT int ChRecomputeMass(NqOBJ *layer, NqOBJ *body, double density);
}

// Adds the solid shapes at and below `obj` (depth-first) to the running mass `m` and centre of
// mass `cog` (absolute) at `density`, and their inertia to `I`, taken about the absolute
// origin in the axes of the rotation `A` (so that the terms of any number of shapes add up
// exactly; the caller shifts the sum to the final centre of mass). Each shape is made invisible
// to the ray tracer, noting whether it was so before.
NQ_EXPORT void recurse_ChAddShapeInertia(NqOBJ *obj, double &density, const chrono::ChMatrix33<double> &A,
                                         chrono::ChMatrix33<double> &I, chrono::ChVector<double> &cog, double &m);
