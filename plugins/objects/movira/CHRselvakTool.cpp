// The man model tool and the marker placement functions beside it.
#include "plugins/objects/movira/CHRselvakTool.h"

#include <math.h>

#include "chrono/chnqconv.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRconsTool.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHsaveNqD.h"

namespace {

// The skeleton at height 1 (x forward, y up, z to the right), in ChManPoint order.
const double skeleton[CH_MAN_POINTS][3] = {
    {0.124, 0, 0.045},  {0, 0.039, 0.045},  {0, 0.285, 0.045},   {0, 0.516, 0.0605}, {0.124, 0, -0.045},
    {0, 0.039, -0.045}, {0, 0.285, -0.045}, {0, 0.516, -0.0605}, {0, 0.68, 0},       {-0.031, 0.85, 0},
    {0, 1.0, 0},        {0, 0.818, 0.093},  {0, 0.63, 0.093},    {0, 0.485, 0.093},  {0, 0.818, -0.093},
    {0, 0.63, -0.093},  {0, 0.485, -0.093},
};

// Each entry gives the name of a body in the template, its share of the total mass, the two
// skeleton points that span it and its radii of gyration as fractions of that span. The names are
// looked up as written, so a spelling such as "R thight" has to agree with the template. The
// shares add up to 0.988, so a weight of 67 is spread as 66.196 over the 13 bodies.
const ChManSegment segments[CH_MAN_SEGMENTS] = {
    {"head", 0.081, CH_HEAD_TOP, CH_NECK, {0.31, 0.3, 0.31}},
    {"R upper arm", 0.028, CH_R_SHOULDER, CH_R_ELBOW, {0.21, 0.21, 0.322}},
    {"L upper arm", 0.028, CH_L_SHOULDER, CH_L_ELBOW, {0.21, 0.21, 0.322}},
    {"R forearm", 0.016, CH_R_ELBOW, CH_R_WRIST, {0.21, 0.21, 0.303}},
    {"L forearm", 0.016, CH_L_ELBOW, CH_L_WRIST, {0.21, 0.21, 0.303}},
    {"R foot", 0.0145, CH_R_TOE, CH_R_ANKLE, {0.2, 0.3, 0.475}},
    {"R leg", 0.0465, CH_R_ANKLE, CH_R_KNEE, {0.302, 0.2, 0.302}},
    {"R thight", 0.1, CH_R_KNEE, CH_R_HIP, {0.323, 0.2, 0.323}},
    {"L foot", 0.0145, CH_L_TOE, CH_L_ANKLE, {0.2, 0.3, 0.475}},
    {"L leg", 0.0465, CH_L_ANKLE, CH_L_KNEE, {0.302, 0.2, 0.302}},
    {"L thight", 0.1, CH_L_KNEE, CH_L_HIP, {0.323, 0.2, 0.323}},
    {"pelvis", 0.142, CH_R_HIP, CH_L_HIP, {0.25, 0.25, 0.2}},
    {"thorax", 0.216 + 0.139, CH_CHEST, CH_NECK, {0.3, 0.32, 0.3}},
};

struct Record {
    chcons::Head head;
    NqOBJ *height, *weight;
};

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

bool controls(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent, chcons::Head *head)
{
    Record *r = rec(cl, obj);
    r->height = chcons::Float(parent, head->columns[0], "Height of man", 1.71, "Height of the human model");
    r->weight = chcons::Float(parent, head->columns[0], "Weight of man", 67.0, "Weight of the human model");
    // Either field missing makes the result false; apply reads both without a NULL test of its
    // own.
    return r->height && r->weight;
}

// The template, loaded; a second load when the first has no "head" (the second is used as it is).
NqOBJ *load_template()
{
    NqOBJ *model = NqLoad3DObject(CH_MAN_DIR, CH_MAN_FILE);
    if (model && !ChFindByName(model, "head")) {
        NqSendMsgA(model, NqRM_UNREF, NULL);
        model = NqLoad3DObject(CH_MAN_DIR, CH_MAN_FILE);
    }
    return model;
}

// The masses and inertias of the segments of `model`, a man `h` tall weighing `w`.
void set_segments(NqOBJ *model, double h, double w)
{
    for (const ChManSegment &s : segments) {
        NqOBJ *body = ChFindByName(model, s.name);
        // A missing body costs only its own values: the loop reports it and goes on with the other
        // segments.
        if (!body) {
            NqErrPos("CHRselvakTool", __LINE__);
            Nq_Error("Cannot find '%s' object in movira/symbol/man.nqd template", s.name);
            continue;
        }
        // For "R leg" at height 1.71 and weight 67: m = 0.0465 * 67 = 3.1155 and l = (0.285 -
        // 0.039) * 1.71 = 0.42066, so with k = 0.302 the first inertia is 3.1155 * (0.302 *
        // 0.42066)^2, about 0.0503. A weight of 0 is let through by apply and gives zero masses
        // and inertias.
        const double m = s.mass * w, l = (ChManPointAt(s.to, h) - ChManPointAt(s.from, h)).Length();
        double inertia[3];
        for (int i = 0; i < 3; i++) inertia[i] = m * (s.k[i] * l) * (s.k[i] * l);
        NqSetAttrs(body, ChBODYA_Mass, &m, ChBODYA_InertiaXX, inertia, NqTAG_END);
    }
}

void *apply(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer)
{
    // 0 is returned only for a missing layer; values out of range and a template that cannot be
    // loaded are reported and still give 1.
    if (!layer) return NqIntToWord(0);
    Record *r = rec(cl, obj);
    const double h = chcons::FloatOf(r->height), w = chcons::FloatOf(r->weight);
    // The ranges are written as negated conditions so that a NaN, which fails every comparison, is
    // refused as well.
    if (!(h > 0 && h <= CH_MAN_MAX_HEIGHT) || !(w >= 0 && w <= CH_MAN_MAX_WEIGHT)) {
        NqErrPos("CHRselvakTool", __LINE__);
        Nq_Error("The man model needs a height above 0 and up to %g and a weight from 0 to %g (%g, %g given)",
                 CH_MAN_MAX_HEIGHT, CH_MAN_MAX_WEIGHT, h, w);
        return NqIntToWord(1);
    }
    NqOBJ *model = load_template();
    if (!model) {
        NqErrPos("CHRselvakTool", __LINE__);
        Nq_Error("Could not load the file movira/symbols/man.nqd. Corrupted or missing file? Consider reinstalling "
                 "Movira..");
        return NqIntToWord(1);
    }
    // The insertion, the scaling and the segments' masses: one step under the layer's lock.
    chrono::chr::ChIaEdit edit(layer);
    NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, model);
    NqSetAttrs(model, NqRA_Name, "Man", NqTAG_END);
    // The hold is taken before the load's reference is dropped; the other way round the model
    // could be gone before the scaling and the masses below use it.
    NqHeld kept(model);
    NqSendMsgA(model, NqRM_UNREF, NULL);
    // One factor for all three axes and no translation, so the man grows about the origin and
    // keeps his proportions. set_segments then takes its lengths from `h` and the skeleton, not
    // from the scaled model.
    const double scale = h / CH_MAN_TEMPLATE_HEIGHT;
    chrono::ChMatrix33<double> a;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) a.Element(i, j) = i == j ? scale : 0;
    NqMATRIX m;
    chrono::MakeNordMatrix4(m, a, chrono::ChVector<double>(0, 0, 0));
    MoveObjToMatr(model, m);
    set_segments(model, h, w);
    return NqIntToWord(1);
}

chcons::Tool tool = {
    ChCLID_SELVAKTOOL, "Man model", "Selvak man model", (int)sizeof(Record), "ico-selvak.bmp", controls, nullptr, apply,
    nullptr,           nullptr};

} // namespace

const ChManSegment *ChManSegments(void) { return segments; }

chrono::ChVector<double> ChManPointAt(int p, double height)
{
    // An index outside the table yields a default vector instead of a read past `skeleton`.
    if (p < 0 || p >= CH_MAN_POINTS) return {};
    return {skeleton[p][0] * height, skeleton[p][1] * height, skeleton[p][2] * height};
}

extern "C" int ChrRegisterSelvakToolClass(NqAPP *app) { return chcons::Register(app, &tool); }

NqOBJ *MakeMarkerInBody(NqOBJ *body, const chrono::ChVector<double> &position, const char *name, int hidden)
{
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    if (!marker) return NULL;
    // The marker gets its body before its position: an absolute position can be turned into a
    // place in the body only once the body is known.
    NqSendMsgA3(body, NqLEVM_ADDTAIL, NULL, NULL, marker);
    double at[3] = {position.x, position.y, position.z};
    NqSetAttrs(marker, ChMARKERA_AbsPos, at, NqRA_Name, name, NqTAG_END);
    if (hidden) NqSendMsgA3(marker, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    return marker;
}

NqOBJ *MakeUserMarker(NqOBJ *body, const mark_info *info, const char *name, NqOBJ *other, NqOBJ *layer)
{
    if (!info || !info->first || !body) return NULL;
    NqOBJ *first = MakeMarkerInBody(body, info->position, name, 0);
    // The first marker stays in its body when this returns NULL, so NULL means that no link was
    // made, not that nothing was changed. It is also the normal end when `info` asks for one
    // marker only.
    if (!first || !info->second || !other) return NULL;
    NqOBJ *second = MakeMarkerInBody(other, info->position, name, 0);
    if (!second) return NULL;
    const struct {
        NqINT tag;
        chrono::ChFunction *law;
    } laws[] = {
        {ChMARKERA_MotionX, info->motion_x}, {ChMARKERA_MotionY, info->motion_y}, {ChMARKERA_MotionZ, info->motion_z}};
    // A law that is NULL leaves that axis of the second marker as it was created.
    for (const auto &l : laws)
        if (l.law) NqSetAttrs(second, l.tag, l.law, NqTAG_END);
    NqOBJ *link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqRA_Name, "IK attractor", NqTAG_END);
    if (!link) return NULL;
    NqHeld held(link);
    if (layer) NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, link);
    NqSendMsgA3(link, ChLINKM_JOIN, first, second, NqIntToWord(10));
    return link;
}
