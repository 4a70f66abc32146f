// The host's headless properties window (225, "nqpropwin"). For the selection of
// an object layer it creates the property gadgets installed for the classes of the
// selected objects in a fresh window, asks them NEEDSUPDATE and sends DOUPDATE
// with the select list; it deletes them when the selection changes or it closes.
// It follows the layer and the selected objects: a change announced by either
// refreshes the gadgets that show it, except the objects' own news while the layer
// writes them (the layer announces that write once when it ends).
#include <vector>

#include "nqgad/nqprpgad.h"
#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmodel.h"

using namespace nqgad;

namespace {

struct PropWin {
    NqOBJ *layer = nullptr; // not referenced: the layer outlives its properties window
    NqOBJ *unitconverter = nullptr;
    NqOBJ *animator = nullptr;
    NqOBJ *channels = nullptr;    // the channel list handed to the gadgets
    NqOBJ *materials = nullptr;   // the materials layer, referenced while held
    NqOBJ *posteffects = nullptr; // the post-effects layer, referenced while held
    NqOBJ *window = nullptr;
    std::vector<NqOBJ *> gadgets;
    std::vector<NqOBJ *> followed; // the selected objects, referenced while followed
    bool rebuilding = false;
};

// The model identifiers the window's dependencies are added with.
constexpr int FROM_LAYER = 0;
constexpr int FROM_OBJECT = 1;

struct PropWinData {
    PropWin *w;
};

NqCLASSREG propwin_reg;

PropWin *pw(NqCLASS *cl, NqOBJ *obj) { return ((PropWinData *)NqCL_IADDR(cl, obj))->w; }

NqOBJ *select_list(PropWin *w)
{
    NqOBJ *list = nullptr;
    if (w->layer) NqGetAttrs(w->layer, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

bool is_subclass(NqCLID sub, NqCLID super)
{
    for (NqCLASS *c = NqClassFind(sub); c; c = c->super)
        if (c->object.clid == super) return true;
    return false;
}

bool all_of_kind(NqOBJ *list, NqCLID clid)
{
    int n = NqSelectListCount(list);
    for (int i = 0; i < n; i++)
        if (!NqObjectIsOfKind(NqSelectListGet(list, i), clid)) return false;
    return n > 0;
}

// The gadget classes to show: those installed for a class every selected object
// is of, leaving out a gadget that another chosen gadget derives from (it already
// shows the base gadget's widgets).
std::vector<NqCLID> gadget_classes(NqOBJ *list)
{
    std::vector<NqCLID> chosen;
    NqPRPGADBINDING b;
    for (int i = 0; NqPrpGadBinding(i, &b); i++) {
        if (!NqClassFind(b.gadget_class) || !all_of_kind(list, b.object_class)) continue;
        bool dup = false;
        for (NqCLID c : chosen) dup = dup || c == b.gadget_class;
        if (!dup) chosen.push_back(b.gadget_class);
    }
    std::vector<NqCLID> out;
    for (NqCLID c : chosen) {
        bool covered = false;
        for (NqCLID d : chosen) covered = covered || (d != c && is_subclass(d, c));
        if (!covered) out.push_back(c);
    }
    return out;
}

void follow(PropWin *w, NqOBJ *self, NqOBJ *list)
{
    int n = NqSelectListCount(list);
    for (int i = 0; i < n; i++) {
        NqOBJ *o = NqSelectListGet(list, i);
        if (!NqObjectIsOfKind(o, NqCLID_MODEL)) continue;
        NqSendMsgA(o, NqRM_REF, NULL);
        NqSendMsgA3(o, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NqIntToWord(FROM_OBJECT),
                    self);
        w->followed.push_back(o);
    }
}

void unfollow(PropWin *w, NqOBJ *self)
{
    for (NqOBJ *o : w->followed) {
        NqSendMsgA3(o, NqMM_REMOVEDEPENDENT, NULL, NULL, self);
        NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    w->followed.clear();
}

void clear(PropWin *w, NqOBJ *self)
{
    unfollow(w, self);
    for (NqOBJ *g : w->gadgets) NqObjectDelete(g);
    w->gadgets.clear();
    if (w->window) NqObjectDelete(w->window);
    w->window = nullptr;
}

int refresh(PropWin *w, NqINT tag)
{
    NqOBJ *list = select_list(w);
    int updated = 0;
    for (NqOBJ *g : w->gadgets) {
        if (!NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) continue;
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        updated++;
    }
    return updated;
}

int show_selection(PropWin *w, NqOBJ *self)
{
    if (w->rebuilding) return (int)w->gadgets.size();
    w->rebuilding = true;
    clear(w, self);
    NqOBJ *list = select_list(w);
    std::vector<NqCLID> classes = gadget_classes(list);
    if (!classes.empty()) w->window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    for (NqCLID c : classes) {
        if (!w->window) break;
        NqTAG tags[] = {{NqWGA_Parent, w->window},
                        {NqWGA_Model, w->layer},
                        {w->unitconverter ? (NqINT)NqPRPGADA_UnitConverter : (NqINT)NqTAG_IGNORE, w->unitconverter},
                        {w->animator ? (NqINT)NqPRPGADA_Animator : (NqINT)NqTAG_IGNORE, w->animator},
                        {w->channels ? (NqINT)NqPRPGADA_Channels : (NqINT)NqTAG_IGNORE, w->channels},
                        {w->materials ? (NqINT)NqPRPGADA_Materials : (NqINT)NqTAG_IGNORE, w->materials},
                        {w->posteffects ? (NqINT)NqPRPGADA_PostEffects : (NqINT)NqTAG_IGNORE, w->posteffects},
                        {NqTAG_END, NULL}};
        NqOBJ *g = (NqOBJ *)NqObjectCreateA(c, tags);
        if (g) w->gadgets.push_back(g);
    }
    if (!w->gadgets.empty()) follow(w, self, list);
    refresh(w, 0);
    w->rebuilding = false;
    return (int)w->gadgets.size();
}

bool layer_writing(PropWin *w)
{
    NqINT writing = 0;
    if (w->layer) NqGetAttrs(w->layer, NqOLAYA_Writing, &writing, NqTAG_END);
    return writing != 0;
}

void *on_update(PropWin *w, NqOBJ *self, int from, NqINT tag)
{
    if (from == FROM_OBJECT) {
        if (!layer_writing(w)) refresh(w, tag);
        return NqIntToWord(1);
    }
    // Objects entering or leaving the layer change no selected object.
    if (tag == NqOLAYA_SelectList)
        show_selection(w, self);
    else if (tag != NqOLAYA_NumObjects)
        refresh(w, tag);
    return NqIntToWord(1);
}

void *propwin_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PropWin *w = pw(cl, obj);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        switch (t->ident) {
        case NqPRPWINA_Layer: *(NqOBJ **)t->value = w->layer; break;
        case NqPRPWINA_UnitConverter: *(NqOBJ **)t->value = w->unitconverter; break;
        case NqPRPWINA_Animator: *(NqOBJ **)t->value = w->animator; break;
        case NqPRPWINA_Channels: *(NqOBJ **)t->value = w->channels; break;
        case NqPRPWINA_Materials: *(NqOBJ **)t->value = w->materials; break;
        case NqPRPWINA_PostEffects: *(NqOBJ **)t->value = w->posteffects; break;
        case NqPRPWINA_Window: *(NqOBJ **)t->value = w->window; break;
        case NqPRPWINA_GadgetCount: *(NqINT *)t->value = (NqINT)w->gadgets.size(); break;
        default: continue;
        }
        result = t;
    }
    return result;
}

// A layer handed to every gadget: the window keeps it alive while it may hand it on.
NqOBJ *held_layer(NqTAG *tags, NqINT tag)
{
    NqTAG *t = tags ? NqTagFind(tag, tags) : NULL;
    NqOBJ *layer = t ? (NqOBJ *)t->value : NULL;
    return layer ? (NqOBJ *)NqSendMsgA(layer, NqRM_REF, NULL) : NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!o) return NULL;
    PropWin *w = new PropWin;
    ((PropWinData *)NqCL_IADDR(cl, o))->w = w;
    NqTAG *tags = (NqTAG *)p3, *t;
    if (tags && (t = NqTagFind(NqPRPWINA_UnitConverter, tags)) != NULL) w->unitconverter = (NqOBJ *)t->value;
    if (tags && (t = NqTagFind(NqPRPWINA_Animator, tags)) != NULL) w->animator = (NqOBJ *)t->value;
    if (tags && (t = NqTagFind(NqPRPWINA_Channels, tags)) != NULL) w->channels = (NqOBJ *)t->value;
    w->materials = held_layer(tags, NqPRPWINA_Materials);
    w->posteffects = held_layer(tags, NqPRPWINA_PostEffects);
    NqOBJ *layer = tags && (t = NqTagFind(NqPRPWINA_Layer, tags)) != NULL ? (NqOBJ *)t->value : NULL;
    if (layer && NqObjectIsOfKind(layer, NqCLID_OBJECTLAYER)) {
        w->layer = layer;
        NqSendMsgA3(layer, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NqIntToWord(FROM_LAYER),
                    o);
    }
    return o;
}

void destroy(PropWin *w, NqOBJ *obj)
{
    clear(w, obj);
    if (w->layer) NqSendMsgA3(w->layer, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    if (w->materials) NqSendMsgA(w->materials, NqRM_UNREF, NULL);
    if (w->posteffects) NqSendMsgA(w->posteffects, NqRM_UNREF, NULL);
    delete w;
}

} // namespace

static void *propwin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, method, p1, p2, p3); // sent to the class
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&propwin_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        destroy(pw(cl, obj), obj);
        ((PropWinData *)NqCL_IADDR(cl, obj))->w = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_GET: {
        void *r = propwin_get(cl, obj, (NqTAG *)p3);
        return r ? r : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_UPDATE: return on_update(pw(cl, obj), obj, NqWordToInt(p2), NqWordToInt(p3));
    case NqPRPWINM_SHOWSELECTION: return NqIntToWord(show_selection(pw(cl, obj), obj));
    case NqPRPWINM_REFRESH: return NqIntToWord(refresh(pw(cl, obj), (NqINT)(intptr_t)p3));
    case NqPRPWINM_GETGADGET: {
        PropWin *w = pw(cl, obj);
        int i = NqWordToInt(p3);
        return (i >= 0 && i < (int)w->gadgets.size()) ? w->gadgets[i] : NULL;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPropertiesWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_PROPERTIESWINDOW,
                                   propwin_dispatch,
                                   (int)sizeof(PropWinData),
                                   "nqpropwin",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterPropertiesGadgetsClass(app) && NqRegisterWinClasses(app) &&
           NqClassRegister(app, &def, &propwin_reg);
}

NqOBJ *NqHostPropWinOpen(NqOBJ *layer, NqOBJ *unitconverter, NqOBJ *animator)
{
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_UnitConverter,
                                       unitconverter, NqPRPWINA_Animator, animator, NqTAG_END);
    if (w) NqSendMsgA(w, NqPRPWINM_SHOWSELECTION, NULL);
    return w;
}

int NqHostPropWinGadgetCount(NqOBJ *win)
{
    NqINT n = 0;
    if (win) NqGetAttrs(win, NqPRPWINA_GadgetCount, &n, NqTAG_END);
    return n;
}

NqOBJ *NqHostPropWinGadget(NqOBJ *win, int index)
{
    return win ? (NqOBJ *)NqSendMsgA(win, NqPRPWINM_GETGADGET, NqIntToWord(index)) : NULL;
}
