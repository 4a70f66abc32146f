/*
 * The primitive and animation numbers that box-shaped objects route to the box they own (the
 * host's headers name most of them; these are the ones such an object needs whichever header it
 * takes).
 */
#ifndef NQ_NQOBJ_NQPRIMROUTE_H
#define NQ_NQOBJ_NQPRIMROUTE_H

#include "oops/nqoops.h" /* first: the fallbacks below must not shadow its names */

#ifndef NqPRIMM_EDITING
/* The guard tests the name alone, so a definition from a header included earlier wins, whatever
   its number. Two guarded headers that disagree would compile without a diagnostic, and sources
   including them in a different order would then send different numbers for one method; change a
   number in all of them together. */
#define NqPRIMM_EDITING 140008
#endif
#ifndef NqPRIMM_EVALUATE
#define NqPRIMM_EVALUATE 140016
#endif
#ifndef NqPRIMM_NORMAL
#define NqPRIMM_NORMAL 140018
#endif
#ifndef NqPRIMM_REPARAM
#define NqPRIMM_REPARAM 140034
#endif
#ifndef NqPRIMM_SELECTHANDLE
/* nqprimhandles.h gives this message three parameters (p1 index, p2 weight, p3 handle type), so a
   route has to hand on all three. */
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_TOGGLEHANDLE
#define NqPRIMM_TOGGLEHANDLE 140040
#endif
#ifndef NqPRIMM_HANDLESELECTED
/* Answers a weight from 0 to 255 rather than a plain yes or no; a route that reduces it to a
   boolean loses the weight. */
#define NqPRIMM_HANDLESELECTED 140041
#endif
#ifndef NqPRIMM_EVALUATECURVE
#define NqPRIMM_EVALUATECURVE 140047
#endif
#ifndef NqPRIMM_EVALUATENORMALS
#define NqPRIMM_EVALUATENORMALS 140048
#endif
#ifndef NqPRIMM_EVALUATEDERIVATIVES
#define NqPRIMM_EVALUATEDERIVATIVES 140087
#endif
#ifndef NqPRIMM_GETPOINT
#define NqPRIMM_GETPOINT 140092
#endif
#ifndef NqPRIMM_GETFACEPOINTLOOP
#define NqPRIMM_GETFACEPOINTLOOP 140257
#endif
#ifndef NqPRIMM_GETFACESPACE
#define NqPRIMM_GETFACESPACE 140025
#endif
#ifndef NqPRIMM_SETPOINT
#define NqPRIMM_SETPOINT 140086
#endif
#ifndef NqPRIMM_SETSELECTEDPOINTS
#define NqPRIMM_SETSELECTEDPOINTS 140146
#endif
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007
#endif
#ifndef NqPRIMM_SETPARENT
#define NqPRIMM_SETPARENT 140024
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_INVALIDATEMATRIXCACHE
#define NqPRIMM_INVALIDATEMATRIXCACHE 140158
#endif
#ifndef NqPRIMM_SETMATRIX
#define NqPRIMM_SETMATRIX 140222
#endif
#ifndef NqSLCTBLM_SELECT
#define NqSLCTBLM_SELECT 74000
#endif
#ifndef NqPRIMM_ENUMFACES
#define NqPRIMM_ENUMFACES 140128
#endif
#ifndef NqPRIMM_ENUMDRAGHANDLES
/* The answer matters to the caller: NULL means a hook stopped the enumeration, so a route returns
   what the box answered. */
#define NqPRIMM_ENUMDRAGHANDLES 140147
#endif
#ifndef NqPRIMM_ENUMDRAGHANDLESRECURSIVE
#define NqPRIMM_ENUMDRAGHANDLESRECURSIVE 140175
#endif
#ifndef NqPRIMM_ISMAPPED
#define NqPRIMM_ISMAPPED 140104
#endif
#ifndef NqPRIMM_POINTSCHANGED
#define NqPRIMM_POINTSCHANGED 140100
#endif
#ifndef NqPRIMM_ISPARENTDEPENDENT
#define NqPRIMM_ISPARENTDEPENDENT 140126
#endif
#ifndef NqPRIMM_ISCHILDDEPENDENT
#define NqPRIMM_ISCHILDDEPENDENT 140140
#endif
#ifndef NqPRIMM_ISSIBLINGDEPENDENT
#define NqPRIMM_ISSIBLINGDEPENDENT 140141
#endif
#ifndef NqTTM_CALLUPDATE
#define NqTTM_CALLUPDATE 70084
#endif
#ifndef NqPRIMA_MatrixTranslate
#define NqPRIMA_MatrixTranslate 140503
#endif
#ifndef NqPRIMA_MatrixScale
#define NqPRIMA_MatrixScale 140504
#endif
#ifndef NqPRIMA_MatrixRotate
#define NqPRIMA_MatrixRotate 140505
#endif
#ifndef NqPRIMA_MatrixSkew
#define NqPRIMA_MatrixSkew 140506
#endif
#ifndef NqPRIMA_Position
#define NqPRIMA_Position 140513
#endif
#ifndef NqPRIMA_Dimensions
#define NqPRIMA_Dimensions 140519
#endif
#ifndef NqPRIMA_ComplexityU
#define NqPRIMA_ComplexityU 140530
#endif
#ifndef NqPRIMA_ComplexityV
#define NqPRIMA_ComplexityV 140531
#endif
#ifndef NqPRIMA_ComplexityW
#define NqPRIMA_ComplexityW 140532
#endif
#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798
#endif
#ifndef NqPRIMA_PointSelection
/* Attribute numbers run on past 140999, so a range test for 140000 to 140999 would miss this one. */
#define NqPRIMA_PointSelection 141005
#endif
#ifndef NqPRIMA_ClosedU
#define NqPRIMA_ClosedU 140510
#endif
#ifndef NqPRIMA_ClosedV
#define NqPRIMA_ClosedV 140511
#endif
#ifndef NqPRIMA_TextureMatrixTranslate
#define NqPRIMA_TextureMatrixTranslate 140776
#endif
#ifndef NqPRIMA_TextureMatrixRotate
/* The order differs from the object matrix, where scale comes before rotate. Adding a fixed offset
   of 273 maps translate correctly (140503 to 140776) but turns scale, 140504, into this rotate
   number, 140777. */
#define NqPRIMA_TextureMatrixRotate 140777
#endif
#ifndef NqPRIMA_TextureMatrixScale
#define NqPRIMA_TextureMatrixScale 140778
#endif
#ifndef NqPRIMA_TextureMatrixSkew
#define NqPRIMA_TextureMatrixSkew 140779
#endif
#ifndef NqPRIMA_MatrixTranslateX
/* The single components have numbers of their own, so a route that matches only
   NqPRIMA_MatrixTranslate does not catch them. */
#define NqPRIMA_MatrixTranslateX 140790
#endif
#ifndef NqPRIMA_MatrixTranslateY
#define NqPRIMA_MatrixTranslateY 140791
#endif
#ifndef NqPRIMA_MatrixTranslateZ
#define NqPRIMA_MatrixTranslateZ 140792
#endif
#ifndef NqTTA_Enabled
#define NqTTA_Enabled 70541
#endif
#ifndef NqPRIMA_CenterOfGravity
/* A type letter sits in the top byte, as in NqPRIMA_UVCoords. With ASCII 'P' (80) the value is 80
   * 16777216 + 140568 = 1342317848, which fits a signed 32-bit integer and does not compare equal
   to plain 140568. The cast keeps the macro out of #if expressions. */
#define NqPRIMA_CenterOfGravity ((NqINT)(('P' << 24) | 140568))
#endif

#endif
