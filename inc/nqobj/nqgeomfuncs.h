/*
 * The host's line and outline functions and its random source, as the builders of generated
 * geometry call them. Points and directions are NqVECTORs in one space (the callers' absolute
 * space); the result is written to the first argument.
 */
#ifndef NQ_NQOBJ_NQGEOMFUNCS_H
#define NQ_NQOBJ_NQGEOMFUNCS_H

#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

/* The crossing of the lines p1 + s d1 and p2 + t d2, into result: 1, or 0 (result untouched)
   when the lines are parallel or pass each other farther apart than 1e-6 of their scale. Lines
   that nearly meet cross at the point of the first line closest to the second. */
int NqInfiniteLineCross(NqVECTOR *result, const NqVECTOR *p1, const NqVECTOR *d1, const NqVECTOR *p2,
                        const NqVECTOR *d2);

/* The distance of p from the line through a and b; its distance from a when a and b coincide. */
NqFLOAT NqDistanceToLineSimple(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b);

/* The distance of p from the segment a-b (not the whole line): the closest point of the segment
   into *closest and its parameter (0 at a, 1 at b) into *t, each when not NULL. A segment of no
   length measures from a. */
NqFLOAT NqDistanceToLine(const NqVECTOR *a, const NqVECTOR *b, const NqVECTOR *p, NqVECTOR *closest, NqFLOAT *t);

/* The point where the line through `point` along `dir` meets the plane through `plane_point`
   with normal `plane_normal`, into *out: 1, or 0 (out untouched) when the line runs parallel to
   the plane (or dir or the normal is zero). */
int NqLinePlaneHitAll(NqVECTOR *out, const NqVECTOR *point, const NqVECTOR *dir, const NqVECTOR *plane_point,
                      const NqVECTOR *plane_normal);

/* The point of the line p1 + s d1 closest to the line p2 + t d2, into result; answers its s
   (a distance along the line when d1 is a unit vector). Parallel lines: s = 0, result = p1. */
NqFLOAT NqMinDistPointOfLines(NqVECTOR *result, const NqVECTOR *p1, const NqVECTOR *d1, const NqVECTOR *p2,
                              const NqVECTOR *d2);

/* The index of the point of points[0 .. count-1] farthest from `point` (the first of equals);
   -1 when count < 1. */
int NqFurthestPoint(const NqVECTOR *points, const NqVECTOR *point, int count);

/* The unit direction from points[index] to the next point of the polyline that lies apart from
   it (wrapping round for a closed one); at the end of an open polyline the direction from the
   previous point apart from it. `reserved` is 0. The zero vector when all points coincide or the
   index is outside 0 .. count-1. Answers result. */
NqVECTOR *DirToNext(NqVECTOR *result, const NqVECTOR *points, int count, int index, int closed, int reserved);

/* Writes `count` points to result: the polyline moved, within the plane perpendicular to
   `normal`, perpendicular to its edges by the length of `offset`, to the side `offset` points to
   at the first edge. Inner corners are mitred (the moved edges meet); where neighbouring edges
   are parallel, or an edge has no length, the point moves by the offset of the edge before it.
   1, or 0 (nothing written) for fewer than two points, a zero normal or a NULL array. result may
   not be points. */
int NqCreateOffsetCurve(NqVECTOR *result, const NqVECTOR *points, int count, int closed, const NqVECTOR *offset,
                        const NqVECTOR *normal);

/* 2D distances on the screen: only x and y (r and s) of the vectors count. The squared
   distance from p to the segment a-b (to a when a and b coincide); the squared distance between
   the segments a0-a1 and b0-b1 (0 when they cross or touch). */
NqFLOAT NqDistSquareToLineSimple2D(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b);
NqFLOAT NqDistSquare2DLines(const NqVECTOR *a0, const NqVECTOR *a1, const NqVECTOR *b0, const NqVECTOR *b1);

/* A uniform value in [0, 1) from the process's one random stream (safe to call from any thread).
   NqRandomSeed restarts the stream: the same seed gives the same values in the same order. */
NqFLOAT NqRandom(void);
void NqRandomSeed(NqULONG seed);

NQ_EXTERN_C_END

#endif
