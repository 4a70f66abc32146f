// Loads radar records from arbitrary input with the radar plug-in's classes registered: the
// input itself, or a saved transmitter, receiver, target, radar pair (with its sites and its
// geometry of base lines), solution (with a measurement), mission (with its text, a radar pair, a
// target and its solution), map or surveillance volume damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace {

NqOBJ *radar()
{
    NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqBISTATICRADARA_Freshnel, NqIntToWord(1), NqTAG_END);
    const NqVECTOR at[3] = {{6.4, 0, 0}, {6.4, 0.1, 0}, {6.4, 0, 0.1}};
    for (int i = 0; r && i < 3; i++) {
        NqOBJ *site = (NqOBJ *)NqSendMsgA(r, i ? NqBISTATICRADARM_NEWTRANSMITTER : NqBISTATICRADARM_NEWRECEIVER, NULL);
        if (site) NqSetAttrs(site, NqPRIMA_Position, &at[i], NqTAG_END);
    }
    if (r) NqSendMsgA(r, NqBISTATICRADARM_UPDATEGEOMETRY, NULL);
    return r;
}

NqOBJ *solution()
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqSOLUTIONA_TargetId, NqIntToWord(5), NqTAG_END);
    NqBITARGETREC t = {5, {1, 0, 0, 1}, {6.401, 0.001, 0}, 0.5};
    NqBIRECEIVERREC r = {"R", 1, {0, 1, 0, 1}, 0.2, {6.4, 0, 0}};
    NqBITRANSMITTERREC x = {"T", 2, {0, 0, 1, 1}, {6.4, 0.002, 0}, 1.0, 100.0};
    if (s) NqSendMsgA3(s, NqSOLUTIONM_MAKESOLUTION, &t, &r, &x);
    return s;
}

// A mission with a text, a radar pair of three sites and a target, its solution built.
NqOBJ *mission()
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqMISSIONA_Text, "a mission's own words", NqMISSIONA_AutoSelect,
                                       NqIntToWord(1), NqTAG_END);
    if (!m) return NULL;
    NqOBJ *r = radar();
    if (r) NqSendMsgA3(m, NqLEVM_ADDTAIL, NULL, NULL, r);
    NqSendMsgA(m, NqMISSIONM_NEWTARGET, (void *)"bogey");
    NqSendMsgA(m, NqMISSIONM_UPDATEALL, NULL);
    return m;
}

struct Records {
    std::vector<uint8_t> transmitter, receiver, target, radar, solution, mission, geomap, surveillance;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterMeasureClass(app) || !NqRegisterBistaticRadarClass(app) ||
            !NqRegisterTargetClass(app) || !NqRegisterRectangleClass(app) || !NqRegisterGeomapClass(app) ||
            !NqRegisterMissionClass(app))
            abort();
        const NqFLOAT rcs = 0.7, noise = 0.3;
        return Records{
            nqfuzz::savedRecordOf(
                (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTRANSMITTERA_Type, NqIntToWord(2), NqTAG_END)),
            nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqRECEIVERA_Noise, &noise, NqTAG_END)),
            nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTARGETA_RCS, &rcs, NqTAG_END)),
            nqfuzz::savedRecordOf(radar()),
            nqfuzz::savedRecordOf(solution()),
            nqfuzz::savedRecordOf(mission()),
            nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_GEOMAP, NqTAG_END)),
            nqfuzz::savedRecordOf(
                (NqOBJ *)NqObjectCreate(NqCLID_SURVEILLANCE, NqSURVEILLANCEA_Serial, NqIntToWord(7), NqTAG_END)),
        };
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size,
                                      {&saved.transmitter, &saved.receiver, &saved.target, &saved.radar,
                                       &saved.solution, &saved.mission, &saved.geomap, &saved.surveillance});
}
