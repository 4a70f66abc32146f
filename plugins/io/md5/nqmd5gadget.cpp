// The MD5 options gadget "gadget" (1079, a gadget 21) in the load and save requesters: a
// horizontal packer of the format's name and the "Mode" cycle, which shows the options model's
// Mode and writes it when the user picks the other entry.
#include <initializer_list>

#include "nqgad/nqvalgad.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/io/md5/nqmd5conv.h"

namespace {

// The position of a label is the mode number it stands for: entry 0 is "md5anim" and entry 1 is
// "md5mesh". Both update and set_mode rely on that order, so a reordered list would show and write
// the wrong mode. The NULL ends the list.
const char *mode_labels[] = {"md5anim", "md5mesh", NULL};

struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // referenced
    NqOBJ *cycle, *text;
    NqOBJ *model; // followed: the gadget is its dependent
    NqINT disabled, conflict;
    int created;
};

// Its cl is what RegisterNQMD5CONVGadgetClass tests to see that the class exists already; the
// dispatcher frees it when the class goes.
NqCLASSREG gadget_reg;

GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// Both widgets go along with a new window; Disabled and Conflict go to the cycle, the text is
// the gadget's own.
struct Frame : nqpacked::Plain<Frame> {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        // Either pointer can be NULL: build may have stopped after the text, and destroy clears
        // both.
        for (NqOBJ *w : {d->text, d->cycle})
            if (w) f(w);
    }
    template <class F>
    static void flagged(Data *d, F f)
    {
        if (d->cycle) f(d->cycle);
    }
};
using nqpacked::follow_model;

const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "MD5 options gadget", nullptr, nullptr, nullptr};

// The model is asked of the superclass, past this class's own dispatcher. The tag carries the
// address to fill, so the result stays NULL when nothing is written there.
NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

// Makes the packer, then the text, then the cycle, each stored in the data as soon as it exists.
// On false the caller deletes the object, and destroy has to cope with whatever was made by then.
bool build(NqOBJ *o, GadgetData *d, const char *tip)
{
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END);
    if (!d->packer) return false;
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    d->text = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->window, NqGA_Text, "Doom3 MD5", NqTAG_END);
    if (!d->text) return false;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->text, NqPA_PackFlags, NqIntToWord(2), NqTAG_END);
    // Without a tooltip the pair is sent as NqTAG_IGNORE, so the tags after it keep their places
    // and the list still ends at NqTAG_END.
    d->cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_Text, "Mode", NqMXILTGA_Labels,
                                       mode_labels, tip ? NqGA_ToolTip : NqTAG_IGNORE, tip, NqTAG_END);
    if (!d->cycle) return false;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->cycle, NqPA_PackFlags, NqIntToWord(3), NqTAG_END);
    // From here a change of the cycle arrives at the gadget as NQMD5CONVGM_SETMODE, which the
    // dispatcher hands to set_mode. destroy undoes the mapping with the same object and method.
    NqSendMsg(d->cycle, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NQMD5CONVGM_SETMODE),
              NqTAG_END);
    return true;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    GadgetData *d = g_data(cl, obj);
    NqOBJ *model = model_of(cl, obj);
    if (!model) return NqIntToWord(1);
    // Tag 0 stands for everything and is what create sends (a NULL p3); otherwise only a change of
    // Mode touches the cycle.
    if ((tag == 0 || tag == NQMD5CONVMA_Mode) && d->cycle) {
        NqINT mode = 0;
        NqGetAttrs(model, NQMD5CONVMA_Mode, &mode, NqTAG_END);
        // A mode other than 1 shows as entry 0.
        NqSetAttrs(d->cycle, NqMXGA_Active, NqIntToWord(mode == 1 ? 1 : 0), NqTAG_END);
    }
    return obj;
}

// The entry picked: "md5mesh" is mode 1, "md5anim" 0; the mode the model holds already is not
// written again.
void *set_mode(NqCLASS *cl, NqOBJ *obj, int event, void *value)
{
    NqOBJ *model = model_of(cl, obj);
    if (!model || !NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return obj;
    const NqINT mode = NqWordToInt(value) == 1 ? NQMD5CONVMODE_ASCII : NQMD5CONVMODE_BINARY;
    // -1 is neither mode, so if the model leaves it unfilled the comparison below differs and the
    // pick is written.
    NqINT now = -1;
    NqGetAttrs(model, NQMD5CONVMA_Mode, &now, NqTAG_END);
    if (mode != now) NqSetAttrs(model, NQMD5CONVMA_Mode, NqIntToWord(mode), NqTAG_END);
    return obj;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqOBJ *window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    if (!window) NqFAIL(NULL, "nqmd5conv: the MD5 options gadget needs a window");
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &gadget_class);
    // The superclass part must exist before g_data can find this class's data and before model_of
    // can ask for the model.
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    d->window = window;
    // The deletion runs destroy on the half-built gadget, which is why destroy tests the cycle
    // before it unmaps it.
    if (!build(o, d, (const char *)NqTagVal(tags, NqGA_ToolTip, NULL))) {
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    // The model is followed only once the widgets stand, and the update after it brings the cycle
    // to the model's present mode.
    follow_model(o, d, model_of(cl, o));
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g_data(cl, obj);
    // The mapping is taken off while the cycle's pointer is still held; the widgets are let go
    // next, and the superclass comes last because the instance data lives in the object it
    // deletes.
    if (d->cycle)
        NqSendMsg(d->cycle, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(NQMD5CONVGM_SETMODE), NqTAG_END);
    nqpacked::let_go<Frame>(obj, d);
    d->cycle = d->text = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, NqWordToInt(p3));
    case NqRM_UNREF:
        // When p3 is the very model the gadget shows, Model is first set to NULL through the
        // ordinary SET, so the gadget has dropped it before the superclass sees the message. A
        // message to the class itself (obj equal to cl) is kept out, since it concerns no gadget.
        if ((NqOBJ *)cl != obj && p3 && (NqOBJ *)p3 == model_of(cl, obj)) {
            NqTAG none[] = {{NqWGA_Model, NULL}, {NqTAG_END, NULL}};
            NqSendMsgA3(obj, NqRM_SET, NULL, NULL, none);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, NULL, NULL, p3);
    case NQMD5CONVGM_SETMODE:
        if ((NqOBJ *)cl != obj) return set_mode(cl, obj, NqWordToInt(p1), p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gadget_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterNQMD5CONVGadgetClass(NqAPP *app)
{
    // A repeated call succeeds without registering again. The gadget and packer classes are
    // registered ahead of this one, and the first failure ends the chain with 0.
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_GADGET,
                                   NqCLID_NQMD5CONVGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "gadget",
                                   "nqmd5conv",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterGadgetClass(app) && NqRegisterPackerClass(app) && NqClassRegister(app, &def, &gadget_reg);
}
