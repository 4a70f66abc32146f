// The physics Link object.
#include "plugins/objects/movira/CHRlink.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "chrono/chlinks.h"
#include "chrono/chlog.h"
#include "chrono/chnqconv.h"
#include "core/nqvector.h"
#include "nqcode/nqanimator.h"
#include "nqobj/nqlevel.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqlists.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHstreamNqD.h"

namespace chrono {

void ChExternalObjectCHRlink::onChronoChanged()
{
    if (host_object) NqSendMsgA3(host_object, ChLINKM_CHANGED, NULL, NULL, NULL);
}

namespace {

struct LinkData {
    ChLink *link;   // one reference held
    NqINT invalid;  // the link was last found not valid (the icon's state)
    NqINT disabled; // the link is disabled (the icon's state)
    double time;    // the scene time of the last time change heard, as the message gave it
    // A pneumatic actuator's marker distance at its first render, 0 until then (never saved).
    double pneumatic_length;
    NqINT deleted; // its deletion ran: a second one (from code its first one calls) does nothing
};

NqCLASSREG link_reg;
int link_counter = 0;

using V = ChVector<double>;
NqVECTOR nq(const V &v) { return NqVECTOR{v.x, v.y, v.z}; }
V ch(const NqVECTOR &v) { return V(v.r, v.s, v.t); }

LinkData *data_of(NqCLASS *cl, NqOBJ *obj)
{
    LinkData *d = (LinkData *)NqCL_IADDR(cl, obj);
    chr::owned_item(d->link, obj);
    return d;
}

template <class L>
L *as(NqCLASS *cl, NqOBJ *obj)
{
    return dynamic_cast<L *>(data_of(cl, obj)->link);
}

NqOBJ *host_of(const ChObj *o)
{
    ChExternalObjectNqD *ext = o ? dynamic_cast<ChExternalObjectNqD *>(o->GetExternalObject()) : nullptr;
    return ext ? ext->host_object : nullptr;
}

// Makes `link` (whose reference the caller hands over) the Link object's, releasing the old one.
void take_link(NqOBJ *host, LinkData *d, ChLink *link)
{
    ChExternalObjectCHRlink ext(host);
    link->SetExternalObject(&ext);
    if (d->link) {
        d->link->SetExternalObject(nullptr);
        d->link->RemoveRef();
    }
    d->link = link;
    d->disabled = link->IsDisabled() ? 1 : 0;
}

// The link-type code: a lock link's, the spring's; -1 for a plain marker link.
int type_of(const ChLink *link)
{
    if (const ChLinkLock *lock = dynamic_cast<const ChLinkLock *>(link)) return lock->GetType();
    if (dynamic_cast<const ChLinkSpring *>(link)) return LNK_SPRING;
    return -1;
}

bool bound(const ChLink *link)
{
    const ChLinkMarkers *m = dynamic_cast<const ChLinkMarkers *>(link);
    return m && m->IsValid() && m->GetMarker1() && m->GetMarker2();
}

void rebuild()
{
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->HI_Rebuild();
}

// Replaces the library link by one of `type`; false, keeping the old link, without an entry
// (-1, the answer of a lookup that found none, among them).
bool set_type(NqOBJ *host, LinkData *d, int type)
{
    if (type < 0 || !LinkNqD_FromTypeToInfo(type)) return false;
    ChLink *link = LinkNqD_Create_From_Type(d->link, type);
    if (!link) return false;
    take_link(host, d, link);
    rebuild();
    return true;
}

void update_wire(NqOBJ *obj) { NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL); }

// The library link at its own time: its relative coordinates from its markers.
void update_link(ChLink *link) { link->UpdateTime(link->GetChTime()); }

// Moves `obj` so that its absolute matrix becomes `m`, keeping its own scale: its present
// matrix is first made orthonormal about the direction of its Y axis (an axis shorter than 1e-20
// falls back to the unit axis).
void move_keeping_y(NqOBJ *obj, const NqMATRIX m)
{
    NqMATRIX now, unit, target;
    NqMxIdentity(now);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, now);
    NqVECTOR o, h, v, n;
    NqMxSpaceFromMatrix(now, &o, &h, &v, &n);
    const V y = ch(v).Length() < 1e-20 ? V(0, 1, 0) : ch(v).GetNormalized();
    V z = ch(h).Cross(y);
    z = z.Length() < 1e-20 ? V(0, 0, 1) : z.GetNormalized();
    const V x = y.Cross(z);
    const NqVECTOR ux = nq(x), uy = nq(y), uz = nq(z);
    NqMxSpace(unit, &o, &ux, &uy, &uz);
    // target . now = m . unit^-1 . now: the move that MoveObjToMatr makes is m . unit^-1.
    NqMxFInvert(unit);
    NqMxConcat(target, m, unit);
    NqMxFConcat(target, now);
    MoveObjToMatr(obj, target);
}

// The link types whose first two children are end pieces on the line between the markers (19 is
// a lock code the table has no kind for).
bool has_end_pieces(int type)
{
    return type == 19 || type == LNK_LINACTUATOR || type == LNK_PNEUMATIC || type == LNK_FREE;
}

// Children 0 and 1 turned along the line from marker 2 to marker 1, child 0 at marker 2, child 1
// at marker 1.
void place_end_pieces(NqOBJ *obj, const V &p2, const V &p1)
{
    NqOBJ *ends[2] = {(NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)),
                      (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(1))};
    if (!ends[0] && !ends[1]) return;
    const V d = p1 - p2;
    const V x = d.Length() < 1e-20 ? V(1, 0, 0) : d.GetNormalized();
    V z = x.Cross(V(0, 1, 0));
    z = z.Length() < 0.0001 ? x.Cross(V(1, 0, 0)).GetNormalized() : z.GetNormalized();
    const V y = z.Cross(x);
    const NqVECTOR ux = nq(x), uy = nq(y), uz = nq(z);
    NqHeld h0(ends[0]), h1(ends[1]);
    for (int i = 0; i < 2; i++) {
        if (!ends[i] || NqObjectIsDeleted(ends[i])) continue;
        const NqVECTOR at = nq(i == 0 ? p2 : p1);
        NqMATRIX m;
        NqMxSpace(m, &at, &ux, &uy, &uz);
        move_keeping_y(ends[i], m);
    }
}

// The Link follows its library link: it moves to marker 2's absolute frame, the end pieces of
// an actuator or free link follow the markers, its wire is drawn again. Nothing while the link
// is not bound to both markers.
void *chrono_changed(NqCLASS *cl, NqOBJ *obj)
{
    ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    if (!bound(link)) return NqIntToWord(1);
    NqOBJ *m2 = host_of(link->GetMarker2());
    const V p1 = link->GetMarker1()->GetAbsCoord().pos, p2 = link->GetMarker2()->GetAbsCoord().pos;
    const int type = type_of(link);
    NqHeld held(obj);
    if (m2) {
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(m2, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        MoveObjToMatr(obj, m);
    }
    if (!held.deleted() && has_end_pieces(type)) place_end_pieces(obj, p2, p1);
    if (!held.deleted()) update_wire(obj);
    return NqIntToWord(1);
}

// The marker of a Marker object, NULL for any other object.
ChMarker *marker_of(NqOBJ *obj)
{
    if (!obj || !NqObjectIsOfKind(obj, ChCLID_MARKER)) return nullptr;
    ChMarker *m = nullptr;
    NqGetAttrs(obj, ChMARKERA_Marker, &m, NqTAG_END);
    return m;
}

// Joins the two Markers' library markers with the link of `type`.
void *join(NqCLASS *cl, NqOBJ *obj, NqOBJ *m1, NqOBJ *m2, int type)
{
    ChMarker *c1 = marker_of(m1), *c2 = marker_of(m2);
    if (!c1 || !c2 || type < 0 || !LinkNqD_FromTypeToInfo(type) || !as<ChLinkMarkers>(cl, obj)) return NULL;
    NqHeld held(obj), h1(m1), h2(m2);
    NqINT ids[2] = {0, 0};
    NqOBJ *markers[2] = {m1, m2};
    for (int i = 0; i < 2; i++) {
        NqGetAttrs(markers[i], ChMARKERA_MarkerID, &ids[i], NqTAG_END);
        if (ids[i] == 0) {
            ids[i] = ChNewIdentifierNqD();
            NqSetAttrs(markers[i], ChMARKERA_MarkerID, NqIntToWord(ids[i]), NqTAG_END);
        }
    }
    if (held.deleted()) return NqIntToWord(1);
    NqSetAttrs(obj, ChLINKA_MarkID1, NqIntToWord(ids[0]), ChLINKA_MarkID2, NqIntToWord(ids[1]), NqTAG_END);
    if (ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj)) {
        c1 = marker_of(m1), c2 = marker_of(m2);
        link->SetMarker1(c1);
        link->SetMarker2(c2);
    }
    rebuild();
    if (held.deleted() || !bound(data_of(cl, obj)->link)) return NqIntToWord(1);
    NqSetAttrs(obj, ChLINKA_LinkType, NqIntToWord(type), NqTAG_END);
    if (held.deleted()) return NqIntToWord(1);
    if (ChLink *link = data_of(cl, obj)->link; bound(link)) update_link(link);
    return chrono_changed(cl, obj);
}

// Exchanges the markers: the identifiers always, the library markers when the link is bound.
void *swap(NqCLASS *cl, NqOBJ *obj)
{
    ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    if (!link) return NqIntToWord(1);
    NqHeld held(obj);
    const int id1 = link->GetMarkID1(), id2 = link->GetMarkID2();
    NqSetAttrs(obj, ChLINKA_MarkID1, NqIntToWord(id2), ChLINKA_MarkID2, NqIntToWord(id1), NqTAG_END);
    link = held.deleted() ? nullptr : as<ChLinkMarkers>(cl, obj);
    if (!bound(link)) return NqIntToWord(1);
    ChMarker *a = link->GetMarker1(), *b = link->GetMarker2();
    link->SetMarker1(b);
    link->SetMarker2(a);
    update_link(link);
    chrono_changed(cl, obj);
    if (held.deleted()) return NqIntToWord(1);
    NqTAG changed[] = {{ChLINKM_SWAP, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return NqIntToWord(1);
}

// The link brought up to date from its markers, and the markers' host objects from them.
void *refresh(NqCLASS *cl, NqOBJ *obj)
{
    ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    if (!bound(link)) return NqIntToWord(1);
    NqHeld held(obj);
    link->AddRef();
    update_link(link);
    for (ChMarker *m : {link->GetMarker1(), link->GetMarker2()})
        if (m) m->UpdateExternalGeometry();
    link->RemoveRef();
    if (held.deleted()) return NqIntToWord(1);
    return chrono_changed(cl, obj);
}

// ---- the attributes: the library link's, and the keys the Link keeps ----

int link_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChLink **)v = data_of(cl, obj)->link;
    return 1;
}
// A new library link, whose reference the caller hands over; the Link's own again is no change.
int link_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLink *link = *(ChLink **)v;
    LinkData *d = data_of(cl, obj);
    if (!link) return 0;
    if (link != d->link) take_link(obj, d, link);
    return 1;
}
int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = type_of(data_of(cl, obj)->link);
    return 1;
}
int type_set(NqCLASS *cl, NqOBJ *obj, void *v) { return set_type(obj, data_of(cl, obj), (int)*(const NqINT *)v); }

// The Marker objects: the host objects of the library markers.
template <int N>
int marker_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    *(NqOBJ **)v = link ? host_of(N == 1 ? link->GetMarker1() : link->GetMarker2()) : nullptr;
    return 1;
}
// A Marker, or NULL for none; any other object is refused.
template <int N>
int marker_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *marker = *(NqOBJ **)v;
    ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    ChMarker *m = marker_of(marker);
    if (!link || (marker && !m)) return 0;
    if (N == 1)
        link->SetMarker1(m);
    else
        link->SetMarker2(m);
    return 1;
}
int valid_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LinkData *d = data_of(cl, obj);
    const bool valid = d->link->IsValid();
    d->invalid = valid ? 0 : 1;
    *(NqINT *)v = valid ? 1 : 0;
    return 1;
}
int valid_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LinkData *d = data_of(cl, obj);
    const bool valid = *(const NqINT *)v != 0;
    d->link->SetValid(valid);
    d->invalid = valid ? 0 : 1;
    return 1;
}
int disabled_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = data_of(cl, obj)->link->IsDisabled() ? 1 : 0;
    return 1;
}
// The animation kinds of the animatable tags.
constexpr int kAnimInteger = 1, kAnimFloat = 2, kAnimVector4 = 11;

// Stores an animatable value through `apply`: the animation hears of the tag first and of its
// new value after. False, with nothing sent, when the Link goes meanwhile.
template <class F>
bool animated(NqOBJ *obj, NqINT tag, int kind, F apply)
{
    NqHeld held(obj);
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(kind), NqTAG_END);
    if (held.deleted()) return false;
    apply();
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
    return !held.deleted();
}

int disabled_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const bool off = *(const NqINT *)v != 0;
    return animated(obj, ChLINKA_Disabled, kAnimInteger, [cl, obj, off] {
        LinkData *d = data_of(cl, obj);
        d->link->SetDisabled(off);
        d->disabled = d->link->IsDisabled() ? 1 : 0;
    });
}
int mask_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkMasked *m = as<ChLinkMasked>(cl, obj);
    *(ChLinkMask **)v = m ? &m->GetLinkMask() : nullptr;
    return 1;
}
template <int I>
int constraint_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkMasked *m = as<ChLinkMasked>(cl, obj);
    *(ChLcpConstraintTwoBodies **)v = m ? m->GetLinkMask().Constr_N(I) : nullptr;
    return 1;
}
int dof_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMasked *m = as<ChLinkMasked>(cl, obj);
    *(NqINT *)v = m ? m->GetDOF() : 6;
    return 1;
}
int doc_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMasked *m = as<ChLinkMasked>(cl, obj);
    *(NqINT *)v = m ? m->GetDOC() : 0;
    return 1;
}
// The identifiers of the two markers, which a rebuild finds the markers by.
template <int N>
int mark_id_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    *(NqINT *)v = !link ? 0 : N == 1 ? link->GetMarkID1() : link->GetMarkID2();
    return 1;
}
template <int N>
int mark_id_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkMarkers *link = as<ChLinkMarkers>(cl, obj);
    if (!link) return 0;
    if (N == 1)
        link->SetMarkID1((int)*(const NqINT *)v);
    else
        link->SetMarkID2((int)*(const NqINT *)v);
    return 1;
}

// ---- what the link measures between its markers (zeros on a link without markers) ----

ChVector<double> rel_angular_speed(const ChLinkMarkers *l)
{
    // w = 2 q* q', in marker 2's frame.
    return (l->GetRelM().rot.GetConjugate() * l->GetRelM_dt().rot).GetVector() * 2.0;
}
ChVector<double> rotation_vector(const ChLinkMarkers *l) { return l->GetRelAxis() * l->GetRelAngle(); }
double marker_distance(const ChLinkMarkers *l) { return l->GetRelM().pos.Length(); }
double distance_speed(const ChLinkMarkers *l)
{
    const double d = marker_distance(l);
    return d > 1e-20 ? l->GetRelM().pos.Dot(l->GetRelM_dt().pos) / d : 0;
}

template <class L, ChVector<double> (*F)(const L *)>
int vector_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    const ChVector<double> r = l ? F(l) : ChVector<double>();
    chr::copy_doubles(v, {r.x, r.y, r.z});
    return 1;
}
template <class L, double (*F)(const L *)>
int number_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(double *)v = l ? F(l) : 0;
    return 1;
}
template <int C, ChVector<double> (*F)(const ChLinkMarkers *)>
double component(const ChLinkMarkers *l)
{
    const ChVector<double> r = F(l);
    return C == 0 ? r.x : C == 1 ? r.y : r.z;
}
ChVector<double> rel_pos(const ChLinkMarkers *l) { return l->GetRelM().pos; }
ChVector<double> rel_speed(const ChLinkMarkers *l) { return l->GetRelM_dt().pos; }
ChVector<double> rel_axis(const ChLinkMarkers *l) { return l->GetRelAxis(); }
double rel_angle(const ChLinkMarkers *l) { return l->GetRelAngle(); }
double link_time(const ChLinkMarkers *l) { return l->GetChTime(); }
ChVector<double> react_force(const ChLinkMasked *l) { return l->Get_react_force(); }
ChVector<double> react_torque(const ChLinkMasked *l) { return l->Get_react_torque(); }
ChVector<double> inner_force(const ChLinkMasked *l) { return l->Get_C_force(); }
ChVector<double> inner_torque(const ChLinkMasked *l) { return l->Get_C_torque(); }
ChVector<double> rel_ang_speed(const ChLinkMarkers *l) { return rel_angular_speed(l); }
ChVector<double> rel_acc(const ChLinkMarkers *l) { return l->GetRelM_dtdt().pos; }
// The derivative of w = 2 q* q': 2 (q*' q' + q* q''), where q*' q' = |q'|^2 has no vector part.
ChVector<double> rel_ang_acc(const ChLinkMarkers *l)
{
    return (l->GetRelM().rot.GetConjugate() * l->GetRelM_dtdt().rot).GetVector() * 2.0;
}

int rel_rot_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMarkers *l = as<ChLinkMarkers>(cl, obj);
    const ChQuaternion<double> q = l ? l->GetRelM().rot : ChQuaternion<double>(1, 0, 0, 0);
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}

// ---- values of a link kind through its getter and setter: another kind reads 0, a SET on it
// is refused, and so is a value the setter refuses ----

template <class L, double (L::*G)() const>
int kind_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(double *)v = l ? (l->*G)() : 0;
    return 1;
}
template <class L, bool (L::*S)(double)>
int kind_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    L *l = as<L>(cl, obj);
    return l && (l->*S)(*(const double *)v) ? 1 : 0;
}
template <class L, bool (L::*G)() const>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(NqINT *)v = l && (l->*G)() ? 1 : 0;
    return 1;
}
template <class L, void (L::*S)(bool)>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    L *l = as<L>(cl, obj);
    if (!l) return 0;
    (l->*S)(*(const NqINT *)v != 0);
    return 1;
}
template <class L, int (L::*G)() const>
int int_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(NqINT *)v = l ? (l->*G)() : 0;
    return 1;
}
template <class L, bool (L::*S)(int)>
int int_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    L *l = as<L>(cl, obj);
    return l && (l->*S)((int)*(const NqINT *)v) ? 1 : 0;
}

#define CH_DOUBLE(L, G, S) kind_get<L, &L::G>, kind_set<L, &L::S>
#define CH_READ(L, G) kind_get<L, &L::G>, nullptr
#define CH_FLAG(L, G, S) flag_get<L, &L::G>, flag_set<L, &L::S>

// ---- the link's functions, limits and forces: SET keeps a copy (the caller keeps what it
// gave), GET answers the link's own. NULL and another kind of link are refused. ----

template <class L, ChFunction *(L::*G)() const>
int funct_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(ChFunction **)v = l ? (l->*G)() : nullptr;
    return 1;
}
template <class L, void (L::*S)(ChFunction *)>
int funct_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    L *l = as<L>(cl, obj);
    ChFunction *given = *(ChFunction **)v;
    if (!l || !given) return 0;
    ChFunction *copy = given->new_Duplicate();
    try {
        (l->*S)(copy);
    } catch (const ChException &) {
        delete copy;
        return 0;
    }
    return 1;
}
#define CH_FUNCT(L, G, S) funct_get<L, &L::G>, funct_set<L, &L::S>

// A law, limit or link force as a row: the link's own copy, off the pages, and kept by the undo
// journal with the link's whole state, never by the address the next SET frees.
NqAttr owned(const char *name, NqINT tag, NqATTRACCESS get, NqATTRACCESS set)
{
    return NqAccess(name, tag, NqTID_OBJECT, get, set).flagged(NqTNF_OWNED).hidden();
}

template <int I>
int limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkLock *l = as<ChLinkLock>(cl, obj);
    *(ChLinkLimit **)v = l ? l->GetLimit(I) : nullptr;
    return 1;
}
template <int I>
int limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkLock *l = as<ChLinkLock>(cl, obj);
    const ChLinkLimit *given = *(ChLinkLimit **)v;
    if (!l || !given) return 0;
    ChLinkLimit *copy = given->new_Duplicate();
    try {
        l->SetLimit(I, copy);
    } catch (const ChException &) {
        delete copy;
        return 0;
    }
    return 1;
}
template <int I>
int force_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkMasked *l = as<ChLinkMasked>(cl, obj);
    *(ChLinkForce **)v = l ? l->GetForce(I) : nullptr;
    return 1;
}
template <int I>
int force_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkMasked *l = as<ChLinkMasked>(cl, obj);
    const ChLinkForce *given = *(ChLinkForce **)v;
    if (!l || !given) return 0;
    ChLinkForce *copy = given->new_Duplicate();
    try {
        l->SetForce(I, copy);
    } catch (const ChException &) {
        delete copy;
        return 0;
    }
    return 1;
}

// ---- the kinds' values that are converted ----

constexpr double kDegree = M_PI / 180;

int motion_axis_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkLock *l = as<ChLinkLock>(cl, obj);
    const ChVector<double> a = l ? l->GetMotion_axis() : ChVector<double>();
    chr::copy_doubles(v, {a.x, a.y, a.z});
    return 1;
}
int motion_axis_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkLock *l = as<ChLinkLock>(cl, obj);
    const double *a = (const double *)v;
    return l && l->SetMotion_axis(ChVector<double>(a[0], a[1], a[2])) ? 1 : 0;
}
int angleset_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkLock *l = as<ChLinkLock>(cl, obj);
    *(NqINT *)v = l ? l->Get_angleset() : 0;
    return 1;
}
int angleset_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkLock *l = as<ChLinkLock>(cl, obj);
    if (!l) return 0;
    l->Set_angleset((int)*(const NqINT *)v);
    return 1;
}
double spring_deformation(const ChLinkSpring *s) { return s->Get_SpringLength() - s->Get_SpringRestLength(); }
// The gear keeps the ratio's size.
int gear_tau_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkGear *g = as<ChLinkGear>(cl, obj);
    return g && g->Set_tau(std::fabs(*(const double *)v)) ? 1 : 0;
}
// Degrees given and answered, radians kept.
template <class L, double (L::*G)() const>
int degrees_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const L *l = as<L>(cl, obj);
    *(double *)v = l ? (l->*G)() / kDegree : 0;
    return 1;
}
template <class L, bool (L::*S)(double)>
int degrees_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    L *l = as<L>(cl, obj);
    return l && (l->*S)(*(const double *)v * kDegree) ? 1 : 0;
}
#define CH_DEGREES(L, G, S) degrees_get<L, &L::G>, degrees_set<L, &L::S>
// The advance per turn given and answered; the screw keeps it per radian.
int screw_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkScrew *s = as<ChLinkScrew>(cl, obj);
    *(double *)v = s ? s->Get_tau() * 2 * M_PI : 0;
    return 1;
}
int screw_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkScrew *s = as<ChLinkScrew>(cl, obj);
    return s && s->Set_tau(*(const double *)v / (2 * M_PI)) ? 1 : 0;
}
// The wheel's radius and thickness; the limit on Z keeps the rim above the ground by both.
template <bool (ChLinkWheel::*S)(double)>
int wheel_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkWheel *w = as<ChLinkWheel>(cl, obj);
    if (!w || !(w->*S)(*(const double *)v)) return 0;
    if (ChLinkLimit *z = w->GetLimit_Z()) z->Set_min(w->Get_radius() - w->Get_thickness());
    return 1;
}
// The piston's radius given and answered, its area kept.
int pneu_radius_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkPneumaticActuator *p = as<ChLinkPneumaticActuator>(cl, obj);
    *(double *)v = p ? std::sqrt(p->Get_pneu_A() / M_PI) : 0;
    return 1;
}
int pneu_radius_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChLinkPneumaticActuator *p = as<ChLinkPneumaticActuator>(cl, obj);
    const double r = *(const double *)v;
    return p && r > 0 && p->Set_pneu_A(M_PI * r * r) ? 1 : 0;
}
// The engine's keys: the constant of its rotation law in degrees (a law of another kind has
// none: it reads 0 and is kept), and its keyed polar rotation. Other links have no keys.
int key_angle_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkEngine *e = as<ChLinkEngine>(cl, obj);
    const ChFunction_Const *c = e ? dynamic_cast<const ChFunction_Const *>(e->Get_rot_funct()) : nullptr;
    *(double *)v = c ? c->Get_yconst() / kDegree : 0;
    return 1;
}
ChFunction_Const *key_law(NqCLASS *cl, NqOBJ *obj)
{
    ChLinkEngine *e = as<ChLinkEngine>(cl, obj);
    return e ? dynamic_cast<ChFunction_Const *>(e->Get_rot_funct()) : nullptr;
}
int key_angle_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double angle = *(const double *)v * kDegree;
    if (!key_law(cl, obj) || !std::isfinite(angle)) return 0;
    bool done = false;
    const bool live = animated(obj, ChLINKA_KeyAngle, kAnimFloat, [cl, obj, angle, &done] {
        ChFunction_Const *c = key_law(cl, obj);
        done = c && c->Set_yconst(angle);
    });
    return live && done ? 1 : 0;
}
int polar_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChLinkEngine *e = as<ChLinkEngine>(cl, obj);
    const ChQuaternion<double> q = e ? e->GetKeyedPolarRotation() : ChQuaternion<double>(1, 0, 0, 0);
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}
// Kept as a unit quaternion (the zero quaternion is refused).
int polar_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChQuaternion<double> q;
    if (!as<ChLinkEngine>(cl, obj) || !chr::unit_rotation((const double *)v, q)) return 0;
    bool done = false;
    const bool live = animated(obj, ChLINKA_KeyPolarRot, kAnimVector4, [cl, obj, &q, &done] {
        ChLinkEngine *e = as<ChLinkEngine>(cl, obj);
        done = e && e->SetKeyedPolarRotation(q);
    });
    return live && done ? 1 : 0;
}
double eng_rot(const ChLinkEngine *e) { return e->Get_mot_rerot(); }
double eng_rot_dt(const ChLinkEngine *e) { return e->Get_mot_rerot_dt(); }
double eng_rot_dtdt(const ChLinkEngine *e) { return e->Get_mot_rerot_dtdt(); }
double mot_rot(const ChLinkEngine *e) { return e->Get_mot_rot(); }
double mot_rot_dt(const ChLinkEngine *e) { return e->Get_mot_rot_dt(); }
double mot_rot_dtdt(const ChLinkEngine *e) { return e->Get_mot_rot_dtdt(); }

// ---- the class icons: a joint of two plates, pale when disabled, crossed out when invalid ----

// 16 x 16, five colours: ' ' black, '.' none, 'X' grey, 'o' white, 'O' light grey.
#define CH_LINK_XPM_COLOURS "16 16 5 1", "  c #000000", ". c None", "X c #808080", "o c #FFFFFF", "O c #C0C0C0"
const char *const link_xpm[] = {CH_LINK_XPM_COLOURS, "................", ".XXXXX..........", ".XoooX..........",
                                ".XoOOX..........",  ".XoOOX  ........", ".XXXXX   .......", "......   .......",
                                ".......   ......",  "........   .....", ".........   ....", "..........XXXXX.",
                                "..........XoooX.",  "..........XoOOX.", "..........XoOOX.", "..........XXXXX.",
                                "................"};
const char *const link_de_xpm[] = {CH_LINK_XPM_COLOURS, "................", ".OOOOO..........", ".OoooO..........",
                                   ".OoXXO..........",  ".OoXXOXX........", ".OOOOOXXX.......", "......XXX.......",
                                   ".......XXX......",  "........XXX.....", ".........XXX....", "..........OOOOO.",
                                   "..........OoooO.",  "..........OoXXO.", "..........OoXXO.", "..........OOOOO.",
                                   "................"};
const char *const link_xx_xpm[] = {CH_LINK_XPM_COLOURS, " .............. ", ". XXXX........ .", ".X ooX....... ..",
                                   ".Xo OX...... ...",  ".XoO X  ... ....", ".XXXX    . .....", "......    ......",
                                   ".......   ......",  ".......    .....", "...... ..   ....", "..... .... XXXX.",
                                   ".... .....X ooX.",  "... ......Xo OX.", ".. .......XoO X.", ". ........XXXX .",
                                   " .............. "};
#undef CH_LINK_XPM_COLOURS
const ChBuiltinImage ch_o_link_bits{"movira/ch_o_link", link_xpm};
const ChBuiltinImage ch_o_link_de_bits{"movira/ch_o_link_de", link_de_xpm};
const ChBuiltinImage ch_o_link_xx_bits{"movira/ch_o_link_xx", link_xx_xpm};

// An icon made from its picture on the first request and held by one reference until the
// class drops its cache; none without the icon class (the next request tries again).
struct LinkIcon {
    const ChBuiltinImage *picture;
    NqOBJ *icon;
    NqOBJ *get()
    {
        if (!icon && NqClassFind(NqCLID_ICON)) {
            icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, picture, NqICONA_Width, NqIntToWord(16),
                                           NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8),
                                           NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
            if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        }
        return icon;
    }
    void release()
    {
        if (icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(icon, NqRM_UNREF, NULL);
        icon = nullptr;
    }
};
LinkIcon class_icon{&ch_o_link_bits, nullptr}, class_icon_de{&ch_o_link_de_bits, nullptr},
    class_icon_xx{&ch_o_link_xx_bits, nullptr};

void release_icons()
{
    for (LinkIcon *i : {&class_icon, &class_icon_de, &class_icon_xx}) i->release();
}

// The icon of the Link's state: invalid wins over disabled.
int icon_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const LinkData *d = data_of(cl, obj);
    class_icon.get(), class_icon_de.get(), class_icon_xx.get();
    *(NqOBJ **)v = d->invalid ? class_icon_xx.icon : d->disabled ? class_icon_de.icon : class_icon.icon;
    return 1;
}

using LM = ChLinkMarkers;
using LK = ChLinkMasked;

const NqTAGNAME link_attrs[] = {
    // every link
    NqAccess("Link", ChLINKA_Link, NqTID_OBJECT, link_get, link_set).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("Marker1", ChLINKA_Marker1, NqTID_OBJECT, marker_get<1>, marker_set<1>).hidden(),
    NqAccess("Marker2", ChLINKA_Marker2, NqTID_OBJECT, marker_get<2>, marker_set<2>).hidden(),
    NqAccess("LinkValid", ChLINKA_Valid, NqTID_BOOLEAN, valid_get, valid_set).hidden(),
    NqAccess("LinkMask", ChLINKA_Mask, NqTID_OBJECT, mask_get, nullptr).hidden(),
    NqAccess("LinkType", ChLINKA_LinkType, NqTID_INTEGER, type_get, type_set).hidden(),
    NqAccess("LinkDof", ChLINKA_Dof, NqTID_INTEGER, dof_get, nullptr).hidden(),
    NqAccess("LinkDoc", ChLINKA_Doc, NqTID_INTEGER, doc_get, nullptr).hidden(),
    NqAccess("RelPos", ChLINKA_RelPos, NqTID_VECTOR, vector_get<LM, rel_pos>, nullptr).unit("m").hidden(),
    NqAccess("RelRot", ChLINKA_RelRot, NqTID_VECTOR4, rel_rot_get, nullptr).hidden(),
    NqAccess("RelAngle", ChLINKA_RelAngle, NqTID_FLOAT, number_get<LM, rel_angle>, nullptr).unit("rad").hidden(),
    NqAccess("RelAxis", ChLINKA_RelAxis, NqTID_VECTOR, vector_get<LM, rel_axis>, nullptr).hidden(),
    NqAccess("RelSpeed", ChLINKA_RelSpeed, NqTID_VECTOR, vector_get<LM, rel_speed>, nullptr).unit("m/s").hidden(),
    NqAccess("RelAngSpeed", ChLINKA_RelAngSpeed, NqTID_VECTOR, vector_get<LM, rel_ang_speed>, nullptr)
        .unit("rad/s")
        .hidden(),
    NqAccess("RelAcc", ChLINKA_RelAcc, NqTID_VECTOR, vector_get<LM, rel_acc>, nullptr).unit("m/s2").hidden(),
    NqAccess("RelAngAcc", ChLINKA_RelAngAcc, NqTID_VECTOR, vector_get<LM, rel_ang_acc>, nullptr)
        .unit("rad/s2")
        .hidden(),
    NqAccess("Dist", ChLINKA_Dist, NqTID_FLOAT, number_get<LM, marker_distance>, nullptr).unit("m").hidden(),
    NqAccess("DistSpeed", ChLINKA_DistSpeed, NqTID_FLOAT, number_get<LM, distance_speed>, nullptr).unit("m/s").hidden(),
    NqAccess("ReactForce", ChLINKA_ReactForce, NqTID_VECTOR, vector_get<LK, react_force>, nullptr).unit("N").hidden(),
    NqAccess("ReactTorque", ChLINKA_ReactTorque, NqTID_VECTOR, vector_get<LK, react_torque>, nullptr)
        .unit("N m")
        .hidden(),
    NqAccess("InnerForce", ChLINKA_InnerForce, NqTID_VECTOR, vector_get<LK, inner_force>, nullptr).unit("N").hidden(),
    NqAccess("InnerTorque", ChLINKA_InnerTorque, NqTID_VECTOR, vector_get<LK, inner_torque>, nullptr)
        .unit("N m")
        .hidden(),
    NqAccess("LinkTime", ChLINKA_Time, NqTID_FLOAT, number_get<LM, link_time>, nullptr).unit("s").hidden(),
    NqAccess("RelX", ChLINKA_RelX, NqTID_FLOAT, number_get<LM, component<0, rel_pos>>, nullptr).hidden(),
    NqAccess("RelY", ChLINKA_RelX + 1, NqTID_FLOAT, number_get<LM, component<1, rel_pos>>, nullptr).hidden(),
    NqAccess("RelZ", ChLINKA_RelX + 2, NqTID_FLOAT, number_get<LM, component<2, rel_pos>>, nullptr).hidden(),
    NqAccess("RelRx", ChLINKA_RelRx, NqTID_FLOAT, number_get<LM, component<0, rotation_vector>>, nullptr).hidden(),
    NqAccess("RelRy", ChLINKA_RelRx + 1, NqTID_FLOAT, number_get<LM, component<1, rotation_vector>>, nullptr).hidden(),
    NqAccess("RelRz", ChLINKA_RelRx + 2, NqTID_FLOAT, number_get<LM, component<2, rotation_vector>>, nullptr).hidden(),
    NqAccess("RelRxAgain", ChLINKA_RelRxAgain, NqTID_FLOAT, number_get<LM, component<0, rotation_vector>>, nullptr)
        .hidden(),
    NqAccess("MarkID1", ChLINKA_MarkID1, NqTID_INTEGER, mark_id_get<1>, mark_id_set<1>).hidden(),
    NqAccess("MarkID2", ChLINKA_MarkID2, NqTID_INTEGER, mark_id_get<2>, mark_id_set<2>).hidden(),
    NqAccess("LinkDisabled", ChLINKA_Disabled, NqTID_BOOLEAN, disabled_get, disabled_set).animated(),
    NqAccess("Constraint0", ChLINKA_Constraint0, NqTID_OBJECT, constraint_get<0>, nullptr).hidden(),
    NqAccess("Constraint1", ChLINKA_Constraint0 + 1, NqTID_OBJECT, constraint_get<1>, nullptr).hidden(),
    NqAccess("Constraint2", ChLINKA_Constraint0 + 2, NqTID_OBJECT, constraint_get<2>, nullptr).hidden(),
    NqAccess("Constraint3", ChLINKA_Constraint0 + 3, NqTID_OBJECT, constraint_get<3>, nullptr).hidden(),
    NqAccess("Constraint4", ChLINKA_Constraint0 + 4, NqTID_OBJECT, constraint_get<4>, nullptr).hidden(),
    NqAccess("Constraint5", ChLINKA_Constraint0 + 5, NqTID_OBJECT, constraint_get<5>, nullptr).hidden(),
    NqAccess("Constraint6", ChLINKA_Constraint0 + 6, NqTID_OBJECT, constraint_get<6>, nullptr).hidden(),
    // masked links: the link forces
    owned("ForceD", ChLINKA_ForceD, force_get<LK::FORCE_D>, force_set<LK::FORCE_D>),
    owned("ForceR", ChLINKA_ForceR, force_get<LK::FORCE_R>, force_set<LK::FORCE_R>),
    owned("ForceX", ChLINKA_ForceX, force_get<LK::FORCE_X>, force_set<LK::FORCE_X>),
    owned("ForceY", ChLINKA_ForceX + 1, force_get<LK::FORCE_Y>, force_set<LK::FORCE_Y>),
    owned("ForceZ", ChLINKA_ForceX + 2, force_get<LK::FORCE_Z>, force_set<LK::FORCE_Z>),
    owned("ForceRx", ChLINKA_ForceRx, force_get<LK::FORCE_RX>, force_set<LK::FORCE_RX>),
    owned("ForceRy", ChLINKA_ForceRx + 1, force_get<LK::FORCE_RY>, force_set<LK::FORCE_RY>),
    owned("ForceRz", ChLINKA_ForceRx + 2, force_get<LK::FORCE_RZ>, force_set<LK::FORCE_RZ>),
    // lock links: motion laws, axis, angle set, limits
    owned("MotionX", ChLINKA_MotionX, CH_FUNCT(ChLinkLock, GetMotion_X, SetMotion_X)),
    owned("MotionY", ChLINKA_MotionX + 1, CH_FUNCT(ChLinkLock, GetMotion_Y, SetMotion_Y)),
    owned("MotionZ", ChLINKA_MotionX + 2, CH_FUNCT(ChLinkLock, GetMotion_Z, SetMotion_Z)),
    owned("MotionAng", ChLINKA_MotionAng, CH_FUNCT(ChLinkLock, GetMotion_ang, SetMotion_ang)),
    owned("MotionAng2", ChLINKA_MotionAng + 1, CH_FUNCT(ChLinkLock, GetMotion_ang2, SetMotion_ang2)),
    owned("MotionAng3", ChLINKA_MotionAng + 2, CH_FUNCT(ChLinkLock, GetMotion_ang3, SetMotion_ang3)),
    NqAccess("MotionAxis", ChLINKA_MotionAxis, NqTID_VECTOR, motion_axis_get, motion_axis_set).hidden(),
    NqAccess("AngleSet", ChLINKA_AngleSet, NqTID_INTEGER, angleset_get, angleset_set).hidden(),
    owned("LimitX", ChLINKA_LimitX, limit_get<ChLinkLock::LIMIT_X>, limit_set<ChLinkLock::LIMIT_X>),
    owned("LimitY", ChLINKA_LimitX + 1, limit_get<ChLinkLock::LIMIT_Y>, limit_set<ChLinkLock::LIMIT_Y>),
    owned("LimitZ", ChLINKA_LimitX + 2, limit_get<ChLinkLock::LIMIT_Z>, limit_set<ChLinkLock::LIMIT_Z>),
    owned("LimitRx", ChLINKA_LimitX + 3, limit_get<ChLinkLock::LIMIT_RX>, limit_set<ChLinkLock::LIMIT_RX>),
    owned("LimitRy", ChLINKA_LimitX + 4, limit_get<ChLinkLock::LIMIT_RY>, limit_set<ChLinkLock::LIMIT_RY>),
    owned("LimitRz", ChLINKA_LimitX + 5, limit_get<ChLinkLock::LIMIT_RZ>, limit_set<ChLinkLock::LIMIT_RZ>),
    owned("LimitD", ChLINKA_LimitD, limit_get<ChLinkLock::LIMIT_D>, limit_set<ChLinkLock::LIMIT_D>),
    // linear actuator
    owned("LinDistFunct", ChLINKA_LinDistFunct, CH_FUNCT(ChLinkLinActuator, Get_dist_funct, Set_dist_funct)),
    NqAccess("LinOffset", ChLINKA_LinOffset, NqTID_FLOAT, CH_DOUBLE(ChLinkLinActuator, Get_lin_offset, Set_lin_offset))
        .unit("m")
        .hidden(),
    NqAccess("LinLearn", ChLINKA_LinLearn, NqTID_BOOLEAN, CH_FLAG(ChLinkLinActuator, Get_learn, Set_learn)).hidden(),
    NqAccess("LinTau", ChLINKA_LinTau, NqTID_FLOAT, CH_DOUBLE(ChLinkLinActuator, Get_mot_tau, Set_mot_tau)).hidden(),
    NqAccess("LinEta", ChLINKA_LinEta, NqTID_FLOAT, CH_DOUBLE(ChLinkLinActuator, Get_mot_eta, Set_mot_eta))
        .above(0)
        .ceiling(1)
        .hidden(),
    NqAccess("LinInertia", ChLINKA_LinInertia, NqTID_FLOAT,
             CH_DOUBLE(ChLinkLinActuator, Get_mot_inertia, Set_mot_inertia))
        .floor(0)
        .unit("kg m2")
        .hidden(),
    owned("LinMotTorque", ChLINKA_LinMotTorque, CH_FUNCT(ChLinkLinActuator, Get_mottorque_funct, Set_mottorque_funct)),
    owned("LinMotRot", ChLINKA_LinMotRot, CH_FUNCT(ChLinkLinActuator, Get_motrot_funct, Set_motrot_funct)),
    // spring damper
    NqAccess("SpringRest", ChLINKA_SpringRest, NqTID_FLOAT,
             CH_DOUBLE(ChLinkSpring, Get_SpringRestLength, Set_SpringRestLength))
        .unit("m")
        .hidden(),
    NqAccess("SpringDeform", ChLINKA_SpringDeform, NqTID_FLOAT, number_get<ChLinkSpring, spring_deformation>, nullptr)
        .unit("m")
        .hidden(),
    NqAccess("SpringK", ChLINKA_SpringK, NqTID_FLOAT, CH_DOUBLE(ChLinkSpring, Get_SpringK, Set_SpringK))
        .unit("N/m")
        .hidden(),
    NqAccess("SpringR", ChLINKA_SpringR, NqTID_FLOAT, CH_DOUBLE(ChLinkSpring, Get_SpringR, Set_SpringR))
        .unit("N s/m")
        .hidden(),
    NqAccess("SpringF", ChLINKA_SpringF, NqTID_FLOAT, CH_DOUBLE(ChLinkSpring, Get_SpringF, Set_SpringF))
        .unit("N")
        .hidden(),
    owned("SpringModF", ChLINKA_SpringModF, CH_FUNCT(ChLinkSpring, Get_mod_f_time, Set_mod_f_time)),
    owned("SpringModK", ChLINKA_SpringModF + 1, CH_FUNCT(ChLinkSpring, Get_mod_k_d, Set_mod_k_d)),
    owned("SpringModR", ChLINKA_SpringModF + 2, CH_FUNCT(ChLinkSpring, Get_mod_r_d, Set_mod_r_d)),
    owned("SpringModRSpeed", ChLINKA_SpringModF + 3, CH_FUNCT(ChLinkSpring, Get_mod_r_speed, Set_mod_r_speed)),
    // gear
    NqAccess("GearTau", ChLINKA_GearTau, NqTID_FLOAT, kind_get<ChLinkGear, &ChLinkGear::Get_tau>, gear_tau_set)
        .hidden(),
    NqAccess("GearAlpha", ChLINKA_GearAlpha, NqTID_FLOAT, CH_DEGREES(ChLinkGear, Get_alpha, Set_alpha))
        .unit("deg")
        .hidden(),
    NqAccess("GearBeta", ChLINKA_GearBeta, NqTID_FLOAT, CH_DEGREES(ChLinkGear, Get_beta, Set_beta))
        .unit("deg")
        .hidden(),
    NqAccess("GearPhase", ChLINKA_GearPhase, NqTID_FLOAT, CH_DEGREES(ChLinkGear, Get_phase, Set_phase))
        .unit("deg")
        .hidden(),
    NqAccess("GearInner", ChLINKA_GearInner, NqTID_BOOLEAN, CH_FLAG(ChLinkGear, Get_epicyclic, Set_epicyclic)).hidden(),
    NqAccess("GearCheckPhase", ChLINKA_GearCheckPhase, NqTID_BOOLEAN,
             CH_FLAG(ChLinkGear, Get_checkphase, Set_checkphase))
        .hidden(),
    // wheel
    owned("WheelRotFunct", ChLINKA_WheelRotFunct, CH_FUNCT(ChLinkWheel, Get_wheel_rotation_funct, Set_wheel_rotation)),
    NqAccess("WheelCollision", ChLINKA_WheelCollision, NqTID_INTEGER,
             int_get<ChLinkWheel, &ChLinkWheel::Get_wcollision>, int_set<ChLinkWheel, &ChLinkWheel::Set_wcollision>)
        .range(ChLinkWheel::WCOLLISION_YPLANE, ChLinkWheel::WCOLLISION_GLOBAL)
        .refused()
        .hidden(),
    NqAccess("WheelFast", ChLINKA_WheelFast, NqTID_INTEGER, int_get<ChLinkWheel, &ChLinkWheel::Get_speed_handled>,
             int_set<ChLinkWheel, &ChLinkWheel::Set_speed_handled>)
        .range(ChLinkWheel::WFAST_NONE, ChLinkWheel::WFAST_SPEED)
        .refused()
        .hidden(),
    NqAccess("WheelRadius", ChLINKA_WheelRadius, NqTID_FLOAT, kind_get<ChLinkWheel, &ChLinkWheel::Get_radius>,
             wheel_set<&ChLinkWheel::Set_radius>)
        .unit("m")
        .hidden(),
    NqAccess("WheelThickness", ChLINKA_WheelThick, NqTID_FLOAT, kind_get<ChLinkWheel, &ChLinkWheel::Get_thickness>,
             wheel_set<&ChLinkWheel::Set_thickness>)
        .unit("m")
        .hidden(),
    NqAccess("WheelFriction", ChLINKA_WheelFriction, NqTID_FLOAT, CH_DOUBLE(ChLinkWheel, Get_friction, Set_friction))
        .hidden(),
    owned("WheelFriSpe", ChLINKA_WheelFriSpe, CH_FUNCT(ChLinkWheel, Get_fri_spe, Set_fri_spe)),
    owned("WheelFriNorm", ChLINKA_WheelFriNorm, CH_FUNCT(ChLinkWheel, Get_fri_norm, Set_fri_norm)),
    NqAccess("WheelSticking", ChLINKA_WheelSticking, NqTID_BOOLEAN,
             CH_FLAG(ChLinkWheel, Get_allow_sticking, Set_allow_sticking))
        .hidden(),
    NqAccess("WheelSlipThreshold", ChLINKA_WheelSlipThresh, NqTID_FLOAT,
             CH_DOUBLE(ChLinkWheel, Get_slip_treshold, Set_slip_treshold))
        .floor(0)
        .unit("m/s")
        .hidden(),
    NqAccess("WheelStaticFriction", ChLINKA_WheelStaticFri, NqTID_FLOAT,
             CH_DOUBLE(ChLinkWheel, Get_static_friction, Set_static_friction))
        .floor(0)
        .hidden(),
    NqAccess("WheelUnilateral", ChLINKA_WheelUnilateral, NqTID_BOOLEAN,
             CH_FLAG(ChLinkWheel, Get_unilateral, Set_unilateral))
        .hidden(),
    NqAccess("WheelSlipping", ChLINKA_WheelSlipping, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_slipping))
        .unit("m/s")
        .hidden(),
    NqAccess("WheelFrontalSlip", ChLINKA_WheelSlipping + 1, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_f_slip))
        .unit("m/s")
        .hidden(),
    NqAccess("WheelLateralSlip", ChLINKA_WheelSlipping + 2, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_l_slip))
        .unit("m/s")
        .hidden(),
    NqAccess("WheelDerive", ChLINKA_WheelSlipping + 3, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_derive_angle))
        .unit("rad")
        .hidden(),
    NqAccess("WheelTangentForce", ChLINKA_WheelSlipping + 4, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_tforce))
        .unit("N")
        .hidden(),
    NqAccess("WheelFrontalForce", ChLINKA_WheelSlipping + 5, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_f_tforce))
        .unit("N")
        .hidden(),
    NqAccess("WheelLateralForce", ChLINKA_WheelSlipping + 6, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_l_tforce))
        .unit("N")
        .hidden(),
    NqAccess("WheelCurrentFriction", ChLINKA_WheelSlipping + 7, NqTID_FLOAT, CH_READ(ChLinkWheel, Get_curr_friction))
        .hidden(),
    NqAccess("WheelRadK", ChLINKA_WheelRadK, NqTID_FLOAT, CH_DOUBLE(ChLinkWheel, Get_rad_k, Set_rad_k))
        .floor(0)
        .hidden(),
    NqAccess("WheelRadR", ChLINKA_WheelRadR, NqTID_FLOAT, CH_DOUBLE(ChLinkWheel, Get_rad_r, Set_rad_r))
        .floor(0)
        .hidden(),
    owned("WheelRadKDef", ChLINKA_WheelRadKDef, CH_FUNCT(ChLinkWheel, Get_rad_k_def, Set_rad_k_def)),
    // screw
    NqAccess("ScrewThread", ChLINKA_ScrewThread, NqTID_FLOAT, screw_get, screw_set).unit("m").hidden(),
    // engine
    NqAccess("EngLearn", ChLINKA_EngLearn, NqTID_BOOLEAN, CH_FLAG(ChLinkEngine, Get_learn, Set_learn)).hidden(),
    NqAccess("EngMode", ChLINKA_EngMode, NqTID_INTEGER, int_get<ChLinkEngine, &ChLinkEngine::Get_eng_mode>,
             int_set<ChLinkEngine, &ChLinkEngine::Set_eng_mode>)
        .hidden(),
    NqAccess("EngShaft", ChLINKA_EngShaft, NqTID_INTEGER, int_get<ChLinkEngine, &ChLinkEngine::Get_shaft_mode>,
             int_set<ChLinkEngine, &ChLinkEngine::Set_shaft_mode>)
        .range(ChLinkEngine::ENG_SHAFT_LOCK, ChLinkEngine::ENG_SHAFT_OLDHAM)
        .refused()
        .hidden(),
    owned("EngRotFunct", ChLINKA_EngRotFunct, CH_FUNCT(ChLinkEngine, Get_rot_funct, Set_rot_funct)),
    owned("EngSpeFunct", ChLINKA_EngRotFunct + 1, CH_FUNCT(ChLinkEngine, Get_spe_funct, Set_spe_funct)),
    owned("EngTorFunct", ChLINKA_EngRotFunct + 2, CH_FUNCT(ChLinkEngine, Get_tor_funct, Set_tor_funct)),
    owned("EngTorqueW", ChLINKA_EngTorqueW, CH_FUNCT(ChLinkEngine, Get_tor_funct_w, Set_torque_w_funct)),
    NqAccess("EngBeforeReducer", ChLINKA_EngBefore, NqTID_BOOLEAN,
             CH_FLAG(ChLinkEngine, Get_impose_reducer, Set_impose_reducer))
        .hidden(),
    NqAccess("EngEta", ChLINKA_EngEta, NqTID_FLOAT, CH_DOUBLE(ChLinkEngine, Get_mot_eta, Set_mot_eta))
        .above(0)
        .ceiling(1)
        .hidden(),
    NqAccess("EngTau", ChLINKA_EngTau, NqTID_FLOAT, CH_DOUBLE(ChLinkEngine, Get_mot_tau, Set_mot_tau)).hidden(),
    NqAccess("EngInertia", ChLINKA_EngInertia, NqTID_FLOAT, CH_DOUBLE(ChLinkEngine, Get_mot_inertia, Set_mot_inertia))
        .floor(0)
        .unit("kg m2")
        .hidden(),
    NqAccess("EngRot", ChLINKA_EngRot, NqTID_FLOAT, number_get<ChLinkEngine, eng_rot>, nullptr).hidden(),
    NqAccess("EngRotDt", ChLINKA_EngRot + 1, NqTID_FLOAT, number_get<ChLinkEngine, eng_rot_dt>, nullptr).hidden(),
    NqAccess("EngRotDtdt", ChLINKA_EngRot + 2, NqTID_FLOAT, number_get<ChLinkEngine, eng_rot_dtdt>, nullptr).hidden(),
    NqAccess("EngMotRot", ChLINKA_EngMotRot, NqTID_FLOAT, number_get<ChLinkEngine, mot_rot>, nullptr).hidden(),
    NqAccess("EngMotRotDt", ChLINKA_EngMotRot + 1, NqTID_FLOAT, number_get<ChLinkEngine, mot_rot_dt>, nullptr).hidden(),
    NqAccess("EngMotRotDtdt", ChLINKA_EngMotRot + 2, NqTID_FLOAT, number_get<ChLinkEngine, mot_rot_dtdt>, nullptr)
        .hidden(),
    NqAccess("EngTorque", ChLINKA_EngTorque, NqTID_FLOAT, CH_READ(ChLinkEngine, Get_mot_retorque)).unit("N m").hidden(),
    NqAccess("EngMotTorque", ChLINKA_EngMotTorque, NqTID_FLOAT, CH_READ(ChLinkEngine, Get_mot_torque))
        .unit("N m")
        .hidden(),
    NqAccess("EngineRz", ChLINKA_KeyAngle, NqTID_FLOAT, key_angle_get, key_angle_set)
        .animated()
        .unit("deg")
        .shown_range(-180, 180),
    NqAccess("EngineRpolar", ChLINKA_KeyPolarRot, NqTID_VECTOR4, polar_get, polar_set)
        .animated()
        .shown_range(-180, 180),
    // brake
    NqAccess("BrakeTorque", ChLINKA_BrakeTorque, NqTID_FLOAT,
             CH_DOUBLE(ChLinkBrake, Get_brake_torque, Set_brake_torque))
        .unit("N m")
        .hidden(),
    NqAccess("BrakeStick", ChLINKA_BrakeStick, NqTID_FLOAT, CH_DOUBLE(ChLinkBrake, Get_stick_ratio, Set_stick_ratio))
        .hidden(),
    NqAccess("BrakeMode", ChLINKA_BrakeMode, NqTID_INTEGER, int_get<ChLinkBrake, &ChLinkBrake::Get_brake_mode>,
             int_set<ChLinkBrake, &ChLinkBrake::Set_brake_mode>)
        .hidden(),
    // pneumatic actuator
    NqAccess("PneuForce", ChLINKA_PneuForce, NqTID_FLOAT, CH_READ(ChLinkPneumaticActuator, Get_pneu_force))
        .unit("N")
        .hidden(),
    NqAccess("PneuValveA", ChLINKA_PneuValveA, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_comA, Set_pneu_comA))
        .range(pneumatics::AssePneumatico::kCommandMin, pneumatics::AssePneumatico::kCommandMax)
        .hidden(),
    NqAccess("PneuValveB", ChLINKA_PneuValveA + 1, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_comB, Set_pneu_comB))
        .range(pneumatics::AssePneumatico::kCommandMin, pneumatics::AssePneumatico::kCommandMax)
        .hidden(),
    NqAccess("PneuPa", ChLINKA_PneuPa, NqTID_FLOAT, CH_READ(ChLinkPneumaticActuator, Get_pneu_pa)).unit("Pa").hidden(),
    NqAccess("PneuPb", ChLINKA_PneuPa + 1, NqTID_FLOAT, CH_READ(ChLinkPneumaticActuator, Get_pneu_pb))
        .unit("Pa")
        .hidden(),
    NqAccess("PneuSupply", ChLINKA_PneuSupply, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_ps, Set_pneu_ps))
        .floor(0)
        .unit("Pa")
        .hidden(),
    NqAccess("PneuSupplyB", ChLINKA_PneuSupply + 1, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_psb, Set_pneu_psb))
        .floor(0)
        .unit("Pa")
        .hidden(),
    NqAccess("PneuExhaust", ChLINKA_PneuExhaust, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_pe, Set_pneu_pe))
        .floor(0)
        .unit("Pa")
        .hidden(),
    NqAccess("PneuL", ChLINKA_PneuL, NqTID_FLOAT, CH_DOUBLE(ChLinkPneumaticActuator, Get_pneu_L, Set_pneu_L))
        .unit("m")
        .hidden(),
    NqAccess("PneuRadius", ChLINKA_PneuRadius, NqTID_FLOAT, pneu_radius_get, pneu_radius_set).unit("m").hidden(),
    NqAccess("PneuOffset", ChLINKA_PneuOffset, NqTID_FLOAT,
             CH_DOUBLE(ChLinkPneumaticActuator, Get_lin_offset, Set_lin_offset))
        .unit("m")
        .hidden(),
    // trajectory
    owned("TrajFunct", ChLINKA_TrajFunct, CH_FUNCT(ChLinkTrajectory, Get_space_fx, Set_space_fx)),
    NqTAGNAME{},
};

#undef CH_DOUBLE
#undef CH_READ
#undef CH_FLAG
#undef CH_FUNCT
#undef CH_DEGREES

const LinkData link_defaults = {nullptr, 1, 0, 0, 0, 0};

// The tags whose change the Link's wire shows.
bool redraws(NqINT tag)
{
    switch (tag) {
    case ChLINKA_Marker1:
    case ChLINKA_Marker2:
    case ChLINKA_Valid:
    case ChLINKA_LinkType:
    case ChLINKA_LimitD:
    case ChLINKA_Disabled:
    case ChLINKA_LinOffset:
    case ChLINKA_LinLearn:
    case ChLINKA_EngLearn:
    case ChLINKA_ScrewThread:
    case ChLINKA_WheelRadius:
    case ChLINKA_WheelThick:
    case ChLINKA_PneuL:
    case ChLINKA_PneuRadius:
    case ChLINKA_PneuOffset:
    case ChLINKA_KeyAngle:
    case ChLINKA_KeyPolarRot: return true;
    default:
        return (tag >= ChLINKA_LimitX && tag <= ChLINKA_LimitX + 5) ||
               (tag >= ChLINKA_GearTau && tag <= ChLINKA_GearPhase);
    }
}

void link_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (redraws(t->ident)) {
            NqHeld held(obj);
            update_wire(obj);
            return;
        }
}

// A new Link owns a lock link (of the lock code, LNK_LOCK), not valid, until it is given another.
void link_init(NqCLASS *cl, NqOBJ *obj)
{
    LinkData *d = data_of(cl, obj);
    take_link(obj, d, new ChLinkLock());
    d->link->SetValid(false);
    d->invalid = 1;
}

// The wire class that draws Links and its class method making a wire (0: none bound yet).
NqINT wire_class = 0, wire_method = 0;

const NqTAGNAME link_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_method).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS link_class = {link_attrs, &link_defaults, "Link", link_init, link_changed, link_class_attrs};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    snprintf(name, sizeof name, "%s%d", "link", link_counter++);
    NqTAG named[] = {{NqRA_Name, (void *)name}, {NqTAG_MORE, tags}};
    return NqAttrCreate(cl, obj, p1, p2, named, &link_class);
}

// The copy owns a copy of the library link, of the same class and settings, that joins no
// markers until the next rebuild finds them by its identifiers.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, obj);
    if (held.deleted()) return NULL;
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &link_class);
    if (!c) return NULL;
    LinkData *d = data_of(cl, c);
    ChLink *link = data_of(cl, obj)->link->new_Duplicate();
    if (ChLinkMarkers *m = dynamic_cast<ChLinkMarkers *>(link)) m->SetMarkers(nullptr, nullptr);
    link->SetValid(false);
    d->link = nullptr;
    take_link(c, d, link);
    return c;
}

// The record's version: 2 the library link alone (its class name, then its own record), 1 also
// a version number before it and the engine's keys after it.
constexpr int kRecordVersion = 2;

// After the group's record: the library link by class name and its own record.
void *link_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const LinkData *d = data_of(cl, obj);
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) { out.AbstractWrite(d->link); });
}

// The library link of a record: a class the library's factory makes as a link, read by its
// own record. "NULL" names an object read before in the same record, and a Link's record holds
// none. A link that joins no markers is replaced by a plain marker link.
ChLink *read_link(ChStreamInBinary &in)
{
    std::string name;
    in >> name;
    if (name == "NULL") {
        int index = 0;
        in >> index;
        throw ChException("cannot load link object: unsupported type?");
    }
    ChLink *link = in.AbstractReadCreateNamed<ChLink>(name);
    if (!dynamic_cast<ChLinkMarkers *>(link)) {
        link->RemoveRef();
        link = new ChLinkMarkers();
    }
    return link;
}

// A record that cannot be read leaves the Link object as it was. A record of version 1 gives
// its keys to an engine link; other links have none.
void *link_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    LinkData *d = data_of(cl, obj);
    const int version =
        NqTagFind(NqRA_ClidVersionTagList, tags) ? NqVersionForClid((int)cl->object.clid, tags) : kRecordVersion;
    return chr::read_record(cl, obj, p1, p2, tags, 0, [obj, d, version](ChStreamInBinary &in) {
        if (version > kRecordVersion) throw ChException("A stored Link of a later version");
        if (version < 2 && in.VersionRead() != 1) throw ChException("Unknown version of a stored Link");
        ChLink *link = read_link(in);
        try {
            if (version < 2) {
                double angle = 0, polar[4] = {1, 0, 0, 0};
                in >> angle;
                for (double &q : polar) in >> q;
                if (!NqValuesOk(&angle, 1) || !NqValuesOk(polar, 4))
                    throw ChException("A stored Link has no finite keys");
                if (ChLinkEngine *e = dynamic_cast<ChLinkEngine *>(link)) {
                    ChQuaternion<double> q;
                    if (ChFunction_Const *c = dynamic_cast<ChFunction_Const *>(e->Get_rot_funct()))
                        c->Set_yconst(angle * kDegree);
                    if (chr::unit_rotation(polar, q)) e->SetKeyedPolarRotation(q);
                }
            }
        } catch (...) {
            link->RemoveRef();
            throw;
        }
        link->SetValid(false);
        take_link(obj, d, link);
        d->invalid = 1;
    });
}

// ---- the render: a temporary tube for actuators and trajectories, a coil for springs ----

constexpr NqFLOAT kTubeDiameter = 0.005;

NqVECTOR lerp(const NqVECTOR &x, const NqVECTOR &y, double t)
{
    return {x.r * (1 - t) + y.r * t, x.s * (1 - t) + y.s * t, x.t * (1 - t) + y.t * t};
}

// Renders `n` points of the Link's object space as a tube of `order` through a NURBS curve that
// lives for this call only, a child of the Link meanwhile.
void *tube(NqOBJ *obj, int method, void *tags, NqVECTOR *points, int n, int order, NqFLOAT diameter)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(n), NqNUA_Order, NqIntToWord(order),
                                       NqNUA_Points3, points, NqNUA_Diameter1, &diameter, NqNUA_Diameter2, &diameter,
                                       NqPRIMA_RtInvisible, NqIntToWord(0), NqTAG_END);
    if (!t) return NULL;
    NqSendMsgA(t, NqRM_REF, NULL);
    NqSendMsgA3(t, NqPRIMM_SETPARENT, NULL, NULL, obj);
    void *done = NqSendMsgA3(t, method, NULL, NULL, tags);
    NqSendMsgA3(t, NqPRIMM_SETPARENT, NULL, NULL, NULL);
    NqSendMsgA(t, NqRM_UNREF, NULL);
    return done ? NqIntToWord(1) : NULL;
}

NqVECTOR absolute(const ChMarker *m)
{
    NqVECTOR v;
    VectToNqVect(m->GetAbsCoord().pos, &v);
    return v;
}

NqVECTOR in_object_space(NqOBJ *obj, NqVECTOR v)
{
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    return v;
}

// A coil of five turns between 10% and 90% of the way from marker 2 to marker 1.
void *render_spring(NqOBJ *obj, int method, void *tags, const NqVECTOR &p1)
{
    const NqVECTOR p0 = {0, 0, 0}, a = lerp(p0, p1, 0.1), b = lerp(p0, p1, 0.9);
    NqVECTOR d = p1, u, v;
    VNorm(&d);
    VGetPerpVect(&d, &u, &v);
    const NqFLOAT radius = 3 * kTubeDiameter;
    for (NqVECTOR *w : {&u, &v}) {
        VNorm(w);
        *w = {w->r * radius, w->s * radius, w->t * radius};
    }
    NqVECTOR points[40];
    points[0] = p0, points[1] = a, points[38] = b, points[39] = p1;
    for (int i = 2; i <= 37; i++) {
        const double t = i / 40.0, angle = 2 * t * M_PI * 5;
        const NqVECTOR c = lerp(a, b, t);
        const double sn = std::sin(angle), cs = std::cos(angle);
        points[i] = {c.r + u.r * sn + v.r * cs, c.s + u.s * sn + v.s * cs, c.t + u.t * sn + v.t * cs};
    }
    return tube(obj, method, tags, points, 40, 4, kTubeDiameter);
}

// A cylinder from marker 2 as long as the markers' distance at the first render (the stored
// length taken as the share of the way), and a rod of half its diameter on to marker 1.
void *render_pneumatic(NqOBJ *obj, LinkData *d, int method, void *tags, const NqVECTOR &q2)
{
    NqVECTOR q0 = {0, 0, 0};
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &q0);
    if (d->pneumatic_length <= 1e-8) d->pneumatic_length = VDist(&q0, &q2);
    const NqVECTOR q1 = lerp(q0, q2, d->pneumatic_length);
    NqVECTOR cylinder[2] = {in_object_space(obj, q0), in_object_space(obj, q1)};
    NqVECTOR rod[2] = {cylinder[1], in_object_space(obj, q2)};
    NqHeld held(obj);
    if (!tube(obj, method, tags, cylinder, 2, 2, kTubeDiameter) || held.deleted()) return NULL;
    return tube(obj, method, tags, rod, 2, 2, 0.5 * kTubeDiameter);
}

// A Link with children renders them; one without, the look of its kind of link.
void *render(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    LinkData *d = data_of(cl, obj);
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(d->link);
    if (!d->link || !NqDoSuperA3(cl, obj, NqPRIMM_ISRENDERVISIBLE, NULL, NULL, p3)) return NqIntToWord(1);
    const bool straight = dynamic_cast<ChLinkLinActuator *>(d->link) || dynamic_cast<ChLinkTrajectory *>(d->link);
    const bool pneumatic = dynamic_cast<ChLinkPneumaticActuator *>(d->link);
    const bool spring = dynamic_cast<ChLinkSpring *>(d->link);
    if (!link || !link->GetMarker1() || !(straight || pneumatic || spring)) return NqIntToWord(1);
    const NqVECTOR m1 = absolute(link->GetMarker1());
    if (pneumatic) return render_pneumatic(obj, d, method, p3, m1);
    const NqVECTOR end = in_object_space(obj, m1);
    if (spring) return render_spring(obj, method, p3, end);
    NqVECTOR line[2] = {{0, 0, 0}, end};
    return tube(obj, method, p3, line, 2, 2, kTubeDiameter);
}

void *attr_message(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &link_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// NqPRIMM_STATEEXCHANGED: the host exchanged the Link's whole state with that of its copy, the
// library links included. A link of the same class is taken back by the Link in the scene and
// the two exchange their records instead, the scene's link staying on its markers where the
// record names them; a link of another class (the state held another type) stays with the state
// it came with, and the model is built again at the next idle.
void exchange_state(NqCLASS *cl, NqOBJ *obj, NqOBJ *copy)
{
    LinkData *mine = (LinkData *)NqCL_IADDR(cl, obj), *theirs = (LinkData *)NqCL_IADDR(cl, copy);
    if (!mine->link || !theirs->link) return;
    if (typeid(*mine->link) != typeid(*theirs->link)) {
        mine->disabled = mine->link->IsDisabled() ? 1 : 0;
        chr::queue_rebuild(link_reg.app);
        return;
    }
    // Before the exchange the copy holds the link the scene's Link had.
    ChLinkMarkers *live = dynamic_cast<ChLinkMarkers *>(theirs->link);
    ChMarker *m1 = live ? live->GetMarker1() : nullptr, *m2 = live ? live->GetMarker2() : nullptr;
    chr::exchange_items(mine->link, theirs->link);
    // The validity is no part of the record: the state's own link (now the copy's) has it.
    mine->link->SetValid(theirs->link->IsValid());
    if (live && m1 && m2 && m1->GetIdentifier() == live->GetMarkID1() && m2->GetIdentifier() == live->GetMarkID2()) {
        live->SetMarkers(m1, m2);
    } else if (live) {
        chr::queue_rebuild(link_reg.app);
    }
    mine->disabled = mine->link->IsDisabled() ? 1 : 0;
}

// A SET: switching the Link's own work on refreshes it from its markers first; a new parent
// (the Link entering or leaving a level) rebuilds the model and, entering, redraws the wire.
void *set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqHeld held(obj);
    if (const NqTAG *on = NqTagFind(NqTTA_Enabled, tags); on && on->value) refresh(cl, obj);
    if (held.deleted()) return NULL;
    void *answer = attr_message(cl, obj, NqRM_SET, p1, p2, tags);
    if (const NqTAG *parent = NqTagFind(NqPRIMA_Parent, tags); parent && !held.deleted()) {
        chr::queue_rebuild(link_reg.app);
        if (parent->value) update_wire(obj);
    }
    return answer;
}

void *link_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (obj == (NqOBJ *)cl && method == NqRCM_FREECLASS) {
        chr::forget_queued_rebuild(link_reg.app);
        release_icons();
        NqClassRegFree(&link_reg);
        link_counter = 0;
        wire_class = wire_method = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (obj == (NqOBJ *)cl && method == NqRCM_FREECACHE) {
        release_icons();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (obj != (NqOBJ *)cl) switch (method) {
        case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
        case NqRM_DELETE: {
            LinkData *d = data_of(cl, obj);
            if (d->deleted) return NULL;
            d->deleted = 1;
            chr::release_item(d->link);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        case NqRM_SET: return set(cl, obj, p1, p2, (NqTAG *)p3);
        case NqPRIMM_STATEEXCHANGED:
            if (p3) exchange_state(cl, obj, (NqOBJ *)p3);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqTTM_TIME:
            // The library link hears the previous and the new absolute time.
            if (const NqFLOAT *t = (const NqFLOAT *)p3; t && NqValuesOk(t, 1)) {
                LinkData *d = data_of(cl, obj);
                double before = 0, now = 0;
                ChGetAbsoluteTime(obj, &before, &now, d->time, *t);
                d->time = *t;
                if (ChLink *link = d->link) {
                    NqHeld self(obj);
                    link->AddRef();
                    link->UpdatedExternalTime(before, now);
                    link->RemoveRef();
                }
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRM_WRITE: return link_write(cl, obj, p1, p2, (NqTAG *)p3);
        case NqRM_READ: return link_read(cl, obj, p1, p2, (NqTAG *)p3);
        case ChLINKM_NOTHING: return NqIntToWord(1);
        case ChLINKM_CHANGED: return chrono_changed(cl, obj);
        case ChLINKM_JOIN: return join(cl, obj, (NqOBJ *)p1, (NqOBJ *)p2, (int)(intptr_t)p3);
        case ChLINKM_SWAP: return swap(cl, obj);
        case ChLINKM_REFRESH: return refresh(cl, obj);
        case NqPRIMM_RENDER:
        case NqPRIMM_RENDERSURFACES: return render(cl, obj, method, p1, p2, p3);
        // A new wire of the class the class attributes name, which the caller deletes.
        case NqPRIMM_WIREFOROBJECT:
            return wire_class ? NqSendClassMsgA3((NqCLID)wire_class, wire_method, p1, p2, obj) : NULL;
        default: break;
        }
    return attr_message(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int __AllLinksInheritedFrom(NqOBJ *selection, const std::string &class_name)
{
    if (!selection) return 0;
    NqSendMsgA3(selection, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *list = nullptr;
    NqGetAttrs(selection, NqSLIA_List, &list, NqTAG_END);
    int checked = 0;
    for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *obj = ((NqSELECTED *)n)->object;
        if (!obj) continue;
        chrono::ChLink *link = nullptr;
        if (NqObjectIsOfKind(obj, ChCLID_LINK)) NqGetAttrs(obj, ChLINKA_Link, &link, NqTAG_END);
        bool found = false;
        for (const chrono::ChRunTimeType *t = link ? link->GetRTTI() : nullptr; t && !found; t = t->GetParent())
            found = class_name == t->GetName();
        if (!found) {
            NqSendMsgA3(selection, NqSLIM_RELEASE, NULL, NULL, NULL);
            return 0;
        }
        checked++;
    }
    NqSendMsgA3(selection, NqSLIM_RELEASE, NULL, NULL, NULL);
    return checked > 0 ? 1 : 0;
}

int ChrRegisterLinkClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, (void *)chrono::kRecordVersion}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_LINK, chrono::link_dispatch, sizeof(chrono::LinkData), "Link", "movira", NULL, 0,
        tags,         NULL};
    return NqClassRegister(app, &def, &chrono::link_reg);
}
