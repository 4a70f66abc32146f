// What the measures' renderings share: the render switches, the renderer list of the particle
// forms, the value text and its placement (along a line, or at a point facing the view), the
// particle polyline and the arrow head of the ray-traced form.
#pragma once

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrbase.h"

namespace nqmsr {

// Any of these switches on makes a measure show in renderings.
constexpr int RENDER_SWITCHES = NqMEF_RENDERRAYTRACE | NqMEF_RENDERSCANLINE | NqMEF_RENDERPOSTPR;

// The radius of an arrow head's base against its length.
constexpr NqFLOAT ARROW_CONE_RATIO = 0.5;

// A render engine's answer: false when it refused the message.
inline bool accepted(void *answer) { return answer != NULL; }

// Ends a surface that was begun after a later message of it was refused, so that the engine
// never sees a surface begin inside another; answers 0.
int refused_inside(NqOBJ *rt);

// NqTAG_MORE when there are surface tags to append, else NqTAG_END.
inline NqINT more(NqTAG *tags) { return tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END; }

// The 0-ended list of the renderers that draw the particle forms, from the switches.
void particle_classes(int flags, NqCLID classes[3]);

inline NqVECTOR along(const NqVECTOR &p, const NqVECTOR &d, NqFLOAT k)
{
    return {p.r + k * d.r, p.s + k * d.s, p.t + k * d.t};
}

// |p - V⁻¹ (V p + (offset, 0, 0))|: a length of `offset` in the view, measured in the scene at p.
NqFLOAT view_length(const NqMATRIX V, const NqMATRIX Vinv, const NqVECTOR &p, NqFLOAT offset);

// The value text of a measure: the unit converter's form of `value` in the unit `kind`, or
// "%g" without a converter.
void value_text(NqOBJ *converter, int kind, NqFLOAT value, char text[256]);

// Lays out a text of n characters on the line from P0 to P1 (absolute space, direction dir,
// middle mid) into cd->A, for text size ts. In the pseudo-3D form (model-view matrix V given
// and the switch on) the text is laid out in view space, and the line radius *r (and, when
// given, the arrow length *arrow from arrowsize) are converted so that they keep their size
// in view space. The plain form lays the text out in the plane of the object's Z and Y axes
// (M its matrix to absolute space); *arrow becomes *r + arrowsize / 1000.
void layout_text(nqrendercurvedata *cd, const NqMATRIX M, const NqMATRIX *V, const NqCOORDSYS *view, const NqVECTOR &P0,
                 const NqVECTOR &P1, const NqVECTOR &mid, const NqVECTOR &dir, NqFLOAT ts, int n, NqFLOAT *r,
                 NqFLOAT *arrow, NqFLOAT arrowsize);

// Whether a label is laid out in the view (the pseudo-3D form): a model-view matrix `view` is
// given, the switch is on and the matrix inverts. Then V and Vinv hold the matrix and its inverse.
bool label_in_view(const NqFLOAT (*view)[4], int flags, NqMATRIX V, NqMATRIX Vinv);

// Lays out a label at the point C0 (absolute space) for text size ts into cd->A. In the view
// form A = V⁻¹ · Translate(V C0) · Scale(-ts, ts, ts): the glyphs lie in the view plane at C0.
// Otherwise they lie in the object space `space` placed at C0, or without one in the object's
// space M.
void place_label(nqrendercurvedata *cd, bool in_view, const NqMATRIX V, const NqMATRIX Vinv, const NqMATRIX M,
                 const NqCOORDSYS *space, const NqVECTOR &C0, NqFLOAT ts);

// Draws the text through the host's glyph outlines; 0 when the engine refused a message.
int draw_text(const char *text, nqrendercurvedata *cd);

// The render engine's particle-curve form of a polyline of at most 32 points (weight 1), thick
// d1 at its start and d2 at its end, with count + 2 knots i / divisor.
int particle_line(NqOBJ *rt, const NqVECTOR *points, int count, NqFLOAT divisor, NqFLOAT d1, NqFLOAT d2, int flags,
                  NqTAG *tags);

// The ray-traced arrow head with its apex at `apex`: a cone along dir cut by a slice of `length`
// along dir (negative: against it), closed at its base centre apex + length · dir by a disk with
// the half axes u and v.
int render_arrow(NqOBJ *rt, NqVECTOR apex, NqVECTOR dir, NqFLOAT length, NqVECTOR u, NqVECTOR v);

} // namespace nqmsr
