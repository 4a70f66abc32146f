// The room interactor's control-bar strip 2645 ("nqiaroomg"): the name of the next room and the
// wall, floor, ceiling and material-template switches. A control's change runs on the
// interactor as a recorded SET; the interactor announces it and the bar refreshes the strip.
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqiashared.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "primgad/fieldref.h"

namespace {

enum Entry {
    E_NAME,
    E_NAMETIP,
    E_FLOOR,
    E_FLOORTIP,
    E_CEILING,
    E_CEILINGTIP,
    E_WALL,
    E_WALLTIP,
    E_MATERIALS,
    E_MATERIALSTIP,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"Name", (char *)"Name", 0},
    {(char *)"NameTip", (char *)"The name of the room", 0},
    {(char *)"TextureFloor", (char *)"Texture Floor", 0},
    {(char *)"TextureFloorTip", (char *)"Add local texture for floor", 0},
    {(char *)"TextureCeiling", (char *)"Texture Ceiling", 0},
    {(char *)"TextureCeilingTip", (char *)"Add local texture for ceiling", 0},
    {(char *)"TextureWall", (char *)"Texture Walls", 0},
    {(char *)"TextureWallTip", (char *)"Add local texture for walls", 0},
    {(char *)"AddMaterials", (char *)"Add Material Templates", 0},
    {(char *)"AddMaterialsTip", (char *)"Add Empty Texture Map Materials to Library", 0},
};

NqCLASSREG gad_reg;

const char *const HELP = "tools/building/RoomTool";
const NqINT HORIZONTAL = 1;

NqINT anchor_for(NqINT orientation) { return orientation == HORIZONTAL ? NqPAAF_S : NqPAAF_ALIGN; }

// The controls: where each lives in the record, what it is, its texts, the method its changes
// go to and the interactor attribute it edits.
struct Control {
    NqOBJ *NqIAROOMGADDATA::*widget;
    NqCLID clid;
    int text, tip;
    int method;
    NqINT attribute;
};

// In creation (and insertion) order.
const Control controls[] = {
    {&NqIAROOMGADDATA::gad_name, NqCLID_STRING, E_NAME, E_NAMETIP, NqIAROOMGM_Name, NqIAROOMA_Name},
    {&NqIAROOMGADDATA::gad_wall, NqCLID_CHECKBOX, E_WALL, E_WALLTIP, NqIAROOMGM_Wall, NqIAROOMA_Walls},
    {&NqIAROOMGADDATA::gad_floor, NqCLID_CHECKBOX, E_FLOOR, E_FLOORTIP, NqIAROOMGM_Floor, NqIAROOMA_Floor},
    {&NqIAROOMGADDATA::gad_ceiling, NqCLID_CHECKBOX, E_CEILING, E_CEILINGTIP, NqIAROOMGM_Ceiling, NqIAROOMA_Ceiling},
    {&NqIAROOMGADDATA::gad_materials, NqCLID_CHECKBOX, E_MATERIALS, E_MATERIALSTIP, NqIAROOMGM_Materials,
     NqIAROOMA_Materials},
};
const int CONTROL_COUNT = (int)(sizeof(controls) / sizeof(controls[0]));

// What each control shows: the room interactor's setting, as its record describes it.
fieldref::Shown shown(const fieldref::Sheet &s, int i)
{
    const Control &c = controls[i];
    fieldref::Shown g;
    g.ref = fieldref::ref(c.clid == NqCLID_STRING ? fieldref::Kind::TEXT : fieldref::Kind::CHECK, c.attribute, c.text,
                          c.tip, c.method);
    g.model = s.model;
    return g;
}
fieldref::Sheet sheet = {NqCLID_IAROOMGADGET, NqCLID_IAROOM, CONTROL_COUNT, shown, controls};

NqIAROOMGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqIAROOMGADDATA *)NqCL_IADDR(cl, obj); }

void widgets_of(const NqIAROOMGADDATA *d, NqOBJ *out[CONTROL_COUNT])
{
    for (int i = 0; i < CONTROL_COUNT; i++) out[i] = d->*controls[i].widget;
}

NqOBJ *gmanager_of(NqOBJ *obj)
{
    NqOBJ *manager = NULL;
    NqGetAttrs(obj, NqIAGADA_Gmanager, &manager, NqTAG_END);
    return manager;
}

void insert_controls(NqOBJ *obj, const NqIAROOMGADDATA *d, int method)
{
    NqOBJ *widgets[CONTROL_COUNT];
    widgets_of(d, widgets);
    NqInsertWithParams(gmanager_of(obj), method, anchor_for(d->orientation), widgets, CONTROL_COUNT);
}

// The gadget keeps no attributes of its own: every tag is the base's and the widget's.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "RoomGadget", nullptr, nullptr, nullptr};

// After a SET (and the creation) the record notes the tags' window, layer (and its primitive
// layer), interactor and orientation, and the controls follow a new window and orientation.
void follow(NqOBJ *obj, NqIAROOMGADDATA *d, NqTAG *tags, bool creating)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_CurrentLayer:
            d->layer = (NqOBJ *)t->value;
            d->primlayer = NULL;
            if (d->layer) NqGetAttrs(d->layer, NqLAYA_Prims, &d->primlayer, NqTAG_END);
            break;
        case NqIAGADA_Interactor: d->interactor = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (const Control &c : controls)
                if (NqOBJ *w = d->*c.widget) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqWGA_Orientation:
            if ((NqINT)NqWordToInt(t->value) == d->orientation) break;
            d->orientation = (NqINT)NqWordToInt(t->value);
            if (!creating) insert_controls(obj, d, NqGMM_SETINSERTPARAMS);
            break;
        default: break;
        }
    }
}

NqOBJ *make_control(const Control &c, NqOBJ *window)
{
    return (NqOBJ *)NqObjectCreate(c.clid, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&gad_reg, c.text),
                                   NqGA_ToolTip, NqClassRegText(&gad_reg, c.tip), NqWGA_HelpURL, HELP, NqTAG_END);
}

void map_control(const Control &c, NqOBJ *widget, NqOBJ *gadget, bool map)
{
    NqSendMsg(widget, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod,
              NqIntToWord(c.method), NqTAG_END);
}

// Unmaps the controls from the gadget and forgets them; they belong to the window.
void forget_controls(NqOBJ *obj, NqIAROOMGADDATA *d)
{
    for (const Control &c : controls) {
        NqOBJ *&w = d->*c.widget;
        if (w) map_control(c, w, obj, false);
        w = NULL;
    }
}

void *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    NqIAROOMGADDATA *d = gdata(cl, o);
    d->orientation = HORIZONTAL;
    follow(o, d, (NqTAG *)p3, true);
    if (!d->window) return o; // nowhere to show controls: the strip stays empty
    for (const Control &c : controls) {
        NqOBJ *w = make_control(c, d->window);
        if (!w) {
            // Nothing made stays: the gadget goes (unmapping what it mapped), then its controls.
            NqOBJ *made[CONTROL_COUNT];
            widgets_of(d, made);
            NqObjectDelete(o);
            for (NqOBJ *m : made)
                if (m) NqObjectDelete(m);
            NqFAIL(NULL, "the room tool's controls could not be made");
        }
        d->*c.widget = w;
        map_control(c, w, o, true);
    }
    insert_controls(o, d, NqGMM_INSERT);
    return o;
}

// The interactor shown. The interactor gadget base holds it and answers NULL once its layer
// replaced or deleted it; the record then forgets it too.
NqOBJ *interactor_of(NqOBJ *obj, NqIAROOMGADDATA *d)
{
    NqOBJ *ia = NULL;
    if (d->interactor) NqGetAttrs(obj, NqIAGADA_Interactor, &ia, NqTAG_END);
    if (!ia) d->interactor = NULL;
    return ia;
}

// The interactor's value of `c` shown in its control.
void show(const NqIAROOMGADDATA *d, const Control &c)
{
    NqOBJ *w = d->*c.widget;
    if (!w) return;
    if (c.clid == NqCLID_STRING) {
        const char *name = NULL;
        NqGetAttrs(d->interactor, c.attribute, &name, NqTAG_END);
        NqSetAttrs(w, NqGSA_String, name ? name : "", NqTAG_END);
        return;
    }
    NqINT value = 0;
    NqGetAttrs(d->interactor, c.attribute, &value, NqTAG_END);
    NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(value), NqTAG_END);
}

void update(NqOBJ *obj, NqIAROOMGADDATA *d, NqINT tag)
{
    if (!interactor_of(obj, d) || !d->layer) return;
    for (const Control &c : controls)
        if (tag == 0 || tag == c.attribute) show(d, c);
}

bool needs_update(NqINT tag)
{
    if (tag == 0 || tag == NqOLAYM_SELECTOBJ) return true;
    for (const Control &c : controls)
        if (tag == c.attribute) return true;
    return false;
}

// A control's change, run on the interactor through the macro object. Presses and focus changes
// only report what the control shows, which is no change.
void *changed(NqOBJ *obj, NqIAROOMGADDATA *d, const Control &c, NqINT event, void *value)
{
    if (!interactor_of(obj, d) || event == NqOGM_GADGETDOWN || event == NqOGM_ACTIVE || event == NqOGM_INACTIVE)
        return obj;
    nqwallia::record_set(d->interactor, c.attribute, value, c.clid == NqCLID_STRING ? NqMCTP_STRING : NqMCTP_INT);
    return obj;
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gad_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's controls.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        if (c) {
            NqIAROOMGADDATA *d = gdata(cl, c);
            for (const Control &k : controls) d->*k.widget = NULL;
        }
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class,
                          [&](NqTAG *tags) { follow(obj, gdata(cl, obj), tags, false); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        fieldref::delist(&sheet);
        NqClassRegFree(&gad_reg);
        return NULL;
    }
    NqIAROOMGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: forget_controls(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE: {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (const Control &c : controls)
            if (NqOBJ *w = d->*c.widget) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return obj;
    }
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update((NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: update(obj, d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    for (const Control &c : controls)
        if (c.method == method) return changed(obj, d, c, (NqINT)NqWordToInt(p1), p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaRoomGadgetClass(NqAPP *app)
{
    if (gad_reg.cl) return 1;
    if (!NqRegisterIaRoomClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IAROOMGADGET,
                                   gad_dispatch,
                                   (int)sizeof(NqIAROOMGADDATA),
                                   "nqiaroomg",
                                   "nqwall",
                                   texts,
                                   E_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    fieldref::enlist(&sheet);
    return 1;
}
