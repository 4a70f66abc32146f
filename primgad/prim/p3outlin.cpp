// The font gadget "p3outlin": class name, render flag, thickness and text of outline text
// objects. Packed as class, render, thickness, text.
#include "primgad/p3outlin.h"

#include <initializer_list>

#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_FONTPROPGADGET;
constexpr const char *CLASS_NAME = "p3outlin";
constexpr const char *HELP = "models/geometrics/primitives/fontobject";

enum Entry { E_CLASS, E_TEXT, E_RENDER, E_THICKNESS, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Class", (char *)"Class", 0},
    {(char *)"Text", (char *)"Text", 0},
    {(char *)"Render", (char *)"Render", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
};

NqCLASSREG outlin_reg;

struct nqidata {
    NqOBJ *packer;
    NqOBJ *text;
    NqOBJ *fontclass;
    NqOBJ *render;
    NqOBJ *window;
    NqOBJ *thickness;
    NqOBJ *model;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *font_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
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
            for (NqOBJ *w : {d->fontclass, d->text, d->render, d->thickness}) p3::reparent(w, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            if (d->thickness) NqSetAttrs(d->thickness, NqFLGA_UnitConverter, t->value, NqTAG_END);
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *font_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);

    NqTAG border[2] = {{NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->fontclass, {NqCLID_TEXT, NqClassRegText(&outlin_reg, E_CLASS), nullptr, HELP, 0, true, border}},
        {&d->render,
         {NqCLID_CHECKBOX, NqClassRegText(&outlin_reg, E_RENDER), nullptr, HELP, NqOFPGM_RENDER, false, nullptr}},
        {&d->thickness,
         {NqCLID_FLOATGADGET, NqClassRegText(&outlin_reg, E_THICKNESS), nullptr, HELP, NqOFPGM_THICKNESS, false,
          nullptr}},
        {&d->text, {NqCLID_STRING, NqClassRegText(&outlin_reg, E_TEXT), nullptr, HELP, NqOFPGM_TEXT, true, nullptr}},
    };
    for (auto &row : table) {
        *row.field = p3::add_obj_widget(o, d->window, d->packer, row.def);
        if (!*row.field) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    font_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *font_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->text, obj, NqOFPGM_TEXT);
    p3::unmap_widget(d->render, obj, NqOFPGM_RENDER);
    if (d->thickness) NqSetAttrs(d->thickness, NqFLGA_UnitConverter, NULL, NqTAG_END);
    p3::unmap_widget(d->thickness, obj, NqOFPGM_THICKNESS);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *font_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) { // a refresh without a select list leaves the widgets as they are
        NqOWuSetClassnameGad(list, d->fontclass);
        NqOWuSetStringGad(list, d->text, NqOUTLA_Text, NqGSA_String);
        NqOWuSetIntGad(list, d->render, NqOUTLA_Render, NqGCBA_Checked);
        NqOWuSetFloatGad(list, d->thickness, NqOUTLA_Thickness);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqOUTLA_Text:
    case NqOUTLA_FontName:
    case NqOUTLA_FontFileName:
    case NqOUTLA_Render:
    case NqOUTLA_Thickness:
    case NqPRIMM_TRANSFORM: return true;
    default: return false;
    }
}

// The Thickness field opens no bracket: each move is a write of its own, and a press or the end
// of a drag (a relative record of no change) writes nothing.
void thickness_write(NqOBJ *model, void *event, void *value)
{
    NqINT none = 0;
    p3::guarded_write(nullptr, NqWordToInt(event), none, NqWGK_FLOAT, value, [&] {
        if (model && value) NqOWuSetFloat(model, NqOUTLA_Thickness, (const NqFLOATGVAL *)value);
    });
}

void *font_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return font_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return font_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return font_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&outlin_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return font_doupdate(cl, obj, p1, p2, p3);
    case NqOFPGM_TEXT:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetString(idata(cl, obj)->model, NqOUTLA_Text, (const char *)p3); });
        return NqIntToWord(TRUE);
    case NqOFPGM_RENDER:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqOUTLA_Render, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqOFPGM_THICKNESS: thickness_write(idata(cl, obj)->model, p1, p3); return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFontPropGadgetClass(NqAPP *app)
{
    if (!NqRegisterPropertiesGadgetsClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, font_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &outlin_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_OUTLINE, NqPRPGADT_SPECIFIC);
    return TRUE;
}
