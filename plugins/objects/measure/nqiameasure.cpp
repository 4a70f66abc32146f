// The distance interactor 2574 ("nqiameasure", a two-point interactor): two clicks give the end
// points of a distance measure. Before the first click the preview is a short segment at the
// pointer; after it the second end follows the pointer and the length is announced, so that a
// numeric gadget can show it and set it.
#include "nqia/nqia2p.h"
#include "nqmsria_util.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace {

enum Entry { E_START, E_READY, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define the points of the line with two mouse clicks", 0},
    {(char *)"Ready", (char *)"Measuring line created", 0},
};

NqCLASSREG ia_reg;

NqIAMEASUREDATA *idata(NqCLASS *cl, NqOBJ *obj) { return (NqIAMEASUREDATA *)NqCL_IADDR(cl, obj); }

void update_preview(NqIAMEASUREDATA *d)
{
    const NqVECTOR points[2] = {d->p1, d->p2};
    msria::update_preview(d->ilayer, points);
}

void show_preview(NqOBJ *obj, NqIAMEASUREDATA *d)
{
    msria::insert_preview(obj, &d->ilayer, NqCLID_MEASURE);
    update_preview(d);
}

// The second point at `length` from the first, along the line (along x while they coincide).
void set_length(NqIAMEASUREDATA *d, NqFLOAT length)
{
    NqVECTOR dir;
    VSub(&dir, &d->p1, &d->p2);
    VNorm(&dir);
    d->p2 = d->p1;
    VFAdd(&d->p2, VFMul(&dir, length));
    update_preview(d);
}

int length_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqIAMEASUREDATA *d = idata(cl, obj);
    *(NqFLOAT *)v = VDist(&d->p1, &d->p2);
    return 1;
}
int length_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_length(idata(cl, obj), *(const NqFLOAT *)v);
    return 1;
}

// The points and the length, for the numeric gadget; the class publishes no table of them.
const NqTAGNAME ia_attrs[] = {
    NqAccess("Length", NqIAMEASUREA_Length, NqTID_FLOAT, length_get, length_set).hidden(),
    NqField("P1", NqIAMEASUREA_P1, NqTID_VECTOR, NqIN(NqIAMEASUREDATA, p1)).hidden(),
    NqField("P2", NqIAMEASUREA_P2, NqTID_VECTOR, NqIN(NqIAMEASUREDATA, p2)).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS ia_class = {ia_attrs, nullptr, "iameasure", nullptr, nullptr, nullptr};

void *ia_move(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, (void *)pos);
    if (!pos) return NqIntToWord(1);
    NqIAMEASUREDATA *d = idata(cl, obj);
    if (msria::get_int(obj, NqIA2PA_Count) == 1) {
        d->p2 = *pos;
        msria::changed_up(cl, obj, NqIAMEASUREA_Length);
    } else {
        d->p2 = *pos;
        d->p1 = d->p2;
        NqCOORDSYS cs = msria::coord_sys(obj);
        VFAdd(&d->p2, VFMul(&cs.hor, 0.25));
    }
    show_preview(obj, d);
    return NqIntToWord(1);
}

void *ia_enter(NqCLASS *cl, NqOBJ *obj, void *m1, void *m2, void *m3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, m1, m2, m3);
    msria::send(obj, NqIAM_UPDATESTATUS);
    NqIAMEASUREDATA *d = idata(cl, obj);
    if (!d->done) {
        // The second click accepted inside the superclass's enter: then done is set.
        const NqVECTOR *points = msria::get_points(obj, NqIA2PA_Points);
        if (points) {
            if (msria::get_int(obj, NqIA2PA_Count) == 1) {
                d->p2 = points[0];
                d->p1 = d->p2;
            } else {
                d->p2 = points[1];
            }
        }
        show_preview(obj, d);
    }
    return NqIntToWord((NqINT)NqWordToInt(answer));
}

void *ia_accept(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    NqIAMEASUREDATA *d = idata(cl, obj);
    NqVECTOR points[2] = {d->p1, pos ? *pos : d->p2};
    if (VDist(&points[0], &points[1]) < 1e-8) points[1].r += 0.5;
    return msria::accept(cl, obj, d, NqCLID_MEASURE, points, pos);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    if (method == NqRM_CREATE) return msria::create_named(cl, obj, p1, p2, p3, "Measuring line tool", &ia_class);
    if (method == NqRM_COPY) return msria::copy<NqIAMEASUREDATA>(cl, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return msria::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    NqIAMEASUREDATA *d = idata(cl, obj);
    if (msria::common_method(cl, obj, method, p3, d, &answer)) return answer;
    switch (method) {
    case NqIAM_MOVE: return ia_move(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_ENTER: return ia_enter(cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return ia_accept(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_UPDATESTATUS: return msria::show_status(obj, &ia_reg, d->done ? E_READY : E_START);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaMeasureClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app) || !NqRegisterMeasureClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IA2P,   NqCLID_IAMEASURE,
                                   ia_dispatch,   (int)sizeof(NqIAMEASUREDATA),
                                   "nqiameasure", "nqmeasure",
                                   texts,         E_COUNT,
                                   NULL,          NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
