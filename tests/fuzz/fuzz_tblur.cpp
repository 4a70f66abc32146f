// Loads time-blur model records from arbitrary input with the time-blur classes registered: the
// input itself, or one of two valid records saved at start damaged by it: a new model, and one
// with a frame sequence, a range channel and a geometric weight (so the user image's record and
// every string of the model are read).
#include "fuzz_records.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nquserimage.h"
#include "plugins/postproc/timeblur/nqtblur.h"

namespace {

struct Records {
    std::vector<uint8_t> plain, full;
};

std::vector<uint8_t> saved_full()
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURMODEL, NqTAG_END);
    NqOBJ *img = nullptr;
    double weight = 0.25;
    if (!m) abort();
    NqGetAttrs(m, NqTBLURMA_Image, &img, NqTAG_END);
    if (!img) abort();
    NqSetAttrs(img, NqUIMGA_ImageFile, "shot0007.tif", NqTAG_END);
    NqSetAttrs(m, NqTBLURMA_TriggerChannel, "Range", NqTBLURMA_GWeight, &weight, NqTBLURMA_Before, NqIntToWord(3),
               NqTAG_END);
    return nqfuzz::savedRecordOf(m);
}

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterTimeBlurModelClass(app)) abort();
        return Records{nqfuzz::savedRecord(NqCLID_TIMEBLURMODEL), saved_full()};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, saved.plain, saved.full);
}
