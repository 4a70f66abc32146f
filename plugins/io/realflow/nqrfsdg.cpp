// The scene option gadget "nqrealflowsdg" (2654, a file-format gadget 1734): the version of the
// scene file opened (shown, not edited) and the animation and camera options, each widget
// showing one field of the options model's table.
#include "nqcode/nqimpexp.h"
#include "nqgad/nqvalgad.h"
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
#include "plugins/io/realflow/nqrealflow.h"

namespace {

// The enum below indexes this table through NqClassRegText, so an entry and its enumerator must be
// added at the same place in both: TXT_CAMERA is 2 and picks the third entry.
NqLOCALE texts[] = {
    {(char *)"Anim", (char *)"Animation", 0},  {(char *)"AnimTip", (char *)"Include animation data", 0},
    {(char *)"Camera", (char *)"Camera", 0},   {(char *)"CameraTip", (char *)"Include camera", 0},
    {(char *)"Version", (char *)"Version", 0}, {(char *)"VersionTip", (char *)"RealFlow Version", 0},
};
enum { TXT_ANIM, TXT_ANIMTIP, TXT_CAMERA, TXT_CAMERATIP, TXT_VERSION, TXT_VERSIONTIP };

NqCLASSREG reg;

// The instance record. widgets[i] belongs to rows[i], so the two arrays are walked with one index.
struct SdgData {
    NqOBJ *window, *packer; // the packer referenced
    NqOBJ *widgets[3];      // version field, animation and camera check boxes
    NqOBJ *model;           // followed: the gadget is its dependent
    NqINT disabled, conflict;
    NqINT created;
};

// The widgets and the fields of the options model they show; the check boxes report to their
// method, the version field is display only.
struct Row {
    // A row joins one widget to one model attribute: value_tag is the widget's side of the pair
    // and model_tag the model's.
    NqCLID clid;
    NqINT model_tag, value_tag;
    int label, tip;
    NqINT method; // 0: display only
};
// The version row has to stay first, because Frame::flagged starts at index 1 to leave it out.
const Row rows[] = {
    {NqCLID_INTEGER, NqRFMA_Version, NqGIA_Number, TXT_VERSION, TXT_VERSIONTIP, 0},
    {NqCLID_CHECKBOX, NqRFMA_Anim, NqGCBA_Checked, TXT_ANIM, TXT_ANIMTIP, NqRFSDGM_ANIM},
    {NqCLID_CHECKBOX, NqRFMA_Camera, NqGCBA_Checked, TXT_CAMERA, TXT_CAMERATIP, NqRFSDGM_CAMERA},
};
// Must equal both the number of rows and the size of SdgData::widgets, since the loops run to it
// over either array.
constexpr int kRows = 3;

SdgData *g(NqCLASS *cl, NqOBJ *obj) { return (SdgData *)NqCL_IADDR(cl, obj); }

// The superclass is asked directly, so the question does not pass through this class's dispatch.
// The answer stays NULL when no model is filled in, and callers test for that.
NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

// Every widget goes along with a new window; Disabled and Conflict go to both check boxes, the
// version field stays display only.
struct Frame : nqpacked::Plain<Frame> {
    using Data = SdgData;
    // Empty slots are skipped, as a gadget whose creation stopped halfway has them.
    template <class F>
    static void widgets(Data *d, F f)
    {
        for (NqOBJ *w : d->widgets)
            if (w) f(w);
    }
    template <class F>
    static void flagged(Data *d, F f)
    {
        // Index 0 is the version field, which make_widget creates disabled and which must not be
        // enabled along with the others.
        for (int i = 1; i < kRows; i++)
            if (d->widgets[i]) f(d->widgets[i]);
    }
};
using nqpacked::follow_model;

const NqATTRCLASS sdg_class = {
    nqpacked::Rows<Frame>::table, nullptr, "RealFlow scene options gadget", nullptr, nullptr, nullptr};

// ---- the widgets ----

NqOBJ *make_widget(const Row &r, NqOBJ *gadget, NqOBJ *window, NqOBJ *packer)
{
    // The tag itself is chosen by the row: without a method it is Disabled with the value 1, with
    // a method it becomes an ignored tag and the widget starts enabled.
    NqOBJ *w = (NqOBJ *)NqObjectCreate(r.clid, NqWGA_Parent, window, NqGA_Text, NqClassRegText(&reg, r.label),
                                       NqGA_ToolTip, NqClassRegText(&reg, r.tip),
                                       r.method ? NqTAG_IGNORE : NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    if (!w) return NULL;
    // From here on a change of the check box reaches the gadget as r.method, where the row loop in
    // dispatch hands it to changed. destroy takes the same mapping away again.
    if (r.method)
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(9), NqTAG_END);
    return w;
}

// A tag of 0 refreshes all the rows; another value refreshes just the row that shows it, so
// NqRFMA_Camera touches widgets[2] alone. Without a model the widgets keep what they show.
void *update(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    SdgData *d = g(cl, obj);
    NqOBJ *model = model_of(cl, obj);
    if (!model) return obj;
    for (int i = 0; i < kRows; i++) {
        if ((tag != 0 && tag != rows[i].model_tag) || !d->widgets[i]) continue;
        NqINT v = 0;
        NqGetAttrs(model, rows[i].model_tag, &v, NqTAG_END);
        NqSetAttrs(d->widgets[i], rows[i].value_tag, NqIntToWord(v), NqTAG_END);
    }
    return obj;
}

// A check box's change: written into the model only when it carries one.
void *changed(NqCLASS *cl, NqOBJ *obj, const Row &r, void *p1, void *p3)
{
    NqOBJ *model = model_of(cl, obj);
    if (!model || !NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3)) return obj;
    NqINT now = 0;
    NqGetAttrs(model, r.model_tag, &now, NqTAG_END);
    // Reduced to 0 or 1 so that the comparison with the model's value does not see a difference
    // between two ways of saying "on".
    const NqINT on = NqWordToInt(p3) ? 1 : 0;
    // An equal value is not set again, which spares the model's dependents, this gadget among
    // them, a needless round of updates.
    if (now != on) NqSetAttrs(model, r.model_tag, NqIntToWord(on), NqTAG_END);
    return obj;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, given, &sdg_class);
    if (!o) return NULL;
    SdgData *d = g(cl, o);
    d->window = (NqOBJ *)NqTagVal(given, NqWGA_Parent, NULL);
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    bool ok = d->packer != NULL;
    if (ok) NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    // ok is tested before each round, so the first widget that fails ends the loop and the slots
    // after it are not filled.
    for (int i = 0; ok && i < kRows; i++) ok = (d->widgets[i] = make_widget(rows[i], o, d->window, d->packer)) != NULL;
    if (!ok) {
        // The half-built gadget loses its parent through the superclass, past this class's own
        // attribute table, before it is deleted. destroy copes with the missing widgets because it
        // tests each slot.
        NqTAG none[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, none);
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    // The model is followed first, then an update with a NULL argument, that is tag 0, fills all
    // three widgets from it.
    follow_model(o, d, model_of(cl, o));
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    SdgData *d = g(cl, obj);
    // The mappings are removed while the widgets and the gadget both still exist; otherwise a
    // widget could report to a deleted object.
    for (int i = 0; i < kRows; i++)
        if (d->widgets[i] && rows[i].method)
            NqSendMsg(d->widgets[i], NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                      NqIntToWord(rows[i].method), NqTAG_END);
    nqpacked::let_go<Frame>(obj, d);
    // Cleared after let_go, which is handed the record with the pointers still in it, and before
    // the superclass ends the object.
    for (NqOBJ *&w : d->widgets) w = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // When the receiver is the class itself there is no SdgData behind it, so these messages must
    // not reach the switch below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        if (method == NqRCM_ATTRCLASS) return (void *)&sdg_class;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, NqWordToInt(p3));
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, NULL, NULL, p3);
    default: break;
    }
    // The test of r.method keeps the display-only row, whose method is 0, from matching.
    for (const Row &r : rows)
        if (r.method && r.method == method) return changed(cl, obj, r, p1, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &sdg_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterRealFlowSDGadgetClass(NqAPP *app)
{
    if (reg.cl) return 1;
    // The superclass and the widget classes must be registered before this class, as it derives
    // from the one and creates objects of the others.
    if (!NqClassFind(NqCLID_INTEGER) || !NqClassFind(NqCLID_CHECKBOX) || !NqRegisterPackerClass(app) ||
        !NqRegisterFileFormatGadgetClass(app))
        return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_FILEFORMATGADGET,
                                   NqCLID_REALFLOWSDGADGET,
                                   dispatch,
                                   (int)sizeof(SdgData),
                                   "nqrealflowsdg",
                                   "nqrealflow",
                                   texts,
                                   (int)(sizeof texts / sizeof texts[0]),
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &reg);
}
