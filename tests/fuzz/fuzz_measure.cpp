// Loads measure records from arbitrary input with the measuring plug-in's classes registered:
// the input itself, or a valid distance or angle measure record (saved at start) damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace {

struct Records {
    std::vector<uint8_t> distance, angle;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterPrimitiveClass(app) || !NqRegisterMeasureClass(app) || !NqRegisterAngleMeasureClass(app))
            abort();
        return Records{nqfuzz::savedRecord(NqCLID_MEASURE), nqfuzz::savedRecord(NqCLID_ANGLEMEASURE)};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, saved.distance, saved.angle);
}
