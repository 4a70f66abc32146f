// The link-by-markers interactor (2045): one click makes one Link between the selected Markers,
// in one undo step, or shows why it cannot, leaving the scene as it was.
#include "plugins/objects/movira/CHRlnkmksInt.h"

#include <string.h>

#include "chrono/chobjects.h"
#include "nqia/nqia2p.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqerrordialog.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

namespace {

using namespace chrono::chr;

struct Data {
    NqVECTOR point;
    NqINT type;
    NqINT value;
};

const Data defaults = {{0, 0, 0}, 1, 0};

void point_set(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET || !NqTagFind(ChLNKMKSINTA_Point, taken)) return;
    NqVECTOR p = ((Data *)NqCL_IADDR(cl, obj))->point;
    NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &p);
}

int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ((Data *)NqCL_IADDR(cl, obj))->type;
    return 1;
}

// A type comes from macros and scripts too: one the link-type table does not know is refused.
int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT type = *(const NqINT *)v;
    if (!chrono::LinkNqD_FromTypeToInfo((int)type)) {
        NqErrPos("CHRlnkmksInt", __LINE__);
        Nq_Error("CHRlnkmksInt: no link type %d", (int)type);
        return 0;
    }
    ((Data *)NqCL_IADDR(cl, obj))->type = type;
    return 1;
}

const NqTAGNAME lnkmks_attrs[] = {
    NqField("Point", ChLNKMKSINTA_Point, NqTID_VECTOR, NqIN(Data, point)),
    NqAccess("Type", ChLNKMKSINTA_Type, NqTID_INTEGER, type_get, type_set),
    NqField("Int", ChLNKMKSINTA_Int, NqTID_INTEGER, NqIN(Data, value)),
    NqTAGNAME{},
};
const NqATTRCLASS lnkmks_class = {lnkmks_attrs, &defaults, "CHRlnkmksInt", nullptr, point_set, nullptr};
NqCLASSREG lnkmks_reg;

bool is_marker(NqOBJ *o) { return o && NqObjectIsOfKind(o, ChCLID_MARKER); }

NqOBJ *parent_of(NqOBJ *o)
{
    NqOBJ *p = nullptr;
    if (o) NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
    return p;
}

// The first two Markers of the selection, in selection order, and how many it holds; the
// status and the click read the selection by this one rule.
struct Picked {
    NqOBJ *m1 = nullptr, *m2 = nullptr;
    int markers = 0;
};

Picked picked(NqOBJ *layer)
{
    Picked p;
    for (NqOBJ *o : selected_in(layer)) {
        if (!is_marker(o)) continue;
        if (!p.m1)
            p.m1 = o;
        else if (!p.m2)
            p.m2 = o;
        p.markers++;
    }
    return p;
}

void update_status(NqOBJ *ia)
{
    NqOBJ *layer = ia_layer(ia);
    if (!layer) return;
    const Picked p = picked(layer);
    if (p.markers == 2)
        status(ia, "Just click once to accept the link between the two selected markers.");
    else if (p.markers == 1)
        status(ia, "Just click once to accept the link between the selected marker and ground reference.");
    else
        status(ia, "Please select two marker objects!");
}

// The level a Marker's Body (or the Body made around it) lies in, the scene root without one.
NqOBJ *level_of(NqOBJ *obj)
{
    NqOBJ *p = parent_of(obj);
    return p ? p : ChCurrentRoot();
}

// The first fixed Body among the children of `level`.
NqOBJ *fixed_body_in(NqOBJ *level)
{
    if (!level) return nullptr;
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) return nullptr;
        NqINT fixed = 0;
        if (NqObjectIsOfKind(c, ChCLID_BODY)) NqGetAttrs(c, ChBODYA_Fixed, &fixed, NqTAG_END);
        if (fixed) return c;
    }
}

// What the click will make, worked out before anything is made; an error text when it cannot.
struct Plan {
    NqOBJ *m1, *m2;
    NqOBJ *b1 = nullptr, *b2 = nullptr; // NULL: made around the marker (or, b2, the new ground)
    bool ground = false;
    NqOBJ *ground_level = nullptr;
    NqOBJ *system = nullptr, *system_level = nullptr;
    const char *error = nullptr;
};

Plan plan(const Picked &p)
{
    Plan k;
    k.m1 = p.m1;
    k.m2 = p.m2;
    if (p.markers < 1 || p.markers > 2) {
        k.error = "Before accepting, you should at least select one or two marker objects, from two distinct bodies";
        return k;
    }
    // A Marker outside every Body gets one made around it, which needs a level to lie in.
    if (!(k.b1 = HI_GetParNqD(p.m1, ChCLID_BODY, nullptr)) && !parent_of(p.m1)) {
        k.error = "First selected marker has no parent body";
        return k;
    }
    if (p.m2) {
        if (!(k.b2 = HI_GetParNqD(p.m2, ChCLID_BODY, nullptr)) && !parent_of(p.m2)) {
            k.error = "Second marker has no parent body";
            return k;
        }
    } else {
        k.ground = true;
        k.ground_level = level_of(k.b1 ? k.b1 : p.m1);
        if (!k.ground_level) {
            k.error = "Second marker has no parent body";
            return k;
        }
        k.b2 = fixed_body_in(k.ground_level);
    }
    k.system = chrono::GLOBAL_VarsNqD ? chrono::GLOBAL_VarsNqD->HI_GetSystemLevel(NULL) : nullptr;
    k.system_level = level_of(p.m1);
    if (!k.system && !k.system_level) {
        k.error = "Failed to find or create the missing System level";
        return k;
    }
    if (k.b1 && k.b1 == k.b2) {
        k.error = "Attention: the two markers belong to the same body. They should belong to two different bodies.";
        return k;
    }
    return k;
}

// What a click makes that can fail to be made, made before anything goes into the scene.
struct Made {
    NqOBJ *ground = nullptr, *ground_marker = nullptr, *system = nullptr, *link = nullptr;
    ~Made()
    {
        for (NqOBJ *o : {ground_marker, ground, system, link})
            if (o) NqObjectDelete(o);
    }
    NqOBJ *take(NqOBJ *&o)
    {
        NqOBJ *t = o;
        o = nullptr;
        return t;
    }
};

bool make_objects(const Plan &k, Made &m)
{
    if (k.ground && !k.b2 && !(m.ground = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqRA_Name, "ground BODY", NqTAG_END)))
        return false;
    if (k.ground && !(m.ground_marker = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END))) return false;
    if (!k.system && !(m.system = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END))) return false;
    return (m.link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END)) != nullptr;
}

// Puts `child` into `level` (the Made entry given up once it is there); false when it cannot.
bool put(NqOBJ *level, NqOBJ *&child, Made &m, bool tail = false)
{
    NqOBJ *c = child;
    if (!NqSendMsgA3(level, tail ? NqLEVM_ADDTAIL : NqPRIMM_INSERT, tail ? NULL : level, NULL, c)) return false;
    m.take(child);
    return true;
}

// The ground body of the plan: the fixed Body found, else the new "ground BODY" at the end of
// the level; with the new Marker in it at m1's frame.
NqOBJ *ground_marker(Plan &k, Made &m)
{
    if (!k.b2) {
        NqOBJ *ground = m.ground;
        if (!put(k.ground_level, m.ground, m, true)) return nullptr;
        NqSetAttrs(ground, ChBODYA_Fixed, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(ground, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_OPEN));
        k.b2 = ground;
    }
    NqOBJ *marker = m.ground_marker;
    if (!put(k.b2, m.ground_marker, m)) return nullptr;
    double pos[3] = {0, 0, 0}, rot[4] = {1, 0, 0, 0};
    NqGetAttrs(k.m1, ChMARKERA_AbsPos, pos, ChMARKERA_AbsRot, rot, NqTAG_END);
    NqSetAttrs(marker, ChMARKERA_AbsPos, pos, ChMARKERA_AbsRot, rot, NqTAG_END);
    return marker;
}

// Puts into the scene what the plan says and the Link; false when something could not be
// placed (the caller takes the step back).
bool place(NqOBJ *layer, Plan &k, Made &m, NqINT type)
{
    if (!k.b1 && !(k.b1 = EncapsulateInBody(k.m1))) return false;
    if (k.ground) {
        if (!(k.m2 = ground_marker(k, m))) return false;
    } else if (!k.b2 && !(k.b2 = EncapsulateInBody(k.m2))) {
        return false;
    }
    if (!k.system) {
        NqOBJ *system = m.system;
        if (!put(k.system_level, m.system, m)) return false;
        NqSendMsgA3(system, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_OPEN));
        k.system = system;
    }
    NqOBJ *link = m.link;
    if (!put(k.system, m.link, m)) return false;
    NqHeld held(link);
    NqSendMsgA3(link, ChLINKM_JOIN, k.m1, k.m2, NqIntToWord(type));
    if (const char *label = chrono::LinkNqD_FromTypeToLabel((int)type)) NqSetAttrs(link, NqRA_Name, label, NqTAG_END);
    if (chrono::GLOBAL_VarsNqD) chrono::GLOBAL_VarsNqD->HI_Rebuild();
    if (held.deleted()) return true;
    chrono::ChLink *engine = nullptr;
    NqGetAttrs(link, ChLINKA_Link, &engine, NqTAG_END);
    if (engine && engine->IsValid()) engine->Update(engine->GetChTime());
    NqSendMsgA3(k.m1, ChMARKERM_FOLLOW, NULL, NULL, NULL);
    NqSendMsgA3(k.m2, ChMARKERM_FOLLOW, NULL, NULL, NULL);
    NqSendMsgA3(link, ChLINKM_CHANGED, NULL, NULL, NULL);
    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    NqSendMsg(layer, NqMM_CHANGED, ChLINKA_LinkType, NULL, NqTAG_END);
    return true;
}

NqULONG undo_closed(NqOBJ *layer)
{
    NqULONG n = 0;
    if (layer) NqGetAttrs(layer, NqOLAYA_UndoClosed, &n, NqTAG_END);
    return n;
}

// Makes the objects, then places them in one undo step; a step that could not be finished is
// taken back whole, so that a failure leaves the scene as it was. False on a failure.
bool make_link(NqOBJ *layer, Plan &k, NqINT type)
{
    Made m;
    if (!make_objects(k, m)) return false;
    const NqULONG before = undo_closed(layer);
    bool placed;
    {
        ChIaEdit edit(layer);
        placed = place(layer, k, m, type);
    }
    if (!placed && layer && undo_closed(layer) != before) {
        NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
        if (chrono::GLOBAL_VarsNqD) chrono::GLOBAL_VarsNqD->HI_Rebuild();
    }
    return placed;
}

void *enter(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    NqHeld held(obj);
    NqINT count = 0;
    NqGetAttrs(obj, NqIA2PA_Count, &count, NqTAG_END);
    NqOBJ *layer = ia_layer(obj);
    if (count == 1 && layer) {
        // Every check before anything is made: an error leaves the scene as it was.
        Plan k = plan(picked(layer));
        if (k.error)
            NqErrorDialog("ok", k.error);
        else if (!make_link(layer, k, ((Data *)NqCL_IADDR(cl, obj))->type))
            return NULL;
        if (held.deleted()) return NqIntToWord(1);
        NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    }
    if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *lnkmks_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"link"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &lnkmks_class);
        if (!o) return NULL;
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &lnkmks_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&lnkmks_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: update_status(obj); return NqIntToWord(1);
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int ChrRegisterLnkmksInteractorClass(NqAPP *app)
{
    if (lnkmks_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app) || !ChrRegisterLinkClass(app)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_IA2P, ChCLID_LNKMKSINT, lnkmks_dispatch, (int)sizeof(Data), "CHRlnkmksInt", "movira", NULL,
        0,           class_tags,       "Nordquil"};
    return NqClassRegister(app, &def, &lnkmks_reg) == 1;
}
