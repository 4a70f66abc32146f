// The link-by-markers interactor's control-bar gadget (2067): the type of the Link the click
// makes, chosen among the link types that can join two markers; the choice is recorded as a
// set of the running interactor at its release.
#include <string.h>

#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRlnkmksInt.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"
#include "selgad/s3cgad.h"

namespace {

// The types a click can make, in the chooser's order.
int switchable_link_types[] = {10, 0,  1,  4,  8,  5,  2,  3,  6,  7,  16, 28, 11, 12,
                               17, 13, 14, 15, 20, 22, 26, 32, 31, 25, 27, 33, -1};
// The -1 that ends the table is not counted: 27 entries give 26 types. The type lookups get no
// length, so the -1 must stay last.
constexpr int kTypeCount = (int)(sizeof(switchable_link_types) / sizeof(switchable_link_types[0])) - 1;
// Shared by all gadgets of the class. The one slot beyond the 26 labels starts out null, as static
// storage does.
char *lynk_labels[kTypeCount + 1];

// Per-gadget state. Of these objects only the interactor is watched by a hold, so it is read
// through live_interactor() rather than directly.
struct Data {
    NqOBJ *chooser, *window, *gmanager, *interactor, *model, *prims;
    NqKEPTHOLD interactor_hold;
};

NqCLASSREG gad_reg;
// Declared ahead because gad_dispatch() delists the sheet, while its definition needs
// shown_type(), which comes later.
extern const fieldref::Sheet sheet;

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

NqOBJ *live_interactor(Data *d)
{
    // Once the hold reports the interactor gone, the pointer is cleared, so callers get NULL
    // instead of a stale address.
    if (d->interactor && !NqHoldLive(&d->interactor_hold)) d->interactor = NULL;
    return d->interactor;
}

// Brings the chooser to the interactor's type. Tag 0 passes the test as well as the type's own
// tag; any other tag leaves the chooser alone.
void show(Data *d, NqINT tag)
{
    if (!live_interactor(d) || !d->prims || !d->chooser || (tag != 0 && tag != ChLNKMKSINTA_Type)) return;
    // Stands if the interactor does not answer; type 1 is at index 2 of the table.
    NqINT type = 1;
    NqGetAttrs(d->interactor, ChLNKMKSINTA_Type, &type, NqTAG_END);
    // A type outside the table gives a negative index, and the chooser then shows entry 0, which
    // is type 10. The interactor's own type is not changed by this.
    const int at = chrono::LinkNqD_from_type_to_labelN(switchable_link_types, (int)type);
    NqSetAttrs(d->chooser, NqMXGA_Active, NqIntToWord(at < 0 ? 0 : at), NqTAG_END);
}

// What the gadget keeps of the tags its superclass took.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data_of(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_Interactor:
            d->interactor = (NqOBJ *)t->value;
            // The hold is renewed together with the pointer, since live_interactor() judges the
            // one by the other.
            NqHoldKeep(&d->interactor_hold, t->value);
            if (!creating) show(d, 0);
            break;
        case NqWGA_Parent:
            d->window = (NqOBJ *)t->value;
            // During creation the chooser already has this window as its parent, so only a later
            // change is passed on.
            if (!creating && d->chooser) NqSetAttrs(d->chooser, NqWGA_Parent, d->window, NqTAG_END);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        default: break;
        }
    }
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // ShowAccept is put ahead of the caller's tags, which are chained on through NqTAG_MORE.
    NqTAG hidden[] = {{NqIACONTROLGADA_ShowAccept, NqIntToWord(0)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, hidden);
    if (!o) return NULL;
    Data *d = data_of(cl, o);
    // The window is fetched here because the chooser needs its parent before follow() runs.
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqGetAttrs(o, NqIAGADA_Gmanager, &d->gmanager, NqTAG_END);
    // The first slot doubles as the "already filled" mark, so the labels are made for the first
    // gadget and reused by later ones.
    if (!lynk_labels[0]) chrono::LinkNqD_populate_labels(switchable_link_types, lynk_labels, NULL, NULL);
    d->chooser = d->gmanager
                     ? (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_Text, "Type", NqGA_ToolTip,
                                               "Type of costraint which will be created between the two "
                                               "selected markers.",
                                               NqMXILTGA_Labels, lynk_labels, NqTAG_END)
                     : NULL;
    // Reached without a group manager too. The chooser is still null, so the delete method skips
    // the unmapping.
    if (!d->chooser) {
        NqObjectDelete(o);
        return NULL;
    }
    // The chooser's changes now arrive at this gadget as ChLNKMKSTOOLGADM_TYPE; NqRM_DELETE takes
    // the mapping back with the same object and method.
    NqSendMsg(d->chooser, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(ChLNKMKSTOOLGADM_TYPE),
              NqTAG_END);
    NqSendMsg(d->gmanager, NqGMM_INSERT, NqGMA_Slave, d->chooser, NqPA_Anchor, NqIntToWord(9), NqTAG_END);
    follow(cl, o, tags, true);
    return o;
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    // For the class itself the sheet is delisted before the registration is freed.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        fieldref::delist(&sheet);
        NqClassRegFree(&gad_reg);
        return NULL;
    }
    if (s3cgad::answer_by_table(
            cl, obj, method, p1, p2, p3, &s3cgad::plain_class, [&](NqTAG *tags) { follow(cl, obj, tags, false); },
            &answer))
        return answer;
    // A message to the class has no instance Data behind it, so it must leave before data_of() is
    // used.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Data *d = data_of(cl, obj);
    switch (method) {
    // The copy is a new gadget built from the kept tags, with its own chooser and hold. An
    // interactor that has died is passed as NULL.
    case NqRM_COPY:
        return NqObjectCreate(ChCLID_LNKMKSTOOLGAD, NqWGA_Parent, d->window, NqIAGADA_Interactor, live_interactor(d),
                              NqIAGADA_Prims, d->prims, NqWGA_Model, d->model, NqTAG_END);
    case NqRM_DELETE:
        // The mapping is undone while this object still exists; the superclass deletes it only
        // after the break.
        if (d->chooser)
            NqSendMsg(d->chooser, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                      NqIntToWord(ChLNKMKSTOOLGADM_TYPE), NqTAG_END);
        NqHoldDrop(&d->interactor_hold);
        d->interactor = NULL;
        break;
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        if (tag == 0 || tag == ChLNKMKSINTA_Type || tag == ChLNKMKSINTA_Int) return NqIntToWord(1);
        break;
    }
    case NqIAGADM_DOUPDATE: show(d, (NqINT)NqWordToInt(p3)); break;
    case ChLNKMKSTOOLGADM_TYPE: {
        // The release of the chooser alone is a choice.
        const int type = chrono::LinkNqD_from_labelN_to_type(switchable_link_types, (int)NqWordToInt(p3));
        // Zero is a real type (entry 1 of the table), so only a negative result, for a label with
        // no type, is dropped.
        if (type >= 0)
            s3record::record_gadget_edit(gad_reg.app, live_interactor(d), p1, ChLNKMKSINTA_Type, NqIntToWord(type),
                                         NqMCTP_INT);
        return NqIntToWord(1);
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// What the chooser's widget is given: the interactor's type, among the types' labels.
fieldref::Shown shown_type(const fieldref::Sheet &, int)
{
    fieldref::Shown s;
    s.ref = fieldref::ref(fieldref::Kind::CYCLE, ChLNKMKSINTA_Type, -1, -1, ChLNKMKSTOOLGADM_TYPE);
    s.model = ChCLID_LNKMKSINT;
    // The count leaves out the closing -1, so it matches the labels the chooser offers.
    s.labels = kTypeCount;
    return s;
}

const fieldref::Sheet sheet = {ChCLID_LNKMKSTOOLGAD, ChCLID_LNKMKSINT, 1, shown_type, nullptr};

} // namespace

int ChrRegisterLnkmksToolGadgetClass(NqAPP *app)
{
    // A repeated call succeeds at once and does not enlist the sheet a second time.
    if (gad_reg.cl) return 1;
    // The superclass named in the definition below has to be registered first.
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    static NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   ChCLID_LNKMKSTOOLGAD,
                                   gad_dispatch,
                                   (int)sizeof(Data),
                                   "CHRlnkmksToolGad",
                                   "movira",
                                   NULL,
                                   0,
                                   class_tags,
                                   "Nordquil"};
    if (NqClassRegister(app, &def, &gad_reg) != 1) return 0;
    // Enlisted only once the class is registered; NqRCM_FREECLASS delists it.
    fieldref::enlist(&sheet);
    return 1;
}
