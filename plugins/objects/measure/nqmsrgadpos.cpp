// The position mark gadget 2592 ("p3posmark"): the position and the style below the base
// gadget's fields. It refreshes when a mark moves, is transformed or changes its style. A drag
// of the position is one undo step of the layer.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "plugins/objects/measure/nqmsrpos.h"

namespace {

using namespace p3page;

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
const int style_entries[] = {E_NONE, E_DOT, E_LINE};
char *style_labels[4];
const Choices styles = {style_entries, nullptr, 3, style_labels, nullptr};

constexpr Field fields[] = {
    with_tip(vector_field(E_POS, WINDOW, PAGE, NqPOSMA_Position, NqPOSMAGM_Pos), E_POSTIP),
    with_tip(cycle_field(E_STYLE, WINDOW, PAGE, NqPOSMA_Style, NqPOSMAGM_STYLE), E_STYLETIP),
};
// The position itself is among them: a mark set to a new position shows it at once.
constexpr NqINT watched[] = {NqPRIMA_Points, NqPOSMA_Position, NqPOSMA_Style};

const Page page = msrgad::measure_page(NqCLID_POSITIONMARKGADGET, "p3posmark", NqCLID_POSITIONMARK,
                                       "models/geometrics/primitives/positionmarkobject", texts, E_COUNT, &pos_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .with_choices(&styles);

} // namespace

int NqRegisterPositionMarkGadgetClass(NqAPP *app)
{
    return msrgad::register_page(page, app, NqRegisterPositionMarkClass);
}
