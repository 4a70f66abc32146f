// The engine of the view-control tools (nqvcfamily.h): registration, the one table, creation,
// the dispatcher, and the pieces the rows' Updates and Actions are made of.
#include "nqvcfamily.h"

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace vcfamily {

namespace {

// Runs a family of tool classes from rows of constants: one shared dispatcher finds the row by its
// class pointer and hands instance updates and presses to the row's two functions. Registration
// enters a row in the table and then makes its class. Creation passes the row's texts and kinds to
// the base, copies the followed objects into the instance record and calls Update with tag 0.
// Recorded presses go as messages to the macro object of the application, which is kept here once
// a registration succeeds.
NqAPP *family_app;

std::vector<Row *> &rows()
{
    static std::vector<Row *> registered;
    return registered;
}

// Linear search by registered class pointer; null when the table has no such row, so callers check
// before using it.
Row *row_of(NqCLASS *cl)
{
    for (Row *r : rows())
        if (r->reg.cl == cl) return r;
    return nullptr;
}

Data *data(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// The class icon, made on the first request and shared by the class's tools (one reference).
NqOBJ *class_icon(Row *row)
{
    // Without the icon class nothing is made and null is returned; the next request tries again.
    // The 24 by 24 size matches the header line of the pictures, such as "24 24 5 1".
    if (!row->class_icon && NqClassFind(NqCLID_ICON)) {
        row->class_icon =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &row->icon, NqICONA_Width, NqIntToWord(24),
                                    NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (row->class_icon) NqSendMsgA(row->class_icon, NqRM_REF, NULL);
    }
    return row->class_icon;
}

void release_icon(Row *row)
{
    // Once the icon class is gone (the application ends), so are its objects.
    if (row->class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(row->class_icon, NqRM_UNREF, NULL);
    // Cleared in either case, so that class_icon makes a new icon instead of returning a released
    // one.
    row->class_icon = nullptr;
}

int icon_get(NqCLASS *cl, NqOBJ *, void *v)
{
    Row *row = row_of(cl);
    *(NqOBJ **)v = row ? class_icon(row) : NULL;
    return 1;
}

int interactor_get(NqCLASS *cl, NqOBJ *, void *v)
{
    Row *row = row_of(cl);
    *(NqINT *)v = row ? row->interactor : 0;
    return 1;
}

// The copy of the followed view model, taken before the base has it (the base's update comes
// back to this class with the copy in place).
int viewmodel_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    data(cl, obj)->viewmodel = (NqOBJ *)given->value;
    return 1;
}

// The quad-view tool keeps its layer's view-model layer; without a layer it has none.
int layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    Row *row = row_of(cl);
    Data *d = data(cl, obj);
    NqOBJ *layer = (NqOBJ *)given->value;
    if (!row || !row->on_view_models || layer == d->layer) return 1;
    d->layer = layer;
    // Cleared before the query, so a null layer, or one that does not answer, leaves nothing of
    // the previous layer behind.
    d->viewmodels = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_ViewModels, &d->viewmodels, NqTAG_END);
    return 1;
}

const NqTAGNAME family_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("Interactor", NqTOOLA_Interactor, NqTID_INTEGER, interactor_get, nullptr).hidden(),
    NqFollowed("ViewModel", NqVCTOOLA_ViewModel, NqTID_OBJECT, viewmodel_before).hidden(),
    NqFollowed("Layer", NqTOOLA_Layer, NqTID_OBJECT, layer_before).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS family_class = {family_attrs, nullptr, "ViewControl", nullptr, nullptr, nullptr};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Row *row = row_of(cl);
    if (!row) return NULL;
    // The row's tags come first and the caller's list is chained on by NqTAG_MORE. NONE (-1) turns
    // a tag into NqTAG_IGNORE, whereas 0 is passed on: a toggle of 0 still sends NqGA_Toggle.
    NqTAG first[] = {
        {NqGA_Text, (void *)text(row, 0)},
        {NqGA_ToolTip, (void *)text(row, 1)},
        {NqWGA_HelpURL, (void *)row->help},
        {row->toggle == NONE ? (NqINT)NqTAG_IGNORE : (NqINT)NqGA_Toggle, NqIntToWord(row->toggle)},
        {row->follows == NONE ? (NqINT)NqTAG_IGNORE : (NqINT)NqVCTOOLA_ViewModelType, NqIntToWord(row->follows)},
        {NqTAG_MORE, tags}};
    NqOBJ *tool = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &family_class);
    if (!tool) return NULL;
    // What the base followed while it was made, as this class's copy; then the button's state.
    Data *d = data(cl, tool);
    NqGetAttrs(tool, NqVCTOOLA_ViewModel, &d->viewmodel, NqTAG_END);
    if (row->on_view_models) {
        NqOBJ *layer = NULL;
        NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
        NqTAG given = {NqTOOLA_Layer, layer};
        layer_before(cl, tool, &given);
    }
    // Tag 0 stands for no single attribute, so Updates such as show_locked set the button state
    // instead of skipping it.
    row->update(row, tool, d, 0);
    return tool;
}

void *class_message(Row *row, NqCLASS *cl, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqTOOLCM_GETLONGDESCRIPTION: return (void *)text(row, 1);
    case NqTOOLCM_GETDESCRIPTION: return (void *)text(row, 2);
    // The icon is released while the row is still in the table; no superclass call follows, and
    // once the row is erased row_of no longer finds the class.
    case NqRCM_FREECLASS: {
        release_icon(row);
        NqClassRegFree(&row->reg);
        std::vector<Row *> &all = rows();
        // After an erase the next element moves into slot i, so i steps back before the loop's
        // i++. At i = 0 it wraps round as an unsigned value and the increment brings it back to 0.
        for (size_t i = 0; i < all.size(); i++)
            if (all[i] == row) all.erase(all.begin() + (long)i--);
        return NULL;
    }
    case NqRCM_FREECACHE: release_icon(row); break;
    case NqRM_GET: {
        // The class answers its icon (the base asks for it at each creation); the rest is the base's.
        void *answer = NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
        NqTAG *icon = NqTagFind(NqRA_Icon, (NqTAG *)p3);
        if (!icon) return answer;
        if (icon->value) *(NqOBJ **)icon->value = class_icon(row);
        // An answer that points at the icon tag itself becomes NULL, because that tag has now been
        // answered here; any other answer of the base passes unchanged.
        return answer == icon ? NULL : answer;
    }
    default: break;
    }
    return NqDoSuperA3(cl, (NqOBJ *)cl, method, p1, p2, p3);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Row *row = row_of(cl);
    // Messages to the class itself go to class_message, except these four methods, which the
    // switch or the attribute table handles. For an instance, obj differs from cl.
    const bool for_table = (NqOBJ *)cl != obj || method == NqRCM_ATTRCLASS || method == NqRM_CREATE ||
                           method == NqRM_SETCLATTR || method == NqRM_GETCLATTR;
    if (!for_table && row) return class_message(row, cl, method, p1, p2, p3);
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_UPDATE: {
        // Held because the tool may be deleted during the base's update; the row's Update, which
        // reads the instance record, must not run then.
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (row && !held.deleted()) row->update(row, obj, data(cl, obj), NqWordToInt(p3));
        return obj;
    }
    case NqRM_UNREF: {
        // Copies equal to the object in p3 are cleared before the base handles the message, so
        // later Updates and Actions see null instead of a stale pointer.
        Data *d = data(cl, obj);
        if (p3 && p3 == d->viewmodel) d->viewmodel = NULL;
        if (p3 && p3 == d->viewmodels) d->viewmodels = NULL;
        if (p3 && p3 == d->layer) d->layer = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqTOOLM_ACTION: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!row || held.deleted()) return NULL;
        return row->action(row, obj, data(cl, obj));
    }
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &family_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

const char *text(const Row *row, int n) { return NqClassRegText(&row->reg, n); }

int register_row(NqAPP *app, Row *row)
{
    // Kept only once the class exists: a later call after a failure tries again.
    if (row->reg.cl) return 1;
    if (!NqRegisterVcToolClass(app)) return 0;
    if (row->register_first && !row->register_first(app)) return 0;
    row->texts[0] = {(char *)row->label_key, (char *)row->label, 0};
    row->texts[1] = {(char *)"LongDescription", (char *)row->long_description, 0};
    row->texts[2] = {(char *)"Description", (char *)row->description, 0};
    row->texts[3] = {};
    const NqCLASSDEF def = {
        NqCLID_VCTOOL, row->clid, dispatch, (int)sizeof(Data), row->name, "nqviewctrl", row->texts, 3, NULL, NULL};
    // Entered before the class is made, so that row_of can find the row as soon as `reg.cl` is
    // set; on failure pop_back takes it out again.
    rows().push_back(row);
    if (!NqClassRegister(app, &def, &row->reg)) {
        rows().pop_back();
        return 0;
    }
    family_app = app;
    NqSetClassAttrs(row->clid, NqRCA_Description, (void *)text(row, 0), NqTAG_END);
    return 1;
}

// ---- the pieces of Updates and Actions ----

NqINT get_int(NqOBJ *obj, NqINT tag)
{
    NqINT v = 0;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

bool shift_held()
{
    return NqClassFind(NqCLID_WINDOW) &&
           NqSendClassMsgA3(NqCLID_WINDOW, NqWCM_ISKEYDOWN, NULL, NULL, (void *)"Shift") != NULL;
}

void show(NqOBJ *tool, std::initializer_list<std::pair<NqINT, NqINT>> attrs)
{
    std::vector<NqTAG> tags;
    for (const auto &a : attrs) tags.push_back({a.first, NqIntToWord(a.second)});
    tags.push_back({NqTAG_END, NULL});
    NqSendMsgA3(tool, NqRM_SET, NULL, NULL, tags.data());
}

namespace {
// Builds one tag list: name, target and method first, then the parameters, then the end. Does
// nothing without a registered application, a macro object or a target.
void send_macro(NqOBJ *target, const char *name, int method, const std::vector<NqTAG> &params)
{
    NqOBJ *macros = family_app ? NqAppMacros(family_app) : NULL;
    if (!macros || !target) return;
    std::vector<NqTAG> tags = {
        {NqMCT_ObjName, (void *)name}, {NqMCT_ExecOn, target}, {NqMCT_ExecMth, NqIntToWord(method)}};
    tags.insert(tags.end(), params.begin(), params.end());
    tags.push_back({NqTAG_END, NULL});
    NqSendMsgA3(macros, NqMCM_EXECSNDMSG, NULL, NULL, tags.data());
}
} // namespace

// Each pair becomes the three tags ExecTag, ExecParam and ExecType in that order. One pair thus
// gives 3 + 3 + 1 = 7 tags in send_macro.
void record_set(NqOBJ *target, const char *name, std::initializer_list<std::pair<NqINT, NqINT>> attrs)
{
    std::vector<NqTAG> params;
    for (const auto &a : attrs) {
        params.push_back({NqMCT_ExecTag, NqIntToWord(a.first)});
        params.push_back({NqMCT_ExecParam, NqIntToWord(a.second)});
        params.push_back({NqMCT_ExecType, NqIntToWord(NqMCTP_INT)});
    }
    send_macro(target, name, NqRM_SET, params);
}

// Parameters carry no ExecTag, so their order in `values` is what tells them apart: {1, 1} gives
// two ExecParam and ExecType pairs.
void record_call(NqOBJ *target, const char *name, int method, std::initializer_list<NqINT> values)
{
    std::vector<NqTAG> params;
    for (NqINT v : values) {
        params.push_back({NqMCT_ExecParam, NqIntToWord(v)});
        params.push_back({NqMCT_ExecType, NqIntToWord(NqMCTP_INT)});
    }
    send_macro(target, name, method, params);
}

bool nonzero(NqINT value) { return value != 0; }

void show_selected(NqOBJ *tool, Data *d, NqINT tag, NqINT attr, bool (*on)(NqINT value))
{
    if (!d->viewmodel || (tag != 0 && tag != attr)) return;
    show(tool, {{NqGA_Selected, on(get_int(d->viewmodel, attr)) ? 1 : 0}});
}

void show_locked(NqOBJ *tool, Data *d, NqINT tag, bool direction_too)
{
    if (tag != 0 && tag != NqVMODA_Locking) return;
    const NqINT lock = d->viewmodel ? get_int(d->viewmodel, NqVMODA_Locking) : NqVMLOCK_ALL;
    // NqVMLOCK_DIRECTION greys the button only when `direction_too` is true, so under that lock
    // the fit tool stays usable while the front tool does not.
    const bool locked = !d->viewmodel || lock == NqVMLOCK_ALL || (direction_too && lock == NqVMLOCK_DIRECTION);
    show(tool, {{NqGA_Disabled, locked ? 1 : 0}});
}

void no_update(const Row *, NqOBJ *, Data *, NqINT) {}

void *flip(NqOBJ *tool, Data *d, NqINT attr)
{
    if (!d->viewmodel) return tool;
    // Reads the current value and records the opposite: 0 gives 1, and 1 or 5 gives 0. The button
    // is not touched here; show_selected sets it on an update.
    record_set(d->viewmodel, "NqCurrentView", {{attr, get_int(d->viewmodel, attr) == 0 ? 1 : 0}});
    return tool;
}

} // namespace vcfamily
