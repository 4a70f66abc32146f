// The group gadget "p3group": shows the point count of the selected groups. It edits nothing,
// so it keeps no model and maps no widget.
#include "primgad/p3group.h"

#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_GROUPGADGET;
constexpr const char *CLASS_NAME = "p3group";
constexpr const char *HELP = "models/geometrics/primitives/groupobject";

enum Entry { E_POINTCOUNT, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointCount", (char *)"Point Count", 0},
};

NqCLASSREG group_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *gad_count;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *group_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_Parent) d->window = (NqOBJ *)t->value; // the text field stays where it is
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void *group_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqOBJ *packer = nullptr; // used here only
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &packer, NqTAG_END);
    NqTAG settings[3] = {{NqOGA_UseModuleWidth, NqIntToWord(1)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    d->gad_count =
        p3::add_obj_widget(o, d->window, packer,
                           {NqCLID_TEXT, NqClassRegText(&group_reg, E_POINTCOUNT), nullptr, HELP, 0, false, settings});
    if (!d->gad_count) {
        p3::fail_creation(o);
        return NULL;
    }
    group_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqPRIMA_PointCount:
    case NqGROUPA_PointCount:
    case NqPRIMA_CountU:
    // Inserting objects and inverting references change the members, and so the count.
    case NqOLAYM_INSERT:
    case NqGROUPM_INVERTREFERENCES: return true;
    default: return false;
    }
}

void *group_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return group_create(cl, obj, p1, p2, p3);
    case NqRM_SET: return group_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&group_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) // a refresh without a select list leaves the field as it is
            NqOWuSetTextIntGad((NqOBJ *)p3, idata(cl, obj)->gad_count, NqPRIMA_PointCount, NqGTA_Text);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterGroupGadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app)) return FALSE;
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, group_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &group_reg)) return FALSE;
    p3::install(CLASS_ID, NqCLID_GROUP, NqPRPGADT_SPECIFIC);
    return TRUE;
}
