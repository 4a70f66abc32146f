// The position mark's tool bar 2663 ("s3posmark"): the position field and the style choice
// (label only, position and label, arrow head and label), each written into every selected mark.
#include "nqmsrbar_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/measure/nqmsrpos.h"

namespace {

enum Entry { E_POSITION, E_NONE, E_DOT, E_LINE, E_STYLE, E_STYLETIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"None", (char *)"Label only", 0},
    {(char *)"Dot", (char *)"Position and label", 0},
    {(char *)"Line", (char *)"Arrow head and label", 0},
    {(char *)"Style", (char *)"Style", 0},
    {(char *)"StyleTip", (char *)"Style of the position mark", 0},
};

NqCLASSREG bar_reg;

// The style choice's labels, in the order of the NqPOSMSTYLE_ values: the catalogue's texts,
// filled in once the class exists (they live as long as its catalogue).
char *style_labels[NqPOSMSTYLE_LAST + 1];

// The bar's record: the published one, and the flag of the Position drag's undo bracket (the
// bar opens no bracket of its own for a pick, yet one drag stays one undo step of the layer).
struct PosBar {
    NqPOSMARKTOOLDATA bar;
    NqINT undo_active;
};

#define AT(f) offsetof(NqPOSMARKTOOLDATA, f)
const msrbar::Field fields[] = {
    {AT(gad_Position), p3page::Kind::VECTOR, E_POSITION, -1, NqPOSMATGM_POSITION, NqPOSMA_Position, 0, false, true},
    {AT(gad_style), p3page::Kind::CYCLE, E_STYLE, E_STYLETIP, NqPOSMATGM_STYLE, NqPOSMA_Style, 0, false, true},
};
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqPOSMA_Position, NqPOSMA_Style};
const msrbar::Def bar = {&bar_reg,
                         "models/geometrics/primitives/positionmarkobject",
                         fields,
                         2,
                         {AT(window), AT(packer), AT(layer), AT(prims)},
                         needs,
                         4,
                         style_labels,
                         offsetof(PosBar, undo_active),
                         NqCLID_POSITIONMARK};
#undef AT

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (char *&label : style_labels) label = nullptr; // the catalogue goes with the class
    return msrbar::dispatch(bar, nullptr, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPosMarkToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_POSMARKTOOLGADGET,
                                   bar_dispatch,
                                   (int)sizeof(PosBar),
                                   "s3posmark",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    if (bar_reg.cl) return 1;
    if (!msrbar::register_class(app, def, bar)) return 0;
    for (int i = 0; i < NqPOSMSTYLE_LAST; i++) style_labels[i] = NqClassRegText(&bar_reg, E_NONE + i);
    style_labels[NqPOSMSTYLE_LAST] = nullptr;
    return 1;
}
