// The MD3 options gadget "md3g" (2449, a file-format gadget 1734) in the save requester: a
// vertical packer of the one-frame check box, the scale field and the two path fields, each
// showing one field of the options model and writing it when the user changes it.
#include <string.h>

#include <string>

#include "nqcode/nqimpexp.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/io/md3/nqmd3exp.h"

namespace {

// The kind decides which widget class make_widget creates and which C type update and changed use
// to read the model: NqINT for CHECK, double for NUMBER, char pointer for PATH. A new kind
// therefore needs a case in all three switches.
enum Kind { CHECK, NUMBER, PATH };

// One widget: its kind and texts, the browse prompt of a path, its packing, the method its
// changes reach and the model's field it shows.
struct Row {
    Kind kind;
    // prompt is read for PATH rows only, so the other rows leave it null.
    const char *text, *tip, *prompt;
    // 0 means that the packer gets no flags at all for this widget, not flags of value 0.
    int pack_flags;
    // method is the id under which the widget's changes come back to the gadget; field is both the
    // model attribute to get and set and the number update filters on.
    NqINT method, field;
};
// A row's position is its identity: the same index picks the widget in GadgetData::widgets, and
// the packer receives the widgets in this order. Methods must stay distinct, because
// gadget_dispatch takes the first row that matches.
const Row rows[] = {
    {CHECK, "Export only the 1st frame", "Exports only the first frame", nullptr, 0, MD3GM_ONEFRAME, MD3MA_Oneframe},
    {NUMBER, "Scale", "Scale model (As example: Set to 0.01 if you use centimeters)", nullptr, 2, MD3GM_SCALE,
     MD3MA_Scale},
    {PATH, "Model path", "Setup model path for writing into MD3 file export", "Relative model path name", 3,
     MD3GM_MODELPATH, MD3MA_Modelpath},
    {PATH, "Shader path", "Setup shader path for writing into MD3 file export", "Relative shader path name", 2,
     MD3GM_SHADERPATH, MD3MA_Shaderpath},
};
constexpr int kRows = (int)(sizeof rows / sizeof rows[0]);

struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // referenced
    // Parallel to rows. A slot is null until build fills it and again once destroy has run, so
    // each reader tests it first.
    NqOBJ *widgets[kRows];
    NqOBJ *model; // followed: the gadget is its dependent
    NqINT disabled, conflict;
    int created;
};

NqCLASSREG gadget_reg;

GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// Every widget goes along with a new window and shows Disabled and Conflict.
struct Frame : nqpacked::Plain<Frame> {
    using Data = GadgetData;
    // Skips empty slots, so it also works on a gadget whose build stopped halfway.
    template <class F>
    static void widgets(Data *d, F f)
    {
        for (NqOBJ *w : d->widgets)
            if (w) f(w);
    }
};
using nqpacked::follow_model;

const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "MD3 options gadget", nullptr, nullptr, nullptr};

NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    // The superclass is asked directly, so the query does not pass through this class's own
    // dispatcher. The result stays NULL if no model is answered.
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

NqOBJ *make_widget(const Row &r, NqOBJ *window)
{
    switch (r.kind) {
    case CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    case NUMBER:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    case PATH:
        return (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, window, NqGA_Text, r.text, NqGA_ToolTip,
                                       r.tip, NqBRGA_BrowsePrompt, r.prompt, NqBRGA_BrowseImage, NqIntToWord(0),
                                       NqTAG_END);
    }
    return NULL;
}

// Fills the packer row by row. On false, the widgets made so far stay in their slots and create
// disposes of the whole gadget.
bool build(NqOBJ *o, GadgetData *d)
{
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->packer) return false;
    // Takes the gadget's own reference on the packer, before any widget is put into it.
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        NqOBJ *w = make_widget(r, d->window);
        if (!w) return false;
        // A row without flags turns the tag into NqTAG_IGNORE, so its value is skipped: the check
        // box (0) passes no pack flags, while Scale passes 2.
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, w, r.pack_flags ? NqPA_PackFlags : NqTAG_IGNORE,
                  NqIntToWord(r.pack_flags), NqPA_Anchor, NqIntToWord(9), NqTAG_END);
        // From here on the widget's changes arrive at the gadget as r.method, which
        // gadget_dispatch turns back into the row index for changed.
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
        d->widgets[i] = w;
    }
    return true;
}

// The widgets show the model's fields (0: all of them).
void *update(NqCLASS *cl, NqOBJ *obj, NqINT field)
{
    GadgetData *d = g_data(cl, obj);
    NqOBJ *model = model_of(cl, obj);
    if (!model) return NqIntToWord(1);
    for (int i = 0; i < kRows; i++) {
        const Row &r = rows[i];
        NqOBJ *w = d->widgets[i];
        // With field equal to MD3MA_Scale only row 1 gets past this test; with 0 every row that
        // has a widget does.
        if (!w || (field != 0 && field != r.field)) continue;
        switch (r.kind) {
        case CHECK: {
            NqINT v = 0;
            NqGetAttrs(model, r.field, &v, NqTAG_END);
            NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(v), NqTAG_END);
            break;
        }
        case NUMBER: {
            double v = 0;
            NqGetAttrs(model, r.field, &v, NqTAG_END);
            // A double travels by address, unlike the integer of the check box, which is packed
            // into the pointer argument.
            NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        case PATH: {
            char *text = NULL;
            NqGetAttrs(model, r.field, &text, NqTAG_END);
            // A null path is shown as an empty field, which also clears the text of a previous
            // model.
            NqSetAttrs(w, NqFLA_File, text ? text : "", NqTAG_END);
            break;
        }
        }
    }
    return obj;
}

// A widget's change reaches the model's field when it carries a value the field does not hold
// already: a press, a refresh or a release of an unchanged value writes nothing.
void *changed(NqCLASS *cl, NqOBJ *obj, int row, int event, void *value)
{
    GadgetData *d = g_data(cl, obj);
    const Row &r = rows[row];
    NqOBJ *w = d->widgets[row];
    NqOBJ *model = model_of(cl, obj);
    if (!w || !model) return obj;
    switch (r.kind) {
    case CHECK: {
        if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return obj;
        NqINT now = 0;
        NqGetAttrs(model, r.field, &now, NqTAG_END);
        // Any nonzero value becomes 1 before the comparison, so the model is only ever given 0 or
        // 1.
        const NqINT v = NqWordToInt(value) ? 1 : 0;
        if (v != now) NqSetAttrs(model, r.field, NqIntToWord(v), NqTAG_END);
        break;
    }
    case NUMBER: {
        if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return obj;
        double v = 0, now = 0;
        // The number is read from the widget itself; the message's value serves only for the
        // guard's test above.
        NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        NqGetAttrs(model, r.field, &now, NqTAG_END);
        if (v != now) NqSetAttrs(model, r.field, &v, NqTAG_END);
        break;
    }
    case PATH: {
        const char *text = (const char *)value;
        // Null means that no text came along and is ignored. An empty string is a real value and
        // can clear the path.
        if (!text) return obj;
        char *now = NULL;
        NqGetAttrs(model, r.field, &now, NqTAG_END);
        // A model that answers null counts as different, so even an empty text is then written.
        if (!now || strcmp(now, text) != 0) {
            const std::string v = text; // the widget's text may go with the model's answer
            NqSetAttrs(model, r.field, v.c_str(), NqTAG_END);
        }
        break;
    }
    }
    return obj;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
    if (!window) NqFAIL(NULL, "md3exp: the MD3 options gadget needs a window");
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    d->window = window;
    // After a failed build the gadget is taken off its parent first and then deleted; destroy
    // copes with the slots that were never filled.
    if (!build(o, d)) {
        NqTAG none[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, none);
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    // The gadget follows the model before the first refresh. That NqRM_UPDATE carries NULL, which
    // update receives as field 0, so all rows are loaded.
    follow_model(o, d, model_of(cl, o));
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g_data(cl, obj);
    // The mappings are undone first, while widgets and gadget both still exist; each unmap names
    // the same object and method that build mapped.
    for (int i = 0; i < kRows; i++)
        if (d->widgets[i])
            NqSendMsg(d->widgets[i], NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                      NqIntToWord(rows[i].method), NqTAG_END);
    nqpacked::let_go<Frame>(obj, d);
    // With the slots empty, an update or change message that arrives during the superclass's
    // delete finds no widget and does nothing.
    for (NqOBJ *&w : d->widgets) w = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    // p3 carries the number of the changed field, or 0 for all.
    case NqRM_UPDATE: return update(cl, obj, NqWordToInt(p3));
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, NULL, NULL, p3);
    case NqRCM_FREECLASS:
        // The registration is released only when the message is addressed to this class itself,
        // not when it merely passes through.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        // A message sent to the class object has no GadgetData behind it, so row methods are
        // matched for instances only. For example, MD3GM_SCALE matches at i = 1 and calls changed
        // for the scale field, with p1 as the event and p3 as the value.
        if ((NqOBJ *)cl != obj)
            for (int i = 0; i < kRows; i++)
                if (rows[i].method == method) return changed(cl, obj, i, NqWordToInt(p1), p3);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterMD3GadgetClass(NqAPP *app)
{
    // A repeated call succeeds without registering again.
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_FILEFORMATGADGET,
                                   NqCLID_MD3GADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "md3g",
                                   "md3exp",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The superclass and the packer and browse classes come before this class, which builds on
    // them. The chain stops at the first failure and the function returns 0.
    return NqRegisterFileFormatGadgetClass(app) && NqRegisterPackerClass(app) && NqRegisterBrowseGadgetClass(app) &&
           NqClassRegister(app, &def, &gadget_reg);
}
