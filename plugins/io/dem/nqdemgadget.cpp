// The DEM import gadget "impgadget" (2244, a file-format gadget 1734) of the load requester: a
// column of value fields, two displays of the grid size and two check boxes, each showing one
// attribute of the options model and writing its changes there.
#include <limits.h>
#include <math.h>

#include "nqcode/nqimpexp.h"
#include "nqdempriv.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/dtype/nqoptgadgets.h"

namespace {

// Entries stand in pairs, label first and tool tip right after it. A row names the label's
// position and build() reads position + 1 for the tip, so an entry inserted in the middle shifts
// every row behind it.
NqLOCALE texts[] = {
    {(char *)"HorScale", (char *)"Horizontal Scale", 0},
    {(char *)"HorScaleToolTip", (char *)"Horizontal scale factor", 0},
    {(char *)"VertScale", (char *)"Vertical Scale", 0},
    {(char *)"VertScaleToolTip", (char *)"Vertical scale factor", 0},
    {(char *)"Columns", (char *)"Number of columns", 0},
    {(char *)"ColumnsToolTip", (char *)"Number of columns in geografic grid", 0},
    {(char *)"Rows", (char *)"Number of rows", 0},
    {(char *)"RowsToolTip", (char *)"Number of rows in geografic grid", 0},
    {(char *)"StartCol", (char *)"First column", 0},
    {(char *)"StartColToolTip", (char *)"First column to be imported", 0},
    {(char *)"EndCol", (char *)"Last column", 0},
    {(char *)"EndColToolTip", (char *)"Last column to be imported", 0},
    {(char *)"StartRow", (char *)"First row", 0},
    {(char *)"StartRowToolTip", (char *)"First row to be imported", 0},
    {(char *)"EndRow", (char *)"Last row", 0},
    {(char *)"EndRowToolTip", (char *)"Last row to be imported", 0},
    {(char *)"ColInt", (char *)"Column interval", 0},
    {(char *)"ColIntToolTip", (char *)"Specify subset of columns (every n-th column gets imported)", 0},
    {(char *)"RowInt", (char *)"Row interval", 0},
    {(char *)"RowIntToolTip", (char *)"Specify subset of rows (every n-th row gets imported)", 0},
    {(char *)"Phong", (char *)"Phong shading", 0},
    {(char *)"PhongToolTip", (char *)"Specifies phong shading for polygonal SDS object", 0},
    {(char *)"HideGeometry", (char *)"Hide geometry", 0},
    {(char *)"HideGeometryToolTip", (char *)"If checked, sets the object's 'Hide geometry' attribute", 0},
};

// Filled by the registration at the end of the file. build() reads its labels through it, and a
// set reg.cl marks the class as registered.
NqCLASSREG reg;

// The kinds of widget: a scale (a double of the model), a whole number of the model shown in
// a value field, a display of the grid size, a check box.
enum Kind { K_SCALE, K_WHOLE, K_DISPLAY, K_CHECK };

struct Row {
    Kind kind;
    int text; // the catalogue entry of the label; the tool tip follows it
    // The range and the decimals of a value field. A display uses only the decimals, a check box
    // none of the three.
    double min, max;
    int decimals;
    // The message the widget sends to the gadget when it changes. dispatch() finds the row again
    // by this number, so it must differ from row to row.
    NqINT method; // 0: a display
    // Works both ways: update() reads this attribute for the widget and changed() writes it.
    NqINT model_tag;
};

// In the order of the column. The window of rows and columns takes every index a file can
// have, and the last one of the file (NqDEMFMT_LAST).
const Row rows[] = {
    {K_SCALE, 0, 0, 1, 4, NQDEMFMTGM_SETHORSCALE, NQDEMFMTMA_HorScale},
    {K_SCALE, 2, 0, 1, 4, NQDEMFMTGM_SETVERTSCALE, NQDEMFMTMA_VertScale},
    {K_DISPLAY, 4, 0, 0, 0, 0, NQDEMFMTMA_ColCount},
    {K_DISPLAY, 6, 0, 0, 0, 0, NQDEMFMTMA_RowCount},
    {K_WHOLE, 8, 0, NqDEMFMT_LAST, 0, NQDEMFMTGM_SETSTARTCOL, NQDEMFMTMA_StartCol},
    {K_WHOLE, 10, 0, NqDEMFMT_LAST, 0, NQDEMFMTGM_SETENDCOL, NQDEMFMTMA_EndCol},
    {K_WHOLE, 12, 0, NqDEMFMT_LAST, 0, NQDEMFMTGM_SETSTARTROW, NQDEMFMTMA_StartRow},
    {K_WHOLE, 14, 0, NqDEMFMT_LAST, 0, NQDEMFMTGM_SETENDROW, NQDEMFMTMA_EndRow},
    {K_WHOLE, 16, 1, 10, 0, NQDEMFMTGM_SETCOLINT, NQDEMFMTMA_ColInt},
    {K_WHOLE, 18, 1, 10, 0, NQDEMFMTGM_SETROWINT, NQDEMFMTMA_RowInt},
    {K_CHECK, 22, 0, 0, 0, NQDEMFMTGM_SETHIDEGEOMETRY, NQDEMFMTMA_HideGeometry},
    {K_CHECK, 20, 0, 0, 0, NQDEMFMTGM_SETPHONG, NQDEMFMTMA_Phong},
};
// Also the length of GadgetData::widgets, so a widget and its row share one index.
constexpr int kRows = (int)(sizeof rows / sizeof rows[0]);
// Positions in rows[], counted from 0: the Phong box is the twelfth row, hence 11. Moving or
// inserting a row means changing these too, or update() treats the wrong widget specially.
enum { W_COLUMNS = 2, W_ROWS = 3, W_ENDCOL = 5, W_ENDROW = 7, W_PHONG = 11 };

struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // the outer packer, referenced
    // Filled in row order by build(), which stops at the first widget it can't make.
    NqOBJ *widgets[kRows];
    NqOBJ *model; // followed: the gadget is its dependent
    NqINT disabled, conflict;
    // Set once build() has succeeded, just before the model is followed.
    NqINT created;
};

// The gadget's own record inside the object. It needs an instance, so messages to the class itself
// must not get here.
GadgetData *g(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// Asks the superclass directly, past this class's own dispatcher. The result stays NULL when no
// model is set, and callers check for that.
NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

// Phong shading is an option of subdivision surfaces from class version 15 on.
bool phong_known() { return nqdem::subdiv_version() >= 15; }

// ---- the table: the place is the outer packer's, the look goes to every widget ----

// Disabled and Conflict go to all twelve widgets; the Phong box stays disabled while the
// surfaces have no such option.
struct Frame : nqpacked::Plain<Frame> {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        for (NqOBJ *w : d->widgets)
            if (w) f(w);
    }
    // The order matters: f may have just enabled the Phong box along with the others, so it is
    // disabled again afterwards. With class version 14 it ends up disabled whatever f did.
    template <class F>
    static void flagged(Data *d, F f)
    {
        widgets(d, f);
        if (d->widgets[W_PHONG] && !phong_known())
            NqSetAttrs(d->widgets[W_PHONG], NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    }
};
const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "USGS DEM import gadget", nullptr, nullptr, nullptr};

// ---- the widgets ----

void updateFloatGadgetWithInteger(NqOBJ *gadget, NqINT tag, NqOBJ *obj)
{
    if (!gadget) return;
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    // The field takes its value as the address of a double, so the model's integer is converted
    // first instead of having its own address passed on.
    double f = (double)v;
    NqSetAttrs(gadget, NqFLGA_Float, &f, NqTAG_END);
}

NqOBJ *make_packer()
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqPA_Anchor, NqIntToWord(9),
                                   NqTAG_END);
}

// Makes an outer packer, an inner one inside it and the widgets in the inner one, in the order of
// rows[]. On false the parts made so far stay in the record, and create() deletes the whole
// object.
bool build(NqOBJ *o, GadgetData *d)
{
    if (!(d->packer = make_packer())) return false;
    // The gadget takes its own reference, because it keeps using the packer through d->packer.
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    NqOBJ *inner = make_packer();
    if (!inner) return false;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, inner, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqPA_Anchor,
              NqIntToWord(9), NqPA_PadY, NqIntToWord(20), NqTAG_END);
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        const char *text = NqClassRegText(&reg, r.text), *tip = NqClassRegText(&reg, r.text + 1);
        NqOBJ *w = NULL;
        switch (r.kind) {
        case K_SCALE:
        // The object and r.method tell the field where to report a change; destroy() removes that
        // link again.
        case K_WHOLE: w = createFloatGadget(text, tip, r.min, r.max, r.decimals, d->window, o, r.method, inner); break;
        // A display gets neither target nor method, so it can't write to the model.
        case K_DISPLAY: w = createFloatDisplayGadget(text, tip, r.decimals, d->window, inner); break;
        case K_CHECK: w = createCheckBoxGadget(text, tip, d->window, o, r.method, inner); break;
        }
        if (!(d->widgets[i] = w)) return false;
    }
    return true;
}

// Gives 0 when the model doesn't answer, which show_count() takes as a size not yet known.
NqINT model_int(NqOBJ *model, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(model, tag, &v, NqTAG_END);
    return v;
}

// The grid size shown, and a last column or row beyond it brought back to the last one.
void show_count(GadgetData *d, NqOBJ *model, int display, int last, NqINT count_tag, NqINT last_tag)
{
    updateFloatGadgetWithInteger(d->widgets[display], count_tag, model);
    const NqINT count = model_int(model, count_tag);
    // With 100 columns and a last column of 150, the model is set to 99. The next pass finds 99
    // below 100 and writes nothing, so the notification this causes doesn't go round in circles. A
    // count of 0 leaves the last index alone.
    if (d->widgets[last] && count > 0 && model_int(model, last_tag) >= count)
        NqSetAttrs(model, last_tag, NqIntToWord(count - 1), NqTAG_END);
}

// Brings the widgets in line with the model. A tag of 0 refreshes every row, any other tag only
// the row showing that attribute.
void *update(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    GadgetData *d = g(cl, obj);
    NqOBJ *model = model_of(cl, obj);
    if (!model) return NqIntToWord(1);
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        if (tag != 0 && tag != r.model_tag) continue;
        // The switch is on the row's position, not its kind. Both displays have cases of their
        // own, so the last else below is reached by a check box only.
        switch (i) {
        case W_COLUMNS: show_count(d, model, W_COLUMNS, W_ENDCOL, NQDEMFMTMA_ColCount, NQDEMFMTMA_EndCol); break;
        case W_ROWS: show_count(d, model, W_ROWS, W_ENDROW, NQDEMFMTMA_RowCount, NQDEMFMTMA_EndRow); break;
        case W_PHONG:
            if (!phong_known()) {
                // Without the option the box is only disabled; its tick is not brought up to date.
                if (d->widgets[i]) NqSetAttrs(d->widgets[i], NqGA_Disabled, NqIntToWord(1), NqTAG_END);
            } else {
                updateCheckBoxGadget(d->widgets[i], r.model_tag, model);
            }
            break;
        default:
            if (r.kind == K_SCALE)
                updateFloatGadget(d->widgets[i], r.model_tag, model);
            else if (r.kind == K_WHOLE)
                updateFloatGadgetWithInteger(d->widgets[i], r.model_tag, model);
            else
                updateCheckBoxGadget(d->widgets[i], r.model_tag, model);
        }
    }
    return obj;
}

// A widget's change: its value goes to the model (which tells the gadget back). A whole
// number is the typed value truncated towards zero.
void *changed(NqCLASS *cl, NqOBJ *obj, int i, void *p1, void *p3)
{
    GadgetData *d = g(cl, obj);
    const Row &r = rows[i];
    NqOBJ *model = model_of(cl, obj);
    if (!model || !d->widgets[i]) return obj;
    const int event = NqWordToInt(p1);
    if (r.kind == K_CHECK) {
        if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, p3)) return obj;
        // Any nonzero value is stored as 1.
        NqSetAttrs(model, r.model_tag, NqIntToWord(NqWordToInt(p3) ? 1 : 0), NqTAG_END);
        return obj;
    }
    if (!p3 || !NqWriteGuardCarriesChange(NqWGK_FLOAT, event, p3)) return obj;
    double v = *(const double *)p3;
    // A NaN would fail both comparisons below and reach the integer cast, which is undefined for
    // it.
    if (!isfinite(v)) return obj;
    if (r.kind == K_SCALE) {
        // A scale goes on as an address, since the model's setter reads a double through the
        // pointer.
        NqSetAttrs(model, r.model_tag, &v, NqTAG_END);
        return obj;
    }
    v = trunc(v);
    // Limited before the cast, because converting a double outside the integer range is undefined.
    // So 3.9 gives 3, -2.7 gives -2 and 1e12 gives INT_MAX. The model then applies its own limits:
    // a first column of -2 is stored as 0.
    const NqINT whole = v >= (double)INT_MAX ? INT_MAX : v <= (double)INT_MIN ? INT_MIN : (NqINT)v;
    NqSetAttrs(model, r.model_tag, NqIntToWord(whole), NqTAG_END);
    return obj;
}

// Checks the window before any object exists, then makes the object, builds its widgets, follows
// the model and fills in the values. NULL means that nothing is left behind for the caller to
// delete.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    NqOBJ *window = (NqOBJ *)NqTagVal(given, NqWGA_Parent, NULL);
    if (!window) {
        NqErrPos("impgadget", __LINE__);
        Nq_Error("No window for gadget");
        return NULL;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, given, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g(cl, o);
    // Must be set before build(), which passes it to each widget.
    d->window = window;
    if (!build(o, d)) {
        // The deletion comes back through dispatch() to destroy(), which therefore also meets a
        // record that is only partly filled.
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    nqpacked::follow_model(o, d, model_of(cl, o));
    NqINT realized = 0;
    NqGetAttrs(window, NqWGA_Realized, &realized, NqTAG_END);
    // A window already realized gets the new packer realized here; for one that is not, the step
    // is left out.
    if (realized) NqSendMsgA3(d->packer, NqWGM_REALIZE, NULL, NULL, NULL);
    NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    // The empty third argument arrives in update() as tag 0, so all widgets take their first
    // values from the model.
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g(cl, obj);
    // The links go first, while the widget pointers are still in the record. Displays have no
    // method and so no link.
    for (int i = 0; i < kRows; i++)
        if (rows[i].method) deleteMapping(d->widgets[i], obj, rows[i].method);
    nqpacked::let_go<Frame>(obj, d);
    // Frame::widgets() skips empty slots, so an attribute set while the superclass deletes the
    // object touches no widget.
    for (NqOBJ *&w : d->widgets) w = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// Sorts messages in a fixed order: creation, messages to the class itself, the methods handled
// here, the widgets' change messages, the attribute table and last the superclass.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Tested before the class branch, which would otherwise hand a creation sent to the class
    // itself to the superclass.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        if (method == NqRCM_ATTRCLASS) return (void *)&gadget_class;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    // p3 holds the tag of the attribute that changed, or 0 for all.
    case NqRM_UPDATE: return update(cl, obj, NqWordToInt(p3));
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, NULL, NULL, p3);
    default: break;
    }
    // The first test keeps the displays out, whose method is 0.
    for (int i = 0; i < kRows; i++)
        if (rows[i].method && rows[i].method == method) return changed(cl, obj, i, p1, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Returns 1 on success and also when called again after it, 0 when a needed class is missing or
// can't be registered.
int RegisterNqdemfmtGadgetClass(NqAPP *app)
{
    if (reg.cl) return 1;
    // The value field and check box classes must already exist, while the packer and the
    // superclass are registered on demand. The first failure ends the chain.
    if (!NqClassFind(NqCLID_FLOATGADGET) || !NqClassFind(NqCLID_CHECKBOX) || !NqRegisterPackerClass(app) ||
        !NqRegisterFileFormatGadgetClass(app))
        return 0;
    // Static like the definition below, so the pointers handed over stay valid after the return.
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_FILEFORMATGADGET,
                                   NqCLID_NQDEMFMT_GADGET,
                                   dispatch,
                                   (int)sizeof(GadgetData),
                                   "impgadget",
                                   "nqdemfmt",
                                   texts,
                                   (int)(sizeof texts / sizeof texts[0]),
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &reg);
}
