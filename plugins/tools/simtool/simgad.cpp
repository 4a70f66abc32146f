// The gadgets of the simulation-attribute families: the simulation mode gadget (2902) they
// share, the attribute gadget of a family (its widgets in columns, one attribute and one change
// report per widget) and the family's strip in the control bar, which keeps the attribute
// gadget and the interactor in step both ways.
#include <string.h>

#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "selgad/s3cgad.h"
#include "simfamily.h"

namespace nqsim {

namespace {

void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

bool geometry_tag(NqINT tag, bool set)
{
    return (tag >= NqWGA_Left && tag <= NqWGA_MinHeight) || tag == NqWGA_AlignX || tag == NqWGA_AlignY ||
           (set && tag == NqWGA_Visible);
}

void insert(NqOBJ *manager, NqOBJ *slave, NqINT anchor, NqINT packflags = 0)
{
    if (packflags)
        NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor), NqPA_PackFlags,
                  NqIntToWord(packflags), NqTAG_END);
    else
        NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}

void map(NqOBJ *widget, NqOBJ *to, NqINT method, int message)
{
    if (widget) NqSendMsg(widget, message, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// ---- the simulation mode gadget: a panel of the constructor gadget scheme holding one cycle ----

enum { M_MODE, M_MODETIP, M_DISABLED, M_BOTH, M_AFFECT, M_CAUSE, M_COUNT };
NqLOCALE mode_texts[M_COUNT] = {
    {(char *)"Mode", (char *)"Mode", 0},         {(char *)"ModeTip", (char *)"Simulation mode", 0},
    {(char *)"Disabled", (char *)"Inactive", 0}, {(char *)"Both", (char *)"Both", 0},
    {(char *)"Affect", (char *)"Affect", 0},     {(char *)"Cause", (char *)"Cause", 0},
};
// The choices in the order of the modes: Inactive, Both, Cause, Affect.
const int mode_labels[] = {M_DISABLED, M_BOTH, M_CAUSE, M_AFFECT};
const s3cgad::Widget mode_widgets[] = {
    {s3cgad::Kind::CYCLE, M_MODE, M_MODETIP, NqSIMMODEGM_MODE, NqSIMMODEGA_Mode, 0, 0, 0, -1, mode_labels, 4},
};
s3cgad::Panel mode_panel = {NqCLID_SIMMODEGADGET,
                            "nqsimmodeg",
                            "nqsimtool",
                            "Simmodeg gadget",
                            "tools/simulation/simulationtools",
                            mode_texts,
                            M_COUNT,
                            mode_widgets,
                            1,
                            1,
                            NqSIMMODEGA_UnitConverter,
                            0,
                            {},
                            {},
                            NqSIMMODEGA_Animator,
                            NqSIMMODEGA_Gmanager};

// ---- the attribute gadget ----

struct GadData {
    NqOBJ *window, *packer;
    NqOBJ *w[MAX_QUANTITIES];
};

const Family &family(NqCLASS *cl) { return *family_of_class(cl->object.clid); }
GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }

bool has_int(const Family &f)
{
    for (int k = 0; k < f.count; k++)
        if (f.q[k].kind == K_INT) return true;
    return false;
}

// The widgets NqGA_Disabled and NqGA_Conflict reach.
bool takes_state(const Family &f, int k)
{
    if (f.all_disabled || f.q[k].kind == K_MODE) return true;
    return f.q[k].kind == (has_int(f) ? K_INT : K_FLOAT);
}

NqINT converter_tag(Kind kind)
{
    return kind == K_INT ? NqINTGA_UnitConverter : kind == K_FLOAT ? NqFLGA_UnitConverter : NqVCGA_UnitConverter;
}

NqINT value_tag(Kind kind)
{
    switch (kind) {
    case K_MODE: return NqSIMMODEGA_Mode;
    case K_INT: return NqINTGA_Int;
    case K_FLOAT: return NqFLGA_Float;
    default: return NqVCGA_Vector;
    }
}

NqOBJ *make_widget(const Family &f, const Quantity &q, NqOBJ *window)
{
    char *label = q.label >= 0 ? NqClassRegText(f.gadget_reg, q.label) : (char *)"";
    NqTAG common[] = {{NqWGA_Parent, window},
                      {NqGA_Text, label},
                      {q.tip >= 0 ? (NqINT)NqGA_ToolTip : (NqINT)NqTAG_IGNORE,
                       q.tip >= 0 ? NqClassRegText(f.gadget_reg, q.tip) : NULL},
                      {NqWGA_HelpURL, (void *)f.help},
                      {NqTAG_END, NULL}};
    switch (q.kind) {
    case K_MODE: return (NqOBJ *)NqObjectCreate(NqCLID_SIMMODEGADGET, NqTAG_MORE, common, NqTAG_END);
    case K_INT: return (NqOBJ *)NqObjectCreate(NqCLID_INTGADGET, NqTAG_MORE, common, NqTAG_END);
    case K_FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqFLGA_UnitType, NqIntToWord(q.unit), NqTAG_MORE, common,
                                       NqTAG_END);
    default:
        return (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqVCGA_UnitType, NqIntToWord(q.unit), NqTAG_MORE, common,
                                       NqTAG_END);
    }
}

void *gadget_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    const Family &f = family(cl);
    GadData *d = gdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool conflict = false;
        const int k = by_gad(f, t->ident, &conflict);
        if (k >= 0) {
            if (d->w[k])
                NqSetAttrs(d->w[k], conflict ? (NqINT)NqGA_Conflict : value_tag(f.q[k].kind), t->value, NqTAG_END);
            result = t;
            continue;
        }
        if (t->ident == NqGA_Text || t->ident == f.gad_animator) continue;
        if (t->ident == NqGA_Disabled || t->ident == NqGA_Conflict) {
            for (int i = 0; i < f.count; i++)
                if (d->w[i] && takes_state(f, i)) NqSetAttrs(d->w[i], t->ident, t->value, NqTAG_END);
            result = t;
        } else if (t->ident == NqWGA_Parent) {
            if ((NqOBJ *)t->value == d->window) continue;
            d->window = (NqOBJ *)t->value;
            if (creating) continue;
            for (int i = 0; i < f.count; i++)
                if (d->w[i]) NqSetAttrs(d->w[i], NqWGA_Parent, t->value, NqTAG_END);
            if (pass_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
        } else if (t->ident == NqWGA_Orientation) {
            if (!creating && pass_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            if (d->packer) NqSetAttrs(d->packer, t->ident, t->value, NqTAG_END);
        } else if (geometry_tag(t->ident, true)) {
            if (d->packer) NqSetAttrs(d->packer, t->ident, t->value, NqTAG_END);
        } else if (t->ident == f.gad_unitconverter) {
            for (int i = 0; i < f.count; i++)
                if (d->w[i] && f.q[i].kind != K_MODE)
                    NqSetAttrs(d->w[i], converter_tag(f.q[i].kind), t->value, NqTAG_END);
        } else if (!creating && pass_one(cl, obj, NqRM_SET, t->ident, t->value)) {
            result = t;
        }
    }
    return result;
}

void *gadget_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const Family &f = family(cl);
    GadData *d = gdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool conflict = false;
        const int k = by_gad(f, t->ident, &conflict);
        const bool answered = k >= 0 && (!conflict || f.q[k].kind == K_FLOAT || f.q[k].kind == K_VECTOR);
        if (geometry_tag(t->ident, false)) {
            if (d->packer) NqGetAttrs(d->packer, t->ident, t->value, NqTAG_END);
            result = t;
        } else if (answered) {
            const Kind kind = f.q[k].kind;
            if (!d->w[k]) {
                if ((kind == K_MODE || kind == K_INT) && t->value) *(NqINT *)t->value = 0;
            } else {
                NqGetAttrs(d->w[k], conflict ? (NqINT)NqGA_Conflict : value_tag(kind), t->value, NqTAG_END);
            }
            result = t;
        } else if (pass_one(cl, obj, NqRM_GET, t->ident, t->value)) {
            result = t;
        }
    }
    return result;
}

void release_widgets(NqCLASS *cl, NqOBJ *obj)
{
    const Family &f = family(cl);
    GadData *d = gdata(cl, obj);
    for (int k = 0; k < f.count; k++) {
        if (!d->w[k]) continue;
        if (f.q[k].kind != K_MODE) NqSetAttrs(d->w[k], converter_tag(f.q[k].kind), NULL, NqTAG_END);
        map(d->w[k], obj, f.q[k].gad_method, NqWGM_UNMAPCHANGES);
    }
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

NqOBJ *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const Family &f = family(cl);
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    GadData *d = gdata(cl, o);
    memset(d, 0, sizeof *d);
    NqINT orientation = 0;
    NqTagGetS(tags, NqWGA_Parent, &d->window, sizeof d->window, NqWGA_Orientation, &orientation, 4, NqTAG_END);
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(orientation), NqTAG_END);
    bool made = d->packer != NULL;
    NqOBJ *columns[MAX_QUANTITIES] = {};
    for (int c = 0; made && c < f.columns; c++)
        made = (columns[c] = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(0), NqTAG_END));
    for (int k = 0; made && k < f.count; k++) made = (d->w[k] = make_widget(f, f.q[k], d->window));
    if (!made) {
        for (int k = 0; k < f.count; k++)
            if (d->w[k]) NqObjectDelete(d->w[k]);
        for (NqOBJ *c : columns)
            if (c) NqObjectDelete(c);
        if (d->packer) NqObjectDelete(d->packer);
        memset(d, 0, sizeof *d);
        pass_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    for (int c = 0; c < f.columns; c++) {
        for (int k = 0; k < f.count; k++) {
            if (f.q[k].column != c) continue;
            map(d->w[k], o, f.q[k].gad_method, NqWGM_MAPCHANGES);
            insert(columns[c], d->w[k], NqPAAF_ALIGN, f.q[k].packflags);
        }
        insert(d->packer, columns[c], NqPAAF_ALIGN);
    }
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    gadget_set(cl, o, tags, true);
    return o;
}

// A widget's report as the gadget's own: (attribute, value) to whoever maps the gadget; a vector
// field that reports its press and release brackets the value with them.
void *forward(NqCLASS *cl, NqOBJ *obj, int k, void *event, void *value)
{
    const Family &f = family(cl);
    const Quantity &q = f.q[k];
    void *attr = NqIntToWord(q.gad);
    switch (q.kind) {
    case K_MODE: return NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, value);
    case K_INT: return NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, NqIntToWord(value ? ((NqINTGVAL *)value)->i : 0));
    case K_FLOAT: return NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, value);
    default: break;
    }
    if (!f.vector_events) return NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, value);
    const NqINT e = (NqINT)NqWordToInt(event);
    NqHeld held(obj);
    if (e == NqOGM_GADGETDOWN) {
        NqSendMsgA3(obj, NqWGM_DOMAP, event, NULL, attr);
        if (!held.deleted()) NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, value);
    } else if (e == NqOGM_GADGETUP) {
        NqSendMsgA3(obj, NqWGM_DOMAP, attr, NULL, value);
        if (!held.deleted()) NqSendMsgA3(obj, NqWGM_DOMAP, event, NULL, attr);
    } else {
        NqSendMsgA3(obj, NqWGM_DOMAP, event, NULL, attr);
    }
    return (void *)1;
}

// ---- the interactor gadget ----

struct StripData {
    NqOBJ *gad, *window, *packer;
    NqKEPTHOLD interactor;
    NqOBJ *model, *prims;
    NqINT orientation;
};

StripData *sdata(NqCLASS *cl, NqOBJ *obj) { return (StripData *)NqCL_IADDR(cl, obj); }

NqINT anchor_for(NqINT orientation) { return orientation == 1 ? NqPAAF_S : NqPAAF_ALIGN; }

void *strip_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    const Family &f = family(cl);
    StripData *d = sdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (!creating && d->gad) NqSetAttrs(d->gad, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_Interactor: NqHoldKeep(&d->interactor, t->value); break;
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Orientation: {
            if (pass && pass_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
            pass = false;
            const NqINT orientation = (NqINT)NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            if (d->packer && d->gad)
                NqSendMsg(d->packer, NqGMM_SETINSERTPARAMS, NqGMA_Slave, d->gad, NqPA_Anchor,
                          NqIntToWord(anchor_for(orientation)), NqTAG_END);
            break;
        }
        case NqIAGADA_UnitConverter:
            if (d->gad) NqSetAttrs(d->gad, f.gad_unitconverter, t->value, NqTAG_END);
            pass = false;
            break;
        case NqIAGADA_Animator:
            if (d->gad) NqSetAttrs(d->gad, f.gad_animator, t->value, NqTAG_END);
            pass = false;
            break;
        default: break;
        }
        if (pass && pass_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
    }
    return result;
}

NqOBJ *strip_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const Family &f = family(cl);
    NqTAG shown[] = {{NqIACONTROLGADA_ShowAccept, NqIntToWord(1)},
                     {NqIACONTROLGADA_ShowCancel, NqIntToWord(1)},
                     {NqTAG_MORE, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, shown);
    if (!o) return NULL;
    StripData *d = sdata(cl, o);
    memset(d, 0, sizeof *d);
    d->orientation = 1;
    NqTagGetS(tags, NqWGA_Parent, &d->window, sizeof d->window, NqWGA_Orientation, &d->orientation, 4, NqTAG_END);
    NqTAG asked[] = {{NqIAGADA_Gmanager, &d->packer}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, asked);
    d->gad = (NqOBJ *)NqObjectCreate(f.gadget_id, NqWGA_Parent, d->window, NqWGA_Orientation,
                                     NqIntToWord(d->orientation), NqTAG_END);
    if (!d->gad) {
        pass_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    map(d->gad, o, f.iagadget_method, NqWGM_MAPCHANGES);
    if (d->packer) insert(d->packer, d->gad, anchor_for(d->orientation));
    strip_set(cl, o, tags, true);
    return o;
}

// The interactor's values into the attribute gadget: the quantities of the changed tag, or all.
void refresh(NqCLASS *cl, NqOBJ *obj, NqINT changed)
{
    const Family &f = family(cl);
    StripData *d = sdata(cl, obj);
    NqOBJ *ia = (NqOBJ *)NqHoldLive(&d->interactor);
    if (!ia || !d->gad) return;
    for (int k = 0; k < f.count; k++) {
        const Quantity &q = f.q[k];
        if (changed == 0 || changed == q.ia) {
            NqINT i = 0;
            NqFLOAT v = 0;
            NqVECTOR vec = {0, 0, 0};
            if (q.kind == K_FLOAT) {
                NqGetAttrs(ia, q.ia, &v, NqTAG_END);
                NqSetAttrs(d->gad, q.gad, &v, NqTAG_END);
            } else if (q.kind == K_VECTOR) {
                NqGetAttrs(ia, q.ia, &vec, NqTAG_END);
                NqSetAttrs(d->gad, q.gad, &vec, NqTAG_END);
            } else {
                NqGetAttrs(ia, q.ia, &i, NqTAG_END);
                NqSetAttrs(d->gad, q.gad, NqIntToWord(i), NqTAG_END);
            }
        }
        if (changed == 0 || changed == q.ia_conflict) {
            NqINT c = 0;
            NqGetAttrs(ia, q.ia_conflict, &c, NqTAG_END);
            NqSetAttrs(d->gad, q.gad_conflict, NqIntToWord(c), NqTAG_END);
        }
    }
}

bool needs_update(const Family &f, NqINT tag)
{
    if (tag == 0) return true;
    if (f.update_on_prims && f.ia_id == NqCLID_COLLIDEIA && tag == NqOLAYM_SELECTOBJ) return true;
    for (int k = 0; k < f.count; k++) {
        if (tag == f.q[k].ia || tag == f.q[k].ia_conflict) return true;
        if (f.update_on_prims && tag == f.q[k].prim) return true;
    }
    return false;
}

// An edit in the attribute gadget becomes the interactor's value (a value clears its conflict).
void *edit(NqCLASS *cl, NqOBJ *obj, void *p1, void *p3)
{
    const Family &f = family(cl);
    NqOBJ *ia = (NqOBJ *)NqHoldLive(&sdata(cl, obj)->interactor);
    if (!ia) return (void *)1;
    bool conflict = false;
    const int k = by_gad(f, (NqINT)NqWordToInt(p1), &conflict);
    if (k < 0 || conflict) return (void *)1;
    NqSetAttrs(ia, f.q[k].ia, p3, NqTAG_END);
    return (void *)1;
}

} // namespace

int gadget_size() { return (int)sizeof(GadData); }
int iagadget_size() { return (int)sizeof(StripData); }

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const Family &f = family(cl);
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(f.gadget_reg); return NULL;
        case NqRCM_FREECACHE: return NULL;
        case NqRM_CREATE: break;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_CREATE: return gadget_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: release_widgets(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return gadget_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return gadget_get(cl, obj, (NqTAG *)p3);
    case NqWGM_REFRESH:
    case NqWGM_REALIZE:
        if (gdata(cl, obj)->packer) NqSendMsgA3(gdata(cl, obj)->packer, method, NULL, NULL, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: {
        const int k = by_method(f, method);
        if (k >= 0) return forward(cl, obj, k, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    }
}

void *iagadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const Family &f = family(cl);
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(f.iagadget_reg); return NULL;
        case NqRM_CREATE: break;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_CREATE: return strip_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: {
        StripData *d = sdata(cl, obj);
        map(d->gad, obj, f.iagadget_method, NqWGM_UNMAPCHANGES);
        NqHoldDrop(&d->interactor);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return strip_set(cl, obj, (NqTAG *)p3, false);
    case NqIAGADM_DOUPDATE: refresh(cl, obj, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(f, (NqINT)NqWordToInt(p3))) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (method == f.iagadget_method) return edit(cl, obj, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_gadget(NqAPP *app, const Family &f)
{
    NqTAG described[] = {{NqRCA_Description, (void *)f.gadget_descr}, {NqTAG_END, NULL}};
    const NqCLASSDEF def = {NqCLID_GADGET, f.gadget_id,    gadget_dispatch,    gadget_size(), f.gadget_name,
                            "nqsimtool",   f.gadget_texts, f.gadget_textcount, described,     NULL};
    if (f.gadget_reg->cl && NqClassFind(f.gadget_id)) return 1;
    f.gadget_reg->app = app;
    return NqRegisterSimulationModeGadgetClass(app) && NqClassRegister(app, &def, f.gadget_reg);
}

int register_iagadget(NqAPP *app, const Family &f)
{
    const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                            f.iagadget_id,
                            iagadget_dispatch,
                            iagadget_size(),
                            f.iagadget_name,
                            "nqsimtool",
                            NULL,
                            0,
                            NULL,
                            NULL};
    if (f.iagadget_reg->cl && NqClassFind(f.iagadget_id)) return 1;
    f.iagadget_reg->app = app;
    return NqRegisterInteractorGadgetClass(app) && NqRegisterIaControlGadgetClass(app) && register_gadget(app, f) &&
           NqClassRegister(app, &def, f.iagadget_reg);
}

} // namespace nqsim

int NqRegisterSimulationModeGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqsim::mode_panel); }
