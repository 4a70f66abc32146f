// What the host's creation interactors make of their points (nqia/nqiacreate.h says what each
// makes): a shape is a class and the tags that create (or reshape) an object of it, with the
// values the tags point at kept in the shape.
#ifndef NQ_HOST_NQIA_NQIASHAPES_H
#define NQ_HOST_NQIA_NQIASHAPES_H

#include <deque>
#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqoops.h"

namespace nqiashape {

// Lengths below this are none: a base, radius or height of no extent is degenerate.
constexpr NqFLOAT kNoExtent = 1e-10;

// The construction plane with its axes made unit.
struct Plane {
    NqVECTOR o, h, v, n;
};
Plane plane_of(NqOBJ *ia);

class Shape {
  public:
    NqCLID clid = 0;
    void vec(NqINT tag, const NqVECTOR &v);
    void num(NqINT tag, NqFLOAT f);
    void integer(NqINT tag, NqINT i);
    void points(NqINT tag, const std::vector<NqVECTOR> &p);
    void points4(NqINT tag, const std::vector<NqVECTOR4> &p);
    // The list, ended; valid while the shape lives and is not added to.
    NqTAG *tags();
    // A new object of the shape (not inserted anywhere), or NULL.
    NqOBJ *make();

  private:
    std::deque<NqVECTOR> vecs_;
    std::deque<NqFLOAT> nums_;
    std::deque<std::vector<NqVECTOR>> arrays_;
    std::deque<std::vector<NqVECTOR4>> arrays4_;
    std::vector<NqTAG> list_;
};

// The settings a shape is made by: an interactor's integer attribute, `fallback` when it was
// never given.
NqINT setting(NqOBJ *ia, NqINT tag, NqINT fallback);

// The shapes of the rectangle interactor's box (base c0 and edges e1 .. e3), of the sphere, the
// circle and the NURBS interactors' points. Each answers false for a degenerate input (then
// `why` says what is missing); with `preview` a box is made whatever its extent.
bool box_shape(NqOBJ *ia, const NqVECTOR box[4], bool preview, Shape *out, const char **why);
bool sphere_shape(NqOBJ *ia, const std::vector<NqVECTOR> &p, Shape *out, const char **why);
bool circle_shape(NqOBJ *ia, const std::vector<NqVECTOR> &p, Shape *out, const char **why);
bool outline_shape(NqOBJ *ia, const std::vector<NqVECTOR> &p, Shape *out, const char **why);

// The points the sphere and circle interactors need before they accept by themselves.
int sphere_points(NqOBJ *ia);
int circle_points(NqOBJ *ia);

// Inserts `made` at the top of the interactor's target layer and selects it, as one undo step
// (a new object of the layer's); deletes it and answers false when it cannot.
bool insert_made(NqOBJ *ia, NqOBJ *made);

} // namespace nqiashape

#endif
