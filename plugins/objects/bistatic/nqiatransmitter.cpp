// The transmitter interactor (3048, "nqiatransmitter", the host's point-light creation
// interactor): the light the host's two clicks place is a transmitter of the interactor's type,
// coloured from a class-wide cycle of six colours.
#include "plugins/objects/bistatic/nqiatransmitter.h"

#include <atomic>

#include "nqia/nqia2p.h"
#include "nqia/nqialsp.h"
#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/bistatic/nqiabibase.h"

namespace {

enum { T_READY, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"TransmitterReady",
     (char *)"Transmitter created. Use the Property Window to edit transmitter attributes such as frequency", 0}};

NqCLASSREG transmitter_reg;

// Red, green, blue, yellow, magenta, cyan: the colours of successive transmitters.
const NqFLOAT colours[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
std::atomic<unsigned> colour_counter{0};

struct nqidata_iatransmitter {
    NqINT type;
};

nqidata_iatransmitter *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_iatransmitter *)NqCL_IADDR(cl, obj); }

int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->type;
    return 1;
}
// A type keeps its low 8 bits.
int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    idata(cl, obj)->type = *(const NqINT *)v & 0xff;
    return 1;
}

const NqTAGNAME transmitter_attrs[] = {
    NqAccess("Type", NqIATRANSMITTERA_Type, NqTID_INTEGER, type_get, type_set),
    NqTAGNAME{},
};
const NqATTRCLASS transmitter_class = {transmitter_attrs, nullptr, "TransmitterInteractor", nullptr, nullptr, nullptr};

// The transmitter at the centre p3 shining along p1, in the next colour of the cycle.
NqOBJ *new_transmitter(NqCLASS *cl, NqOBJ *obj, void *ray, void *centre)
{
    if (!ray || !centre) return NULL;
    const NqFLOAT *colour = colours[colour_counter.fetch_add(1) % 6];
    NqVECTOR rgb = {colour[0], colour[1], colour[2]};
    return (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqLSPA_Center, centre, NqLSPA_Ray, ray, NqLSPA_Type,
                                   NqIntToWord(0), NqLSA_CastShadow, NqIntToWord(0), NqTRANSMITTERA_Type,
                                   NqIntToWord(idata(cl, obj)->type), NqPRIMA_Color, &rgb, NqTAG_END);
}

void *transmitter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"Transmitter"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &transmitter_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &transmitter_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&transmitter_reg); return NULL;
        // The host's wireframe code draws point lights itself: there is no wire to make.
        case NqIATRANSMITTERM_NEWWIRE: return NULL;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIA2PA_Count, &count, NqTAG_END);
        if (count <= 0) return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&transmitter_reg, T_READY));
        return NqIntToWord(1);
    }
    case NqIALSPM_NEWLIGHT: return new_transmitter(cl, obj, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaTransmitterClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IALSPOINT,
                                   NqCLID_IATRANSMITTER,
                                   transmitter_dispatch,
                                   (int)sizeof(nqidata_iatransmitter),
                                   "nqiatransmitter",
                                   "nqbistatic",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (transmitter_reg.cl && NqClassFind(NqCLID_IATRANSMITTER)) return 1;
    transmitter_reg.app = app;
    if (!NqRegisterIaBiBaseClass(app) || !NqRegisterIaLightPointClass(app)) return 0;
    return NqClassRegister(app, &def, &transmitter_reg) == 1;
}
