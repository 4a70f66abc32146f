// The explosion interactor (2883, "nqexplia"): holds the settings of a new explosion
// constructor and, once the application is idle after its start, makes one over the selection
// of its layer through the primitive layer's extension method "NqCreateExplode" (one undo step).
#include <string.h>

#include <math.h>

#include <vector>

#include "core/nqcoordsys.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/simul/nqexpl.h"
#include "simulclass.h"

using namespace nqsimul;

namespace {

// Implements an interactor whose instance data are the settings of a constructor, together with
// the layer method that builds one from them. Creating the interactor queues an accept for idle
// time; ia_accept then sends the settings as tags to its layer, where create_explode makes,
// inserts and binds the constructor and answers non-null on success. Attribute messages are served
// from a table over the same data. The functions share the ia_reg record, which registration fills
// and class release frees, so registration has to come before any instance is created.
struct nqidata {
    NqINT partcount;
    // Bit 0 is the explode at impact switch, the only bit that ia_accept passes on.
    NqINT flags;
    NqINT orientation;
    NqINT mode;
    NqFLOAT explodetime;
    NqFLOAT lifetime;
    NqFLOAT duration;
    NqFLOAT spin;
    NqFLOAT velocity;
    NqINT maxcount;
    NqINT generations;
    NqINT type;
    NqFLOAT randomness;
};

// Indices into ia_texts, in the same order; T_NAME supplies the object's name and the other three
// are status lines.
enum { T_NAME, T_READY, T_SELECT, T_ACCEPT, T_COUNT };
NqLOCALE ia_texts[T_COUNT] = {
    {(char *)"Expl", (char *)"Explode by Impact", 0},
    {(char *)"Ready", (char *)"Explode object created", 0},
    {(char *)"Select", (char *)"Select objects to be exploded", 0},
    {(char *)"Accept", (char *)"Accept the tool to create explosion constructor", 0},
};

// Holds the registered class, its application and its texts; the idle message and the status lines
// both read it.
NqCLASSREG ia_reg;

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The settings of the constructor the accept makes; a value beyond its range is clamped to it.
const NqTAGNAME ia_attrs[] = {
    NqFlagBit<offsetof(nqidata, flags), 1>("ExplodeAtImpact", NqEXPLIAA_ExplodeAtImpact),
    NqField("Mode", NqEXPLIAA_Mode, NqTID_INTEGER, NqIN(nqidata, mode)).range(0, 2),
    NqField("LifeTime", NqEXPLIAA_LifeTime, NqTID_FLOAT, NqIN(nqidata, lifetime)).range(0, 100000),
    NqField("ExplodeTime", NqEXPLIAA_ExplodeTime, NqTID_FLOAT, NqIN(nqidata, explodetime)).range(0, 100000),
    NqField("Spin", NqEXPLIAA_Spin, NqTID_FLOAT, NqIN(nqidata, spin)),
    NqField("Velocity", NqEXPLIAA_Velocity, NqTID_FLOAT, NqIN(nqidata, velocity)),
    NqField("PartCount", NqEXPLIAA_PartCount, NqTID_INTEGER, NqIN(nqidata, partcount)).range(0, 1000),
    NqField("MaxCount", NqEXPLIAA_MaxCount, NqTID_INTEGER, NqIN(nqidata, maxcount)).range(1, 10000),
    // One of the constructor's four part types, as the control gadget offers them.
    NqField("Type", NqEXPLIAA_Type, NqTID_INTEGER, NqIN(nqidata, type)).range(0, 3),
    NqField("Duration", NqEXPLIAA_Duration, NqTID_FLOAT, NqIN(nqidata, duration)).range(0, 100000),
    NqField("MaxGenerations", NqEXPLIAA_MaxGenerations, NqTID_INTEGER, NqIN(nqidata, generations)).range(1, 1000),
    NqField("Randomness", NqEXPLIAA_Randomness, NqTID_FLOAT, NqIN(nqidata, randomness)).range(0, 1),
    NqTAGNAME{},
};

nqidata make_defaults()
{
    // The empty initializer matters: flags, mode, type, lifetime and duration are not assigned
    // below and start at zero.
    nqidata d = {};
    d.partcount = 2;
    d.explodetime = 1.0;
    d.maxcount = 1000;
    d.generations = 1;
    d.velocity = 0.1;
    d.randomness = 0.1;
    d.spin = 0.1;
    return d;
}
// These differ from the defaults in create_explode, for instance 2 parts against 20 there. The
// interactor's values win for its own constructors, since ia_accept sends all twelve tags.
const nqidata ia_defaults = make_defaults();
// Joins the attribute table to its start values; creation and attribute handling both go through
// this record, so a new setting needs a field in nqidata and a row in ia_attrs.
const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "ExplosionInteractor", nullptr, nullptr, nullptr};

void status(NqOBJ *obj, int text) { NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, text)); }

void *ia_accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // This points into the interactor itself, so it is read only up to the end of the layer call
    // and not after the deletion checks.
    nqidata *d = idata(cl, obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    // The messages below can run code that deletes the interactor, so the guard is set up before
    // the first of them and asked after each stage.
    NqHeld held(obj);
    void *made = NULL;
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        // Integers travel in the tag word while floats travel by address. The addresses lie in the
        // instance data and are used during this call, which returns before the lock is released.
        made = NqSendEMsg(layer, (char *)"NqCreateExplode", NqEXPLA_ExplodeAtImpact, NqIntToWord(d->flags & 1),
                          NqEXPLA_PartCount, NqIntToWord(d->partcount), NqEXPLA_MaxCount, NqIntToWord(d->maxcount),
                          NqEXPLA_MaxGenerations, NqIntToWord(d->generations), NqEXPLA_LifeTime, &d->lifetime,
                          NqEXPLA_Duration, &d->duration, NqEXPLA_ExplodeTime, &d->explodetime, NqEXPLA_Spin, &d->spin,
                          NqEXPLA_Velocity, &d->velocity, NqEXPLA_Randomness, &d->randomness, NqEXPLA_Mode,
                          NqIntToWord(d->mode), NqEXPLA_PartType, NqIntToWord(d->type), NqTAG_END);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    // With the interactor gone, neither the superclass nor the status line may be given obj any
    // more.
    if (held.deleted()) return NULL;
    void *up = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    // The superclass accept may itself end the interactor, so its answer is kept and returned
    // without touching obj. The status is sent after it, so that it is the last message shown.
    if (held.deleted()) return up;
    // A failure is shown as one: no layer or no constructor made.
    if (made)
        status(obj, T_READY);
    else
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"No explosion constructor could be created");
    return up;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The default name is put in front and the caller's own tags are chained behind it with
        // NqTAG_MORE, so none of them is lost.
        NqTAG named[] = {{NqRA_Name, NqClassRegText(&ia_reg, T_NAME)}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
        // Accepting is deferred because the new object has not yet been returned to its creator;
        // ia_accept asks for the layer only when the message arrives. A failed creation queues
        // nothing.
        if (o) NqAppDoMsgAWhenIdle(ia_reg.app, o, NqIAM_ACCEPT, NULL);
        return o;
    }
    // Attribute messages end here with their result in answer; whatever the table does not handle
    // falls through to the tests below.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    // A message whose object is the class itself has no instance data, so it must not reach the
    // cases below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ACCEPT: return ia_accept(cl, obj, p1, p2, p3);
    case NqIAM_UPDATESTATUS: {
        // Starts at zero so that an interactor which gives no count asks the user to select
        // objects.
        NqINT count = 0;
        NqGetAttrs(obj, NqIAA_SelectCount, &count, NqTAG_END);
        status(obj, count ? T_ACCEPT : T_SELECT);
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The extension method: a constructor over the selection of the layer, inserted in the level
// holding the selection, bound to every selected object, selected alone and given the space of
// the first selected object; one undo step. Tags a caller leaves out take the method's defaults
// (the ones the constructor class has where this method names none).
void *create_explode(NqOBJ *layer, void *, void *, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqINT impact = 0, partcount = 20, maxcount = 10000, generations = 1, mode = 0, type = 0;
    NqFLOAT lifetime = 1.0, duration = 0.0, explodetime = 1.0, spin = M_PI, velocity = 0.5, randomness = 0.1;
    // Each pointer starts at its local default, because a float tag carries an address: if the tag
    // is absent the pointer still leads to the default.
    NqFLOAT *lp = &lifetime, *dp = &duration, *ep = &explodetime, *sp = &spin, *vp = &velocity, *rp = &randomness;
    // The number after each target is its size in bytes, 4 for an integer and 8 for a pointer, and
    // has to match the variable.
    NqTagGetS(tags, NqEXPLA_ExplodeAtImpact, &impact, 4, NqEXPLA_PartCount, &partcount, 4, NqEXPLA_MaxCount, &maxcount,
              4, NqEXPLA_MaxGenerations, &generations, 4, NqEXPLA_LifeTime, &lp, 8, NqEXPLA_Duration, &dp, 8,
              NqEXPLA_ExplodeTime, &ep, 8, NqEXPLA_Spin, &sp, 8, NqEXPLA_Velocity, &vp, 8, NqEXPLA_Randomness, &rp, 8,
              NqEXPLA_Mode, &mode, 4, NqEXPLA_PartType, &type, 4, NqTAG_END);
    // A value given by a NULL address keeps the default.
    NqFLOAT *ptrs[] = {lp, dp, ep, sp, vp, rp};
    // Both arrays and the indices in the create call share one order. A NULL address for LifeTime
    // makes ptrs[0] null, the loop puts &lifetime there, and the constructor gets 1.0.
    NqFLOAT *dflt[] = {&lifetime, &duration, &explodetime, &spin, &velocity, &randomness};
    for (int i = 0; i < 6; i++)
        if (!ptrs[i]) ptrs[i] = dflt[i];
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_ExplodeAtImpact, NqIntToWord(impact), NqEXPLA_PartCount,
                                       NqIntToWord(partcount), NqEXPLA_MaxCount, NqIntToWord(maxcount),
                                       NqEXPLA_MaxGenerations, NqIntToWord(generations), NqEXPLA_LifeTime, ptrs[0],
                                       NqEXPLA_Duration, ptrs[1], NqEXPLA_ExplodeTime, ptrs[2], NqEXPLA_Spin, ptrs[3],
                                       NqEXPLA_Velocity, ptrs[4], NqEXPLA_Randomness, ptrs[5], NqEXPLA_Mode,
                                       NqIntToWord(mode), NqEXPLA_PartType, NqIntToWord(type), NqTAG_END);
    // Leaving here, before the undo step is opened, means a failed creation records nothing and
    // changes nothing in the layer.
    if (!c) return NULL;
    NqCOORDSYS cs;
    // Identity is the space used when nothing is selected. The space, the level and the selection
    // list are all fetched before the insertion, since the constructor later becomes the only
    // selected object.
    NqCSIdentity(&cs);
    NqOBJ *first = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    if (first) NqGetAttrs(first, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqHeld held_layer(layer);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(layer, NqPLAYM_INSERTTO, level, NULL, c);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *entries = NULL;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        // The objects are copied out while the list is locked, so that binding can run after the
        // release without walking a list that may change. The loop stops at the node without a
        // successor, which ends the list and is not an entry.
        std::vector<NqOBJ *> selected;
        for (NqNODE *n = entries ? entries->head : NULL; n && n->next; n = n->next)
            selected.push_back(((NqSELECTED *)n)->object);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
        NqHeld held(c);
        for (NqOBJ *o : selected) {
            if (held.deleted()) break;
            // The constructor is never bound to itself, should it be in the selection.
            if (o != c) NqSendMsgA3(c, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, o);
        }
    }
    // The undo step is closed on the layer that opened it, so this is done only while that layer
    // still exists. Normalizing comes before the close and thus belongs to the same step.
    if (!held_layer.deleted()) {
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c);
        NqSendMsgA3(c, NqPRIMM_NORMALIZESPACE, NqIntToWord(1), NULL, &cs);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    return (void *)1;
}

} // namespace

int NqRegisterExplIaClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT, NqCLID_EXPLIA, ia_dispatch, (int)sizeof(nqidata),
                                   "nqexplia",    "nqsimul",     ia_texts,    T_COUNT,
                                   NULL,          NULL};
    // A repeated call succeeds without registering again, but only if the record is filled and the
    // class can still be found.
    if (ia_reg.cl && NqClassFind(NqCLID_EXPLIA)) return 1;
    // Set before registration because ia_dispatch queues the accept through this application.
    ia_reg.app = app;
    // The base class goes first, as this one derives from it; if either step fails, the layer
    // method is not added.
    if (!NqRegisterIntactClass(app) || !NqClassRegister(app, &def, &ia_reg)) return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqCreateExplode", create_explode);
    return 1;
}
