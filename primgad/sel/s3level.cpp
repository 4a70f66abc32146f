// The level tool bar (1442, "s3level"): the base's invisibility toggles, then a Simulation
// toggle, a separator, the boolean selector and an Invert toggle. The controls write their new
// value straight to every selected object; nothing goes through the macro recorder.
#include "selgad/s3level.h"

#include <stdio.h>

#include "nqgad/nqmxsuper.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3chain.h"
#include "s3util.h"

namespace {

enum {
    T_SIMULATION,
    T_SIMULATION_TIP,
    T_BOOLEAN,
    T_BOOLEAN_TIP,
    T_OR,
    T_OR_TIP,
    T_AND,
    T_AND_TIP,
    T_BOUNDARY,
    T_BOUNDARY_TIP,
    T_MAP,
    T_MAP_TIP,
    T_INVERT,
    T_INVERT_TIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"Simulation", (char *)"Simulation", 0},
    {(char *)"SimulationTip", (char *)"Activate simulation for the level", 0},
    {(char *)"Boolean", (char *)"Boolean", 0},
    {(char *)"BooleanTip", (char *)"Boolean operation for the sub objects", 0},
    {(char *)"OR", (char *)"Boolean OR", 0},
    {(char *)"ORTip", (char *)"Use OR (addition, union) to define new solid", 0},
    {(char *)"AND", (char *)"Boolean AND", 0},
    {(char *)"ANDTip", (char *)"Apply AND boolean operation (section) to define new solid", 0},
    {(char *)"BRT", (char *)"Boundary", 0},
    {(char *)"BRTTip", (char *)"Use the surface of the sub objects to define new solid", 0},
    {(char *)"MAP", (char *)"Material average map", 0},
    {(char *)"MAPTTip", (char *)"Average all material descriptions of the sub objects", 0},
    {(char *)"InvertVolume", (char *)"Invert", 0},
    {(char *)"InvertVolumeTip", (char *)"Invert volume", 0},
};

NqCLASSREG level_reg;

// 24 x 24 pictures, one character a pixel.
#define LEVEL_ICON_ROWS(mark)                                                                                          \
    "24 24 3 1", ". c None", "# c #000000", "o c #3060c0", "........................", "..####################..",     \
        "..#..................#..", "..#..................#..", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, "..#..................#..", "..#..................#..",              \
        "..####################..", "........................"

const char *simulation_xpm[] = {LEVEL_ICON_ROWS("..#...o..o..o..o.....#..")};
const char *boolor_xpm[] = {LEVEL_ICON_ROWS("..#...oooooooooooo...#..")};
const char *booland_xpm[] = {LEVEL_ICON_ROWS("..#.......oooo.......#..")};
const char *boolbndry_xpm[] = {LEVEL_ICON_ROWS("..#...o..........o...#..")};
const char *boolinv_xpm[] = {LEVEL_ICON_ROWS("..#ooo..........ooo..#..")};

using s3util::IconData;

const IconData simulation_bits = {"nqselgad/simulation", simulation_xpm};
const IconData boolor_bits = {"nqselgad/boolor", boolor_xpm};
const IconData booland_bits = {"nqselgad/booland", booland_xpm};
const IconData boolbndry_bits = {"nqselgad/boolbndry", boolbndry_xpm};
const IconData boolinv_bits = {"nqselgad/boolinv", boolinv_xpm};

// The selector's entries in the order of NqLEVA_Boolean's values; the material average map
// shows the OR picture. The texts are the catalogue's, filled in at registration.
const IconData *boolean_icons[] = {&boolor_bits, &booland_bits, &boolbndry_bits, &boolor_bits, NULL};
char *boolean_labels[5];
char *boolean_tips[5];

NqLEVELTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqLEVELTOOLDATA *)NqCL_IADDR(cl, obj); }

// The bar's controls that exist, with the method each is mapped to.
using Control = s3util::MappedWidget;
std::vector<Control> controls_of(const NqLEVELTOOLDATA *d)
{
    return s3util::existing({{d->gad_simulation, NqLEVELTOOLGADM_SIMULATION},
                             {d->gad_invert, NqLEVELTOOLGADM_INVERT},
                             {d->gad_boolean, NqLEVELTOOLGADM_BOOLEAN}});
}

#define AT(f) offsetof(NqLEVELTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};
const std::vector<size_t> widgets = {AT(gad_simulation), AT(gad_boolean), AT(gad_invert)};
#undef AT

// A failed creation deletes every widget it made, the base's included, and the object.
void *fail_creation(NqOBJ *obj)
{
    s3chain::delete_level_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

NqOBJ *make_toggle(NqOBJ *obj, NqLEVELTOOLDATA *d, const IconData *bits, int text, int tip, int method,
                   const char *help)
{
    NqOBJ *button = NqNewPrimgadButton(obj, d->window, d->packer, (void *)bits, 24, 24, 8,
                                       NqClassRegText(&level_reg, text), NqClassRegText(&level_reg, tip), method);
    if (button) NqSetAttrs(button, NqGA_Toggle, NqIntToWord(1), NqWGA_HelpURL, help, NqTAG_END);
    return button;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqLEVELTOOLDATA *d = data_of(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o);

    d->gad_simulation = make_toggle(o, d, &simulation_bits, T_SIMULATION, T_SIMULATION_TIP, NqLEVELTOOLGADM_SIMULATION,
                                    "tools/miscellaneous/LevelSimulation");
    if (!d->gad_simulation) return fail_creation(o);
    NqSendMsgA3(o, NqPTGM_ADDSEPARATOR, d->packer, d->window, NqIntToWord(orientation));

    d->gad_boolean = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(&level_reg, T_BOOLEAN), NqGA_ToolTip,
        NqClassRegText(&level_reg, T_BOOLEAN_TIP), NqWGA_HelpURL, "tools/boolean/Boolean", NqMXSPA_GadgetClass,
        NqIntToWord(NqCLID_MXBUTTON), NqMXILTGA_Labels, boolean_labels, NqMXILTGA_Icons, boolean_icons,
        NqMXILTGA_ToolTips, boolean_tips, NqMXILTGA_IconWidth, NqIntToWord(24), NqMXILTGA_IconHeight, NqIntToWord(24),
        NqMXILTGA_IconDepth, NqIntToWord(8), NqTAG_END);
    if (!d->gad_boolean) return fail_creation(o);
    NqSendMsg(d->gad_boolean, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqLEVELTOOLGADM_BOOLEAN), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_boolean, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);

    d->gad_invert =
        make_toggle(o, d, &boolinv_bits, T_INVERT, T_INVERT_TIP, NqLEVELTOOLGADM_INVERT, "tools/boolean/BoolInvert");
    if (!d->gad_invert) return fail_creation(o);
    const std::vector<NqOBJ *> own = {d->gad_simulation, d->gad_boolean, d->gad_invert};
    s3bar::follow_set(d, layout, own, own, tags, true, NULL);
    return o;
}

void *update(NqOBJ *obj, NqLEVELTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    if (d->gad_simulation) NqOWuSetIntGad(list, d->gad_simulation, NqLEVA_Simulation, NqGA_Selected);
    if (d->gad_boolean) NqOWuSetIntGad(list, d->gad_boolean, NqLEVA_Boolean, NqMXGA_Active);
    if (d->gad_invert) NqOWuSetIntGad(list, d->gad_invert, NqPRIMA_BoolInvert, NqGA_Selected);
    return obj;
}

bool needs_update(NqINT tag)
{
    return tag == NqLEVA_Simulation || tag == NqPRIMA_Flags || tag == NqPRIMA_BoolInvert || tag == NqTTM_ENDANIM;
}

// A control's change: only the release (or the selector's pick) is a change of the value; a
// press or a loss of focus must not write the selected objects.
void *write_selection(NqOBJ *obj, NqLEVELTOOLDATA *d, void *event, NqINT attribute, void *value)
{
    if (NqWordToInt(event) == NqOGM_GADGETUP && d->prims) NqOWuSetInt(d->prims, attribute, NqWordToInt(value));
    return obj;
}

} // namespace

void s3chain::delete_level_widgets(NqOBJ *bar)
{
    NqLEVELTOOLDATA *d = data_of(level_reg.cl, bar);
    for (NqOBJ **w : {&d->gad_simulation, &d->gad_boolean, &d->gad_invert}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
    s3util::delete_base_widgets(bar);
}

static void *level_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqLEVELTOOLGADCM_QUERYSIMULATION) return NqIntToWord(NqWordToInt(p1) > 0 && p3 != NULL);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, widgets, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&level_reg);
            s3bar::delist_sheet(NqCLID_LEVELTOOLGADGET);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqLEVELTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        for (const Control &c : controls_of(d)) s3util::unmap(obj, c.widget, c.method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(obj, d);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLEVELTOOLGADM_SIMULATION: return write_selection(obj, d, p1, NqLEVA_Simulation, p3);
    case NqLEVELTOOLGADM_BOOLEAN: return write_selection(obj, d, p1, NqLEVA_Boolean, p3);
    case NqLEVELTOOLGADM_INVERT: return write_selection(obj, d, p1, NqPRIMA_BoolInvert, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterLevelToolGadgetClass(NqAPP *app)
{
    if (level_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_LEVELTOOLGADGET,
                                   level_dispatch,
                                   (int)sizeof(NqLEVELTOOLDATA),
                                   "s3level",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &level_reg)) return 0;
    const int labels[] = {T_OR, T_AND, T_BOUNDARY, T_MAP};
    const int tips[] = {T_OR_TIP, T_AND_TIP, T_BOUNDARY_TIP, T_MAP_TIP};
    for (int i = 0; i < 4; i++) {
        boolean_labels[i] = NqClassRegText(&level_reg, labels[i]);
        boolean_tips[i] = NqClassRegText(&level_reg, tips[i]);
    }
    boolean_labels[4] = boolean_tips[4] = NULL;
    using fieldref::Kind;
    s3bar::enlist_sheet(
        NqCLID_LEVELTOOLGADGET, NqCLID_LEVEL,
        {{fieldref::ref(Kind::CHECK, NqLEVA_Simulation, T_SIMULATION, T_SIMULATION_TIP, NqLEVELTOOLGADM_SIMULATION)},
         {fieldref::ref(Kind::RADIO, NqLEVA_Boolean, T_BOOLEAN, T_BOOLEAN_TIP, NqLEVELTOOLGADM_BOOLEAN), 4},
         {fieldref::ref(Kind::CHECK, NqPRIMA_BoolInvert, T_INVERT, T_INVERT_TIP, NqLEVELTOOLGADM_INVERT)}});
    return 1;
}
