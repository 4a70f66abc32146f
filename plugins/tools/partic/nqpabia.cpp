// The particle tools' base interactor (2870, "nqpabia"): holds the settings of the system to
// make (maximum count, creation rate, colourize, particle type), shows the status texts, and on
// accept asks the layer, through its extension method "NqCreateParticleWithHandler", to make a
// particle system over the selection with the tool's particle constructor (one undo step).
#include <string.h>

#include "nqia/nqiacons.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpacons.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/tools/partic/nqpartic.h"

namespace {

// Accepting runs through a chain of messages: base_dispatch calls accept, which sends the
// interactor its own create message; create_particle answers it by calling the layer's extension
// method under an exclusive lock. The settings live in the instance data and are read and written
// through the attribute table, which also limits their ranges. Status texts are picked by row from
// the table below. Since messages may delete the objects involved, the code holds them and asks
// whether they still exist before touching them again.
NqLOCALE base_texts[] = {
    {(char *)"Select", (char *)"Select one or more geometric objects", 0},
    {(char *)"Accept", (char *)"Click Accept to create a particles", 0},
    {(char *)"Ready", (char *)"Particles created", 0},
    {(char *)"NoLayer", (char *)"No layer to create the particles in", 0},
};
// The values are row numbers of base_texts, so the two must keep the same order, and the count of
// 4 in the class definition must follow them.
enum { T_SELECT, T_ACCEPT, T_READY, T_NOLAYER };

NqCLASSREG base_reg;

// This is the per-object data whose size is given at registration. Bit 0 of flags is the PwColor
// setting; modobj is cleared on both accept and cancel.
struct nqpabia {
    NqOBJ *modobj;
    NqINT flags;
    NqINT rate;
    NqINT maxcount;
    NqINT type;
};

nqpabia *idata(NqCLASS *cl, NqOBJ *obj) { return (nqpabia *)NqCL_IADDR(cl, obj); }

// An unknown type gives 0, which the caller reports as an error instead of creating an object.
NqCLID particle_class(NqINT type)
{
    switch (type) {
    case NqIAPABT_1D: return NqCLID_PARTICLE1D;
    case NqIAPABT_2D: return NqCLID_PARTICLE2D;
    case NqIAPABT_3D: return NqCLID_PARTICLE3D;
    default: return 0;
    }
}

// The primitive layer's extension method: a particle system of the tags' kind under the
// selection's parent, holding the selected objects as its sources, opened, selected alone and
// named after its constructor; one undo step.
void *NqCreateParticleWithHandler(NqOBJ *layer, void *, void *, void *p3)
{
    if (!layer) return NULL;
    NqTAG *tags = (NqTAG *)p3;
    // These values stand in for tags the caller leaves out. They differ from the interactor's own
    // defaults, which create_particle passes explicitly.
    NqINT maxcount = 1000, rate = 100, pwcolor = 0, type = 0;
    const char *handler = "";
    if (tags)
        NqTagGetS(tags, NqIAPABASEA_MaxCount, &maxcount, sizeof maxcount, NqIAPABASEA_CreationRate, &rate, sizeof rate,
                  NqIAPABASEA_PwColor, &pwcolor, sizeof pwcolor, NqIAPABASEA_Handler, &handler, sizeof handler,
                  NqIAPABASEA_Type, &type, sizeof type, NqTAG_END);
    if (!handler) handler = "";
    NqHeld held(layer);
    // The undo step is opened before anything changes and closed at the end on the failure paths
    // too, unless the layer has been deleted meanwhile.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    // The parent is asked for while the user's selection is still in place, because the selection
    // is changed further down.
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    const NqCLID clid = particle_class(type);
    NqOBJ *made = NULL;
    if (!clid)
        NqError("Invalid type %d", (int)type);
    else if (!held.deleted())
        made = (NqOBJ *)NqObjectCreate(clid, NqPAA_MaxCount, NqIntToWord(maxcount), NqPAA_CreationRate,
                                       NqIntToWord(rate), NqPAA_EmitColor, NqIntToWord(pwcolor ? 1 : 0), NqTAG_END);
    if (made) {
        NqHeld kept(made);
        if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, made)) {
            // An object the layer did not take still belongs to this function, so it is deleted
            // here unless it is already gone.
            if (!kept.deleted()) NqObjectDelete(made);
            NqError("nqpartic: the new particle system could not be placed");
        } else if (!held.deleted() && !kept.deleted()) {
            // The order matters: the paste works on the objects selected so far, so it has to come
            // before the new system becomes the only selected object.
            NqSendMsgA3(layer, NqPLAYM_CUTPASTE2, NULL, NULL, made);
            NqSendMsgA3(layer, NqPLAYM_OPENLEVEL, NULL, NULL, made);
            NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, made);
            if (!kept.deleted()) {
                NqSetAttrs(made, NqPAA_Constructor, handler, NqTAG_END);
                // The name must equal the constructor string "emit" that NqPaRegisterEvaluators
                // registers; only such systems have their rigidity set to 0.
                if (strcmp(handler, "emit") == 0) {
                    NqFLOAT rigidity = 0.0;
                    NqSetAttrs(made, NqPRIMA_Rigidity, &rigidity, NqTAG_END);
                }
            }
        }
    }
    if (!held.deleted()) NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return layer;
}

void status(NqOBJ *obj, int text) { NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&base_reg, text)); }

NqINT selected_in(NqOBJ *layer)
{
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return 0;
    // The layer is locked before its selection list, and the locks are released in the reverse
    // order.
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    NqINT n = 0;
    // The list ends in a tail node whose next is null, and that node is not counted: three entries
    // followed by the tail give 3, an empty list gives 0.
    for (NqNODE *node = entries ? entries->head : NULL; node && node->next; node = node->next) n++;
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return n;
}

void *update_status(NqOBJ *obj)
{
    NqINT count = 0;
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_SelectCount, &count, NqIAA_Layer, &layer, NqTAG_END);
    // Both the interactor's own count and the layer's list must show a selection. A count of 2
    // with no layer still asks the user to select.
    status(obj, count < 1 || selected_in(layer) == 0 ? T_SELECT : T_ACCEPT);
    return (void *)1;
}

// The settings of the system the accept makes: a negative count is 0, a type beyond the
// three is the nearest one.
const NqTAGNAME base_attrs[] = {
    NqFlagBit<offsetof(nqpabia, flags), 1>("PwColor", NqIAPABASEA_PwColor),
    NqField("CreationRate", NqIAPABASEA_CreationRate, NqTID_INTEGER, NqIN(nqpabia, rate)),
    NqField("MaxCount", NqIAPABASEA_MaxCount, NqTID_INTEGER, NqIN(nqpabia, maxcount)).floor(0),
    NqField("Type", NqIAPABASEA_Type, NqTID_INTEGER, NqIN(nqpabia, type)).range(NqIAPABT_1D, NqIAPABT_3D),
    NqTAGNAME{},
};
// The values follow the field order of nqpabia: no object, flags clear, rate 5000, maximum count
// 20000. Reordering the fields would silently swap them.
const nqpabia base_defaults = {nullptr, 0, 5000, 20000, NqIAPABT_1D};
const NqATTRCLASS base_class = {base_attrs, &base_defaults, "ParticleInteractor", nullptr, nullptr, nullptr};

void *create_particle(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const char *handler = "";
    NqINT type = 0;
    // Only the handler and the type are taken from the message; colour, rate and maximum count
    // come from the object's own settings.
    if (tags)
        NqTagGetS(tags, NqIAPABASEA_Handler, &handler, sizeof handler, NqIAPABASEA_Type, &type, sizeof type, NqTAG_END);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    // This NULL is what makes accept show the "no layer" text; past this point the answer is 1.
    if (!layer) return NULL;
    // The settings are copied, so the call below does not depend on the instance data while the
    // layer is working.
    const nqpabia d = *idata(cl, obj);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendEMsg(layer, (char *)"NqCreateParticleWithHandler", NqIAPABASEA_PwColor, NqIntToWord(d.flags & 1),
               NqIAPABASEA_CreationRate, NqIntToWord(d.rate), NqIAPABASEA_MaxCount, NqIntToWord(d.maxcount),
               NqIAPABASEA_Handler, handler ? handler : "", NqIAPABASEA_Type, NqIntToWord(type), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return (void *)1;
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    const nqpabia d = *idata(cl, obj);
    // The message goes to the object rather than directly to create_particle, so a subclass can
    // answer it first and add its own handler.
    const bool made = NqSendMsg(obj, NqIAPABASEM_CREATEPARTICLE, NqIAPABASEA_PwColor, NqIntToWord(d.flags & 1),
                                NqIAPABASEA_CreationRate, NqIntToWord(d.rate), NqIAPABASEA_MaxCount,
                                NqIntToWord(d.maxcount), NqIAPABASEA_Type, NqIntToWord(d.type), NqTAG_END) != NULL;
    if (held.deleted()) return NULL;
    // The instance data is fetched again because d is only a copy, and clearing the field there
    // would have no effect on the object.
    idata(cl, obj)->modobj = NULL;
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    // Without a layer nothing was made: the status says so instead of the ready text.
    if (!held.deleted()) status(obj, made ? T_READY : T_NOLAYER);
    return answer;
}

void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The name tag is put in front and the caller's list is chained behind it with NqTAG_MORE,
        // so no list has to be built.
        NqTAG named[] = {{NqRA_Name, (void *)"Base"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, named, &base_class);
    }
    // Methods the attribute table answers end here and never reach the switch below.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &base_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&base_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_UPDATE: {
        NqOBJ *layer = NULL, *interactive = NULL;
        NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqIAA_Layer, &layer, NqTAG_END);
        if (!layer || !interactive) return NULL;
        // The status is refreshed when no cause is given or when the cause is a selection; other
        // changes of the layer leave it alone.
        if (!p3 || NqWordToInt(p3) == NqOLAYM_SELECTOBJ) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return layer;
    }
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_CANCEL: idata(cl, obj)->modobj = NULL; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS: return update_status(obj);
    case NqIAPABASEM_CREATEPARTICLE: return create_particle(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaPaBaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONSTRUCTOR,
                                   NqCLID_IAPABASE,
                                   base_dispatch,
                                   (int)sizeof(nqpabia),
                                   "nqpabia",
                                   "nqpartic",
                                   base_texts,
                                   4,
                                   NULL,
                                   NULL};
    // A repeated call succeeds at once, but only while the class still exists; after it has been
    // freed it is registered again.
    if (base_reg.cl && NqClassFind(NqCLID_IAPABASE)) return 1;
    base_reg.app = app;
    // The superclass is registered first because the definition names it as the parent.
    if (!NqRegisterIaConstructorClass(app) || !NqClassRegister(app, &def, &base_reg)) return 0;
    // The string must match the one create_particle sends. Without a primitive layer class the
    // interactor is still registered, only without this method.
    if (NqClassFind(NqCLID_PRIMLAYER))
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqCreateParticleWithHandler", NqCreateParticleWithHandler);
    return 1;
}
