// Loads inverse-kinematics handle and look-at records from arbitrary input with both classes
// registered: the input itself, or a valid handle (with recorded offsets) or look-at (with a
// recorded configuration) record, saved at start, damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/lookat/nqlookat.h"

namespace {

struct Records {
    std::vector<uint8_t> invkin, lookat;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterInvKinClass(app) || !NqRegisterLookAtClass(app)) abort();
        NqVECTOR from = {1, 2, 3}, to = {1, 2, 5};
        NqFLOAT weight = 0.5;
        return Records{nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(
                           NqCLID_INVKIN, NqINVKINA_Position, &from, NqINVKINA_Direction, &to, NqINVKINA_Weight,
                           &weight, NqINVKINA_Snapto, NqIntToWord(1), NqTAG_END)),
                       nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &from,
                                                                     NqLOOKATA_Direction, &to, NqTAG_END))};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, {&saved.invkin, &saved.lookat});
}
