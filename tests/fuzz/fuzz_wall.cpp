// Loads sub-wall and room records from arbitrary input with the building plug-in's classes
// registered: the input itself, or a valid sub-wall or room record (saved at start) damaged by it.
#include "fuzz_records.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"

namespace {

struct Records {
    std::vector<uint8_t> subwall, room;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterSubWallClass(app) || !NqRegisterRoomClass(app)) abort();
        return Records{nqfuzz::savedRecord(NqCLID_SUBWALL), nqfuzz::savedRecord(NqCLID_ROOM)};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, saved.subwall, saved.room);
}
