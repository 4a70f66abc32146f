// The host's interactor base (126, "nqintact", a model): the target and interactive layers,
// the construction plane, the typed-input flags and the status texts of an interaction.
#include "nqia/nqintact.h"

#include <string>
#include <vector>

#include "nqiastandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct IntactData {
    NqOBJ *layer;  // the target layer
    NqOBJ *ilayer; // the interactive layer
    NqINT own_ilayer;
    NqCOORDSYS cs;
    NqOBJ *vcam;
    NqINT userinput, userinputhandled;
    NqINT state; // NqIASTATE_
    std::vector<std::string> *status;
};

NqCLASSREG intact_reg;

IntactData *idata(NqCLASS *cl, NqOBJ *obj) { return (IntactData *)NqCL_IADDR(cl, obj); }

void drop_ilayer(IntactData *d)
{
    if (d->own_ilayer && d->ilayer) NqObjectDelete(d->ilayer);
    d->ilayer = nullptr;
    d->own_ilayer = 0;
}

void *intact_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    IntactData *d = idata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAA_Layer: d->layer = (NqOBJ *)t->value; break;
        case NqIAA_InteractiveLayer:
            if ((NqOBJ *)t->value != d->ilayer) drop_ilayer(d);
            d->ilayer = (NqOBJ *)t->value;
            break;
        case NqIAA_CoordSys:
            if (t->value) d->cs = *(const NqCOORDSYS *)t->value;
            break;
        case NqIAA_VCam: d->vcam = (NqOBJ *)t->value; break;
        case NqIAA_UserInput: d->userinput = NqWordToInt(t->value); break;
        case NqIAA_UserInputHandled: d->userinputhandled = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

template <typename T>
void put(void *dest, T value)
{
    if (dest) *(T *)dest = value;
}

void *intact_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    IntactData *d = idata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAA_Layer: put(t->value, d->layer); break;
        case NqIAA_InteractiveLayer: put(t->value, d->ilayer); break;
        case NqIAA_CoordSys: put(t->value, d->cs); break;
        case NqIAA_VCam: put(t->value, d->vcam); break;
        case NqIAA_UserInput: put(t->value, d->userinput); break;
        case NqIAA_UserInputHandled: put(t->value, d->userinputhandled); break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

// The ground plane a top view looks at.
NqCOORDSYS ground_plane()
{
    NqCOORDSYS cs = {};
    cs.hor = NqVECTOR{1, 0, 0};
    cs.vert = NqVECTOR{0, 0, -1};
    cs.norm = NqVECTOR{0, 1, 0};
    return cs;
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!ia) return NULL;
    IntactData *d = idata(cl, ia);
    d->cs = ground_plane();
    d->status = new std::vector<std::string>;
    intact_set(cl, ia, (NqTAG *)p3, true);
    if (!d->ilayer && NqClassFind(NqCLID_PRIMLAYER)) {
        d->ilayer = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        d->own_ilayer = d->ilayer != nullptr;
    }
    return ia;
}

} // namespace

static void *intact_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&intact_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    IntactData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        drop_ilayer(d);
        delete d->status;
        d->status = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return intact_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return intact_get(cl, obj, (NqTAG *)p3);
    case NqIAM_MOVE:
    case NqIAM_ENTER:
    case NqIAM_UPDATESTATUS: return NqIntToWord(1);
    case NqIAM_UNDO: return NqIntToWord(0);
    case NqIAM_ACCEPT: d->state = NqIASTATE_ACCEPTED; return NqIntToWord(1);
    case NqIAM_CANCEL: d->state = NqIASTATE_CANCELLED; return NqIntToWord(1);
    case NqIAM_REINIT: d->state = NqIASTATE_RUNNING; return NqIntToWord(1);
    case NqIAM_ACCEPTUSERINPUT: d->userinput = 0; return NqIntToWord(1);
    case NqIAM_STATUSMSG: d->status->push_back(p3 ? (const char *)p3 : ""); return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIntactClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_INTACT, intact_dispatch, (int)sizeof(IntactData), "nqintact", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &intact_reg);
}

static IntactData *intact_of(NqOBJ *ia)
{
    if (!ia || !intact_reg.cl || !NqObjectIsOfKind(ia, NqCLID_INTACT)) return nullptr;
    return idata(intact_reg.cl, ia);
}

int NqIaState(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? d->state : NqIASTATE_RUNNING;
}

int NqIaStatusCount(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? (int)d->status->size() : 0;
}

const char *NqIaStatusText(NqOBJ *ia, int index)
{
    IntactData *d = intact_of(ia);
    if (!d || d->status->empty()) return NULL;
    if (index < 0) index = (int)d->status->size() - 1;
    return index < (int)d->status->size() ? (*d->status)[index].c_str() : NULL;
}

void *NqIaAcceptStep(NqOBJ *ia, const NqVECTOR *pos)
{
    IntactData *d = intact_of(ia);
    if (!d) return NULL;
    NqOBJ *layer = d->layer;
    if (layer) NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    void *answer = NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, (void *)pos);
    if (layer) NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    return answer;
}
