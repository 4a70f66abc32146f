// Loads geometry-manager records from arbitrary input with the plug-in's packer and replicator
// registered: the input itself, or a valid packer or replicator record (saved at start) damaged
// by it.
#include "fuzz_records.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/gmanag/nqgmrepl.h"

namespace {

struct Records {
    std::vector<uint8_t> packer, replicator;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCubeClass(app) || !NqRegisterGmReplicatorClass(app)) abort();
        return Records{nqfuzz::savedRecord(NqCLID_GMPACKER), nqfuzz::savedRecord(NqCLID_GMREPLICATOR)};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, saved.packer, saved.replicator);
}
