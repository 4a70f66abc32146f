// What the VRML plug-in's source files share beyond the public headers.
#pragma once

#include "core/nqvector.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

// The class registrations (1, or 0 on failure).
int RegisterVRMLFormatClass(NqAPP *app);
int RegisterVRMLModelClass(NqAPP *app);
// The format class was freed with its application: the plug-in forgets it and its configuration.
void VRMLUnregistered();

namespace vrmlgeom {

// A vector attribute of an object ((0, 0, 0) when the object has none).
inline NqVECTOR vector_of(NqOBJ *obj, NqINT tag)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}
inline NqINT int_of(NqOBJ *obj, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}
template <class T>
inline T *pointer_of(NqOBJ *obj, NqINT tag)
{
    T *p = nullptr;
    NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
inline double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
// The horizontal perpendicular of a direction: (y.z, 0, -y.x) normalised, x when it has none.
inline NqVECTOR horizontal_perpendicular(const NqVECTOR &y)
{
    if (y.r * y.r + y.t * y.t <= 1e-50) return {1, 0, 0};
    NqVECTOR v = {y.t, 0, -y.r};
    VNorm(&v);
    return v;
}

} // namespace vrmlgeom

#include <vector>

namespace vrmlgeom {

// The most points an extrusion may make: its spine and cross section multiply, so a small file
// can ask for any number of them.
constexpr long long kMostSweptPoints = 1 << 21;

// The per-point colours of an imported surface as its point-wise channel "Color".
void set_colors(NqOBJ *surface, const std::vector<NqVECTOR> &colors);
// Every point of an imported surface gets a smooth normal (all selected, smoothed, unselected).
void smooth_all(NqOBJ *surface, size_t points);

} // namespace vrmlgeom
