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
#include "nqwin/nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"

using namespace nqgad;

namespace {

// What the window shows now: the gadgets it made and the selected objects it follows.
struct PropWin {
    std::vector<NqOBJ *> gadgets;
    std::vector<NqOBJ *> followed; // the selected objects, referenced while followed
    bool rebuilding = false;
};

// The model identifiers the window's dependencies are added with.
constexpr int FROM_LAYER = 0;
constexpr int FROM_OBJECT = 1;

// The links are given at creation and handed to every gadget.
struct PropWinData {
    NqOBJ *layer; // not referenced: the layer outlives its properties window
    NqOBJ *unitconverter;
    NqOBJ *animator;
    NqOBJ *channels;    // the channel list
    NqOBJ *materials;   // the materials layer, referenced while held
    NqOBJ *posteffects; // the post-effects layer, referenced while held
    NqOBJ *window;      // the window the gadgets are made in
    PropWin *shown;     // the window's own
};

NqCLASSREG propwin_reg;

PropWinData *pw(NqCLASS *cl, NqOBJ *obj) { return (PropWinData *)NqCL_IADDR(cl, obj); }

NqOBJ *select_list(PropWinData *w)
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

void follow(PropWinData *w, NqOBJ *self, NqOBJ *list)
{
    int n = NqSelectListCount(list);
    for (int i = 0; i < n; i++) {
        NqOBJ *o = NqSelectListGet(list, i);
        if (!NqObjectIsOfKind(o, NqCLID_MODEL)) continue;
        NqSendMsgA(o, NqRM_REF, NULL);
        NqSendMsgA3(o, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), NqIntToWord(FROM_OBJECT),
                    self);
        w->shown->followed.push_back(o);
    }
}

void unfollow(PropWinData *w, NqOBJ *self)
{
    for (NqOBJ *o : w->shown->followed) {
        NqSendMsgA3(o, NqMM_REMOVEDEPENDENT, NULL, NULL, self);
        NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    w->shown->followed.clear();
}

void clear(PropWinData *w, NqOBJ *self)
{
    unfollow(w, self);
    for (NqOBJ *g : w->shown->gadgets) NqObjectDelete(g);
    w->shown->gadgets.clear();
    if (w->window) NqObjectDelete(w->window);
    w->window = nullptr;
}

int refresh(PropWinData *w, NqINT tag)
{
    NqOBJ *list = select_list(w);
    int updated = 0;
    for (NqOBJ *g : w->shown->gadgets) {
        if (!NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) continue;
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        updated++;
    }
    return updated;
}

int show_selection(PropWinData *w, NqOBJ *self)
{
    if (w->shown->rebuilding) return (int)w->shown->gadgets.size();
    w->shown->rebuilding = true;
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
        if (g) w->shown->gadgets.push_back(g);
    }
    if (!w->shown->gadgets.empty()) follow(w, self, list);
    refresh(w, 0);
    w->shown->rebuilding = false;
    return (int)w->shown->gadgets.size();
}

bool layer_writing(PropWinData *w)
{
    NqINT writing = 0;
    if (w->layer) NqGetAttrs(w->layer, NqOLAYA_Writing, &writing, NqTAG_END);
    return writing != 0;
}

void *on_update(PropWinData *w, NqOBJ *self, int from, NqINT tag)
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

int gadget_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)pw(cl, obj)->shown->gadgets.size();
    return 1;
}

// The links are taken at creation only: the window follows the layer it was made for.
const NqTAGNAME propwin_attrs[] = {
    NqField("Layer", NqPRPWINA_Layer, NqTID_OBJECT, NqIN(PropWinData, layer)).readonly(),
    NqField("UnitConverter", NqPRPWINA_UnitConverter, NqTID_OBJECT, NqIN(PropWinData, unitconverter)).readonly(),
    NqField("Animator", NqPRPWINA_Animator, NqTID_OBJECT, NqIN(PropWinData, animator)).readonly(),
    NqField("Channels", NqPRPWINA_Channels, NqTID_OBJECT, NqIN(PropWinData, channels)).readonly(),
    NqField("Materials", NqPRPWINA_Materials, NqTID_OBJECT, NqIN(PropWinData, materials)).readonly(),
    NqField("PostEffects", NqPRPWINA_PostEffects, NqTID_OBJECT, NqIN(PropWinData, posteffects)).readonly(),
    NqField("Window", NqPRPWINA_Window, NqTID_OBJECT, NqIN(PropWinData, window)).readonly(),
    NqAccess("GadgetCount", NqPRPWINA_GadgetCount, NqTID_INTEGER, gadget_count_get, nullptr),
    NqTAGNAME{},
};
const NqATTRCLASS propwin_class = {propwin_attrs, nullptr, "PropertiesWindow", nullptr, nullptr, nullptr};

// The window becomes a dependent of its layer (one of the kind only) and holds the layers it
// hands on; it shows nothing yet.
void attach(PropWinData *w, NqOBJ *obj)
{
    w->shown = new PropWin;
    w->window = nullptr;
    if (w->layer && !NqObjectIsOfKind(w->layer, NqCLID_OBJECTLAYER)) w->layer = nullptr;
    if (w->layer)
        NqSendMsgA3(w->layer, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF),
                    NqIntToWord(FROM_LAYER), obj);
    nqwin::hold_again({w->materials, w->posteffects});
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &propwin_class);
    if (!o) return NULL;
    PropWinData *w = pw(cl, o);
    w->layer = (NqOBJ *)NqTagVal(tags, NqPRPWINA_Layer, NULL);
    w->unitconverter = (NqOBJ *)NqTagVal(tags, NqPRPWINA_UnitConverter, NULL);
    w->animator = (NqOBJ *)NqTagVal(tags, NqPRPWINA_Animator, NULL);
    w->channels = (NqOBJ *)NqTagVal(tags, NqPRPWINA_Channels, NULL);
    w->materials = (NqOBJ *)NqTagVal(tags, NqPRPWINA_Materials, NULL);
    w->posteffects = (NqOBJ *)NqTagVal(tags, NqPRPWINA_PostEffects, NULL);
    attach(w, o);
    return o;
}

// A copy follows the same layer with the same links and shows nothing until it is asked to.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &propwin_class);
    if (c) attach(pw(cl, c), c);
    return c;
}

void destroy(PropWinData *w, NqOBJ *obj)
{
    if (!w->shown) return;
    clear(w, obj);
    if (w->layer) NqSendMsgA3(w->layer, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    if (w->materials) NqSendMsgA(w->materials, NqRM_UNREF, NULL);
    if (w->posteffects) NqSendMsgA(w->posteffects, NqRM_UNREF, NULL);
    delete w->shown;
    w->shown = nullptr;
}

} // namespace

static void *propwin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &propwin_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&propwin_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: destroy(pw(cl, obj), obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return on_update(pw(cl, obj), obj, NqWordToInt(p2), NqWordToInt(p3));
    case NqPRPWINM_SHOWSELECTION: return NqIntToWord(show_selection(pw(cl, obj), obj));
    case NqPRPWINM_REFRESH: return NqIntToWord(refresh(pw(cl, obj), (NqINT)(intptr_t)p3));
    case NqPRPWINM_GETGADGET: {
        PropWin *w = pw(cl, obj)->shown;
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
