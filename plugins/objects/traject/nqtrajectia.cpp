// The trajectory interactor (2894) and "NqCreateTrajectode" (plugins/objects/traject/nqtrajectia.h).
#include "plugins/objects/traject/nqtrajectia.h"

#include <memory>
#include <vector>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/traject/nqtraject.h"

#ifndef NqIAA_SelectCount
// Turns the layer's selection into a trajectory tracker when the user accepts the interactor. The
// dispatcher keeps the settings in the instance data through the attribute table, and accept
// passes them as tags to the layer by method name, which runs create_trajectode there. That
// function builds the tracker, inserts it and binds it to each selected object, and its answer
// decides which status text appears. Registration has to come first, since it adds the method to
// the layer class and fills the record the texts are read from.
#define NqIAA_SelectCount 126521
#endif

namespace {

// Indexes into texts, so the two must keep the same order.
enum { T_TRAJECT, T_READY, T_SELECT, T_ACCEPT, T_FAILED, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"Traject", (char *)"Traject", 0},
    {(char *)"Ready", (char *)"Traject object created", 0},
    {(char *)"Select", (char *)"Select an object to be traced", 0},
    {(char *)"Accept", (char *)"Accept the tool to create a trajec object", 0},
    {(char *)"Failed", (char *)"No traject object was created", 0},
};
NqCLASSREG trajectia_reg;
// Registration and accept share this one name, so the method sent is the method added.
char create_method[] = "NqCreateTrajectode";

struct Data {
    NqINT mode, maxcount, linetype;
    NqFLOAT step, linewidth;
};

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }
const char *text(int n) { return NqClassRegText(&trajectia_reg, n); }

// The settings of the tracker the accept makes; a value beyond its range is clamped to it. The
// mode is one of the tracker's two (object, point), as its control gadget offers them.
const NqTAGNAME trajectia_attrs[] = {
    NqField("Mode", NqTRAJECTIAA_Mode, NqTID_INTEGER, NqIN(Data, mode)).range(0, 1),
    // 0 (no limit) until a count is set; a count is 4 to 10000000.
    NqField("MaxCount", NqTRAJECTIAA_MaxCount, NqTID_INTEGER, NqIN(Data, maxcount)).range(4, 10000000),
    NqField("LineType", NqTRAJECTIAA_LineType, NqTID_INTEGER, NqIN(Data, linetype)).range(0, 2),
    NqField("LineWidth", NqTRAJECTIAA_LineWidth, NqTID_FLOAT, NqIN(Data, linewidth)).range(0, 10),
    NqField("Step", NqTRAJECTIAA_Step, NqTID_FLOAT, NqIN(Data, step)).range(0, 10),
    NqTAGNAME{},
};
// Filled by position: step is 0.0 and linewidth 0.002. The count of 0 lies outside the 4 to
// 10000000 a set value is clamped to, so it marks a count that was not set.
const Data trajectia_defaults = {0, 0, 0, 0.0, 0.002};
const NqATTRCLASS trajectia_class = {trajectia_attrs, &trajectia_defaults, "TrajectInteractor", nullptr, nullptr,
                                     nullptr};

// "NqCreateTrajectode": a tracker for the layer's selection, in the level holding it; one undo step.
void *create_trajectode(NqOBJ *layer, void *, void *, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    // These apply only to callers that leave a tag out. Accept passes all five, so an unset count
    // arrives as 0, not 1000000.
    NqFLOAT width = 0.002, step = 0.0;
    NqINT mode = 0, type = 0, maxcount = 1000000;
    NqTagGetS(tags, NqTRAJECTA_Mode, &mode, (NqINT)sizeof mode, NqTRAJECTA_LineType, &type, (NqINT)sizeof type,
              NqTRAJECTA_MaxCount, &maxcount, (NqINT)sizeof maxcount, NqTAG_END);
    // Float settings travel by address, unlike the integers; a null address keeps the default.
    if (NqTAG *t = NqTagFind(NqTRAJECTA_LineWidth, tags))
        if (t->value) width = *(const NqFLOAT *)t->value;
    if (NqTAG *t = NqTagFind(NqTRAJECTA_Step, tags))
        if (t->value) step = *(const NqFLOAT *)t->value;
    NqOBJ *tracker = (NqOBJ *)NqObjectCreate(NqCLID_TRAJECT, NqTRAJECTA_Mode, NqIntToWord(mode), NqTRAJECTA_LineType,
                                             NqIntToWord(type), NqTRAJECTA_MaxCount, NqIntToWord(maxcount),
                                             NqTRAJECTA_LineWidth, &width, NqTRAJECTA_Step, &step, NqTAG_END);
    // Leaves before the undo step is opened, so a failed creation has nothing to close.
    if (!tracker) return NULL;
    // The selection is copied under the shared lock, so that inserting and binding can run after
    // the list is released.
    std::vector<NqOBJ *> selected;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // The node whose next is null is the list's end marker and is not read as a selection
        // entry.
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
            if (((NqSELECTED *)n)->object) selected.push_back(((NqSELECTED *)n)->object);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, tracker);
    // Binding calls out to each target: the later ones are held meanwhile.
    std::vector<std::unique_ptr<NqHeld>> held;
    // Every target is held before the first bind. With three targets, if binding the first deletes
    // the second, the second is skipped and the third is still bound.
    for (NqOBJ *o : selected) held.emplace_back(new NqHeld(o));
    NqHeld kept(tracker);
    for (size_t i = 0; i < selected.size() && !kept.deleted(); i++)
        if (!held[i]->deleted()) NqSendMsgA3(tracker, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, selected[i]);
    // Reached even when the loop stops early because the tracker was deleted, so the undo step is
    // closed.
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    // Reports success with an empty selection too; the tracker is then inserted without targets.
    return NqIntToWord(1);
}

// Without a layer, made stays null and the failure text is shown, but the superclass still gets
// the accept.
void *accept(NqCLASS *cl, NqOBJ *obj, Data *d, void *p1, void *p2, void *p3)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    void *made = NULL;
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        made = NqSendEMsg(layer, create_method, NqTRAJECTA_Mode, NqIntToWord(d->mode), NqTRAJECTA_LineType,
                          NqIntToWord(d->linetype), NqTRAJECTA_MaxCount, NqIntToWord(d->maxcount), NqTRAJECTA_LineWidth,
                          &d->linewidth, NqTRAJECTA_Step, &d->step, NqTAG_END);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    // The superclass's accept may delete the interactor, so it is held first, and neither obj nor
    // d is used after a deletion.
    NqHeld held(obj);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(made ? T_READY : T_FAILED));
    return answer;
}

void *trajectia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // Puts the default name ahead of the caller's tags, which are chained on through
        // NqTAG_MORE.
        NqTAG named[] = {{NqRA_Name, (void *)text(T_TRAJECT)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, named, &trajectia_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &trajectia_class, &answer)) return answer;
    // A message to the class itself has no instance data, so it is answered before data_of is
    // used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&trajectia_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqIAM_UPDATESTATUS: {
        // Starts at 0, so the prompt asks for a selection if the attribute is not answered.
        NqINT count = 0;
        NqGetAttrs(obj, NqIAA_SelectCount, &count, NqTAG_END);
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(count == 0 ? T_SELECT : T_ACCEPT));
        return NqIntToWord(1);
    }
    case NqIAM_ACCEPT: return accept(cl, obj, d, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTrajectIaClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_TRAJECTIA,
                                   trajectia_dispatch,
                                   (int)sizeof(Data),
                                   "nqtrajectia",
                                   "nqtraject",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    // Several parts of the plug-in call this; later calls succeed at once and do not add the
    // extension method again.
    if (trajectia_reg.cl) return 1;
    // The superclass and the tracker class must be registered before this class; the first failure
    // ends the chain.
    if (!NqRegisterIntactClass(app) || !NqRegisterTrajectClass(app) || !NqClassRegister(app, &def, &trajectia_reg))
        return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, create_method, create_trajectode);
    return 1;
}
