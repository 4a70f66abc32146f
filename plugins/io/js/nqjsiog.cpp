// The script format's options gadget "nqjsiog" (2352): one label in the load requester, in a
// vertical packer that takes the gadget's place.
#include "nqcode/nqimpexp.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/io/js/nqjsio.h"

namespace {

NqLOCALE gadget_texts[] = {{(char *)"JavaScript", (char *)"Java Script file", 0}};

NqCLASSREG gadget_reg;

struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // referenced
    NqOBJ *text;
    NqOBJ *filer; // kept, not used
    int created;
};

GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

bool packer_tag(NqINT ident, bool get)
{
    switch (ident) {
    case NqWGA_Left:
    case NqWGA_Top:
    case NqWGA_Width:
    case NqWGA_Height: return true;
    case NqWGA_Visible: return !get;
    case NqWGA_MinWidth:
    case NqWGA_MinHeight:
    case NqWGA_AlignX:
    case NqWGA_AlignY: return get;
    default: return false;
    }
}

void *g_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    GadgetData *d = g_data(cl, obj);
    const bool get = method == NqRM_GET;
    void *result = NULL;
    for (NqTAG *state = tags, *t; (t = NqTagNext(&state)) != NULL;) {
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (!get && t->ident == NqWGA_Parent) {
            if ((NqOBJ *)t->value != d->window) {
                d->window = (NqOBJ *)t->value;
                if (d->created) {
                    if (d->text) NqSetAttrs(d->text, NqWGA_Parent, d->window, NqTAG_END);
                    NqDoSuperA3(cl, obj, method, NULL, NULL, one);
                }
            }
            result = t;
            continue;
        }
        if (packer_tag(t->ident, get)) {
            if (d->packer) NqSendMsgA3(d->packer, method, NULL, NULL, one);
            result = t;
            continue;
        }
        if (!get && (t->ident == NqGA_Text || t->ident == NqGA_Disabled || t->ident == NqGA_Conflict)) continue;
        if (get || d->created)
            if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

void *g_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    d->filer = (NqOBJ *)NqTagVal(tags, NqWGA_UserData, NULL);
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->packer) {
        NqObjectDelete(o);
        return NULL;
    }
    d->text = NqClassFind(NqCLID_TEXT)
                  ? (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->window, NqGA_Text,
                                            NqClassRegText(&gadget_reg, 0), NqGTA_Border, NqIntToWord(0), NqTAG_END)
                  : NULL;
    if (d->text) NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->text, NqPA_PackFlags, NqIntToWord(3), NqTAG_END);
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    d->created = 1;
    g_attrs(cl, o, NqRM_SET, tags);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *g_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return g_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        if (g_data(cl, obj)->packer) NqSendMsgA3(g_data(cl, obj)->packer, NqRM_UNREF, NULL, NULL, NULL);
        g_data(cl, obj)->packer = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return g_attrs(cl, obj, method, (NqTAG *)p3);
    case NqRM_UPDATE: {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqOBJ *model = NULL;
        NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
        return model ? (void *)obj : NqIntToWord(1);
    }
    case NqWGM_REFRESH:
        if (g_data(cl, obj)->packer) NqSendMsgA3(g_data(cl, obj)->packer, method, NULL, NULL, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg); // closes the catalogue
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterJSIoGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_FILEFORMATGADGET,
                                   NqCLID_JSIOGADGET,
                                   g_dispatch,
                                   (int)sizeof(GadgetData),
                                   "nqjsiog",
                                   "nqjsio",
                                   gadget_texts,
                                   1,
                                   NULL,
                                   NULL};
    return NqRegisterFileloadClass(app) && NqRegisterFileFormatGadgetClass(app) && NqRegisterPackerClass(app) &&
           NqClassRegister(app, &def, &gadget_reg);
}
