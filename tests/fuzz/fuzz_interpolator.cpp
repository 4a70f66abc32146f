// Loads interpolator records from arbitrary input with the interpolator class registered: the
// input itself, or a valid record (saved at start, every field set) damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/interpolator/nqinterpolator.h"

namespace {

const std::vector<uint8_t> &record()
{
    static const std::vector<uint8_t> r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterInterpolatorClass(app)) abort();
        NqFLOAT mindist = 0.5, maxdist = 7, random = 0.25;
        return nqfuzz::savedRecordOf(
            (NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATOR, NqINTERPA_Count, NqIntToWord(12), NqINTERPA_Quads,
                                    NqIntToWord(1), NqINTERPA_Closed, NqIntToWord(1), NqINTERPA_MinDistance, &mindist,
                                    NqINTERPA_MaxDistance, &maxdist, NqINTERPA_Random, &random, NqTAG_END));
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> &saved = record();
    return nqfuzz::loadDamagedRecords(data, size, {&saved});
}
