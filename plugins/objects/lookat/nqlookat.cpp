// The look-at constructor (2436, "nqlookat"): turns the objects bound to it toward its
// position, measured against the configuration recorded at its first evaluation.
#include "plugins/objects/lookat/nqlookat.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqlookatpicture.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

NqLOCALE lookat_texts[] = {{(char *)"DefaultName", (char *)"lookat", 0}, {(char *)"ClassName", (char *)"LookAt", 0}};
// Indexes into lookat_texts, so both must keep the same order.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG lookat_reg;
// Numbers the default names. It only counts up, so the number of a deleted look-at does not come
// back, and being atomic it gives concurrent creations different numbers.
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 1;
// Bits of one flags word: 11, for example, is 1 + 2 + 8 and means recorded, heading and banking
// on, pitching off.
const NqINT F_INITIALIZED = 1, F_HEADING = 2, F_PITCHING = 4, F_BANKING = 8;
const NqINT F_ALL = F_INITIALIZED | F_HEADING | F_PITCHING | F_BANKING;

// Index 0 is the position and index 1 the end of the up vector. points are in the look-at's object
// space but origpoints in absolute space, so points must go through the object's matrix before the
// two are compared. selected holds one weight from 0 to 255 for each point.
struct nqidata_lookat {
    NqVECTOR points[2];
    NqVECTOR origpoints[2];
    unsigned char selected[2];
    NqINT flags;
    // The target's new matrix in intuitive form, as the last begin left it; row 2 holds the three
    // angles that transform_attr reads.
    NqMATRIX I;
};

const char *const icon_xpm[] = {NQLOOKAT_PICTURE("24", "")};
const void *const icon_data[] = {"nqlookat2/cllookat", icon_xpm};

nqidata_lookat *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_lookat *)NqCL_IADDR(cl, obj); }

// Constants, because the row templates below take the offsets as template arguments.
const size_t POINTS = offsetof(nqidata_lookat, points), FLAGS = offsetof(nqidata_lookat, flags);
// The rows of the record that are no attributes: the recorded configuration and the flags word.
const NqINT ORIGINAL_TAG = NqLOOKATA_Banking + 1, FLAGS_TAG = NqLOOKATA_Banking + 2;

// In the order of the public table. The record is the saved rows in their order (one layout for
// every version): the points, the recorded configuration and the flags word.
const NqTAGNAME lookat_attrs[] = {
    nqpair::absolute_row<POINTS, 0>("From", NqLOOKATA_Position),
    nqpair::absolute_row<POINTS, 1>("To", NqLOOKATA_Direction),
    nqpair::points_row<POINTS>(),
    nqpair::flag_row<FLAGS, F_PITCHING>("Pitching", NqLOOKATA_Pitching).animated(),
    nqpair::flag_row<FLAGS, F_BANKING>("Banking", NqLOOKATA_Banking).animated(),
    nqpair::flag_row<FLAGS, F_HEADING>("Heading", NqLOOKATA_Heading).animated().hidden(),
    NqField("Recorded", ORIGINAL_TAG, NqTID_VECTOR, NqIN(nqidata_lookat, origpoints)).readonly().hidden().saved(2),
    NqField("Flags", FLAGS_TAG, NqTID_INTEGER, NqIN(nqidata_lookat, flags)).readonly().hidden().saved(3),
    nqpair::space_row<POINTS>(),
    nqpair::icon_row<&class_icon, icon_data>(),
    NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden(),
    NqConstant("Dimensions", NqPRIMA_Dimensions, 1).hidden(),
    NqConstant("DegreeU", NqPRIMA_DegreeU, 2).hidden(),
    NqConstant("DegreeV", NqPRIMA_DegreeV, 1).hidden(),
    NqConstant("PointCount", NqPRIMA_PointCount, 2).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqConstant("ComplexityU", NqPRIMA_ComplexityU, 2).hidden(),
    NqTAGNAME{},
};

// A look-at that never evaluated blends toward zero angles.
const nqidata_lookat lookat_defaults = [] {
    nqidata_lookat d = {};
    // F_INITIALIZED stays off, so that the first begin that gets a target with a parent records
    // the configuration.
    d.flags = F_HEADING | F_PITCHING | F_BANKING;
    NqMxIntuiIdentity(d.I);
    return d;
}();

// Declared ahead because lookat_class points to it while its body needs lookat_class.
void lookat_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

const NqATTRCLASS lookat_class = {lookat_attrs, &lookat_defaults, "nqlookat",
                                  nullptr,      lookat_changed,   nqpair::wire_for_rows<&wire_for>()};

// A record read keeps the flags' meaning only.
void lookat_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // F_ALL is 15, so a word of 19 becomes 3: the bits for recorded and heading stay and the 16
    // goes. F_INITIALIZED has to survive, or the next begin would overwrite the recorded
    // configuration that was just read.
    if (why == NqACH_READ) idata(cl, obj)->flags &= F_ALL;
    nqpair::announce(lookat_class, obj, taken, why, NqLOOKATA_Position, NqLOOKATA_Direction, 0);
}

void *lookat_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&lookat_reg, T_DEFAULTNAME), instances++);
    // The generated name, such as lookat0 for the first object, stands first, and the caller's own
    // tags are chained behind it.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &lookat_class);
}

// Only uvw->r counts: for points at 0 and 4 along one axis, an r of 0.25 gives 1 there, before
// to_space takes the result into the space asked for. A missing argument leaves the result
// untouched and still answers 1.
void *evaluate(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *result)
{
    if (!uvw || !result) return (void *)1;
    nqidata_lookat *d = idata(cl, obj);
    VInterpolate(result, &d->points[0], &d->points[1], uvw->r);
    nqpair::to_space(obj, space, result);
    return (void *)1;
}

void *bounding_box(NqCLASS *cl, NqOBJ *obj, NqBOUNDINGBOX *box)
{
    if (!box) return (void *)1;
    // A vector along one axis has equal minimum and maximum on the other two, so the box can be
    // flat when it reaches widen.
    const NqVECTOR *p = idata(cl, obj)->points;
    *box = {fmin(p[0].r, p[1].r), fmax(p[0].r, p[1].r), fmin(p[0].s, p[1].s),
            fmax(p[0].s, p[1].s), fmin(p[0].t, p[1].t), fmax(p[0].t, p[1].t)};
    nqpair::widen(box);
    return (void *)1;
}

// Edge 0 the up vector in the space asked for; edge 1 the recorded configuration, which is
// held in absolute space, taken into the same space as edge 0 (absolute, object or parent).
void *enum_edges(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqHANDLEHOOK hook = NULL;
    void *data = NULL;
    // Stays 0 when the caller names no space.
    NqINT space = 0;
    NqTagGetS(tags, NqRA_Hook, &hook, sizeof hook, NqRA_HookData, &data, sizeof data, NqPRIMA_PointSpace, &space,
              sizeof space, NqTAG_END);
    if (space > NqSPACE_PARENT || !hook) return (void *)1;
    NqMATRIX M;
    nqpair::space_matrix(obj, space, M);
    nqidata_lookat *d = idata(cl, obj);
    // The recorded points are copied because the conversions below work in place and must not
    // change the stored configuration.
    NqVECTOR edge[2], recorded[2] = {d->origpoints[0], d->origpoints[1]};
    NqMxTransform(&edge[0], M, &d->points[0]);
    NqMxTransform(&edge[1], M, &d->points[1]);
    // A hook that answers 0 ends the enumeration, and the caller sees NULL; edge 1 is then not
    // offered.
    if (!hook(data, obj, edge, 0, 1)) return NULL;
    if (space == NqSPACE_OBJECT) {
        for (NqVECTOR &v : recorded) NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    } else if (space == NqSPACE_PARENT) {
        NqOBJ *parent = NULL;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        // Without a parent the recorded points stay in absolute space.
        for (NqVECTOR &v : recorded)
            if (parent) NqSendMsgA3(parent, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    }
    return hook(data, obj, recorded, 1, 1) ? (void *)1 : NULL;
}

// The edge handle stands for both points at once, so selecting it writes both weights, while other
// handle types go to select_one for a single point. A select with value 0 means full selection,
// not none.
void *select_handle(NqCLASS *cl, NqOBJ *obj, int method, intptr_t index, intptr_t value, intptr_t type)
{
    unsigned char *sel = idata(cl, obj)->selected;
    if (type != NqLOOKATH_EDGE || index != 0) {
        if (type == NqLOOKATH_EDGE && method != NqPRIMM_HANDLESELECTED) return obj; // another edge: nothing
        return nqpair::select_one(obj, sel, method, index, value);
    }
    switch (method) {
    case NqPRIMM_SELECTHANDLE: sel[0] = sel[1] = value ? (unsigned char)value : nqpair::FULL; return obj;
    case NqPRIMM_UNSELECTHANDLE: sel[0] = sel[1] = 0; return obj;
    // The first weight alone decides: weights of 0 and 200 both become FULL, 200 and 0 both become
    // 0.
    case NqPRIMM_TOGGLEHANDLE: sel[0] = sel[1] = sel[0] ? 0 : nqpair::FULL; return obj;
    // The edge reports the mean of its points, rounded down: weights 200 and 101 give 150.
    default: return NqIntToWord((sel[0] + sel[1]) / 2);
    }
}

// ---- binding ----

void *new_chor(NqOBJ *obj, NqOBJ *target)
{
    // A target that refuses a rotation channel is left unchanged, and the caller gets NULL.
    if (!target || !NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_MatrixRotate), NULL, target))
        return NULL;
    // The channel is told to call this look-at back with BEGIN, TRANSFORMATTR and END, which
    // lookat_dispatch routes to begin and transform_attr.
    NqSendMsg(target, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_MatrixRotate), NqTTA_AniClid,
              NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "lookat", NqTTA_AniForceNewChor, NqIntToWord(1), NqTTA_KiObj,
              obj, NqTTA_KiBeginMth, NqIntToWord(NqCONSTRUCTORM_BEGIN), NqTTA_KiMth,
              NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTTA_KiEndMth, NqIntToWord(NqCONSTRUCTORM_END), NqTAG_END);
    // The target's origin at binding time, in absolute space, is kept on the target itself, so
    // each target has its own; begin measures the recorded direction from it.
    NqVECTOR o = {0, 0, 0};
    NqSendMsgA3(target, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &o);
    NqSetAttrs(target, NqLOOKATA_OrigPosition, &o, NqTAG_END);
    return (void *)1;
}

void *prepare(NqOBJ *obj, int mth)
{
    // Binding and unbinding the siblings differ only in mth, which is NEWCHOR or DELCHOR, with
    // this look-at as the object that receives it.
    return NqSendMsg3(obj, NqCONSTRUCTORM_PREPARE, NqIntToWord(NqPRIMA_MatrixRotate), NqIntToWord(-1),
                      NqCONSTRUCTORA_ChorMth, NqIntToWord(mth), NqCONSTRUCTORA_ChorObj, obj,
                      NqCONSTRUCTORA_SiblingsOnly, NqIntToWord(1), NqCONSTRUCTORA_Recursive, NqIntToWord(0), NqTAG_END);
}

// Recorded and present directions both come from here with the same order of subtraction, so a
// turn from one to the other does not depend on its sign.
NqVECTOR unit_between(const NqVECTOR &from, const NqVECTOR &to)
{
    NqVECTOR d;
    VSub(&d, &from, &to);
    VNorm(&d);
    return d;
}

// The rotation that carries the recorded configuration into the present one, seen from the
// target's origin, applied to the target's matrix: kept in I as the target's new matrix
// relative to its parent, in intuitive form.
void begin(NqCLASS *cl, NqOBJ *obj, NqOBJ *target)
{
    NqOBJ *parent = NULL;
    if (!target) return;
    NqGetAttrs(target, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return;
    NqMATRIX L;
    NqMxIdentity(L);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, L);
    nqidata_lookat *d = idata(cl, obj);
    NqVECTOR pos, end;
    NqMxTransform(&pos, L, &d->points[0]);
    NqMxTransform(&end, L, &d->points[1]);
    // The first evaluation makes the present points the reference, so both pairs are equal and the
    // points themselves ask for no turn; only later changes to them rotate the target.
    if (!(d->flags & F_INITIALIZED)) {
        d->flags |= F_INITIALIZED;
        d->origpoints[0] = pos;
        d->origpoints[1] = end;
        NqMxIntuiIdentity(d->I);
    }
    const NqVECTOR origpos = d->origpoints[0], origend = d->origpoints[1];
    const NqINT flags = d->flags;
    NqVECTOR origin = {0, 0, 0}, origorigin;
    NqSendMsgA3(target, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    // A target without a stored origin is treated as if it had not moved since binding.
    if (NqGetAttrs(target, NqLOOKATA_OrigPosition, &origorigin, NqTAG_END)) origorigin = origin;
    const NqVECTOR fromup = unit_between(origpos, origend), toup = unit_between(pos, end);
    const NqVECTOR from = unit_between(origorigin, origpos), to = unit_between(origin, pos);
    const NqVECTOR zero = {0, 0, 0};
    NqVECTOR e1, e2;
    // Both directions are flattened into the plane across the recorded up vector, which leaves
    // only the heading between them. With up along z, a position that went from the x side to the
    // y side gives a turn of 90 degrees about z.
    VPtoPlane(&e1, &from, &zero, &fromup);
    VPtoPlane(&e2, &to, &zero, &fromup);
    VNorm(&e1);
    VNorm(&e2);
    NqMATRIX M, m;
    NqMxWarp2VUnit(M, &origin, &e1, &e2, &fromup);
    if (flags & F_PITCHING) {
        // Pitching makes up what heading left over, so it starts from the direction already turned
        // by M. In the example above, a position also raised to (0, 1, 1) as seen from the target
        // leaves 45 degrees between turned and to.
        NqVECTOR turned = from;
        NqMxFTransformL(&turned, M);
        NqVECTOR axis;
        VCross(&axis, &turned, &to);
        VNorm(&axis);
        NqMxWarp2VUnit(m, &origin, &turned, &to, &axis);
        NqMxFConcatLeft(M, m);
    }
    if (flags & F_BANKING) {
        // Banking follows the up vector itself, from its recorded to its present direction, with
        // the recorded line of sight as the axis.
        NqMxWarp2VUnit(m, &origin, &fromup, &toup, &from);
        NqMxFConcatLeft(M, m);
    }
    NqMATRIX A, B, Q, N;
    NqMxIdentity(A);
    NqMxIdentity(Q);
    NqSendMsgA3(target, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, A);
    // The turn M is in absolute space, so the target's matrix is taken there first (A), turned
    // (B), and then brought into the parent's space by Q.
    NqMxConcat(B, M, A);
    NqSendMsgA3(parent, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, Q);
    NqMxConcat(N, Q, B);
    NqMxToIntui(idata(cl, obj)->I, N, NULL);
}

void transform_attr(NqCLASS *cl, NqOBJ *obj, const NqACPOINTCONTEXT *ctx, NqVECTOR *value)
{
    if (!ctx || !value || ctx->tag != NqPRIMA_MatrixRotate) return;
    const NqMATRIX &I = idata(cl, obj)->I;
    const NqVECTOR hpb = {I[2][0], I[2][1], I[2][2]}, v = *value;
    VInterpolate(value, &v, &hpb, ctx->weight);
}

const nqpair::PairClass pair_class = {NqCLID_LOOKAT, &lookat_class, NqLOOKATA_Position, NqLOOKATA_Direction,
                                      &class_icon,   &lookat_reg,   &wire_for};

void *lookat_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return lookat_create(cl, obj, p1, p2, (NqTAG *)p3);
    default: break;
    }
    // The copy is the pair's (its wire updated).
    if (method != NqRM_COPY && NqAttrHandle(cl, obj, method, p1, p2, p3, &lookat_class, &answer)) return answer;
    bool handled;
    answer = nqpair::pair_message<nqidata_lookat>(pair_class, cl, obj, method, p1, p2, p3, &handled);
    if (handled) return answer;
    // The cases below read instance data, which the class object does not have, so messages to the
    // class itself go to the superclass.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqPRIMM_EVALUATE: return evaluate(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqPRIMM_ENUMEDGES: return enum_edges(cl, obj, (NqTAG *)p3);
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
        // The mask keeps the value within the unsigned char that select_handle stores.
        return select_handle(cl, obj, method, NqWordToInt(p1), NqWordToInt(p2) & 0xff, NqWordToInt(p3));
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, (NqBOUNDINGBOX *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        transform_attr(cl, obj, (const NqACPOINTCONTEXT *)p2, (NqVECTOR *)p3);
        return (void *)1;
    case NqCONSTRUCTORM_NEWCHOR: return new_chor(obj, (NqOBJ *)p3);
    case NqCONSTRUCTORM_DELCHOR:
        if (p3) NqSendMsgA3((NqOBJ *)p3, NqTTM_DELCHORBYINPUT, NULL, NULL, obj);
        return (void *)1;
    case NqCONSTRUCTORM_BIND:
    case NqCONSTRUCTORM_UNBIND: return NqDoSuperA3(cl, obj, method, NULL, p2, p3);
    case NqCONSTRUCTORM_BINDSIBLINGS: return prepare(obj, NqCONSTRUCTORM_NEWCHOR);
    case NqCONSTRUCTORM_UNBINDSIBLINGS:
        // Drops the reference, so the next begin records the points as they are then.
        idata(cl, obj)->flags &= ~F_INITIALIZED;
        return prepare(obj, NqCONSTRUCTORM_DELCHOR);
    case NqCONSTRUCTORM_BEGIN:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        begin(cl, obj, (NqOBJ *)p1);
        return (void *)1;
    case NqCONSTRUCTORM_END: return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// May be called repeatedly: the plug-in's start and the wire's registration both call it, and the
// later call finds the class and answers 1.
int NqRegisterLookAtClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_LOOKAT,
                                   lookat_dispatch,
                                   (int)sizeof(nqidata_lookat),
                                   "nqlookat",
                                   "nqlookat",
                                   lookat_texts,
                                   2,
                                   tags,
                                   NULL};
    if (lookat_reg.cl && NqClassFind(NqCLID_LOOKAT)) return 1;
    lookat_reg.app = app;
    if (!NqRegisterConstructorClass(app) || !NqClassRegister(app, &def, &lookat_reg)) return 0;
    NqSetClassAttrs(NqCLID_LOOKAT, NqRCA_Description, NqClassRegText(&lookat_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
