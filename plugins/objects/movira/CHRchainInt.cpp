// The chain interactor: the points with their joint kinds, the preview of joints and rods, and
// the chain built on acceptance.
#include "plugins/objects/movira/CHRchainInt.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "chrono/chfunction.h"
#include "chrono/chmath.h"
#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

#include "CHRmlinkStep.h"
#include "CHRmlinkSym.h"

using chrono::ChVector;

// Turns points entered in a view into a chain of rods held together by links. A cursor move fills
// the record at index count and updates its preview; entering the point marks that record used and
// advances count. Accepting walks the used records from 0, makes rods, markers and links inside
// one undo step, then clears records and previews, while cancelling clears them without building.
// Records and preview objects are tied together by the number 100 + index. The table maps a joint
// kind, which is its index, to the link type that goes with it.
const ChChainKind ch_chain_kinds[ChCHAIN_KINDS] = {
    {"Revolute", 8, "movira1/ch_w_revolute"},
    {"Prismatic", 5, "movira1/ch_w_prismatic1"},
    {"Lock", 0, "movira1/ch_w_lock"},
    {"Spherical", 1, "movira1/ch_w_spherical"},
    {"Pointline", 3, "movira1/ch_w_pointline1"},
    {"Cylindrical", 4, "movira1/ch_w_cylindrical"},
    {"Engine", 31, "movira1/ch_w_engine"},
    {"Keyfr.engine", 31, "movira1/ch_w_enginekey"},
    {"Keyfr.polar eng.", 31, "movira1/ch_w_enginekey2"},
    {nullptr, 10, nullptr},
    {nullptr, 10, nullptr},
    {nullptr, 10, nullptr},
    {nullptr, 10, nullptr},
    {nullptr, 10, nullptr},
};

namespace {

// One record more than can be entered: the index of an entered point stops at ChCHAIN_MAXPOINTS -
// 1, so the last record stays unused and ends the walk in accept.
constexpr int kRecords = ChCHAIN_MAXPOINTS + 1;
// These match the type column of ch_chain_kinds. Three kinds there share type 31, so code that
// must tell the engines apart has to look at the kind.
constexpr int kPrismatic = 5, kEngine = 31;

NqCLASSREG chain_reg;
// Shared by all chain interactors, not kept per object. preview works it into the scale it stores
// in a record, so a change reaches the points placed afterwards.
double default_symbol_scale = 1.0;
// Read while the rods are made, so the value in force on acceptance applies to the whole chain,
// whenever its points were entered.
double default_linear_mass = 1.0;
// Goes into the rod names. It rises after a chain is complete, so a failed attempt leaves its
// number to the next one.
int num_of_chains = 0;

// One clicked point. Frames are rotations, [r][c] with the axes as columns.
struct PointRec {
    // Set when the point is entered. The record at count already holds a position and frames from
    // the cursor while this is still 0.
    NqINT used;
    double pos[3];
    // Starts as the snapped frame under the cursor and is replaced by joint_from_bar as soon as a
    // following point is previewed.
    double joint[3][3];
    // Column 0 points to the following point, so the frame starts as the identity and gets its
    // meaning when that point is previewed.
    double bar[3][3];
    // The link type and the index in ch_chain_kinds, copied from the tool on entering; a later
    // change of kind leaves the entered points as they are.
    NqINT type, kind;
    double scale;
};

// The data of one interactor. Below the limit, count is both the number of entered points and the
// index of the record that follows the cursor. joint_type is derived from joint_kind and must
// change with it.
struct ChainData {
    NqINT joint_type, joint_kind, leave, count, ground_end, ground_start;
    PointRec points[kRecords];
};

ChainData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ChainData *)NqCL_IADDR(cl, obj); }

// Reads one attribute into a pointer that starts as null, so a null object and an attribute that
// is not answered both give null.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = nullptr;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}
NqOBJ *layer_of(NqOBJ *ia) { return object_attr(ia, NqIAA_Layer); }
NqOBJ *ilayer_of(NqOBJ *ia) { return object_attr(ia, NqIAA_InteractiveLayer); }

// Puts a record back to unused, with identity frames and scale 1. The ones on the diagonals
// matter: an all-zero matrix is no rotation and could not be turned into a quaternion.
void clear_record(PointRec &r)
{
    r = PointRec{};
    for (int i = 0; i < 3; i++) r.joint[i][i] = r.bar[i][i] = 1;
    r.scale = 1.0;
}

ChVector<double> vec(const double p[3]) { return ChVector<double>(p[0], p[1], p[2]); }
void set_column(double m[3][3], int c, const ChVector<double> &v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }

// The frame as the symbols take it: axes[c] the column c.
void axes_of(const double m[3][3], double axes[3][3])
{
    // Transposes the frame: the Z axis, stored as m[0][2], m[1][2], m[2][2], comes out as the row
    // axes[2]. preview does the reverse when it stores a snapped frame.
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) axes[c][r] = m[r][c];
}

// Finds the preview object of one record by its symbol tag and number. Record 3 has its joint
// symbol under 103, and the bar that ends at point 3 also has 103, under the bar tag.
NqOBJ *tagged(NqOBJ *ilayer, NqINT tag, int value) { return chsym::find_in_layer(ilayer, tag, value); }

// Records from k on cleared, with their joint symbols and bars.
void clear_from(NqOBJ *obj, ChainData *d, int k)
{
    if (k < 0) k = 0;
    d->count = k;
    NqOBJ *ilayer = ilayer_of(obj);
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Runs to the last record and not just to the old count, because the record under the cursor
    // has preview data and symbols without being entered.
    for (int i = k; i < kRecords; i++) {
        clear_record(d->points[i]);
        // Without an interactive layer there are no symbols to remove, but the records must still
        // be cleared.
        if (!ilayer) continue;
        chsym::drop_from_layer(ilayer, tagged(ilayer, ChCHAINA_JointSymbol, 100 + i));
        chsym::drop_from_layer(ilayer, tagged(ilayer, ChCHAINA_BarSymbol, 100 + i));
    }
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
}

// The first two selected bodies (an object that is no Body counts as its nearest Body).
void selected_bodies(NqOBJ *layer, NqOBJ **b1, NqOBJ **b2)
{
    *b1 = *b2 = nullptr;
    NqOBJ *list = object_attr(layer, NqOLAYA_SelectList);
    if (!list) return;
    // The list stays locked while its nodes are walked, and is released after the last use of a
    // node.
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *entries = nullptr;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    // The node without a successor is the end mark of the list and no entry, hence the test of
    // n->next. The walk ends early once the second body is found.
    for (NqNODE *n = entries ? entries->head : nullptr; n && n->next && !*b2; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        NqOBJ *b = o && NqObjectIsOfKind(o, ChCLID_BODY) ? o : o ? HI_GetParNqD(o, ChCLID_BODY, nullptr) : nullptr;
        // The order of the selection list decides the roles: the first body found starts the
        // chain, the second ends it.
        if (!b) continue;
        (*b1 ? *b2 : *b1) = b;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
}

// Picks the prompt from the selection, the ground flags and count. A selected body goes before the
// ground at either end, which is the same choice accept makes, so the prompt tells what will be
// built.
void *update_status(NqOBJ *obj, ChainData *d)
{
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    if (!layer || !ilayer) return NqIntToWord(1);
    // The layer is locked before the interactive layer, and both are released in reverse. preview
    // and accept keep the same order; mixing it could make two callers wait for each other.
    NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    NqOBJ *b1, *b2;
    selected_bodies(layer, &b1, &b2);
    char text[250];
    // Prompts count from 1: with two points entered, count is 2 and the text asks for joint n.3.
    const int n = (int)d->count + 1;
    if (d->count == 0 && b1)
        snprintf(text, sizeof text, "Enter position for beginning joint respect to 1st selected body");
    else if (d->count == 0 && d->ground_start)
        snprintf(text, sizeof text, "Enter position for beginning joint respect to ground");
    else if (b2)
        snprintf(text, sizeof text,
                 "Enter position for joint n.%d. (Choose 'Accept' to end chain to 2nd selected body)", n);
    else if (d->ground_end)
        snprintf(text, sizeof text, "Enter position for joint n.%d. (Choose 'Accept' to end chain to ground)", n);
    else
        snprintf(text, sizeof text, "Enter position for joint n.%d. (Choose 'Accept' to end chain)", n);
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, text);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// The joint frame of a record whose bar frame is known: the bar's, turned for a prismatic
// joint so that its Z axis runs along the bar.
void joint_from_bar(PointRec &r)
{
    // A joint of another type takes the bar frame unchanged.
    if (r.type != kPrismatic) {
        memcpy(r.joint, r.bar, sizeof r.joint);
        return;
    }
    // Multiplying by this on the right gives a joint X axis equal to the bar's Z, keeps Y, and
    // gives a joint Z equal to minus the bar's X. The joint's Z therefore lies on the line of the
    // bar, pointing away from the next point.
    static const double R[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double s = 0;
            for (int k = 0; k < 3; k++) s += r.bar[i][k] * R[k][j];
            r.joint[i][j] = s;
        }
}

// The joint symbol and the bar of the point being placed follow the cursor; the previous
// point's joint turns to the bar.
void preview(NqOBJ *obj, ChainData *d, const NqVECTOR *at)
{
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    if (!ilayer) return;
    // Must stay the same index as the one computed for NqIAM_ENTER, since that method marks the
    // record that was filled here.
    const int i = d->count < ChCHAIN_MAXPOINTS ? (int)d->count : ChCHAIN_MAXPOINTS - 1;
    if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *joint = tagged(ilayer, ChCHAINA_JointSymbol, 100 + i);
    // The symbol is copied once for each point and then found again by its number, so further
    // cursor moves just shift it.
    if (!joint)
        if (NqOBJ *symbol = chsym::symbol_of((int)d->joint_type))
            if (NqOBJ *copy = (NqOBJ *)NqSendMsgA3(symbol, NqRM_COPY, NULL, NULL, NULL)) {
                // The number is set before the copy goes into the layer, because later calls find
                // it by this tag alone.
                NqSetAttrs(copy, NqPRIMA_Parent, NULL, ChCHAINA_JointSymbol, NqIntToWord(100 + i), NqTAG_END);
                // If the insertion fails, joint stays null and the step that moves the symbol is
                // skipped; the record is filled all the same.
                if (chsym::insert_into_layer(ilayer, copy)) joint = copy;
            }
    const chmlink::Snap s = chmlink::snap_of(obj, at);
    const double scale = chmlink::symbol_scale(obj, d->leave != 0, default_symbol_scale, 1000.0);
    PointRec &r = d->points[i];
    memcpy(r.pos, s.pos, sizeof r.pos);
    // The snapped axes come as rows and are stored as columns.
    for (int c = 0; c < 3; c++)
        for (int k = 0; k < 3; k++) r.joint[k][c] = s.axes[c][k];
    // Kept with the point, so that the later turn of its symbol and the parts left in the markers
    // have the size shown here.
    r.scale = scale;
    if (joint && s.axes[0][0] * scale > 0) chsym::move_to_frame(joint, s.axes, s.pos, scale);
    // The first point has no bar behind it; from the second on, the bar frame goes into the record
    // where the bar starts.
    if (i > 0) {
        PointRec &q = d->points[i - 1];
        const ChVector<double> X(1, 0, 0), P = vec(r.pos), Q = vec(q.pos);
        const ChVector<double> Z(s.axes[2][0], s.axes[2][1], s.axes[2][2]);
        // Builds a right-handed frame: u along the bar, a across the bar and the snapped Z, b
        // completing it. With Q at the origin, P at (2, 0, 0) and Z = (0, 0, 1), u is (1, 0, 0), a
        // is (0, 1, 0) and b is (0, 0, 1), the identity.
        const ChVector<double> u = chsym::unit_or(P - Q, X);
        const ChVector<double> a = chsym::unit_or(Z.Cross(u), X);
        const ChVector<double> b = chsym::unit_or(u.Cross(a), X);
        set_column(q.bar, 0, u);
        set_column(q.bar, 1, a);
        set_column(q.bar, 2, b);
        // A bar carries the number of the point it ends at, while its frame and origin are in the
        // record before. Bar 101 runs from point 0 to point 1.
        NqOBJ *bar = tagged(ilayer, ChCHAINA_BarSymbol, 100 + i);
        if (!bar && NqClassFind(ChCLID_PLACER))
            if ((bar = (NqOBJ *)NqObjectCreate(ChCLID_PLACER, NqTAG_END))) {
                NqSetAttrs(bar, ChCHAINA_BarSymbol, NqIntToWord(100 + i), NqTAG_END);
                if (!chsym::insert_into_layer(ilayer, bar)) bar = nullptr;
            }
        double axes[3][3];
        axes_of(q.bar, axes);
        if (bar) {
            // The bar is placed at scale 1; its length is given by the distance attribute and not
            // by scaling.
            chsym::move_to_frame(bar, axes, q.pos, 1.0);
            double dist = (P - Q).Length();
            NqSetAttrs(bar, ChPLACERA_Dist, &dist, NqTAG_END);
        }
        // Needs the finished bar columns, so it follows them. It runs again on each cursor move,
        // which makes the previous joint swing with the bar.
        joint_from_bar(q);
        axes_of(q.joint, axes);
        chsym::move_to_frame(tagged(ilayer, ChCHAINA_JointSymbol, 100 + i - 1), axes, q.pos, q.scale);
    }
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Expects a rotation with its axes as columns. The result has the scalar part in e0, the order in
// which the callers fill their arrays of four.
chrono::ChQuaternion<double> quaternion_of(const double m[3][3])
{
    chrono::ChMatrix33<double> A;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) A.Element(r, c) = m[r][c];
    return A.Get_A_quaternion();
}

// A Marker in `level` at `pos`, turned as `frame`.
NqOBJ *make_marker(NqOBJ *level, const double pos[3], const double frame[3][3])
{
    // An end of the chain with no body hands in a null level. The missing marker then tells accept
    // to make no joint there.
    if (!level) return nullptr;
    NqOBJ *m = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    if (!m) return nullptr;
    chmlink::insert(level, m);
    const chrono::ChQuaternion<double> q = quaternion_of(frame);
    // Place and rotation are given in absolute terms, so one recorded point can serve for markers
    // in different levels without converting it here.
    double at[3] = {pos[0], pos[1], pos[2]}, rot[4] = {q.e0, q.e1, q.e2, q.e3};
    NqSetAttrs(m, ChMARKERA_AbsPos, at, ChMARKERA_AbsRot, rot, NqTAG_END);
    return m;
}

// The rod of points i and i + 1 with its Placer; NULL when it cannot be made.
NqOBJ *make_rod(int chain, int i, const PointRec &a, const PointRec &b, NqOBJ **placer)
{
    *placer = nullptr;
    NqOBJ *root = ChCurrentRoot();
    NqOBJ *rod = root ? (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END) : nullptr;
    if (!rod) return nullptr;
    // The rod's own origin is its middle, with its X axis along its length since it takes the bar
    // frame of its first point.
    const ChVector<double> A = vec(a.pos), B = vec(b.pos), mid = (A + B) * 0.5;
    const chrono::ChQuaternion<double> q = quaternion_of(a.bar);
    double pos[3] = {mid.x, mid.y, mid.z}, rot[4] = {q.e0, q.e1, q.e2, q.e3};
    NqSetAttrs(rod, ChBODYA_Position, pos, ChBODYA_Rotation, rot, NqTAG_END);
    NqSendMsgA3(rod, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    chmlink::insert(root, rod);
    // The fixed letters take 9 characters and the closing zero one, which leaves 13 for the two
    // numbers together; snprintf cuts anything longer.
    char name[23];
    snprintf(name, sizeof name, "chain%d_rod%d", chain, i);
    // Mass grows with length: a rod of length 2 at a linear mass of 1.5 has mass 3.
    const double L = (B - A).Length(), m = default_linear_mass * L;
    double mass = m, inertia[3] = {0.5 * m * (L / 5.0), m * L * L / 3.0, m * L * L / 3.0};
    NqSetAttrs(rod, NqRA_Name, name, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, inertia, NqTAG_END);
    if (NqOBJ *p = (NqOBJ *)NqObjectCreate(ChCLID_PLACER, NqTAG_END)) {
        // The Placer sits inside the rod, starts at the first point and reaches L along the bar,
        // so its far end is at the second point. accept puts the marker of that second point into
        // it.
        chmlink::insert(rod, p);
        double axes[3][3];
        axes_of(a.bar, axes);
        chsym::move_to_frame(p, axes, a.pos, 1.0);
        double dist = L;
        NqSetAttrs(p, ChPLACERA_Dist, &dist, NqTAG_END);
        *placer = p;
    }
    return rod;
}

// A joint Link of `r`'s kind between the two Markers in the System; NULL when it cannot be made.
NqOBJ *make_joint(NqOBJ *system, const PointRec &r, NqOBJ *prev, NqOBJ *marker)
{
    NqOBJ *link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    if (!link) return nullptr;
    chmlink::insert(system, link);
    NqSetAttrs(link, NqRA_Name, chrono::LinkNqD_FromTypeToLabel((int)r.type), NqTAG_END);
    // prev belongs to the body before the joint and marker to the one after it; both must exist,
    // which accept checks before calling.
    NqSendMsgA3(link, ChLINKM_JOIN, prev, marker, NqIntToWord(r.type));
    // An engine gets a constant function of 1.0 and mode 1 at first, then the swap.
    if (r.type == kEngine) {
        chrono::ChFunction_Const speed(1.0);
        NqSetAttrs(link, ChLINKA_EngMode, NqIntToWord(1), ChLINKA_EngRotFunct + 1, (chrono::ChFunction *)&speed,
                   NqTAG_END);
        NqSendMsgA3(link, ChLINKM_SWAP, NULL, NULL, NULL);
        // Kinds 7 and 8 have the same link type as kind 6, so the kind decides: 7 changes the mode
        // to 3, 8 to 4, and 6 stays at mode 1.
        if (r.kind == 7 || r.kind == 8) NqSetAttrs(link, ChLINKA_EngMode, NqIntToWord(r.kind == 7 ? 3 : 4), NqTAG_END);
    }
    return link;
}

// The parts of the joint symbol of point i that stay in its two markers.
void keep_parts(NqOBJ *ilayer, int i, const PointRec &r, NqOBJ *marker, NqOBJ *prev, NqOBJ *link)
{
    NqOBJ *symbol = tagged(ilayer, ChCHAINA_JointSymbol, 100 + i);
    if (!symbol) return;
    double axes[3][3];
    axes_of(r.joint, axes);
    // The index pairs bodies with parts of the symbol: part 3 goes into the marker after the
    // joint, part 4 into the one before it.
    NqOBJ *const into[2] = {marker, prev};
    bool first = false;
    for (int k = 0; k < 2; k++) {
        NqOBJ *part = ChFindByNqTag(symbol, ChSYMA_OnFrame, 3 + k);
        if (!part || !into[k]) continue;
        if (k == 0) first = true;
        // Copies are taken because the symbol itself is a preview object that clear_from drops at
        // the end of the acceptance.
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(part, NqRM_COPY, NULL, NULL, NULL);
        if (!copy) continue;
        NqSetAttrs(copy, NqPRIMA_Parent, NULL, NqTAG_END);
        NqSendMsgA3(into[k], NqLEVM_ADDTAIL, NULL, NULL, copy);
        chsym::move_to_frame(copy, axes, r.pos, r.scale);
    }
    // The link gets this flag when the symbol had a part for the marker after the joint; with no
    // such part the link is left as it is.
    if (first && link) NqSendMsgA3(link, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
}

// True when point `b` lies where point `a` is (within rounding of the scene's size).
bool repeats(const PointRec &a, const PointRec &b)
{
    const ChVector<double> A = vec(a.pos), B = vec(b.pos);
    // The tolerance grows with the distance from the origin: 1e-9 for a point at the origin, 1e-6
    // for one 999 away. The added 1.0 keeps it above zero at the origin.
    return (B - A).Length() <= 1e-9 * (1.0 + A.Length());
}

// Builds the chain from the entered points. On success the records are cleared; when the system or
// a part of the chain cannot be made, they stay, so the user can accept again. Each path that goes
// on with a living object ends in the superclass's own accept.
void *accept(NqCLASS *cl, NqOBJ *obj)
{
    // The messages below may lead to the deletion of this object. d points into its data, so the
    // hold is asked before obj or d is used after them.
    NqHeld held(obj);
    ChainData *d = data_of(cl, obj);
    NqOBJ *layer = layer_of(obj), *ilayer = ilayer_of(obj);
    if (!layer) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    auto release = [&]() {
        if (ilayer) NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    };
    if (d->count > 0) {
        // Read before the step is opened, so that a failed chain can be measured against it and
        // taken back.
        const NqINT before = chmlink::undo_steps(layer);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqOBJ *system = chmlink::system_level(nullptr);
        if (!system) {
            // The undo step is already open here and must be closed before the locks go.
            NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
            release();
            return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
        }
        NqOBJ *b1, *b2;
        // Must come before the selection is cleared further down.
        selected_bodies(layer, &b1, &b2);
        // The ground is found (or made) only for an end that joins it.
        const bool to_ground = (!b1 && d->ground_start) || (!b2 && d->ground_end);
        NqOBJ *ground = to_ground ? chrono::ChGroundBodyNqD(nullptr) : nullptr;
        // A selected body wins over the ground flag. With neither, start is null, no first marker
        // is made, and the chain begins with a free rod.
        NqOBJ *start = b1 ? b1 : d->ground_start ? ground : nullptr;
        NqOBJ *end = b2 ? b2 : d->ground_end ? ground : nullptr;
        NqOBJ *prev = start ? make_marker(start, d->points[0].pos, d->points[0].joint) : nullptr;
        const int chain = num_of_chains;
        bool stopped = false;
        // Stops at the first record that was not entered, so the point still following the cursor
        // does not become part of the chain.
        for (int i = 0; i < kRecords && d->points[i].used && !stopped; i++) {
            const PointRec &r = d->points[i];
            NqOBJ *marker = nullptr, *next = nullptr;
            // Each pair of neighbouring points gives a rod. Three entered points with a ground
            // start and a free end give two rods and two links: ground to rod 0 at point 0, and
            // rod 0 to rod 1 at point 1.
            if (i + 1 < kRecords && d->points[i + 1].used) {
                NqOBJ *placer = nullptr;
                NqOBJ *rod = make_rod(chain, i, r, d->points[i + 1], &placer);
                if (!rod) {
                    stopped = true;
                    break;
                }
                marker = make_marker(rod, r.pos, r.joint);
                // Made one round early: this marker at the rod's far end is the prev of the next
                // point's joint.
                next = make_marker(placer, d->points[i + 1].pos, d->points[i + 1].joint);
            } else {
                // The last point has no rod after it, so its marker goes into the end body. For a
                // free end that is null, and no joint is made.
                marker = make_marker(end, r.pos, r.joint);
            }
            NqOBJ *link = nullptr;
            if (prev && marker) {
                link = make_joint(system, r, prev, marker);
                // A joint that was due but could not be made stops the whole chain, whereas a free
                // end passes through without one.
                stopped = link == nullptr;
            }
            if (!stopped && d->leave && ilayer) keep_parts(ilayer, i, r, marker, prev, link);
            prev = next;
        }
        if (stopped) {
            // Half a chain is no chain: what was made goes with its step, the points stay.
            NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
            release();
            chmlink::take_back_failed(layer, before);
            if (held.deleted()) return NULL;
            return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
        }
        num_of_chains++;
        // Done once, after all rods and links exist.
        if (chrono::GLOBAL_VarsNqD) chrono::GLOBAL_VarsNqD->HI_Rebuild();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqSendMsg(layer, NqMM_CHANGED, ChLINKA_LinkType, NqIntToWord(0), NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    }
    if (held.deleted()) return NULL;
    // Runs even when no point was entered, to remove the symbol that follows the cursor.
    clear_from(obj, d, 0);
    release();
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
}

// ---- the attributes ----

int kind_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->joint_kind;
    return 1;
}
int kind_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT k = *(const NqINT *)v;
    // The kind is used as an index into ch_chain_kinds on the next lines, so a value outside the
    // table is refused before anything is changed.
    if (k < 0 || k >= ChCHAIN_KINDS) {
        NqErrPos((char *)__FILE__, __LINE__);
        Nq_Error((char *)"There is no joint kind %d: the chain tool keeps its kind", (int)k);
        return 0;
    }
    ChainData *d = data_of(cl, obj);
    d->joint_kind = k;
    // Keeps the pair in step: kind 1 sets type 5, for example. preview chooses the symbol by type,
    // and entering a point copies both.
    d->joint_type = ch_chain_kinds[k].type;
    return 1;
}

double *class_double(NqINT tag) { return tag == ChCHAINA_SymbolScale ? &default_symbol_scale : &default_linear_mass; }
int scale_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqFLOAT *)v = default_symbol_scale;
    return 1;
}
int mass_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqFLOAT *)v = default_linear_mass;
    return 1;
}
int positive_set(NqFLOAT *target, void *v)
{
    const NqFLOAT s = *(const NqFLOAT *)v;
    // Written as a negated comparison so that a NaN is refused too; infinity is caught by the
    // second test. The old value stays on refusal.
    if (!(s > 0) || !std::isfinite(s)) return 0;
    *target = s;
    return 1;
}
int scale_set(NqCLASS *, NqOBJ *, void *v) { return positive_set(class_double(ChCHAINA_SymbolScale), v); }
int mass_set(NqCLASS *, NqOBJ *, void *v) { return positive_set(class_double(ChCHAINA_LinearMass), v); }

// Follows up attributes that were just set. A new kind drops the preview made for the old one;
// kinds and ground flags both change the prompt, so the status is renewed.
void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET && why != NqACH_CREATE) return;
    ChainData *d = data_of(cl, obj);
    NqHeld held(obj);
    for (NqTAG *t = taken; t && t->ident != NqTAG_END && !held.deleted(); t++) {
        if (t->ident == ChCHAINA_JointKind) {
            NqOBJ *ilayer = ilayer_of(obj);
            if (ilayer && why == NqACH_SET) {
                NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
                // Just the objects of the point under the cursor are dropped: they were made for
                // the old kind, and the next cursor move makes new ones. Entered points keep their
                // symbols.
                chsym::drop_from_layer(ilayer, tagged(ilayer, ChCHAINA_JointSymbol, 100 + (int)d->count));
                chsym::drop_from_layer(ilayer, tagged(ilayer, ChCHAINA_BarSymbol, 100 + (int)d->count));
                NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            }
            NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
        } else if (t->ident == ChCHAINA_GroundEnd || t->ident == ChCHAINA_GroundStart) {
            NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
        }
    }
}

// JointKind goes through its setter so that joint_type follows. SymbolScale and LinearMass lead to
// the shared values, so setting them on one interactor changes them for all. The range on
// PointCount keeps it a valid index.
const NqTAGNAME chain_attrs[] = {
    NqAccess("JointKind", ChCHAINA_JointKind, NqTID_INTEGER, kind_get, kind_set),
    NqField("PointCount", ChCHAINA_PointCount, NqTID_INTEGER, NqIN(ChainData, count))
        .range(0, ChCHAIN_MAXPOINTS - 1)
        .refused(),
    NqField("LeaveSymbols", ChCHAINA_LeaveSymbols, NqTID_BOOLEAN, NqIN(ChainData, leave)),
    NqAccess("SymbolScale", ChCHAINA_SymbolScale, NqTID_FLOAT, scale_get, scale_set),
    NqField("GroundEnd", ChCHAINA_GroundEnd, NqTID_BOOLEAN, NqIN(ChainData, ground_end)),
    NqField("GroundStart", ChCHAINA_GroundStart, NqTID_BOOLEAN, NqIN(ChainData, ground_start)),
    NqAccess("LinearMass", ChCHAINA_LinearMass, NqTID_FLOAT, mass_get, mass_set),
    NqTAGNAME{},
};

ChainData make_defaults()
{
    ChainData d{};
    // Must be the type of kind 0 in ch_chain_kinds, as joint_kind starts at 0 and its setter has
    // not run yet.
    d.joint_type = 8;
    d.ground_start = 1;
    for (PointRec &r : d.points) clear_record(r);
    return d;
}
const ChainData chain_defaults = make_defaults();
const NqATTRCLASS chain_class = {chain_attrs, &chain_defaults, "Chain tool", nullptr, changed, nullptr};

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // Puts a default name before the caller's tags. It is used when the caller gives no name;
    // otherwise the caller's list goes through unchanged.
    NqTAG named[] = {{NqRA_Name, (void *)"link"}, {NqTAG_MORE, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, NqTagFind(NqRA_Name, tags) ? tags : named, &chain_class);
    if (!o) return NULL;
    NqHeld held(o);
    NqSetAttrs(o, ChSELA_ViewAlignedAxes, NqIntToWord(1), ChSELA_KeepSnap, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(o, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    return held.deleted() ? NULL : o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // The class itself is the receiver here, not an instance, so the instance data must not be
    // touched; data_of follows after this branch.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&chain_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &chain_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &chain_class, &answer)) return answer;
    ChainData *d = data_of(cl, obj);
    switch (method) {
    case NqIAM_MOVE: {
        NqHeld held(obj);
        // The superclass handles the move first. If it answers zero, or the object is gone
        // afterwards, nothing is previewed.
        if (!NqDoSuperA3(cl, obj, method, NULL, NULL, p3) || held.deleted()) return NqIntToWord(0);
        preview(obj, d, (const NqVECTOR *)p3);
        return NqIntToWord(1);
    }
    case NqIAM_ENTER: {
        NqHeld held(obj);
        if (!NqDoSuperA3(cl, obj, method, NULL, NULL, p3) || held.deleted()) return NqIntToWord(0);
        // Fills the record from the click itself, so the entered point does not depend on the last
        // cursor move.
        preview(obj, d, (const NqVECTOR *)p3);
        const int i = d->count < ChCHAIN_MAXPOINTS ? (int)d->count : ChCHAIN_MAXPOINTS - 1;
        // The refused point is not marked used and count stays, so the same record goes on
        // following the cursor.
        if (i > 0 && repeats(d->points[i - 1], d->points[i])) {
            // A rod of no length would be a body of no mass.
            NqErrPos((char *)__FILE__, __LINE__);
            Nq_Error((char *)"The joint is where the previous one is: a rod needs two distinct points");
            return NqIntToWord(1);
        }
        d->points[i].used = 1;
        d->points[i].type = d->joint_type;
        d->points[i].kind = d->joint_kind;
        // At the limit the point is stored but count stays, which keeps it a valid index; another
        // click replaces that last point. ChCHAIN_MAXPOINTS points make one segment fewer, hence
        // the number in the message.
        if (d->count >= ChCHAIN_MAXPOINTS - 1) {
            NqErrPos((char *)__FILE__, __LINE__);
            Nq_Error((char *)"Cannot create chains with more than %d segments...", ChCHAIN_MAXPOINTS - 1);
        } else {
            d->count++;
        }
        update_status(obj, d);
        if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, (NqINT)NqIAM_ENTER, NqIntToWord(0), NqTAG_END);
        return NqIntToWord(1);
    }
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_CANCEL: {
        NqHeld held(obj);
        clear_from(obj, d, 0);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    }
    case NqIAM_UNDO: {
        NqHeld held(obj);
        // Takes back the last entered point together with the preview after it. With count 3,
        // records from 2 on are cleared and point 2 follows the cursor again.
        if (d->count > 0) clear_from(obj, d, (int)d->count - 1);
        if (held.deleted()) return NULL;
        update_status(obj, d);
        NqSendMsg(obj, NqMM_CHANGED, (NqINT)NqIAM_UNDO, NqIntToWord(0), NqTAG_END);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    }
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UPDATESTATUS: return update_status(obj, d);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterChainInteractorClass(NqAPP *app)
{
    if (chain_reg.cl) return 1;
    // The selector is the superclass, and links and Placers are made by this class, so all three
    // must be registered first.
    if (!ChrRegisterLinkClass(app) || !ChrRegisterSelectorInteractorClass(app) || !ChrRegisterPlacerClass(app))
        return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, ChCLID_CHAININT, dispatch, (int)sizeof(ChainData), "CHRchainInt", "movira", NULL, 0, tags,
        "Nordquil"};
    return NqClassRegister(app, &def, &chain_reg);
}
