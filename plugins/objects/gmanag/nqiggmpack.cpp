// The packer tool bar 2619 ("nqiggmpack"), below the manager bar 2620: the bar the selection
// shows for packers and replicators; it adds the packing orientation of the selected managers.
#include <stddef.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqiggm.h"
#include "nqiggmbar.h"
#include "primgad/fieldref.h"
#include "primgad/s3bar.h"
#include "selgad/s3cgad.h"
#include "selgad/s3primgd.h"

namespace {

enum { T_ORIENTATION, T_ORIENTATIONTIP, T_X, T_Y, T_Z, T_WIDTH, T_HEIGHT, T_DEPTH, T_COUNT };

NqLOCALE defaults[T_COUNT] = {
    {(char *)"Orientation", (char *)"Orientation", 0},
    {(char *)"OrientationTip", (char *)"Set packing orientation", 0},
    {(char *)"X", (char *)"X", 0},
    {(char *)"Y", (char *)"Y", 0},
    {(char *)"Z", (char *)"Z", 0},
    {(char *)"Width", (char *)"Width", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Depth", (char *)"Depth", 0},
};

// The orientation cycle's labels, the catalogue's texts of these entries filled in at
// registration (position i is the orientation i).
const int orientation_entries[3] = {T_X, T_Y, T_Z};
char *orientation_labels[4] = {nullptr, nullptr, nullptr, nullptr};

const char *const HELP = "tools/gmanag/PackerTool2";

NqCLASSREG reg;

NqIAGMPACKGADGETDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqIAGMPACKGADGETDATA *)NqCL_IADDR(cl, obj); }

// What the bar keeps itself: it shows no label.
const NqTAGNAME bar_attrs[] = {nqiggm::no_label(), NqTAGNAME{}};
const NqATTRCLASS bar_class = {bar_attrs, nullptr, "PackerBar", nullptr, nullptr, nullptr};

// What the bar follows of what its superclass took: the prim layer it edits, the window and
// state of its orientation cycle.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqIAGMPACKGADGETDATA *d = data_of(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (!creating && d->gad_orientation) NqSetAttrs(d->gad_orientation, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            if (d->gad_orientation) NqSetAttrs(d->gad_orientation, t->ident, t->value, NqTAG_END);
            break;
        default: break;
        }
    }
}

void unmap(NqOBJ *obj, NqIAGMPACKGADGETDATA *d)
{
    if (d->gad_orientation)
        NqSendMsg(d->gad_orientation, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(NqIAGMPGM_ORIENTATION), NqTAG_END);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *window = nullptr;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, (NqINT)sizeof(NqOBJ *), NqTAG_END);
    const std::vector<NqOBJ *> before = nqiggm::children_of(window);
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    NqIAGMPACKGADGETDATA *d = data_of(cl, o);
    d->window = window;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    d->gad_orientation = d->packer ? (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_Text,
                                                             NqClassRegText(&reg, T_ORIENTATION), NqGA_ToolTip,
                                                             NqClassRegText(&reg, T_ORIENTATIONTIP), NqMXILTGA_Labels,
                                                             orientation_labels, NqWGA_HelpURL, HELP, NqTAG_END)
                                   : nullptr;
    if (!d->gad_orientation) return nqiggm::fail_creation(o, window, before);
    NqSendMsg(d->gad_orientation, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqIAGMPGM_ORIENTATION), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_orientation, NqPA_PackFlags,
              NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY), NqTAG_END);
    follow(cl, o, (NqTAG *)p3, true);
    return o;
}

struct Pick {
    NqOBJ *prims;
    NqINT index;
};

int write_orientation(void *context)
{
    const Pick &p = *(const Pick *)context;
    return NqOWuSetInt(p.prims, NqGMPACKERA_Orientation, p.index);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return nqiggm::copy_bar(obj, data_of(cl, obj)->window, data_of(cl, obj)->prims);
    if ((NqOBJ *)cl == obj) {
        if (method == NqIAGMPGCM_QUERYORIENTATION) return NqIntToWord(1);
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            s3bar::delist_sheet(NqCLID_IAGMPACKGADGET);
            return nullptr;
        }
    }
    void *answer;
    if (s3cgad::answer_by_table(
            cl, obj, method, p1, p2, p3, &bar_class, [&](NqTAG *tags) { follow(cl, obj, tags, false); }, &answer))
        return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqIAGMPACKGADGETDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: unmap(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqOBJ *list = nullptr;
        if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list && d->gad_orientation)
            NqOWuSetIntGad(list, d->gad_orientation, NqGMPACKERA_Orientation, NqMXGA_Active);
        return obj;
    }
    case NqPTGM_NEEDSUPDATE:
        if (NqWordToInt(p3) == NqGMPACKERA_Orientation) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGMPGM_ORIENTATION: {
        // A choice: only its pick writes (a press or a loss of focus reports the one value
        // shown, which over a mixed selection is one manager's).
        if (!d->prims) return obj;
        Pick pick = {d->prims, (NqINT)NqWordToInt(p3)};
        NqINT no_bracket = 0;
        NqWriteGuardEvent(&no_bracket, d->prims, (int)NqWordToInt(p1), NqWGK_CHOICE, p3, write_orientation, &pick);
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaGmPackGadgetClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!NqRegisterIaGmGadgetClass(app)) return 0;
    const NqCLASSDEF def = {NqCLID_IAGMGADGET, NqCLID_IAGMPACKGADGET,
                            dispatch,          (int)sizeof(NqIAGMPACKGADGETDATA),
                            "nqiggmpack",      "nqgmanag",
                            defaults,          T_COUNT,
                            nullptr,           nullptr};
    if (!NqClassRegister(app, &def, &reg)) return 0;
    for (int i = 0; i < 3; i++) orientation_labels[i] = (char *)(intptr_t)orientation_entries[i];
    NqLocaleStringArray(orientation_labels, reg.texts ? reg.texts : defaults, 3);
    s3bar::enlist_sheet(NqCLID_IAGMPACKGADGET, NqCLID_GMPACKER,
                        {{fieldref::ref(fieldref::Kind::CYCLE, NqGMPACKERA_Orientation, T_ORIENTATION, T_ORIENTATIONTIP,
                                        NqIAGMPGM_ORIENTATION),
                          3}});
    return 1;
}
