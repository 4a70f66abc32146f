// The position-mark interactor 2593 ("nqiaposmark", a two-point interactor in one-point mode):
// the mark follows the pointer and one click places it.
#include "nqia/nqia2p.h"
#include "nqmsria_util.h"
#include "plugins/objects/measure/nqmsrpos.h"

namespace {

// The values index texts, so both must keep the same order; E_COUNT sizes that table and is the
// text count given at registration.
enum Entry { E_START, E_READY, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define the position with a mouse click", 0},
    {(char *)"Ready", (char *)"Position mark created", 0},
};

NqCLASSREG ia_reg;

NqIAPOSMARKDATA *idata(NqCLASS *cl, NqOBJ *obj) { return (NqIAPOSMARKDATA *)NqCL_IADDR(cl, obj); }

// The interactor keeps no attributes of its own: every tag is the superclass's.
const NqTAGNAME ia_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS ia_class = {ia_attrs, nullptr, "iaposmark", nullptr, nullptr, nullptr};

void *ia_accept(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    NqIAPOSMARKDATA *d = idata(cl, obj);
    // Without a position, the mark goes where the last move left d->pos, which is where the
    // preview was drawn.
    if (pos) d->pos = *pos;
    // A mark has a single point, so the address of d->pos serves as the point array; pos is passed
    // on as received, null included.
    return msria::accept(cl, obj, d, NqCLID_POSITIONMARK, &d->pos, pos);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    if (method == NqRM_CREATE)
        return msria::create_named(cl, obj, p1, p2, p3, "Measuring line tool", &ia_class, NqIA2PA_1P, NqIntToWord(1));
    if (method == NqRM_COPY) return msria::copy<NqIAPOSMARKDATA>(cl, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    // Messages to the class itself must leave here, because the code below works on an instance's
    // data.
    if ((NqOBJ *)cl == obj) return msria::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    NqIAPOSMARKDATA *d = idata(cl, obj);
    if (msria::common_method(cl, obj, method, p3, d, &answer)) return answer;
    switch (method) {
    case NqIAM_MOVE:
        NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, p3);
        // A move without a position keeps the old point, yet the preview is still inserted and
        // updated.
        if (p3) d->pos = *(const NqVECTOR *)p3;
        msria::insert_preview(obj, &d->ilayer, NqCLID_POSITIONMARK);
        msria::update_preview(d->ilayer, &d->pos);
        return NqIntToWord(1);
    case NqIAM_ENTER:
        answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
        // Sent after the superclass has handled the click, so the status text is chosen from
        // d->done as that call left it.
        msria::send(obj, NqIAM_UPDATESTATUS);
        return answer;
    case NqIAM_ACCEPT: return ia_accept(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_UPDATESTATUS: return msria::show_status(obj, &ia_reg, d->done ? E_READY : E_START);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaPositionMarkClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    // The superclass must exist before this class is registered, and the mark class before a
    // preview or accept asks for it by id. If either fails, ia_reg is still unset, so a later call
    // tries again.
    if (!NqRegisterIa2PClass(app) || !NqRegisterPositionMarkClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IA2P,   NqCLID_IAPOSITIONMARK,
                                   ia_dispatch,   (int)sizeof(NqIAPOSMARKDATA),
                                   "nqiaposmark", "nqmeasure",
                                   texts,         E_COUNT,
                                   NULL,          NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
