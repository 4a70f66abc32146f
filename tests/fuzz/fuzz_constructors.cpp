// Loads constructor records from arbitrary input with the warp, noise, trajectory and explosion
// classes registered: the input itself, or a valid warp, noise, tracker or explosion record
// (saved at start) damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwnoise.h"

namespace {

struct Records {
    std::vector<uint8_t> warp, noise, traject, expl;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterWarpClass(app) || !NqRegisterWnoiseClass(app) ||
            !NqRegisterTrajectClass(app) || !NqRegisterExplClass(app))
            abort();
        NqVECTOR p1 = {2, 0, 0};
        NqFLOAT step = 0.5;
        return Records{nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P1, &p1, NqTAG_END)),
                       nqfuzz::savedRecord(NqCLID_WNOISE),
                       nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_TRAJECT, NqTRAJECTA_Step, &step,
                                                                     NqTRAJECTA_MaxCount, NqIntToWord(3), NqTAG_END)),
                       nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartCount, NqIntToWord(3),
                                                                     NqEXPLA_PartType, NqIntToWord(1), NqTAG_END))};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, {&saved.warp, &saved.noise, &saved.traject, &saved.expl});
}
