// The instance-replace tool bar (2695, "s3instrepl"): one "Inst2Real" button on the selection
// tool bar of instances and file instances. Its release hands "NqReplaceInstances" to the
// macro object on the current layer (recorded, replayable, one undo step); dragged, it is the
// macro "Inst2Real" recording the same layer method.
#include <stddef.h>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

#include <vector>

namespace {

enum { T_INST2REAL, T_INST2REAL_TIP, T_MACRO_LABEL, T_MACRO_NAME, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Inst2Real", (char *)"Inst2Real", 0},
    {(char *)"Inst2RealTip", (char *)"Replace Instances with Target Objects", 0},
    {(char *)"MacroLabelInst2Real", (char *)"Inst2Real", 0},
    {(char *)"MacroNameInst2Real", (char *)"Inst2Real", 0},
};

const char EMTH_REPLACE[] = "NqReplaceInstances";

// The bar's record after the base tool bar's: the parent window, the base's packer (held
// while the bar lives), the button, the prim layer and the layer the method runs on.
struct InstReplData {
    NqOBJ *window, *packer, *gad_replace, *prims, *layer;
};

// 24 x 24 picture, one character a pixel: a dashed copy turning into a solid object.
const char *instreplace_xpm[] = {
    "24 24 3 1",
    ". c None",
    "r c #ff0000",
    "d c #800000",
    "........................",
    "........................",
    "..r.r.r.r...............",
    "........................",
    "..r.....r...............",
    "........................",
    "..r.....r...............",
    "........................",
    "..r.r.r.r...............",
    "..........d.............",
    "...........d............",
    "........dddddd..........",
    "...........d............",
    "..........d.............",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "..............dddddddd..",
    "........................",
    "........................",
};

const s3bar::Icon instreplace_bits = {"nqfileinst1/instreplace", instreplace_xpm};

const s3bar::Layout layout = {offsetof(InstReplData, window), offsetof(InstReplData, packer),
                              offsetof(InstReplData, layer), offsetof(InstReplData, prims)};

// The one row: the layer's method on release; dragged, the macro named by its own catalogue
// entry (not the label twice).
const s3bar::Row rows[] = {s3bar::button(NqINSTREPLGM_REPLACE, T_INST2REAL, T_INST2REAL_TIP)
                               .showing(&instreplace_bits)
                               .help_at("tools/miscellaneous/ReplaceInstances")
                               .on_layer(EMTH_REPLACE)
                               .dragged_named(T_MACRO_LABEL, T_MACRO_NAME)
                               .kept_at(offsetof(InstReplData, gad_replace))};

s3bar::Bar instrepl_bar = {
    "s3instrepl", NqCLID_INSTANCEREPLACETOOLGADGET, 0, rows, 1, texts, T_COUNT, -1, NULL, 0, "nqfileinst", {}, &layout};
NqCLASSREG &instrepl_reg = instrepl_bar.reg;

InstReplData *data_of(NqCLASS *cl, NqOBJ *obj) { return (InstReplData *)NqCL_IADDR(cl, obj); }

void set_one(NqOBJ *o, NqINT tag, void *value) { NqSetAttrs(o, tag, value, NqTAG_END); }

// The bar's own tags are kept; from CREATE the superclass has seen every tag already, so
// nothing is passed on. A parent that does not change is neither kept nor passed on; a label
// set on the bar leaves the button's as it is.
void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    InstReplData *d = data_of(cl, obj);
    std::vector<NqTAG> passed;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqPTGA_Layer: d->layer = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) continue;
            d->window = (NqOBJ *)t->value;
            if (!creation && d->gad_replace) set_one(d->gad_replace, NqWGA_Parent, t->value);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            if (d->gad_replace) set_one(d->gad_replace, t->ident, t->value);
            break;
        case NqGA_Text: continue;
        default: break;
        }
        if (!creation) passed.push_back(*t);
    }
    if (creation) return obj;
    passed.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, passed.data());
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    InstReplData *d = data_of(cl, obj);
    std::vector<NqTAG> passed;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPTGA_PrimLayer) {
            if (t->value) *(NqOBJ **)t->value = d->prims;
        } else {
            passed.push_back(*t);
        }
    }
    passed.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, passed.data());
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The bar shows none of the base's reset and visibility buttons.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(0)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(0)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up);
    if (!o) return NULL;
    InstReplData *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);
    if (!d->packer || !s3bar::create_rows(&instrepl_bar, o, d)) {
        // Detached from its parent, the bar is deleted with whatever it made.
        NqTAG none[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, o, NqRM_SET, NULL, NULL, none);
        NqObjectDelete(o);
        return NULL;
    }
    set_attrs(cl, o, tags, true);
    return o;
}

void destroy(NqCLASS *cl, NqOBJ *obj)
{
    InstReplData *d = data_of(cl, obj);
    s3bar::unmap_rows(&instrepl_bar, obj, d);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

void *instrepl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&instrepl_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    InstReplData *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqPTGM_DRAG: return s3bar::drag_row(&instrepl_bar, (int)NqWordToInt(p3));
    case NqINSTREPLGM_REPLACE: return s3bar::press(&instrepl_bar, obj, d, rows[0], p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInstanceReplaceToolGadgetClass(NqAPP *app)
{
    if (instrepl_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_INSTANCEREPLACETOOLGADGET,
                                   instrepl_dispatch,
                                   (int)sizeof(InstReplData),
                                   "s3instrepl",
                                   "nqfileinst",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &instrepl_reg)) return 0;
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)EMTH_REPLACE, NqReplaceInstances);
    for (NqCLID objclid : {NqCLID_INSTANCE, NqCLID_FILEINSTANCE})
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid),
                        NqClassRegText(&instrepl_reg, T_INST2REAL), NqPTGA_ExtensionMethod, EMTH_REPLACE,
                        NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
    return 1;
}
