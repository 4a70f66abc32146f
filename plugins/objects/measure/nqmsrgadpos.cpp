// The position mark gadget 2592 ("p3posmark"): the position and the style below the base
// gadget's fields. It refreshes when a mark moves, is transformed or changes its style.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "plugins/objects/measure/nqmsrpos.h"

namespace {

enum Entry { E_DESC, E_POS, E_POSTIP, E_NONE, E_DOT, E_LINE, E_STYLE, E_STYLETIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Position Mark Property Gadget", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position of the mark object", 0},
    {(char *)"None", (char *)"Label only", 0},
    {(char *)"Dot", (char *)"Position and label", 0},
    {(char *)"Line", (char *)"Arrow head and label", 0},
    {(char *)"Style", (char *)"Style", 0},
    {(char *)"StyleTip", (char *)"Style of the position mark", 0},
};

NqCLASSREG pos_reg;
// The style choice's labels: positions are the style values (none, dot, line).
char *style_labels[4] = {nullptr, nullptr, nullptr, nullptr};

// The page's record: the published one, and the flag of the Position drag's undo bracket (the
// field opens none of its own, yet one drag stays one undo step of the layer).
struct PosPage {
    NqPOSMARKGADDATA page;
    NqBYTE undo_active;
};

using msrgad::Field;
#define AT(f) offsetof(NqPOSMARKGADDATA, f)
const Field fields[] = {
    {AT(Pos), msrgad::VECTOR, E_POS, E_POSTIP, NqPOSMAGM_Pos, NqPOSMA_Position, 0, false, nullptr, 0, false},
    {AT(gad_style), msrgad::CYCLE, E_STYLE, E_STYLETIP, NqPOSMAGM_STYLE, NqPOSMA_Style, 0, false, nullptr, 0, false},
};
// The position itself is among them: a mark set to a new position shows it at once.
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqPRIMA_Points, NqPOSMA_Position, NqPOSMA_Style};
const msrgad::Def gad = {&pos_reg,    "models/geometrics/primitives/positionmarkobject",
                         fields,      2,
                         AT(window),  AT(model),
                         AT(packer),  offsetof(PosPage, undo_active),
                         needs,       5,
                         style_labels};
#undef AT

void update(void *rec, NqOBJ *list) { msrgad::refresh_all(gad, rec, list); }

void *pos_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (char *&s : style_labels) s = nullptr;
    return msrgad::dispatch(gad, update, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPositionMarkGadgetClass(NqAPP *app)
{
    if (pos_reg.cl) return 1;
    if (!NqRegisterMeasureBaseGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_MEASUREBASEGADGET,
                                   NqCLID_POSITIONMARKGADGET,
                                   pos_dispatch,
                                   (int)sizeof(PosPage),
                                   "p3posmark",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    if (!msrgad::register_class(app, def, &pos_reg, NqRegisterPositionMarkClass, NqCLID_POSITIONMARK)) return 0;
    for (int i = 0; i < 3; i++) style_labels[i] = NqClassRegText(&pos_reg, E_NONE + i);
    return 1;
}
