// The tube gadget "p3tube": tube type and joint type of tubes, as two cycles.
#include "primgad/p3tube.h"

#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_TUBEGADGET;
constexpr const char *CLASS_NAME = "p3tube";
constexpr const char *HELP = "models/geometrics/primitives/tubeobject";

enum Entry { E_TYPE, E_TYPETIP, E_OPEN, E_CLOSED, E_STAR, E_JOINT, E_JOINTTIP, E_SHARP, E_ROUNDED, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Type of the tube to be created", 0},
    {(char *)"Open", (char *)"Open tube", 0},
    {(char *)"Closed", (char *)"Closed tube", 0},
    {(char *)"Star", (char *)"Star", 0},
    {(char *)"JoinType", (char *)"Joint", 0},
    {(char *)"JoinTypeTip", (char *)"Joint type", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Rounded", (char *)"Rounded", 0},
};

NqCLASSREG tube_reg;
// Cycle positions are the attribute values: open 0, closed 1, star 2; sharp 0, rounded 1.
p3::Labels<3> type_labels = {{E_OPEN, E_CLOSED, E_STAR}, {}};
p3::Labels<2> joint_labels = {{E_SHARP, E_ROUNDED}, {}};

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *light; // the packer
    NqOBJ *jointtype;
    NqOBJ *type;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *tube_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->type, d->window);
            p3::reparent(d->jointtype, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default: // the unit converter included: no widget of this gadget takes one
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *tube_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->light, NqTAG_END);
    NqTAG types[2] = {{NqMXILTGA_Labels, type_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG joints[2] = {{NqMXILTGA_Labels, joint_labels.slots}, {NqTAG_END, nullptr}};
    struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->type,
         {NqCLID_CYCLE, NqClassRegText(&tube_reg, E_TYPE), NqClassRegText(&tube_reg, E_TYPETIP), HELP,
          NqTUBEGADM_SETTYPE, false, types}},
        {&d->jointtype,
         {NqCLID_CYCLE, NqClassRegText(&tube_reg, E_JOINT), NqClassRegText(&tube_reg, E_JOINTTIP), HELP,
          NqTUBEGADM_SETJOINTTYPE, false, joints}},
    };
    for (auto &row : table) {
        *row.field = p3::add_obj_widget(o, d->window, d->light, row.def);
        if (!*row.field) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    tube_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *tube_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return tube_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        p3::unmap_widget(d->jointtype, obj, NqTUBEGADM_SETJOINTTYPE);
        p3::unmap_widget(d->type, obj, NqTUBEGADM_SETTYPE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return tube_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            type_labels.clear();
            joint_labels.clear();
            NqClassRegFree(&tube_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqTUBEA_JointType || tag == NqTUBEA_Type) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (p3) { // a refresh without a select list leaves the widgets as they are
            NqOWuSetIntGad((NqOBJ *)p3, d->type, NqTUBEA_Type, NqMXGA_Active);
            NqOWuSetIntGad((NqOBJ *)p3, d->jointtype, NqTUBEA_JointType, NqMXGA_Active);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTUBEGADM_SETTYPE:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqTUBEA_Type, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqTUBEGADM_SETJOINTTYPE:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqTUBEA_JointType, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTubeGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, tube_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &tube_reg)) return FALSE;
    type_labels.fill(tube_reg);
    joint_labels.fill(tube_reg);
    p3::install(CLASS_ID, NqCLID_TUBE, NqPRPGADT_SPECIFIC);
    return TRUE;
}
