// The file-instance tool bar (2610, "s3fileinst", on the base tool bar 609): the edit mode, the
// file name and the check boxes Load Geometry and Render As Instance of the selected file
// instances. Each edit is written into every selected object through the host's gadget-event
// write (one undo step); the bar shows the selection's common values, marking disagreement.
#include <stddef.h>
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "selgad/s3primgd.h"

#include <initializer_list>
#include <vector>

#ifndef NqPRIMA_PointSelection
#define NqPRIMA_PointSelection 141005
#endif
#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798
#endif

namespace {

enum { T_FILE, T_FILETIP, T_BROWSE, T_LOADGEOM, T_LOADGEOMTIP, T_RENDERINST, T_RENDERINSTTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"File", (char *)"File", 0},
    {(char *)"FileTip", (char *)"File name", 0},
    {(char *)"Browse", (char *)"Browse...", 0},
    {(char *)"LoadGeometry", (char *)"Load Geometry", 0},
    {(char *)"LoadGeometrytip", (char *)"Shows file instance in realtime rendering", 0},
    {(char *)"RenderInstance", (char *)"Render As Instance", 0},
    {(char *)"RenderInstancetip", (char *)"Uses render time instancing to save memory whenever possible", 0},
};

const char HELP_URL[] = "models/geometrics/primitives/FileInstanceObject";

NqCLASSREG bar_reg;

// Where the file requester of the bar's browse field starts: the class's own, shared by every bar.
char directory[256] = "";
char pattern[256] = "*";

// The bar's record after the base tool bar's.
struct BarData {
    NqOBJ *window;
    NqOBJ *packer; // the base's packer, one reference held while the bar lives
    NqOBJ *gad_emode, *gad_loadgeom, *gname, *gad_renderinst;
    NqOBJ *prims, *layer;
    NqINT undo_active; // the write guard's bracket state
    // What the name field showed at the last refresh where the selection's names differ (the
    // first one's, a copy), else NULL.
    char *name_shown;
};

BarData *data_of(NqCLASS *cl, NqOBJ *obj) { return (BarData *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&bar_reg, n); }

struct Mapped {
    NqOBJ *BarData::*slot;
    int method;
};
const Mapped mapped[] = {{&BarData::gad_emode, NqFINSTGM_EDITMODE},
                         {&BarData::gname, NqFINSTGM_FILENAME},
                         {&BarData::gad_loadgeom, NqFINSTGM_FULLGEOMETRY},
                         {&BarData::gad_renderinst, NqFINSTGM_RENDERINSTANCE}};

// The changes that refresh the bar: all, its attributes, the point and face selection, the edit mode.
const NqINT watched[] = {0,
                         NqFINSTA_FullGeometry,
                         NqFINSTA_RenderInstance,
                         NqFINSTA_FileName,
                         NqPRIMA_PointSelection,
                         NqPRIMA_FaceSelection,
                         NqPRIMM_SETEDIT};

void *pass_up(NqCLASS *cl, NqOBJ *obj, NqTAG *tags) { return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags); }

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    BarData *d = data_of(cl, obj);
    std::vector<NqTAG> passed;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_Layer: d->layer = (NqOBJ *)t->value; break;
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) continue;
            d->window = (NqOBJ *)t->value;
            if (!creation)
                for (NqOBJ *w : {d->gad_emode, d->gad_loadgeom, d->gad_renderinst, d->gname})
                    if (w) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqGA_Text: continue; // the bar's label leaves its widgets' labels alone
        default: break;
        }
        if (!creation) passed.push_back(*t);
    }
    if (creation) return obj;
    passed.push_back({NqTAG_END, NULL});
    return pass_up(cl, obj, passed.data());
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    BarData *d = data_of(cl, obj);
    std::vector<NqTAG> passed;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPTGA_PrimLayer) {
            if (t->value) *(NqOBJ **)t->value = d->prims;
        } else if (t->ident == NqPTGA_ShowEdit) {
            if (t->value) *(NqINT *)t->value = 0; // the bar has its own edit-mode button
        } else {
            passed.push_back(*t);
        }
    }
    if (passed.empty()) return NULL;
    passed.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, passed.data());
}

// Undoes what the bar did to its widgets and the base's packer; the widgets stay the window's.
void release_widgets(NqOBJ *obj, BarData *d)
{
    NqWriteGuardClose(&d->undo_active, d->prims);
    for (const Mapped &m : mapped)
        if (NqOBJ *w = d->*m.slot)
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(m.method), NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
    NqStrFree(d->name_shown);
    d->name_shown = NULL;
}

// A bar whose widgets could not all be made leaves its window and goes with what it made.
void *fail_creation(NqCLASS *cl, NqOBJ *obj, BarData *d)
{
    release_widgets(obj, d);
    for (const Mapped &m : mapped) {
        if (d->*m.slot) NqObjectDelete(d->*m.slot);
        d->*m.slot = NULL;
    }
    NqTAG none[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
    pass_up(cl, obj, none);
    NqObjectDelete(obj);
    return NULL;
}

// Maps the widget to the bar's method and packs it into the base's packer.
void map_and_pack(NqOBJ *bar, BarData *d, NqOBJ *w, int method, NqINT flags)
{
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, w, flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags),
              NqTAG_END);
}

NqOBJ *check_box(BarData *d, int label, int tip)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text, text(label), NqGA_ToolTip,
                                   text(tip), NqWGA_HelpURL, HELP_URL, NqTAG_END);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The bar shows none of the base's reset and visibility buttons.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(0)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(0)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up);
    if (!o) return NULL;
    BarData *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(cl, o, d);
    NqSendMsgA(d->packer, NqRM_REF, NULL);

    d->gad_emode =
        (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->gad_emode) return fail_creation(cl, o, d);
    map_and_pack(o, d, d->gad_emode, NqFINSTGM_EDITMODE, 0);

    d->gname = (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_FILE),
                                       NqGA_ToolTip, text(T_FILETIP), NqBRGA_BrowsePrompt, text(T_BROWSE),
                                       NqFLA_Directory, directory, NqFLA_Pattern, pattern, NqFLA_Action,
                                       NqIntToWord(NqFLACTION_OPEN), NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->gname) return fail_creation(cl, o, d);
    map_and_pack(o, d, d->gname, NqFINSTGM_FILENAME, NqPAPF_FILLX);

    d->gad_loadgeom = check_box(d, T_LOADGEOM, T_LOADGEOMTIP);
    if (!d->gad_loadgeom) return fail_creation(cl, o, d);
    map_and_pack(o, d, d->gad_loadgeom, NqFINSTGM_FULLGEOMETRY, NqPAPF_FILLX);

    d->gad_renderinst = check_box(d, T_RENDERINST, T_RENDERINSTTIP);
    if (!d->gad_renderinst) return fail_creation(cl, o, d);
    map_and_pack(o, d, d->gad_renderinst, NqFINSTGM_RENDERINSTANCE, NqPAPF_FILLX);

    set_attrs(cl, o, tags, true);
    return o;
}

// The name field, marked for differing names, shows the first one's; a release of it that
// carries that text unchanged confirms nothing (else every object would get the first's name).
void remember_name(BarData *d)
{
    NqStrFree(d->name_shown);
    d->name_shown = NULL;
    NqINT conflict = 0;
    const char *shown = NULL;
    if (d->gname) NqGetAttrs(d->gname, NqGA_Conflict, &conflict, NqFLA_File, &shown, NqTAG_END);
    if (conflict && shown) d->name_shown = NqStrDup(shown);
}

bool unchanged_name(const BarData *d, const void *value)
{
    return !value || (d->name_shown && !strcmp(d->name_shown, (const char *)value));
}

void *update(NqCLASS *cl, NqOBJ *obj, BarData *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // A NULL list leaves the widgets as they are.
    NqOWuSetEditModeGad(list, d->gad_emode);
    NqOWuSetStringGad(list, d->gname, NqFINSTA_FileName, NqFLA_File);
    remember_name(d);
    NqOWuSetIntGad(list, d->gad_loadgeom, NqFINSTA_FullGeometry, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->gad_renderinst, NqFINSTA_RenderInstance, NqGCBA_Checked);
    return obj;
}

bool needs_update(NqINT tag)
{
    for (NqINT t : watched)
        if (tag == t) return true;
    return false;
}

// A widget's change written into every selected object. The check boxes and the name field
// report their press and a loss of focus with what they show (the first object's value where
// the selection disagrees): written, it would give every object the first one's. Only the
// release is a change: a click of a check box, a confirmed name (none: nothing confirmed).
void *set_model_attr(NqOBJ *obj, BarData *d, void *event, NqINT attribute, int kind, void *value)
{
    const int code = (int)NqWordToInt(event);
    if (!d->prims || code != NqOGM_GADGETUP || (kind == NqMCTP_STRING && unchanged_name(d, value))) return obj;
    NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, attribute, value, kind, code, 1, &d->undo_active);
    return obj;
}

void *set_edit_mode(BarData *d, void *event, void *value)
{
    if (!d->prims || NqWordToInt(event) != NqOGM_GADGETUP) return NULL;
    return NqIntToWord(NqOWuSetEditResolution(d->prims, (int)NqWordToInt(value)));
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&bar_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    BarData *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: release_widgets(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return needs_update((NqINT)NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqFINSTGM_FULLGEOMETRY: return set_model_attr(obj, d, p1, NqFINSTA_FullGeometry, NqMCTP_INT, p3);
    case NqFINSTGM_RENDERINSTANCE: return set_model_attr(obj, d, p1, NqFINSTA_RenderInstance, NqMCTP_INT, p3);
    case NqFINSTGM_FILENAME: return set_model_attr(obj, d, p1, NqFINSTA_FileName, NqMCTP_STRING, p3);
    case NqFINSTGM_EDITMODE: return set_edit_mode(d, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFileInstanceToolGadgetClass(NqAPP *app)
{
    if (bar_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_FILEINSTANCETOOLGADGET,
                                   bar_dispatch,
                                   (int)sizeof(BarData),
                                   "s3fileinst",
                                   "nqfileinst",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &bar_reg);
}
