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

// The bar shows none of the base's reset and visibility buttons.
s3bar::Bar instrepl_bar = {
    "s3instrepl", NqCLID_INSTANCEREPLACETOOLGADGET, 0,    rows, 1, texts, T_COUNT, -1, NULL, 0, "nqfileinst", {},
    &layout,      (int)sizeof(InstReplData),        false};
NqCLASSREG &instrepl_reg = instrepl_bar.reg;

} // namespace

int NqRegisterInstanceReplaceToolGadgetClass(NqAPP *app)
{
    if (instrepl_reg.cl) return 1;
    if (!s3bar::register_bar(app, &instrepl_bar)) return 0;
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)EMTH_REPLACE, NqReplaceInstances);
    for (NqCLID objclid : {NqCLID_INSTANCE, NqCLID_FILEINSTANCE})
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid),
                        NqClassRegText(&instrepl_reg, T_INST2REAL), NqPTGA_ExtensionMethod, EMTH_REPLACE,
                        NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
    return 1;
}
