// The inverse-kinematics handle (2466, "nqinvkin"): a constructor sphere that drives the IK
// positions of the skeleton joints inside it toward its centre.
#include "plugins/objects/invkin/nqinvkin.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqinvkinpicture.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

// Implements a sphere, given by a centre and a point on its surface, that pulls skeleton joints
// toward itself. Binding walks levels and skeletons, finds the joints inside the sphere, records
// up to two offsets and adds a choreography to the skeleton that calls back into the handle. In
// each evaluation pass begin() turns the offsets into goals in the target's space,
// transform_attr() moves one value per call toward the next goal, and the end message closes the
// pass. The count of offsets, the running index and the F_BEGIN flag in the instance data link
// these steps, so their order matters.
NqLOCALE invkin_texts[] = {{(char *)"DefaultName", (char *)"invkin", 0}, {(char *)"ClassName", (char *)"invkin", 0}};
// Indices into invkin_texts, whose rows must keep this order.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG invkin_reg;
// Numbers the default names. It only counts up, so a number is not used again after its handle is
// deleted.
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;
// Shared by the attribute class and the pair class below, which must both refer to this one
// variable.
nqpair::WireFor wire_for;

// Raise this when a saved row is added, and give the new row that version as the second argument
// of saved(), as the weight does with 2 and the offset count with 3.
const int RECORD_VERSION = 3;
// Bits of the one flags word. F_SNAPTO is a user setting, while F_BEGIN is set only between a
// successful begin() and the end of the pass.
const NqINT F_SNAPTO = 1, F_BEGIN = 2;
const int RECORDED_OFFSETS = 2; // offsets recorded at binding; the third slot is never filled

// points[0] is the centre and points[1] lies on the surface, both in the handle's own space; the
// radius is not stored but measured between them.
struct nqidata_invkin {
    NqVECTOR points[2];
    unsigned char selected[2];
    NqINT flags;
    NqFLOAT weight;
    // Goals of the running pass in the target's object space, rewritten by begin() and meaningful
    // only while F_BEGIN is set.
    NqVECTOR ik[NqINVKIN_MAXTARGETS];
    // Offsets between centre and joint in the handle's space, recorded at binding; the first
    // numtargets entries count.
    NqVECTOR delta[NqINVKIN_MAXTARGETS];
    NqINT numtargets;
    // Index of the goal for the next driven value, restarted at 0 by begin().
    NqINT current;
};

const char *const icon_xpm[] = {NQINVKIN_PICTURE("24", "")};
const void *const icon_data[] = {"nqinvkin2/clinvkin", icon_xpm};

// Code that sends messages fetches this pointer again afterwards rather than going on with the old
// one; keep to that when adding a message.
nqidata_invkin *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_invkin *)NqCL_IADDR(cl, obj); }

// Measured in object space, so a scaled handle can have another radius here than the Radius
// attribute reports.
NqFLOAT radius_of(const nqidata_invkin *d) { return VDist(&d->points[0], &d->points[1]); }

// The radius in absolute space; set, the direction point moves along the absolute direction from
// the centre to that distance.
int radius_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const nqidata_invkin *d = idata(cl, obj);
    NqVECTOR a, b;
    // Both points are converted before measuring, so the handle's scale counts: object radius 1
    // under a uniform scale of 2 reads as 2.
    nqpair::to_absolute(obj, d->points[0], &a);
    nqpair::to_absolute(obj, d->points[1], &b);
    *(NqFLOAT *)v = VDist(&a, &b);
    return 1;
}
int radius_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    nqidata_invkin *d = idata(cl, obj);
    NqVECTOR a, b;
    nqpair::to_absolute(obj, d->points[0], &a);
    nqpair::to_absolute(obj, d->points[1], &b);
    VSub(&b, &a, &b);
    VNorm(&b);
    VFMul(&b, *(const NqFLOAT *)v);
    // b is now an offset and not a location, so it takes the L form of the message, unlike the
    // points in begin(); the result can then be added to the centre in object space.
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &b);
    d = idata(cl, obj);
    VAdd(&d->points[1], &d->points[0], &b);
    return 1;
}

// Byte offsets into the instance data, passed as template arguments to the row helpers.
const size_t POINTS = offsetof(nqidata_invkin, points), FLAGS = offsetof(nqidata_invkin, flags);
// The rows of the record that are no attributes: the offsets recorded at binding and their count.
const NqINT DELTA_TAG = NqINVKINA_Weight + 1, TARGETS_TAG = NqINVKINA_Weight + 4;

// In the order of the public table. The record is the saved rows in their order: the points, the
// offsets (versions 1 and 2 hold the first only), the flags word (snap-to), the weight (from
// version 2) and the count of offsets (from version 3).
const NqTAGNAME invkin_attrs[] = {
    nqpair::absolute_row<POINTS, 0>("From", NqINVKINA_Position),
    nqpair::absolute_row<POINTS, 1>("To", NqINVKINA_Direction),
    nqpair::points_row<POINTS>(),
    nqpair::flag_row<FLAGS, F_SNAPTO>("Snapto", NqINVKINA_Snapto).animated().saved(5),
    NqField("Weight", NqINVKINA_Weight, NqTID_FLOAT, NqIN(nqidata_invkin, weight)).animated().saved(6, 2),
    NqAccess("Radius", NqINVKINA_Radius, NqTID_FLOAT, radius_get, radius_set).hidden(),
    NqField("Offset", DELTA_TAG, NqTID_VECTOR, NqIN(nqidata_invkin, delta[0])).readonly().hidden().saved(2),
    NqField("Offset2", DELTA_TAG + 1, NqTID_VECTOR, NqIN(nqidata_invkin, delta[1])).readonly().hidden().saved(3, 3),
    NqField("Offset3", DELTA_TAG + 2, NqTID_VECTOR, NqIN(nqidata_invkin, delta[2])).readonly().hidden().saved(4, 3),
    NqField("Offsets", TARGETS_TAG, NqTID_INTEGER, NqIN(nqidata_invkin, numtargets))
        .range(0, RECORDED_OFFSETS)
        .readonly()
        .hidden()
        .saved(7, 3),
    nqpair::space_row<POINTS>(),
    nqpair::icon_row<&class_icon, icon_data>(),
    NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden(),
    NqConstant("ClosedU", NqPRIMA_ClosedU, 1).hidden(),
    NqConstant("ClosedV", NqPRIMA_ClosedV, 0).hidden(),
    NqConstant("ClosedW", NqPRIMA_ClosedW, 0).hidden(),
    NqConstant("Dimensions", NqPRIMA_Dimensions, 2).hidden(),
    NqConstant("DegreeU", NqPRIMA_DegreeU, 2).hidden(),
    NqConstant("DegreeV", NqPRIMA_DegreeV, 2).hidden(),
    NqConstant("PointCount", NqPRIMA_PointCount, 2).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqConstant("ComplexityU", NqPRIMA_ComplexityU, 4).hidden(),
    NqConstant("ComplexityV", NqPRIMA_ComplexityV, 3).hidden(),
    NqTAGNAME{},
};

// All zero except the weight: a new handle has no targets and no snap-to, and pulls with full
// strength.
const nqidata_invkin invkin_defaults = [] {
    nqidata_invkin d = {};
    d.weight = 1.0;
    return d;
}();

// A record read starts no evaluation pass.
void invkin_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

// This table names invkin_changed(), which itself uses the table, hence the separate declaration
// above.
const NqATTRCLASS invkin_class = {invkin_attrs, &invkin_defaults, "nqinvkin",
                                  nullptr,      invkin_changed,   nqpair::wire_for_rows<&wire_for>()};

void invkin_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // The running index is not part of the record, so it restarts after a read.
    if (why == NqACH_READ) idata(cl, obj)->current = 0;
    nqpair::announce(invkin_class, obj, taken, why, NqINVKINA_Position, NqINVKINA_Direction, NqINVKINA_Radius);
}

void *invkin_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    // The post-increment on an atomic gives each handle its own number: with the text "invkin" the
    // first is invkin0, the second invkin1.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&invkin_reg, T_DEFAULTNAME), instances++);
    // The caller's tags are chained on through NqTAG_MORE, behind the hidden rotate handle and the
    // default name.
    NqTAG named[] = {
        {NqPRIMA_HideRotateHandle, NqIntToWord(1)}, {NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &invkin_class);
}

void *evaluate(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqVECTOR *uv, NqVECTOR *result)
{
    // Without a parameter or a place for the result there is nothing to compute, yet the message
    // still counts as answered.
    if (!uv || !result) return (void *)1;
    nqidata_invkin *d = idata(cl, obj);
    NqCOORDSYS cs;
    nqpair::object_space(d->points, &cs);
    const NqFLOAT r = radius_of(d), pi = 3.141592653589793;
    NqVECTOR a = cs.hor, b = cs.vert, c = cs.norm, e;
    VFMul(&a, r), VFMul(&b, r), VFMul(&c, r);
    // u runs once round the norm axis and v half a turn from pole to pole, which matches ClosedU 1
    // and ClosedV 0. For example, (0, 0) gives the centre plus r times norm, and (0, 0.5) the
    // centre plus r times hor.
    const NqFLOAT cu = cos(2 * pi * uv->r), su = sin(2 * pi * uv->r), cv = cos(pi * uv->s), sv = sin(pi * uv->s);
    e = {cu * a.r + su * b.r, cu * a.s + su * b.s, cu * a.t + su * b.t};
    *result = {cv * c.r + sv * e.r + d->points[0].r, cv * c.s + sv * e.s + d->points[0].s,
               cv * c.t + sv * e.t + d->points[0].t};
    nqpair::to_space(obj, space, result);
    return (void *)1;
}

void *bounding_box(NqCLASS *cl, NqOBJ *obj, NqBOUNDINGBOX *box)
{
    if (!box) return (void *)1;
    nqidata_invkin *d = idata(cl, obj);
    NqCOORDSYS cs;
    nqpair::object_space(d->points, &cs);
    const NqFLOAT r = radius_of(d);
    const NqVECTOR axes[3] = {cs.hor, cs.vert, cs.norm};
    NqFLOAT half[3] = {0, 0, 0};
    // Sums the axes' absolute components, which bounds the cube around the sphere along the
    // handle's axes and not the sphere itself. With r = 1 and two axes turned by 45 degrees, the
    // half size is 0.707 + 0.707 = 1.414 instead of 1.
    for (const NqVECTOR &a : axes) {
        half[0] += fabs(a.r * r), half[1] += fabs(a.s * r), half[2] += fabs(a.t * r);
    }
    const NqVECTOR &m = d->points[0];
    *box = {m.r - half[0], m.r + half[0], m.s - half[1], m.s + half[1], m.t - half[2], m.t + half[2]};
    nqpair::widen(box);
    return (void *)1;
}

// ---- binding ----

void bind_skeleton(NqCLASS *cl, NqOBJ *obj, NqOBJ *skeleton)
{
    NqMATRIX S, H;
    // Starting from the identity keeps both matrices usable if a message leaves its matrix
    // untouched.
    NqMxIdentity(S);
    NqMxIdentity(H);
    NqSendMsgA3(skeleton, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, S);
    NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, H);
    // H now takes a joint from the skeleton's space through absolute space into the handle's
    // space, where the centre and the radius are given.
    NqMxFConcat(H, S);
    const NqFLOAT r = radius_of(idata(cl, obj));
    NqJOINT *joints = NULL;
    NqINT count = 0;
    NqGetAttrs(skeleton, NqSKA_Joints, &joints, NqSKA_JointCount, &count, NqTAG_END);
    if (!joints || count <= 0) return;
    // The joints inside are found first, without a message: the messages below may change the
    // skeleton's array.
    const NqVECTOR centre = idata(cl, obj)->points[0];
    // Holds indices and copied offsets, so nothing here points into the skeleton's array.
    std::vector<std::pair<NqINT, NqVECTOR>> inside;
    for (NqINT i = 0; i < count; i++) {
        NqVECTOR p, delta;
        NqMxTransform(&p, H, &joints[i].position);
        VSub(&delta, &centre, &p);
        // The surface counts as inside: with r = 2 a joint at distance 2 is bound, one at 2.1 is
        // not.
        if (VLen(&delta) <= r) inside.push_back({i, delta});
    }
    // The messages in the loop can lead to either object being deleted, so both are checked before
    // each joint.
    NqHeld held(obj), kept(skeleton);
    for (const auto &joint : inside) {
        if (held.deleted() || kept.deleted()) return;
        const NqINT i = joint.first;
        const NqVECTOR delta = joint.second;
        // A joint this handle already drives is skipped; binding again must not add it or its
        // offset twice.
        if (NqSendMsg(skeleton, NqTTM_ISMANAGED, NqTTA_AniTag, NqIntToWord(NqSKA_IKPosition), NqTTA_AniTagIndex,
                      NqIntToWord(i), NqTTA_KiObj, obj, NqTAG_END))
            continue;
        NqANIMATEDTAG *anitag = (NqANIMATEDTAG *)NqSendMsgA3(skeleton, NqTTM_NEWANIMTAG, NqIntToWord(NqSKA_IKPosition),
                                                             NULL, NqIntToWord(i));
        if (!anitag) continue;
        NqINT c = -1;
        NqGetAttrs(skeleton, NqTTA_CurrentChor, &c, NqTAG_END);
        // A skeleton without any choreography first gets an assigning one at index 0, so the
        // handle's own comes after it at index 1.
        if (c == -1) {
            NqSendMsgA3(skeleton, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACASSIGN), NULL, (void *)"init");
            c = 0;
        }
        // If the current choreography already takes its input from this handle, the joint joins
        // it; otherwise a new one goes in right behind, for instance at 3 when the current one is
        // 2.
        if ((NqOBJ *)NqSendMsgA3(skeleton, NqTTM_GETCHORINPUT, NULL, NULL, NqIntToWord(c)) != obj) {
            c++;
            NqSendMsgA3(skeleton, NqTTM_NEWCHOR, NqIntToWord(NqCLID_ACPOINT), NqIntToWord(c), (void *)"I.K");
            // Makes the handle the input and names the three messages of a pass: begin computes
            // the goals, transform moves a value, end closes the pass. invkin_dispatch() answers
            // all three.
            NqSendMsg(skeleton, NqTTM_SETKEYFRAMEINPUTOBJECT, NqTTA_KiChoreographyIndex, NqIntToWord(c), NqTTA_KiObj,
                      obj, NqTTA_KiBeginMth, NqIntToWord(NqCONSTRUCTORM_BEGIN), NqTTA_KiMth,
                      NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTTA_KiEndMth, NqIntToWord(NqCONSTRUCTORM_END),
                      NqTAG_END);
        }
        NqSendMsgA3(skeleton, NqTTM_NEWCHOROBJ, anitag, NULL, NqIntToWord(c));
        nqidata_invkin *d = idata(cl, obj);
        // Only the first two joints get an offset. With five joints inside, all five are added to
        // the choreography, but numtargets stops at 2.
        if (d->numtargets < RECORDED_OFFSETS) d->delta[d->numtargets++] = delta;
        NqSendMsgA3(skeleton, NqSKM_SETJOINTFLAGBYINDEX, NqIntToWord(i), NqIntToWord(NqJOINTF_IK), (void *)1);
        NqSetAttrs(skeleton, NqSKA_AnimRootPos, NqIntToWord(0), NqTAG_END);
    }
}

// Binds the skeletons of the subtree of `target`, at any depth below skeletons and levels.
void new_chor(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, int depth = 0)
{
    // The depth limit ends the recursion should the hierarchy ever lead back into itself.
    if (!target || depth > 10000) return;
    NqHeld held(target);
    if (NqObjectIsOfKind(target, NqCLID_SKELETON))
        bind_skeleton(cl, obj, target);
    else if (!NqObjectIsOfKind(target, NqCLID_LEVEL))
        return;
    // The children are listed before any is bound, since binding sends messages that may change
    // the level; each is checked for deletion again before its turn.
    std::vector<NqOBJ *> children;
    NqOBJ *child;
    for (intptr_t i = 0;
         !held.deleted() && (child = (NqOBJ *)NqSendMsgA3(target, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++)
        children.push_back(child);
    for (NqOBJ *c : children)
        if (!NqObjectIsDeleted(c)) new_chor(cl, obj, c, depth + 1);
}

void bind_siblings(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    // A handle without a parent has no siblings, so nothing is bound.
    if (!parent) return;
    std::vector<NqOBJ *> siblings;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        siblings.push_back(child);
    for (NqOBJ *s : siblings)
        if (!NqObjectIsDeleted(s)) new_chor(cl, obj, s);
}

// ---- the evaluation pass ----

void begin(NqCLASS *cl, NqOBJ *obj, NqOBJ *target)
{
    nqidata_invkin *d = idata(cl, obj);
    d->current = 0;
    // Cleared before the early return, so a pass without a target or offsets leaves every value as
    // it is.
    d->flags &= ~F_BEGIN;
    if (!target || d->numtargets <= 0) return;
    for (NqINT i = 0; i < d->numtargets && i < NqINVKIN_MAXTARGETS; i++) {
        NqVECTOR p = d->points[0];
        // With snap-to all joints aim at the centre; without it each keeps its place relative to
        // it. For centre (1, 0, 0) and offset (0, 0.5, 0) the goal is (1, 0.5, 0), or (1, 0, 0)
        // with snap-to.
        if (!(d->flags & F_SNAPTO)) VAdd(&p, &p, &d->delta[i]);
        // Handle and target share only absolute space, so the goal goes there first and then into
        // the target's space, the one its joint positions use.
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        NqSendMsgA3(target, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
        d = idata(cl, obj);
        d->ik[i] = p;
    }
    // Set last, once all goals are in place.
    d->flags |= F_BEGIN;
}

// The n-th driven value of a pass goes toward target n; values beyond the computed targets
// stay where they are.
void transform_attr(NqCLASS *cl, NqOBJ *obj, const NqACPOINTCONTEXT *ctx, NqVECTOR *value)
{
    nqidata_invkin *d = idata(cl, obj);
    // Values of other attributes, or outside a pass, return before the index moves and so do not
    // use up a goal.
    if (!ctx || !value || ctx->tag != NqSKA_IKPosition || !(d->flags & F_BEGIN)) return;
    if (d->current < d->numtargets) {
        // The two weights multiply: 0.5 and 0.5 give 0.25, which moves a value from 0 toward a
        // goal of 4 as far as 1.
        const NqFLOAT w = d->weight * ctx->weight;
        const NqVECTOR v = *value;
        VInterpolate(value, &v, &d->ik[d->current], w);
    }
    // Counts values without a goal too, but stops at the array size, so the index cannot run on.
    if (d->current < NqINVKIN_MAXTARGETS) d->current++;
}

// Sends the handle a prepare message that names DELCHOR as the method and the handle as its
// object; its DELCHOR case removes from the object given the choreographies that have this handle
// as input.
void *unbind_siblings(NqOBJ *obj)
{
    return NqSendMsg3(obj, NqCONSTRUCTORM_PREPARE, NqIntToWord(NqPRIMA_Points), NqIntToWord(-1), NqCONSTRUCTORA_ChorMth,
                      NqIntToWord(NqCONSTRUCTORM_DELCHOR), NqCONSTRUCTORA_ChorObj, obj, NqCONSTRUCTORA_SiblingsOnly,
                      NqIntToWord(1), NqCONSTRUCTORA_Recursive, NqIntToWord(1), NqCONSTRUCTORA_Force, NqIntToWord(1),
                      NqTAG_END);
}

const nqpair::PairClass pair_class = {NqCLID_INVKIN, &invkin_class, NqINVKINA_Position, NqINVKINA_Direction,
                                      &class_icon,   &invkin_reg,   &wire_for};

// The order of the stages matters: creation, attributes, the messages common to point pairs, then
// this class's own. Whatever none of them takes goes to the super class.
void *invkin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return invkin_create(cl, obj, p1, p2, (NqTAG *)p3);
    default: break;
    }
    // The copy is the pair's (its wire updated).
    if (method != NqRM_COPY && NqAttrHandle(cl, obj, method, p1, p2, p3, &invkin_class, &answer)) return answer;
    // A separate flag is needed because NULL can be a real answer.
    bool handled;
    answer = nqpair::pair_message<nqidata_invkin>(pair_class, cl, obj, method, p1, p2, p3, &handled);
    if (handled) return answer;
    // A message to the class itself has no instance data, so it must leave before the cases that
    // call idata().
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqPRIMM_PRECONCATMATRIX: {
        nqidata_invkin *d = idata(cl, obj);
        // The offsets live in the handle's space and must follow its change of space, or the
        // joints would shift against the centre. They are differences, hence the L form; a null
        // matrix leaves them alone.
        if (p3)
            for (NqINT i = 0; i < d->numtargets; i++) NqMxFTransformL(&d->delta[i], (const NqFLOAT(*)[4])p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRIMM_EVALUATE: return evaluate(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
        return nqpair::select_one(obj, idata(cl, obj)->selected, method, NqWordToInt(p1), NqWordToInt(p2) & 0xff);
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, (NqBOUNDINGBOX *)p3);
    case NqCONSTRUCTORM_TRANSFORMATTR:
        // If the super class declines, the value stays untouched and the index does not advance.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        transform_attr(cl, obj, (const NqACPOINTCONTEXT *)p2, (NqVECTOR *)p3);
        return (void *)1;
    case NqCONSTRUCTORM_NEWCHOR: new_chor(cl, obj, (NqOBJ *)p3); return NULL;
    case NqCONSTRUCTORM_DELCHOR:
        // Zeroing the count is enough to drop the offsets, as the next binding fills the slots
        // from 0 again. It happens even when no object is given.
        idata(cl, obj)->numtargets = 0;
        if (p3) NqSendMsgA3((NqOBJ *)p3, NqTTM_DELCHORBYINPUT, NULL, NULL, obj);
        return (void *)1;
    case NqCONSTRUCTORM_BINDSIBLINGS: bind_siblings(cl, obj); return (void *)1;
    case NqCONSTRUCTORM_UNBINDSIBLINGS: idata(cl, obj)->numtargets = 0; return unbind_siblings(obj);
    case NqCONSTRUCTORM_BEGIN:
        // The goals are computed only if the super class accepts the pass.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        begin(cl, obj, (NqOBJ *)p1);
        return (void *)1;
    case NqCONSTRUCTORM_END: idata(cl, obj)->flags &= ~F_BEGIN; return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInvKinClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_INVKIN,
                                   invkin_dispatch,
                                   (int)sizeof(nqidata_invkin),
                                   "nqinvkin",
                                   "nqinvkin",
                                   invkin_texts,
                                   2,
                                   tags,
                                   NULL};
    // Calling this again is harmless while the class exists; the lookup also catches a class that
    // has gone although its registration record is still filled.
    if (invkin_reg.cl && NqClassFind(NqCLID_INVKIN)) return 1;
    invkin_reg.app = app;
    // The constructor class is the super class, so it has to be registered first.
    if (!NqRegisterConstructorClass(app) || !NqClassRegister(app, &def, &invkin_reg)) return 0;
    // Comes after registration because the text is read through invkin_reg.
    NqSetClassAttrs(NqCLID_INVKIN, NqRCA_Description, NqClassRegText(&invkin_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
