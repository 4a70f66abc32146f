// The level property gadget "p3level": the boolean type and the simulation flag of levels.
// It is the base of the constructor gadget and of the object gadgets plug-ins derive.
#include "primgad/p3level.h"

#include "nqobj/nqlevel.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_LEVELGADGET;
constexpr const char *CLASS_NAME = "p3level";
constexpr const char *HELP = "models/geometrics/primitives/primitives";

enum Entry {
    E_DESCRIPTION,
    E_LEVELTYPE,
    E_LEVELTYPETIP,
    E_SIMULATION,
    E_SIMULATIONTIP,
    E_UNION,
    E_INTERSECTION,
    E_BOUNDARYSOLID,
    E_MATERIALAVERAGE,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Level Property Gadget", 0},
    {(char *)"LevelType", (char *)"Boolean", 0},
    {(char *)"TipLevelType", (char *)"Defines how to combine sub objects", 0},
    {(char *)"Simulation", (char *)"Simulation", 0},
    {(char *)"SimulationTip", (char *)"Enables simulation for the sub objects", 0},
    {(char *)"BooleanUnion", (char *)"Boolean union (OR)", 0},
    {(char *)"BooleanIntersection", (char *)"Boolean intersection (AND)", 0},
    {(char *)"BoundarySurfaceSolid", (char *)"Boundary surface solid", 0},
    {(char *)"MaterialMappingAverage", (char *)"Material mapping average", 0},
};

NqCLASSREG level_reg;
// The cycle's position is the level's boolean type: union, intersection, solid, average.
p3::Labels<4> boolean_labels = {{E_UNION, E_INTERSECTION, E_BOUNDARYSOLID, E_MATERIALAVERAGE}, {}};

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *gad_boolean;
    NqOBJ *gad_simulation;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *level_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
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
            p3::reparent(d->gad_boolean, d->window);
            p3::reparent(d->gad_simulation, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqLEVELPROPGA_HideBoolean:
        case NqLEVELPROPGA_HideSimulation: break; // read at creation only
        default:
            // During creation the superclass has seen the tags in its own CREATE.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *level_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqBOOL hide_boolean = FALSE, hide_simulation = FALSE;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqLEVELPROPGA_HideBoolean, &hide_boolean,
              (NqINT)sizeof(hide_boolean), NqLEVELPROPGA_HideSimulation, &hide_simulation,
              (NqINT)sizeof(hide_simulation), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);

    bool ok = true;
    if (!hide_boolean) {
        NqTAG labels[2] = {{NqMXILTGA_Labels, boolean_labels.slots}, {NqTAG_END, nullptr}};
        d->gad_boolean =
            p3::add_widget(o, d->window, d->packer,
                           {NqCLID_CYCLE, NqClassRegText(&level_reg, E_LEVELTYPE),
                            NqClassRegText(&level_reg, E_LEVELTYPETIP), HELP, NqLEVELPROPGM_SETTYPE, labels});
        ok = d->gad_boolean != nullptr;
    }
    if (ok && !hide_simulation) {
        d->gad_simulation =
            p3::add_widget(o, d->window, d->packer,
                           {NqCLID_CHECKBOX, NqClassRegText(&level_reg, E_SIMULATION),
                            NqClassRegText(&level_reg, E_SIMULATIONTIP), HELP, NqLEVELPROPGM_SIMULATION, nullptr});
        ok = d->gad_simulation != nullptr;
    }
    if (!ok) {
        p3::fail_creation(o);
        return NULL;
    }
    level_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *level_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->gad_simulation, obj, NqLEVELPROPGM_SIMULATION);
    p3::unmap_widget(d->gad_boolean, obj, NqLEVELPROPGM_SETTYPE);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *level_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        if (d->gad_boolean) NqOWuSetIntGad(list, d->gad_boolean, NqLEVA_Boolean, NqMXGA_Active);
        if (d->gad_simulation) NqOWuSetIntGad(list, d->gad_simulation, NqLEVA_Simulation, NqGCBA_Checked);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

void *level_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return level_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return level_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return level_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            boolean_labels.clear();
            NqClassRegFree(&level_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqLEVA_Boolean || tag == NqLEVA_Simulation) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE: return level_doupdate(cl, obj, p1, p2, p3);
    case NqLEVELPROPGM_SETTYPE:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqLEVA_Boolean, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqLEVELPROPGM_SIMULATION:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqLEVA_Simulation, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterLevelGadgetClass(NqAPP *app)
{
    if (!NqRegisterPropertiesGadgetsClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, level_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &level_reg)) return FALSE;
    boolean_labels.fill(level_reg);
    // The description is the catalogue's, so it is given once the catalogue is open.
    NqSetClassAttrs(CLASS_ID, NqRCA_Description, NqClassRegText(&level_reg, E_DESCRIPTION), NqTAG_END);
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_LEVEL, NqPRPGADT_SPECIFIC);
    return TRUE;
}
