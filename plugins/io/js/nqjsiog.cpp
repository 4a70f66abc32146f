// The script format's options gadget "nqjsiog" (2352): one label in the load requester, in a
// vertical packer that takes the gadget's place.
#include "nqcode/nqimpexp.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqattrtable.h"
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

// The gadget's place is its packer's: the geometry is set and read there. Shown or hidden is
// set there and read from the gadget; the least size and the alignment are read there and set on
// the gadget.
template <NqINT TAG>
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *packer = g_data(cl, obj)->packer) NqGetAttrs(packer, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int packer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *packer = g_data(cl, obj)->packer) NqSetAttrs(packer, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}
template <NqINT TAG>
int gadget_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG one[] = {{TAG, v}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, one);
    return 1;
}
template <NqINT TAG>
int gadget_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG one[] = {{TAG, NqIntToWord(*(const NqINT *)v)}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
    return 1;
}
template <NqINT TAG>
NqAttr placed_row(const char *name)
{
    return NqAccess(name, TAG, NqTID_INTEGER, packer_get<TAG>, packer_set<TAG>).hidden();
}
template <NqINT TAG>
NqAttr measured_row(const char *name)
{
    return NqAccess(name, TAG, NqTID_INTEGER, packer_get<TAG>, gadget_set<TAG>).hidden();
}

// A new window takes the label along and is the gadget's; the same window again is nothing.
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    GadgetData *d = g_data(cl, obj);
    NqOBJ *window = (NqOBJ *)given->value;
    if (window == d->window) return 0;
    d->window = window;
    if (!d->created) return 0;
    if (d->text) NqSetAttrs(d->text, NqWGA_Parent, window, NqTAG_END);
    return 1;
}

// The label's text and state are the gadget's own.
int ignored(NqCLASS *, NqOBJ *, const NqTAG *) { return 0; }

const NqTAGNAME gadget_attrs[] = {
    placed_row<NqWGA_Left>("Left"),
    placed_row<NqWGA_Top>("Top"),
    placed_row<NqWGA_Width>("Width"),
    placed_row<NqWGA_Height>("Height"),
    NqAccess("Visible", NqWGA_Visible, NqTID_BOOLEAN, gadget_get<NqWGA_Visible>, packer_set<NqWGA_Visible>).hidden(),
    measured_row<NqWGA_MinWidth>("MinWidth"),
    measured_row<NqWGA_MinHeight>("MinHeight"),
    measured_row<NqWGA_AlignX>("AlignX"),
    measured_row<NqWGA_AlignY>("AlignY"),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before).hidden(),
    NqFollowed("Text", NqGA_Text, NqTID_STRING, ignored).hidden(),
    NqFollowed("Disabled", NqGA_Disabled, NqTID_BOOLEAN, ignored).hidden(),
    NqFollowed("Conflict", NqGA_Conflict, NqTID_BOOLEAN, ignored).hidden(),
    NqTAGNAME{},
};

// The packer and the label in the gadget's window; none when the packer cannot be made.
void build_parts(NqCLASS *cl, NqOBJ *o)
{
    GadgetData *d = g_data(cl, o);
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->packer) return;
    d->text = NqClassFind(NqCLID_TEXT)
                  ? (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->window, NqGA_Text,
                                            NqClassRegText(&gadget_reg, 0), NqGTA_Border, NqIntToWord(0), NqTAG_END)
                  : NULL;
    if (d->text) NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->text, NqPA_PackFlags, NqIntToWord(3), NqTAG_END);
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    d->created = 1;
}

// Before the creation tags: the window and the filer the gadget was made with, and its parts.
void init(NqCLASS *cl, NqOBJ *o)
{
    GadgetData *d = g_data(cl, o);
    NqGetAttrs(o, NqWGA_Parent, &d->window, NqWGA_UserData, &d->filer, NqTAG_END);
    build_parts(cl, o);
}

const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "nqjsiog", init, nullptr, nullptr};

void *g_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    if (!g_data(cl, o)->packer) {
        NqObjectDelete(o);
        return NULL;
    }
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// A copy has a packer and a label of its own, in the original's window and place.
void *g_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
    if (!c) return NULL;
    const GadgetData *from = g_data(cl, obj);
    GadgetData *d = g_data(cl, c);
    d->packer = d->text = NULL;
    d->created = 0;
    NqTAG parent[] = {{NqWGA_Parent, d->window}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, c, NqRM_SET, NULL, NULL, parent);
    build_parts(cl, c);
    if (!d->packer) {
        NqObjectDelete(c);
        return NULL;
    }
    NqINT place[4] = {};
    if (from->packer)
        NqGetAttrs(from->packer, NqWGA_Left, &place[0], NqWGA_Top, &place[1], NqWGA_Width, &place[2], NqWGA_Height,
                   &place[3], NqTAG_END);
    NqSetAttrs(d->packer, NqWGA_Left, NqIntToWord(place[0]), NqWGA_Top, NqIntToWord(place[1]), NqWGA_Width,
               NqIntToWord(place[2]), NqWGA_Height, NqIntToWord(place[3]), NqTAG_END);
    return c;
}

void *g_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return g_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return g_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        if (g_data(cl, obj)->packer) NqSendMsgA3(g_data(cl, obj)->packer, NqRM_UNREF, NULL, NULL, NULL);
        g_data(cl, obj)->packer = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
