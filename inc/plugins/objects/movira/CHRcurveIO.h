// "CurveIOwindow" (2048): loads and saves sampled curves. Its target is a host curve (49, the
// model) or up to three motion-capture functions of the library, one per coordinate (borrowed,
// never copied or freed). By entry of the format selector:
//   0 "Nurbs envelope (.chc)"  the host curve's own record: loaded points are added to the model's
//   1 "Ascii stream (.txt)"    samples, one line per time step, each value followed by a tab
//   2 "Elite stream (.out)"    a motion-capture file into the targets (and the model); saved as 1
//   3 "AOA stream (.aoa)"      nothing
//   4 "Tabbed time-val (.txt)" saved as 1 with the time and a tab in front; not loaded
// The ASCII save samples the model's time range (its second sub-curve's, the first's on a curve
// of one) from its first point at 1 / Hertz by repeated addition while t is within the range; a
// curve without points writes an empty file. Loaded samples land at 1 / Hertz, 2 / Hertz, ...
// A Hertz that is not above 0 or no number, or a range of more than 1,000,000 lines, is refused.
// A load that meets a token that is no number ends there, the points added before kept, and
// logs "Error opening file <name>" at level 0.
#pragma once

#include "oops/nqoops.h"

#define CHRCLID_CURVEIO 2048u
#define CHRCIOM_LOAD 2048000
#define CHRCIOM_SAVE 2048001
// Creation: the motion-capture targets (chrono::ChFunction_Mocap *), each optional.
#define CHRCIOA_MocapX 2048500
#define CHRCIOA_MocapY 2048501
#define CHRCIOA_MocapZ 2048502

// Lines the ASCII save writes at most.
constexpr int CHRCIO_MAXLINES = 1000000;

// Registers the class (nothing when the host lacks the gadget classes it is made of); 1, or 0
// when the registration failed.
NQ_EXPORT int ChrRegisterCurveIOClass(NqAPP *app);
