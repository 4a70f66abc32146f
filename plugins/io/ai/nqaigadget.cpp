// The Illustrator options gadget "Gadget" (2257, a gadget 21) of the load requester: two tab
// pages, "General" and "Paths", whose widgets show the configuration record and write their
// changes through the options model.
#include <math.h>

#include "nqaipriv.h"
#include "nqcode/nqimpexp.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/dtype/nqoptgadgets.h"

namespace {

using nqai::g_Config;

// The gadget's registration; a set reg.cl marks the class as registered, and NqRCM_FREECLASS
// releases it.
NqCLASSREG reg;

// The kind decides three things: which widget build makes, which attribute update sets on it, and
// how changed reads the new value.
enum Kind { K_CHECK, K_RADIO, K_FLOAT };
// kFrames is the number of frames and sizes the title and page tables, so a new frame goes before
// it.
enum Frame { F_GENERAL, F_PLANE, F_PATHS, kFrames };

// The option widgets in the order they are made, each in its frame.
struct Row {
    // One option from widget to model. The widget reports a change to the gadget with method,
    // changed sets model_tag on the model, and update uses the same tag to pick the field to show.
    Kind kind;
    Frame frame;
    const char *text, *tip;
    const char *const *labels; // radio buttons
    double min, max;
    int decimals;
    NqINT method, model_tag;
};
// The position in the list is the number stored in ImportPlane: XY is 0, XZ is 1 and YZ is 2.
const char *const kPlanes[] = {"XY", "XZ", "YZ", NULL};
// The position is the value of ImportType, which the converter tests as a number: Nurbs 0, Polygon
// 1, Polyhedron 2, Particle 3. Reordering the labels would change what a stored setting means.
const char *const kTypes[] = {"Nurbs", "Polygon", "Polyhedron", "Particle", NULL};
// Rows are packed into their frames in this order. Their positions are also used by the W_
// constants, so a row inserted before the last three shifts those.
const Row rows[] = {
    {K_CHECK, F_GENERAL, "Import groups", "Imports AI groups as hierarchy levels", NULL, 0, 0, -1, NqAIGM_IMPORTGROUPS,
     NqAIMA_ImportGroups},
    {K_CHECK, F_GENERAL, "Center model", "Places the model in the origo", NULL, 0, 0, -1, NqAIGM_CENTERMODEL,
     NqAIMA_CenterModel},
    {K_CHECK, F_GENERAL, "Center handles", "Places the object handles in the object's local origo", NULL, 0, 0, -1,
     NqAIGM_CENTERHANDLES, NqAIMA_CenterHandles},
    {K_FLOAT, F_GENERAL, "Scale:", "The whole model wil be multiplied with this value", NULL, 0, 1.0, -1, NqAIGM_SCALE,
     NqAIMA_ImportScale},
    {K_RADIO, F_PLANE, NULL, "Set the plane where the objects are created", kPlanes, 0, 0, -1, NqAIGM_IMPORTPLANE,
     NqAIMA_ImportPlane},
    {K_RADIO, F_PATHS, NULL, "Sets how paths are imported", kTypes, 0, 0, -1, NqAIGM_IMPORTTYPE, NqAIMA_ImportType},
    {K_FLOAT, F_PATHS, "Accuracy:", "Set the accuracy for sampling the polylines", NULL, 1.0, NqAI_MAXSAMPLES, 0,
     NqAIGM_ACCURACY, NqAIMA_SamplingAccuracy},
    {K_FLOAT, F_PATHS, "Depth:", "Set the extrusion depth for polyhedrons", NULL, 0, 1e6, -1, NqAIGM_DEPTH,
     NqAIMA_PolyhedronDepth},
};
constexpr int kRows = (int)(sizeof rows / sizeof rows[0]);
// Indices into rows and GadgetData::widgets for the widgets whose state depends on the import
// type. Counting from 0, the type buttons are row 5, the accuracy row 6 and the depth row 7.
enum { W_TYPE = 5, W_ACCURACY = 6, W_DEPTH = 7 };
const char *const kFrameTitles[kFrames] = {"General", "Import plane", "Import paths"};
// The page of each frame: "General" and "Import plane" share page 0, and "Import paths" is alone
// on page 1.
const int kFramePage[kFrames] = {0, 0, 1};
const char *const kTabs[] = {"General", "Paths", NULL};
// Must equal the number of labels in kTabs, because the tab index is used as the page index.
constexpr int kPages = 2;

struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // the main packer, framed by the tab widget; referenced
    // The tab widget holds the address of this array as its user data, so it must not be used
    // through the tab once this object is gone.
    NqOBJ *pages[kPages];
    NqOBJ *tab;
    NqOBJ *widgets[kRows];
    NqOBJ *model; // followed: the gadget is its dependent
    NqINT disabled, conflict;
    NqINT created;
};

GadgetData *g(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// Asks the superclass for the model instead of keeping another pointer to it. The result is NULL
// when no model is set.
NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

// The pick of a tab: only its page is laid out, and the window fits it.
int ImportTabbedhook(NqOBJ *window, NqOBJ *tab, void *, NqINT index)
{
    NqOBJ **pages = NULL; // the tab widget's user data: the page packers
    NqGetAttrs(tab, NqWGA_UserData, &pages, NqTAG_END);
    // destroy clears the user data, so a pick that arrives after that does nothing.
    if (!pages) return 1;
    for (int i = 0; i < kPages; i++)
        if (pages[i]) NqSetAttrs(pages[i], NqGMA_Stealth, NqIntToWord(i != index), NqTAG_END);
    if (window) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return 1;
}

// ---- the table: the place is the main packer's, the look goes to the tab widget ----

struct Look : nqpacked::Plain<Look> {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        if (d->tab) f(d->tab);
    }
};
const NqATTRCLASS gadget_class = {nqpacked::Rows<Look>::table, nullptr, "AI import gadget", nullptr, nullptr, nullptr};

// ---- the widgets ----

NqOBJ *make_packer(NqTAG *more = NULL)
{
    // The optional tags are chained on through NqTAG_MORE; without them NqTAG_END takes that place
    // and closes the list early.
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), more ? NqTAG_MORE : NqTAG_END, more,
                                   NqTAG_END);
}

// Makes the tab widget, the main packer, the pages, the frames and the option widgets in that
// order, since each step uses objects from the one before. On false the parts made so far stay in
// d, and create deletes the gadget.
bool build(NqOBJ *o, GadgetData *d)
{
    NqOBJ *w = d->window;
    d->tab = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, w, NqRA_Hook, (void *)ImportTabbedhook, NqTABA_Active,
                                     NqIntToWord(0), NqTABA_Labels, kTabs, NqWGA_UserData, d->pages, NqTAG_END);
    if (!d->tab) return false;
    // A tab change is also sent to the gadget as NqAIGM_TAB, which refreshes the widgets from the
    // record.
    NqSendMsg(d->tab, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqAIGM_TAB), NqTAG_END);
    NqTAG framed[] = {{NqGMA_Frame, d->tab}, {NqTAG_END, NULL}};
    if (!(d->packer = make_packer(framed))) return false;
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    for (int i = 0; i < kPages; i++) {
        // Page 0 starts visible, matching the active tab 0 set above.
        NqTAG stealth[] = {{NqGMA_Stealth, NqIntToWord(i != 0)}, {NqTAG_END, NULL}};
        if (!(d->pages[i] = make_packer(stealth))) return false;
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->pages[i], NqPA_PackFlags, NqIntToWord(5), NqTAG_END);
    }
    NqOBJ *frames[kFrames];
    for (int f = 0; f < kFrames; f++) {
        NqOBJ *title = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqGA_Text, kFrameTitles[f], NqWGA_Parent, d->tab,
                                               NqFRA_Style, NqIntToWord(0), NqTAG_END);
        if (!title) return false;
        NqTAG in_frame[] = {{NqGMA_Frame, title}, {NqTAG_END, NULL}};
        if (!(frames[f] = make_packer(in_frame))) return false;
        NqSendMsg(d->pages[kFramePage[f]], NqGMM_INSERT, NqGMA_Slave, frames[f], NqPA_PackFlags, NqIntToWord(3),
                  NqTAG_END);
        // The caption goes in before the option widgets are made, so it is packed ahead of the
        // radio buttons.
        if (f == F_PATHS) {
            NqOBJ *text = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, w, NqGTA_Text,
                                                  "Import paths as:", NqGTA_Border, NqIntToWord(0), NqTAG_END);
            if (!text) return false;
            NqSendMsg(frames[f], NqGMM_INSERT, NqGMA_Slave, text, NqPA_Anchor, NqIntToWord(9), NqTAG_END);
        }
    }
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        NqOBJ *into = frames[r.frame];
        NqOBJ *made = NULL;
        switch (r.kind) {
        case K_CHECK: made = createCheckBoxGadget(r.text, r.tip, w, o, r.method, into); break;
        case K_FLOAT: made = createFloatGadget(r.text, r.tip, r.min, r.max, r.decimals, w, o, r.method, into); break;
        case K_RADIO: {
            // One tip for each button, ended by NULL. Four entries cover the longest list, kTypes;
            // a list with a fifth label would need a fifth entry.
            const char *tips[] = {r.tip, r.tip, r.tip, r.tip, NULL};
            made = createRadioButtonGadget(tips, r.labels, w, o, r.method, into);
            break;
        }
        }
        // Stored at the index of its row, which update, destroy and the W_ constants rely on.
        if (!(d->widgets[i] = made)) return false;
    }
    return true;
}

// The attribute means disabled, so the flag is turned round.
void enable(NqOBJ *widget, bool on)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(on ? 0 : 1), NqTAG_END);
}

// Copies the record into the widgets and sets which of them can be used. It runs after creation,
// on a model update, on a tab change and after a new import type. Without a record the widgets
// stay as they are.
void *update(NqCLASS *cl, NqOBJ *obj)
{
    GadgetData *d = g(cl, obj);
    if (!g_Config) return obj;
    const NqAICONFIG &c = *g_Config;
    for (int i = 0; i < kRows; i++) {
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        const Row &r = rows[i];
        switch (r.kind) {
        case K_CHECK: {
            // Picks the field by model tag, with CenterHandles as the remaining case. A new check
            // box row needs its own test here, or it would show CenterHandles.
            const NqINT on = r.model_tag == NqAIMA_ImportGroups  ? c.ImportGroups
                             : r.model_tag == NqAIMA_CenterModel ? c.CenterModel
                                                                 : c.CenterHandles;
            NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(on ? 1 : 0), NqTAG_END);
            break;
        }
        case K_RADIO:
            NqSetAttrs(w, NqMXGA_Active, NqIntToWord(r.model_tag == NqAIMA_ImportType ? c.ImportType : c.ImportPlane),
                       NqTAG_END);
            break;
        case K_FLOAT: {
            // PolyhedronDepth is the remaining case here. The value goes to the widget by address,
            // so it is held in a local variable.
            NqFLOAT v = r.model_tag == NqAIMA_ImportScale        ? c.ImportScale
                        : r.model_tag == NqAIMA_SamplingAccuracy ? c.SamplingAccuracy
                                                                 : c.PolyhedronDepth;
            NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        }
    }
    // Depth matters for polyhedrons alone, and accuracy for the three types other than Nurbs. So
    // type 0 disables both, 1 and 3 enable accuracy, and 2 enables both. Another value leaves the
    // widgets as they were.
    switch (c.ImportType) {
    case 0: enable(d->widgets[W_DEPTH], false), enable(d->widgets[W_ACCURACY], false); break;
    case 1:
    case 3: enable(d->widgets[W_DEPTH], false), enable(d->widgets[W_ACCURACY], true); break;
    case 2: enable(d->widgets[W_DEPTH], true), enable(d->widgets[W_ACCURACY], true); break;
    default: break;
    }
    return obj;
}

// A widget's change goes to the model; the record it writes is the one the gadget shows.
void *changed(NqCLASS *cl, NqOBJ *obj, int i, void *p1, void *p3)
{
    const Row &r = rows[i];
    NqOBJ *model = model_of(cl, obj);
    if (!model) return NqIntToWord(1);
    const int event = NqWordToInt(p1);
    if (r.kind == K_FLOAT) {
        // For a float widget p3 is a pointer to the value, so NULL has to be ruled out before it
        // is read below.
        if (!p3 || !NqWriteGuardCarriesChange(NqWGK_FLOAT, event, p3)) return NqIntToWord(1);
        double v = *(const double *)p3;
        // An infinite value or a NaN is dropped, and the model keeps its last number.
        if (isfinite(v)) NqSetAttrs(model, r.model_tag, &v, NqTAG_END);
    } else {
        if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, p3)) return NqIntToWord(1);
        // For check boxes and radio buttons p3 is the value itself and is passed on unread.
        NqSetAttrs(model, r.model_tag, p3, NqTAG_END);
    }
    // The import type decides whether depth and accuracy are enabled, so the widgets are refreshed
    // at once.
    if (r.method == NqAIGM_IMPORTTYPE) update(cl, obj);
    return NqIntToWord(1);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    NqOBJ *window = (NqOBJ *)NqTagVal(given, NqWGA_Parent, NULL);
    // The parent window is needed by the tab and the option widgets, so without one creation stops
    // before an object exists.
    if (!window) return NULL;
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, given, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g(cl, o);
    d->window = window;
    if (!build(o, d)) {
        // Goes through destroy, which has to cope with a gadget that is only partly built.
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    // Called directly, since no tab has been picked yet: it lays out page 0 and fits the window.
    ImportTabbedhook(window, d->tab, NULL, 0);
    // The model is followed once the widgets exist, and the update after it fills them with the
    // current options.
    nqpacked::follow_model(o, d, model_of(cl, o));
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// Takes the gadget apart from the outside in: first the message links, then the tab's pointer into
// this object, then the shared parts, and last the superclass.
void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g(cl, obj);
    // The widgets send their changes to this object, so the links are removed before its data
    // goes.
    for (int i = 0; i < kRows; i++) deleteMapping(d->widgets[i], obj, rows[i].method);
    deleteMapping(d->tab, obj, NqAIGM_TAB);
    // The user data is the address of d->pages. With NULL there, ImportTabbedhook returns early
    // instead of reading freed memory.
    if (d->tab) NqSetAttrs(d->tab, NqWGA_UserData, NULL, NqTAG_END);
    nqpacked::let_go<Look>(obj, d);
    d->tab = NULL;
    // update skips a NULL widget, so a message that comes in during the superclass's delete does
    // not touch the old pointers.
    for (NqOBJ *&w : d->widgets) w = NULL;
    for (NqOBJ *&p : d->pages) p = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // A message to the class itself is answered here, because the code below reads instance data
    // that a class does not have.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        if (method == NqRCM_ATTRCLASS) return (void *)&gadget_class;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: return nqpacked::copy_of<Look>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    case NqRM_UPDATE:
    case NqAIGM_TAB: return update(cl, obj);
    case NqRM_UNREF:
        // The model is withdrawing. The gadget stops following it and clears the superclass's
        // model attribute, so model_of gives NULL and later changes are dropped. The test of p3
        // comes first so that NULL does not match a gadget without a model.
        if (p3 && p3 == model_of(cl, obj)) {
            nqpacked::follow_model(obj, g(cl, obj), NULL);
            NqTAG none[] = {{NqWGA_Model, NULL}, {NqTAG_END, NULL}};
            NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, none);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Look>(cl, obj, NULL, NULL, p3);
    default: break;
    }
    // The widgets' messages are matched against the table, so a new row needs no case of its own.
    // The methods must differ from each other, since the first match wins.
    for (int i = 0; i < kRows; i++)
        if (rows[i].method == method) return changed(cl, obj, i, p1, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Registers the gadget class once. The tab, float, check box and radio classes must be there
// already, while the packer and gadget base classes are registered on demand. If one is not
// available the result is 0.
int RegisterAIImportGadgetClass(NqAPP *app)
{
    if (reg.cl) return 1;
    if (!NqClassFind(NqCLID_TABBED) || !NqClassFind(NqCLID_FLOATGADGET) || !NqClassFind(NqCLID_CHECKBOX) ||
        !NqClassFind(NqCLID_RADIO) || !NqRegisterPackerClass(app) || !NqRegisterGadgetClass(app))
        return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_GADGET, NqCLID_AIIMPORTGADGET, dispatch, (int)sizeof(GadgetData), "Gadget", "nqaiimport", NULL, 0, tags,
        NULL};
    if (!NqClassRegister(app, &def, &reg)) return 0;
    // Ties the AI loader to its options model and this gadget in the load requester.
    // RegisterAIClass registers the model class first, so that class exists by the time it is
    // named here.
    NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_AI),
                     NqIntToWord(NqCLID_AIIMPORTMODEL), NqIntToWord(NqCLID_AIIMPORTGADGET));
    return 1;
}
