// The man model tool "Man model" (2046), a construction tool that inserts the template human
// "man.nqd" (Body objects, one per segment), scaled to a height and with the segments' masses
// and inertias from the height and the weight; and the functions that place markers in bodies.
#pragma once

#include "chrono/chfunction.h"
#include "chrono/chmath.h"
#include "oops/nqoops.h"

#define ChCLID_SELVAKTOOL 2046u
#define CH_MAN_DIR "movira/symbols"
#define CH_MAN_FILE "man.nqd"
// The height the template is made at.
#define CH_MAN_TEMPLATE_HEIGHT 1.75
// The largest height (m) and weight (kg) the model takes.
#define CH_MAN_MAX_HEIGHT 100.0
#define CH_MAN_MAX_WEIGHT 1e5

// What MakeUserMarker places: the absolute position; whether the marker in the first body is
// made; whether the second marker and the free link joining them are made as well; the second
// marker's motion laws along X, Y and Z (each may be NULL; the caller keeps them).
struct mark_info {
    chrono::ChVector<double> position;
    int first;
    int second;
    chrono::ChFunction *motion_x, *motion_y, *motion_z;
};

// The segments the tool sets, in the order it sets them.
struct ChManSegment {
    const char *name;
    double mass;  // the fraction of the weight
    int from, to; // the skeleton points (ChManPoint) the length is measured between
    double k[3];  // the radii of gyration along X, Y and Z as fractions of the length
};
enum ChManPoint {
    CH_R_TOE,
    CH_R_ANKLE,
    CH_R_KNEE,
    CH_R_HIP,
    CH_L_TOE,
    CH_L_ANKLE,
    CH_L_KNEE,
    CH_L_HIP,
    CH_CHEST,
    CH_NECK,
    CH_HEAD_TOP,
    CH_R_SHOULDER,
    CH_R_ELBOW,
    CH_R_WRIST,
    CH_L_SHOULDER,
    CH_L_ELBOW,
    CH_L_WRIST,
    CH_MAN_POINTS
};
#define CH_MAN_SEGMENTS 13
NQ_EXPORT const ChManSegment *ChManSegments(void);
// Skeleton point `p` of a man `height` tall (x forward, y up, z to the right side).
NQ_EXPORT chrono::ChVector<double> ChManPointAt(int p, double height);

extern "C" {
// Registers the tool; 1, or 0 when the host's construction tool or the class cannot be had.
NQ_EXPORT int ChrRegisterSelvakToolClass(NqAPP *app);
}

// A new Marker in `body` (appended to its children) at the absolute `position`, named `name`,
// invisible in wireframes when `hidden`; NULL when it cannot be made.
NQ_EXPORT NqOBJ *MakeMarkerInBody(NqOBJ *body, const chrono::ChVector<double> &position, const char *name, int hidden);
// The markers of `info` (the first in `body`, the second in `other`) and the free Link "IK
// attractor" joining them, inserted into `layer`; the link, or NULL when the record asks for
// less or something cannot be made.
NQ_EXPORT NqOBJ *MakeUserMarker(NqOBJ *body, const mark_info *info, const char *name, NqOBJ *other, NqOBJ *layer);
