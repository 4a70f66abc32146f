// The builders' steps and set-up, and link replacement by type. Every builder shares the one
// step table and set-up below; the rows that ask for other picks or attach more to their
// markers are told apart by their type code, the only data a builder holds.
#include "plugins/objects/movira/CHbuildersNqD.h"

#include <algorithm>
#include <cmath>

#include "nqobj/nqlevel.h"
#include "nqobj/nqlink.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chrono {

namespace {

// 24 x 24, five colours: ' ' black, '.' none, 'X' grey, 'o' white, 'O' light grey.
const char *const step_xpm[] = {
    "24 24 5 1",
    "  c #000000",
    ". c None",
    "X c #808080",
    "o c #FFFFFF",
    "O c #C0C0C0",
    "........................",
    "........................",
    "..........XXXX..........",
    "........XXOOOOXX........",
    ".......XOOooooOOX.......",
    "......XOoo    ooOX......",
    "......XOo      oOX......",
    ".....XOo        oOX.....",
    ".....XOo   oo   oOX.....",
    ".....XOo  o  o  oOX.....",
    ".....XOo  o  o  oOX.....",
    ".....XOo   oo   oOX.....",
    ".....XOo        oOX.....",
    "......XOo      oOX......",
    "......XOoo    ooOX......",
    ".......XOOooooOOX.......",
    "........XXOOOOXX........",
    "..........XXXX..........",
    "...........XX...........",
    "...........XX...........",
    "..........XXXX..........",
    ".........XXXXXX.........",
    "........................",
    "........................",
};

// Set on hidden links together with NqPRIMF_WFINVISIBLE.
constexpr NqINT kRtInvisibleFlag = 1 << 7;
constexpr NqINT kOpenFlag = 1 << 9; // a level shown open in the object tree

// Mode and flags are handed on to the step info unchanged; nothing here interprets them.
struct StepRow {
    int step;
    const char *message;
    int mode;
    int flags;
};

// Indexed directly by step number, so the row for step i must stay at position i.
const StepRow base_steps[4] = {
    {0, "Select first part to constrain (body 1).", 2, 0x302},
    {1, "Select second part to constrain (body 2), or click on nothing for ground reference.", 6, 0x306},
    {2, "Select where is the link reference for body 1.", 6, 0x048},
    {3, "Select where is the link reference for body 2.", 6, 0x0a8},
};

// A row that replaces the whole base row for one builder type and one step.
struct OwnSteps {
    int type;
    StepRow row;
};

// Only steps that differ need a row. Type 25 has rows for steps 2 and 3, so its steps 0 and 1 fall
// back to base_steps, while type 26 replaces all four. Each pair of type and step appears once.
const OwnSteps own_steps[] = {
    {20, {3, "Select the trajectory line in body 2.", 2, 0x090}},
    {22, {3, "Select the trajectory line in body 2.", 2, 0x090}},
    {25, {2, "Select where the spring is anchored to body 1.", 6, 0x048}},
    {25, {3, "Select where the spring is anchored to body 2.", 6, 0x088}},
    {27, {2, "Select where the actuator is anchored to body 1.", 6, 0x048}},
    {27, {3, "Select where the actuator is anchored to body 2.", 6, 0x088}},
    {33, {2, "Select where the pneumatic cylinder is anchored to body 1.", 6, 0x048}},
    {33, {3, "Select where the pneumatic cylinder is anchored to body 2.", 6, 0x088}},
    {17, {2, "Select the shaft of 1st gear (body 1), or click on nothing to accept body Z axis as default", 6, 0x050}},
    {17, {3, "Select the shaft of 2nd gear (body 2), or click on nothing to accept body Z axis as default", 6, 0x090}},
    {26, {0, "Select the wheel object (body 1)", 2, 0x302}},
    {26, {1, "Select the 'road' object (body 2), or click on nothing for default ground object.", 6, 0x306}},
    {26, {2, "Select the wheel axis (or click on nothing to accept body Z axis as default)", 6, 0x050}},
    {26, {3, "Select the ground surface in body 2 (or click on nothing to accept XZ plane as default)", 6, 0x090}},
};

// Reads a pointer attribute, giving null for a null object. The type isn't checked, so T must
// match what the tag delivers.
template <class T>
T *item(NqOBJ *obj, NqINT tag)
{
    T *p = nullptr;
    if (obj) NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}

// Null in, null out, which lets upward walks end at the top without a separate test.
NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *p = nullptr;
    if (obj) NqGetAttrs(obj, NqPRIMA_Parent, &p, NqTAG_END);
    return p;
}

// Gives null for a null object, for one without an external object and for one whose external
// object is of another class, so callers need a single test.
NqOBJ *host_of(ChObj *o)
{
    if (!o) return nullptr;
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(o->GetExternalObject());
    return ext ? ext->host_object : nullptr;
}

// The Body a pick stands for: a Marker, System or Body itself, else its nearest Body above it,
// else a new Body around it, else the object itself.
NqOBJ *resolve_body(NqOBJ *obj)
{
    if (NqObjectIsOfKind(obj, ChCLID_MARKER) || NqObjectIsOfKind(obj, ChCLID_SYSTEM) ||
        NqObjectIsOfKind(obj, ChCLID_BODY))
        return obj;
    // Searched before wrapping, so that an object already inside a Body doesn't get a second one.
    // Wrapping changes the scene, so this function is more than a lookup.
    if (NqOBJ *body = HI_GetParNqD(obj, ChCLID_BODY, nullptr)) return body;
    if (NqOBJ *body = EncapsulateInBody(obj)) return body;
    return obj;
}

// The host object of the scene system's last fixed body, else a new ground body beside body 1.
NqOBJ *ground_body(NqOBJ *body1)
{
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    NqOBJ *found = nullptr;
    if (g && g->scene_system)
        for (int i = 0; i < g->scene_system->GetNbodies(); i++) {
            ChBody *b = g->scene_system->GetBody(i);
            // A fixed body without a host object is passed over, as there would be nothing to put
            // a marker under.
            if (b && b->GetBodyFixed())
                if (NqOBJ *h = host_of(b)) found = h;
        }
    if (found) return found;
    // The new ground becomes a sibling of body 1, or goes under the current root when body 1 is at
    // the top or null.
    NqOBJ *parent = parent_of(body1);
    if (!parent) parent = ChCurrentRoot();
    if (!parent) return nullptr;
    NqOBJ *ground = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
    if (!ground) return nullptr;
    if (!NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, ground)) {
        // The level didn't take the body, so it still belongs to this function and has to be
        // deleted here.
        NqObjectDelete(ground);
        return nullptr;
    }
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqRA_Name, "ground BODY", NqTAG_END);
    NqSendMsgA3(ground, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(kOpenFlag));
    return ground;
}

// The Marker of a step: the picked Marker, else a new one in `body` at the step's frame (`made`
// set), whose identifier is left for the set-up to give.
NqOBJ *step_marker(NqOBJ *body, const ChStepInfo &s, bool &made)
{
    made = false;
    // A picked Marker is used as it stands, even if it lies outside `body`, and the step's
    // position and axes are ignored.
    if (s.object && NqObjectIsOfKind(s.object, ChCLID_MARKER)) return s.object;
    if (!body) return nullptr;
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    if (!marker) return nullptr;
    // Set only once the marker exists, so the set-up can tell a new marker, whose identifier it
    // must replace, from a picked one, whose identifier it keeps.
    made = true;
    // Inserted before its absolute position and rotation are written, so these are applied to a
    // marker already under its body.
    NqSendMsgA3(body, NqPRIMM_INSERT, body, NULL, marker);
    // The picked axes are directions: a scaled one would turn the marker by another angle.
    ChMatrix33<double> a;
    const double *axes[3] = {s.axis_x, s.axis_y, s.axis_z};
    for (int c = 0; c < 3; c++) {
        const ChVector<double> axis(axes[c][0], axes[c][1], axes[c][2]);
        const double l = axis.Length();
        // An axis of (0, 2, 0) has length 2 and becomes (0, 1, 0). One with zero, infinite or NaN
        // length is replaced by the unit axis of its own column, which keeps bad numbers out of
        // the quaternion.
        const ChVector<double> unit = l > 1e-20 && std::isfinite(l)
                                          ? axis * (1.0 / l)
                                          : ChVector<double>(c == 0 ? 1 : 0, c == 1 ? 1 : 0, c == 2 ? 1 : 0);
        // Axis c fills column c of the matrix, which makes it the rotation from the marker's frame
        // to the absolute one.
        a.Element(0, c) = unit.x;
        a.Element(1, c) = unit.y;
        a.Element(2, c) = unit.z;
    }
    const ChQuaternion<double> q = a.Get_A_quaternion();
    double pos[3] = {s.pos[0], s.pos[1], s.pos[2]};
    double rot[4] = {q.e0, q.e1, q.e2, q.e3};
    NqSetAttrs(marker, ChMARKERA_AbsPos, pos, ChMARKERA_AbsRot, rot, NqTAG_END);
    return marker;
}

// Puts a hidden object link to `target` under `owner`; false when it cannot be made.
bool hidden_link(NqOBJ *owner, NqOBJ *target, const char *name)
{
    // The link class is looked up first, so a host without it gives false instead of a failed
    // creation.
    if (!owner || !target || !NqClassFind(NqCLID_LINK)) return false;
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LINK, NqRA_Name, name, NqLINKA_SourceObj, target, NqTAG_END);
    if (!l) return false;
    NqSendMsgA3(owner, NqPRIMM_INSERT, owner, NULL, l);
    NqSendMsgA3(l, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    NqSendMsgA3(l, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(kRtInvisibleFlag));
    return true;
}

// Climbs from `obj` to the top, counting `obj` itself. A null candidate never matches.
bool is_ancestor_or_self(NqOBJ *candidate, NqOBJ *obj)
{
    for (NqOBJ *p = obj; p; p = parent_of(p))
        if (p == candidate) return true;
    return false;
}

// Finds the highest Marker identifier in a subtree of the object tree, or 0 if there is none.
// Levels are searched child by child until the host returns no further object.
int max_identifier(NqOBJ *obj, int depth)
{
    // The depth limit bounds the recursion; whatever lies deeper than 256 levels counts as 0.
    if (!obj || depth > 256) return 0;
    int best = 0;
    if (NqObjectIsOfKind(obj, ChCLID_MARKER)) {
        NqINT id = 0;
        NqGetAttrs(obj, ChMARKERA_MarkerID, &id, NqTAG_END);
        best = std::max(best, (int)id);
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return best;
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!c) break;
        best = std::max(best, max_identifier(c, depth + 1));
    }
    return best;
}

} // namespace

// The five images have names of their own but share one picture.
const ChBuiltinImage ch_step_pos{"movira1/ch_step_pos", step_xpm};
const ChBuiltinImage ch_step_b1{"movira1/ch_step_b1", step_xpm};
const ChBuiltinImage ch_step_b2{"movira1/ch_step_b2", step_xpm};
const ChBuiltinImage ch_step_m1{"movira1/ch_step_m1", step_xpm};
const ChBuiltinImage ch_step_m2{"movira1/ch_step_m2", step_xpm};

// Looks at both the library's bodies, markers and links and the Markers in the object tree,
// because either may hold numbers the counter hasn't reached.
int ChNewIdentifierNqD()
{
    // Without the globals the result is 0, which the set-up treats as having no identifier.
    if (!GLOBAL_Vars) return 0;
    int top = 0;
    if (ChGlobalsNqD *g = GLOBAL_VarsNqD; g && g->scene_system) {
        ChSystem *s = g->scene_system;
        for (int i = 0; i < s->GetNbodies(); i++) top = std::max(top, s->GetBody(i)->GetIdentifier());
        for (int i = 0; i < s->GetNmarkers(); i++) top = std::max(top, s->GetMarker(i)->GetIdentifier());
        for (int i = 0; i < s->GetNlinks(); i++) top = std::max(top, s->GetLink(i)->GetIdentifier());
    }
    top = std::max(top, max_identifier(ChCurrentRoot(), 0));
    // The counter is only ever raised. At 4 with 9 as the highest number found it moves to 9
    // before the next one is drawn; at 12 it stays at 12.
    if (GLOBAL_Vars->int_identifier < top) GLOBAL_Vars->int_identifier = top;
    return GLOBAL_Vars->GetUniqueIntID();
}

// `next_to` only decides where a new ground body goes; an existing fixed body with a host object
// is returned wherever it lies.
NqOBJ *ChGroundBodyNqD(NqOBJ *next_to) { return ground_body(next_to); }

// Answers two questions. With a null `info` it only tells whether the step exists, true up to 3;
// otherwise it fills in the step as well.
bool ChBuilder_ChLink::Gui_FillStepInfo(int step, ChStepInfo *info)
{
    if (step > 3) return false;
    if (!info) return true;
    info->image = info->image_alt = &ch_step_pos;
    info->message = "Link creation step";
    info->mode = 2;
    info->flags = 0;
    // A negative step keeps the general values set above; this return also protects the table
    // lookup below from a negative index.
    if (step < 0) return true;
    static const ChBuiltinImage *const images[4] = {&ch_step_b1, &ch_step_b2, &ch_step_m1, &ch_step_m2};
    const StepRow *row = &base_steps[step];
    for (const OwnSteps &o : own_steps)
        if (o.type == type && o.row.step == step) row = &o.row;
    info->image = info->image_alt = images[step];
    info->message = row->message;
    info->mode = row->mode;
    info->flags = row->flags;
    return true;
}

// Turns the four picks into a connected link: steps 0 and 1 give the bodies, steps 2 and 3 the
// markers on them. Only the first pick is required here. A false result can come after bodies or
// markers were already added to the scene, and they are not taken back.
bool ChBuilder_ChLink::Gui_SetupFromStepInfos(ChLinkMarkers *link, ChStepInfo *steps)
{
    if (!link || !steps || !steps[0].object) return false;
    ChStepInfo &s0 = steps[0], &s1 = steps[1], &s2 = steps[2], &s3 = steps[3];
    // The trajectory's curve moves under marker 2: a curve that holds marker 2 (or is body 2)
    // would become its own descendant.
    NqOBJ *body1 = resolve_body(s0.object);
    NqOBJ *body2 = s1.object ? resolve_body(s1.object) : ground_body(body1);
    if (!body2) return false;
    // Tested before the markers are made, so a refusal at this point adds none.
    if (type == 22 && s3.object && (s3.object == body2 || is_ancestor_or_self(s3.object, body2))) return false;
    bool made1 = false, made2 = false;
    NqOBJ *m1 = step_marker(body1, s2, made1);
    NqOBJ *m2 = step_marker(body2, s3, made2);
    // Needed besides the test above because a picked Marker 2 may lie outside body 2, for instance
    // under the curve itself.
    if (type == 22 && s3.object && m2 && is_ancestor_or_self(s3.object, m2)) return false;
    // A new marker takes a fresh identifier whatever its library marker was given when made: the
    // library's counter knows nothing of the identifiers of a loaded scene.
    NqINT id1 = 0, id2 = 0;
    if (m1 && !made1) NqGetAttrs(m1, ChMARKERA_MarkerID, &id1, NqTAG_END);
    if (m2 && !made2) NqGetAttrs(m2, ChMARKERA_MarkerID, &id2, NqTAG_END);
    // Also reached by a picked Marker whose identifier is 0, since 0 stands for none.
    if (m1 && !id1) {
        id1 = ChNewIdentifierNqD();
        NqSetAttrs(m1, ChMARKERA_MarkerID, id1, NqTAG_END);
    }
    if (m2 && !id2) {
        id2 = ChNewIdentifierNqD();
        NqSetAttrs(m2, ChMARKERA_MarkerID, id2, NqTAG_END);
    }
    ChMarker *cm1 = item<ChMarker>(m1, ChMARKERA_Marker), *cm2 = item<ChMarker>(m2, ChMARKERA_Marker);
    // Covers markers that could not be made as well as ones without a library marker; the link is
    // still untouched here.
    if (!cm1 || !cm2) return false;
    link->SetMarkers(cm1, cm2);
    link->SetMarkID1((int)id1);
    link->SetMarkID2((int)id2);
    if (GLOBAL_VarsNqD) link->SetSystem(GLOBAL_VarsNqD->ground_system);

    switch (type) {
    case 17:
    case 26: {
        const bool gear = type == 17;
        NqOBJ *h1 = host_of(link->GetMarker1()), *h2 = host_of(link->GetMarker2());
        // The shaft and surface picks are optional: leaving them out ends the case but the set-up
        // still succeeds.
        if (!s2.object || !h1 || !hidden_link(h1, s2.object, gear ? "link to axis" : "link to shaft")) break;
        if (!s3.object || !h2) break;
        hidden_link(h2, s3.object, gear ? "link to axis" : "link to ground");
        break;
    }
    case 20:
    case 22: {
        NqOBJ *h2 = host_of(link->GetMarker2());
        // The trajectory types can't do without a curve, so here a missing pick fails the set-up,
        // although the link already has its markers.
        if (!s3.object || !h2) return false;
        // Type 20 leaves the curve where it is and only refers to it, while type 22 below moves it
        // under marker 2.
        if (type == 20) return hidden_link(h2, s3.object, "link to geometry");
        // The curve is out of its old parent before the marker takes it, so it is held across that
        // gap.
        NqHeld curve(s3.object);
        if (NqOBJ *p = parent_of(s3.object)) NqSendMsgA3(p, NqPRIMM_REMOVE, p, NULL, s3.object);
        NqSendMsgA3(h2, NqPRIMM_INSERT, h2, NULL, s3.object);
        break;
    }
    default: break;
    }
    return true;
}

// Makes a link of another type that takes over the place of `old`. An unknown type gives null, and
// a null `old` gives a plain new link. `old` is not deleted here, so that remains with the caller.
ChLink *LinkNqD_Create_From_Type(ChLink *old, int type)
{
    ChBuilder_BASE *entry = LinkNqD_FromTypeToInfo(type);
    if (!entry) return nullptr;
    ChLink *link = entry->CreateType();
    if (!link || !old) return link;
    ChLinkMarkers *a = dynamic_cast<ChLinkMarkers *>(old), *b = dynamic_cast<ChLinkMarkers *>(link);
    // Markers carry over only when both links are built on markers; for other kinds just the
    // system and the external object are passed on.
    if (a && b) {
        b->ReferenceMarkers(a->GetMarker1(), a->GetMarker2());
        // A link read back knows its markers by identifier only until the rebuild.
        if (!a->GetMarker1()) b->SetMarkID1(a->GetMarkID1());
        if (!a->GetMarker2()) b->SetMarkID2(a->GetMarkID2());
    }
    link->SetSystem(old->GetSystem());
    link->SetExternalObject(old->GetExternalObject());
    return link;
}

} // namespace chrono
