// What the selection painter's interactor and its hit tests share: the instance record and
// the passes a paint step runs.
#pragma once

#include "core/nqvector.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"

namespace selpainter {

constexpr int kCirclePoints = 32; // the brush outline: 31 ellipse points and the first again
constexpr int kKeyName = 21;      // a key name's buffer: at most 19 characters kept

constexpr int kMaxPenSize = 1000000; // a brush radius beyond this many pixels is none

struct Painter {
    int pen_size = 20;
    long long pen_size2 = 400; // pen_size squared: up to 10^12, which 64 bits hold
    char down = 0, drawing = 0, prepared = 0, frontside = 1, connected = 0, sel_connected = 0, gradient = 0;
    NqINT space = 0, editing = 0;
    NqFLOAT value = 0.0;
    NqVECTOR circle[kCirclePoints] = {};
    NqVECTOR pos = {}, lastpos = {}, screen = {}, lastscreen = {};
    int begin_undo = 1;    // 1: no undo step open, 2: the stroke's atomic undo step is open
    char in_selection = 0; // a BEGINSELECTION of a stroke is open on `layer`
    NqOBJ *layer = nullptr, *vcam = nullptr, *freng = nullptr, *painter = nullptr;
    NqKEPTHOLD stroke_layer = {}; // the layer a stroke paints in, held while the stroke lasts
    NqBOOL painted = 0;
    NqOBJ *mkey = nullptr;
    NqOBJ *curve = nullptr;
    NqFLOAT minclipdist = 0, maxclipdist = 0;
    NqOBJ *connectobj = nullptr;
    void *connectdata = nullptr;
    NqOBJ *this_done = nullptr;
};

// The handle pass on one selected object (1, or 0 when the face pool could not be made) and the
// object pass (an NqPRIMM_ENUM hook: always 1).
int paint_handle_selection(NqOBJ *prim, Painter *self);
int paint_object_selection(NqOBJ *obj, void *self);
// Whether a 3D point lies on the nearest surface seen from the camera (true without a painter).
bool testfrontside(Painter *self, const NqVECTOR *point);
// The connectivity cache: holds `prim`'s data (a release of another's first); `prim` NULL only
// releases.
void UpdateConnectData(Painter *self, NqOBJ *prim);
// Whether the object and every parent are shown in wire frames.
bool wire_visible(NqOBJ *obj);

} // namespace selpainter
