// The engine of the IGES option gadgets: the tabbed widget and its pages, the framed groups and
// their widgets made from a table, the widgets shown from the option store, the user's changes
// written through the model, and the enabling rules applied on every refresh.
#include "nqigesgadget.h"

#include <string.h>

#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace nqiges {

namespace {

// Turns a GadgetDef table into live widgets and keeps them in step with the option store. Creation
// builds from the outside in: tabbed widget, pages, frames, then widgets, whose changes are mapped
// back to the gadget as methods. Such a method finds its table row, compares the new value with
// the store and sets the model when they differ. An update goes the other way, copying the store
// into the widgets and then applying the enabling rules. The arrays in GadgetData use the same
// indexes as the table, so row i and widget i belong together.
GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// The option of the store a model tag writes.
template <class T>
T &option_of(CConfiguration &c, NqINT tag)
{
    // The offsets count from the ConfigValues part, so the cast to it must come before the step to
    // bytes. T has to match the option's real type, and the caller must have ruled out
    // NQIGES_NOOPTION first.
    return *(T *)((char *)static_cast<ConfigValues *>(&c) + IGESOptionOffset(tag));
}

// Every widget, in the order they were made, goes along with a new window; Disabled and
// Conflict go to the tabbed widget, the text is the gadget's own. AlignX and AlignY read 0.
struct Frame {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        if (d->tabbed) f(d->tabbed);
        for (NqOBJ *w : d->frames)
            if (w) f(w);
        for (NqOBJ *w : d->widgets)
            if (w) f(w);
    }
    template <class F>
    static void flagged(Data *d, F f)
    {
        if (d->tabbed) f(d->tabbed);
    }
    static constexpr bool kAlignReadsZero = true;
};
using nqpacked::follow_model;

const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "IGES options gadget", nullptr, nullptr, nullptr};

// Makes changes of the widget arrive at the gadget as the given method. destroy undoes it with the
// same gadget and method.
void map_to(NqOBJ *widget, NqOBJ *gadget, NqINT method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void insert(NqOBJ *packer, NqOBJ *slave, int flags, int anchor)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqTAG_END);
}

NqOBJ *make_widget(const WidgetRow &r, GadgetData *d, int index)
{
    NqOBJ *window = d->window;
    switch (r.kind) {
    case WK_STRING:
        return (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, window, NqGA_Text, r.label, NqGA_ToolTip, r.tip,
                                       NqGSA_Columns, NqIntToWord(20), NqTAG_END);
    case WK_FLOAT: {
        // The float gadget takes its limit by address, so the value needs a variable. A row with
        // max 0 turns the tag into NqTAG_IGNORE and gets no upper limit.
        double max = r.max;
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, r.label, NqGA_ToolTip,
                                       r.tip, r.max > 0 ? NqFLGA_Max : NqTAG_IGNORE, &max, NqTAG_END);
    }
    case WK_CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, r.label, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    case WK_RADIO: {
        // One tip for every button.
        int n = 0;
        // The choices must end in NULL, which is what stops the loop. Three choices fill tips 0 to
        // 2 and put the end mark at 3; ten choices put it at 10, the last place in the array.
        while (r.choices[n] && n < kMaxChoices) {
            d->tips[index][n] = r.tip;
            n++;
        }
        d->tips[index][n] = nullptr;
        return (NqOBJ *)NqObjectCreate(NqCLID_RADIO, NqWGA_Parent, window, NqGRBA_Labels, r.choices, NqGRBA_ToolTips,
                                       d->tips[index], NqGRBA_AlwaysOne, NqIntToWord(1), NqGRBA_Layout, NqIntToWord(0),
                                       NqTAG_END);
    }
    case WK_CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, r.label, NqGA_ToolTip, r.tip,
                                       NqMXILTGA_Labels, r.choices, NqTAG_END);
    case WK_TEXT: return (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, window, NqGA_Text, r.label, NqTAG_END);
    }
    return nullptr;
}

// Pointers are stored as soon as a part exists, so that after a false return destroy finds what
// was made up to then. The table's counts must stay within kMaxPages, kMaxFrames and kMaxWidgets,
// as nothing here checks them.
bool build(const GadgetDef &def, NqOBJ *o, GadgetData *d)
{
    d->tabbed = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, d->window, NqRA_Hook, (void *)def.hook,
                                        NqTABA_Active, NqIntToWord(0), NqTABA_Labels, def.pages, NqTAG_END);
    if (!d->tabbed) return false;
    map_to(d->tabbed, o, def.page_method);
    d->packer =
        (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, d->tabbed, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->packer) return false;
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    for (int p = 0; p < def.page_count; p++) {
        // Page 0 starts visible and the others hidden, which agrees with the active tab 0 set
        // above.
        NqOBJ *page = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqGMA_Stealth,
                                              NqIntToWord(p > 0), NqTAG_END);
        if (!page) return false;
        d->pages[p] = page;
        insert(d->packer, page, def.page_flags, NqPAAF_ALIGN);
    }
    // show_page walks the pages up to this NULL. The array has one place more than kMaxPages, so
    // four pages still leave room at index 4.
    d->pages[def.page_count] = nullptr;
    // The tabbed widget gets a pointer into the instance record, not a list of its own, so the
    // record has to outlive its use by the tab hook.
    NqSetAttrs(d->tabbed, NqWGA_UserData, d->pages, NqTAG_END);
    for (int f = 0; f < def.frame_count; f++) {
        const FrameRow &fr = def.frames[f];
        NqOBJ *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, fr.title, NqFRA_Style,
                                               NqIntToWord(0), NqTAG_END);
        if (!frame) return false;
        d->frames[f] = frame;
        NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqGMA_Frame, frame, NqPA_Orientation,
                                                NqIntToWord(fr.horizontal ? 1 : 0), NqTAG_END);
        if (!packer) return false;
        d->frame_packers[f] = packer;
        // fr.page is an index into the pages made above, just as r.frame below is one into the
        // frame packers. This is why the three loops run in this order.
        insert(d->pages[fr.page], frame, NqPAPF_EXPAND | NqPAPF_FILLX, NqPAAF_ALIGN);
    }
    for (int i = 0; i < def.count; i++) {
        const WidgetRow &r = def.rows[i];
        NqOBJ *w = make_widget(r, d, i);
        if (!w) return false;
        d->widgets[i] = w;
        // A text widget reports no changes. destroy and the dispatcher leave out the same kind,
        // and the three tests must stay alike.
        if (r.kind != WK_TEXT) map_to(w, o, r.method);
        const bool fill = r.kind == WK_STRING || r.kind == WK_TEXT;
        insert(d->frame_packers[r.frame], w, fill ? NqPAPF_FILLX : 0, NqPAAF_ALIGN);
    }
    return true;
}

// The widgets shown from the store, then the enabling rules.
void *refresh(const GadgetDef &def, GadgetData *d)
{
    CConfiguration *c = g_Config;
    // Without a store there is nothing to show, and the enabling rules are left out as well. The
    // update still counts as done.
    if (!c) return NqIntToWord(1);
    for (int i = 0; i < def.count; i++) {
        const WidgetRow &r = def.rows[i];
        NqOBJ *w = d->widgets[i];
        // Rows whose tag has no option in the store keep what they show.
        if (!w || IGESOptionOffset(r.model_tag) == NQIGES_NOOPTION) continue;
        switch (r.kind) {
        case WK_STRING: {
            const char *text = option_of<char *>(*c, r.model_tag);
            // An option never set is NULL and is shown as an empty field.
            NqSetAttrs(w, NqGSA_String, text ? text : "", NqTAG_END);
            break;
        }
        case WK_FLOAT: NqSetAttrs(w, NqFLGA_Float, &option_of<double>(*c, r.model_tag), NqTAG_END); break;
        case WK_CHECK: NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(option_of<int>(*c, r.model_tag)), NqTAG_END); break;
        case WK_RADIO:
        case WK_CYCLE: NqSetAttrs(w, NqMXGA_Active, NqIntToWord(option_of<int>(*c, r.model_tag)), NqTAG_END); break;
        case WK_TEXT: break;
        }
    }
    // Runs after the values are shown. The function gets the widgets in table order, so its
    // indexes depend on the order of the rows.
    if (def.enable) def.enable(*c, d->widgets);
    return NqIntToWord(1);
}

// A widget's change: a new value goes to the model (which tells the gadgets), an unchanged one
// writes nothing.
void *changed(const GadgetDef &def, NqOBJ *obj, GadgetData *d, int row, int event, void *value)
{
    const WidgetRow &r = def.rows[row];
    NqOBJ *w = d->widgets[row];
    NqOBJ *model = d->model;
    if (!w || !model || IGESOptionOffset(r.model_tag) == NQIGES_NOOPTION) return obj;
    // The object must also last until the refresh at the end, which still reads its record.
    NqHeld held(obj); // the model's dependents may be told to go
    CConfiguration *c = g_Config;
    switch (r.kind) {
    case WK_STRING: {
        const char *text = (const char *)value;
        if (!text) return obj;
        // Should a value set by refresh come back as a change, it equals the store's and ends here
        // instead of going round again.
        if (c && option_of<char *>(*c, r.model_tag) && !strcmp(option_of<char *>(*c, r.model_tag), text)) return obj;
        NqSetAttrs(model, r.model_tag, text, NqTAG_END);
        break;
    }
    case WK_FLOAT: {
        if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return obj;
        // The number is fetched from the widget itself, while the choice kinds below take theirs
        // from the message.
        double v = 0;
        NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        if (c && option_of<double>(*c, r.model_tag) == v) return obj;
        NqSetAttrs(model, r.model_tag, &v, NqTAG_END);
        break;
    }
    default: {
        if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return obj;
        const NqINT v = NqWordToInt(value);
        // A check's value is reduced to 0 or 1 for the comparison, so 2 against a stored 1 counts
        // as unchanged. A radio or cycle compares the index as it is.
        if (c && option_of<int>(*c, r.model_tag) == (r.kind == WK_CHECK ? (v ? 1 : 0) : v)) return obj;
        NqSetAttrs(model, r.model_tag, NqIntToWord(v), NqTAG_END);
        break;
    }
    }
    // Shows what the store now holds, which may differ from what was entered, and applies the
    // enabling rules to the other widgets.
    refresh(def, d);
    return obj;
}

void *create(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The widgets are made as children of this window, so creation is refused without one.
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
    if (!window) {
        NqErrPos("nqiges", __LINE__);
        Nq_Error("No window for gadget");
        return NULL;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    d->window = window;
    // A partly built gadget is deleted as a whole; destroy copes with the gaps by testing the
    // pointers.
    if (!build(def, o, d)) {
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    // The base holds the model given at creation, so it is asked for it here. Without an answer
    // the variable stays NULL.
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
    follow_model(o, d, model);
    NqINT realized = 0;
    NqGetAttrs(window, NqWGA_Realized, &realized, NqTAG_END);
    // In a window that is already realized the new widgets have to be realized here.
    if (realized) NqSendMsgA3(d->packer, NqWGM_REALIZE, NULL, NULL, NULL);
    // No tab has been chosen yet, so the hook is called by hand for page 0.
    def.hook(window, d->tabbed, NULL, 0);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // Mappings are undone first, so that no widget sends changes to a gadget that is going away.
    // let_go needs the stored pointers, which is why they are cleared after it and before the base
    // deletes the object.
    GadgetData *d = g_data(cl, obj);
    if (d->tabbed)
        NqSendMsg(d->tabbed, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(def.page_method),
                  NqTAG_END);
    for (int i = 0; i < def.count; i++)
        if (d->widgets[i] && def.rows[i].kind != WK_TEXT)
            NqSendMsg(d->widgets[i], NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                      NqIntToWord(def.rows[i].method), NqTAG_END);
    nqpacked::let_go<Frame>(obj, d);
    d->tabbed = NULL;
    for (NqOBJ *&p : d->pages) p = NULL;
    for (NqOBJ *&p : d->frames) p = NULL;
    for (NqOBJ *&p : d->frame_packers) p = NULL;
    for (NqOBJ *&w : d->widgets) w = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

void enable_widget(NqOBJ *widget, bool enabled)
{
    if (!widget) return;
    NqINT disabled = 0;
    NqGetAttrs(widget, NqGA_Disabled, &disabled, NqTAG_END);
    // Sets the attribute just when the state differs: a widget with disabled 0 is set to 1 if
    // enabled is false and left alone if it is true.
    if ((disabled != 0) != !enabled) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(enabled ? 0 : 1), NqTAG_END);
}

int show_page(NqOBJ *window, NqOBJ *tabbed, NqINT index)
{
    NqOBJ **pages = NULL;
    if (tabbed) NqGetAttrs(tabbed, NqWGA_UserData, &pages, NqTAG_END);
    // With three pages, index 1 sets the stealth flags to 1, 0, 1. An index that matches no page
    // hides them all.
    for (int p = 0; pages && pages[p]; p++) NqSetAttrs(pages[p], NqGMA_Stealth, NqIntToWord(p != index), NqTAG_END);
    // Fitted after the flags have changed, so the window takes the size of the page now shown.
    if (window) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return 1;
}

void *gadget_dispatch(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(def.reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, g_data(cl, obj)->model);
    case NqRM_DELETE: return destroy(def, cl, obj, p1, p2, p3);
    case NqRM_UPDATE: return refresh(def, g_data(cl, obj));
    case NqRM_UNREF: {
        GadgetData *d = g_data(cl, obj);
        // The model is going away, so the gadget lets go of it before the base sees the message.
        // The test of p3 keeps a NULL from matching a gadget without a model.
        if (p3 && (NqOBJ *)p3 == d->model) NqSetAttrs(obj, NqWGA_Model, NULL, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, p1, p2, p3);
    default:
        // The first row with the method gets the change, so rows must not share one. A method in
        // the range that belongs to no row just refreshes the gadget.
        if (method >= def.first_method && method <= def.last_method) {
            for (int i = 0; i < def.count; i++)
                if (def.rows[i].kind != WK_TEXT && def.rows[i].method == method)
                    return changed(def, obj, g_data(cl, obj), i, NqWordToInt(p1), p3);
            return refresh(def, g_data(cl, obj));
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_gadget(NqAPP *app, const GadgetDef &def, NqCLID clid, NqDISPATCHER dispatcher)
{
    // A class that is already registered counts as success. Otherwise the gadget and tabbed
    // classes must be found first, or the answer is 0 and nothing is registered.
    if (def.reg->cl) return 1;
    const NqCLASSDEF cd = {NqCLID_GADGET, clid,      dispatcher, (int)sizeof(GadgetData), "Iges", "nqiges", NULL, 0,
                           NULL,          "Nordquil"};
    return NqClassFind(NqCLID_GADGET) && NqClassFind(NqCLID_TABBED) && NqClassRegister(app, &cd, def.reg);
}

} // namespace nqiges
