// Loads plant records from arbitrary input with the plant generator's classes registered: the
// input itself, or one of two valid records saved at start damaged by it: a seed holding a
// branch and a leaf (so the seed's, branch's, leaf's and curves' readers all run), and a leaf.
#include "fuzz_records.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqtreeroot.h"

namespace {

struct Records {
    std::vector<uint8_t> seed, leaf;
};

std::vector<uint8_t> saved_seed()
{
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqOBJ *branch = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    if (!seed || !branch || !leaf) abort();
    NqSendMsgA3(branch, NqLEVM_ADDTAIL, NULL, NULL, leaf);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, NULL, NULL, branch);
    NqOBJ *w = nqfuzz::openInput("wb");
    if (!w || !NqObjectSave(seed, NqRA_FileObject, w, NqTAG_END)) abort();
    NqObjectDelete(w);
    NqObjectDelete(seed);
    std::vector<uint8_t> bytes;
    FILE *f = fopen(nqfuzz::inputPath().c_str(), "rb");
    if (!f) abort();
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterSeedClass(app) || !NqRegisterTreeRootClass(app) ||
            !NqRegisterLeafClass(app))
            abort();
        return Records{saved_seed(), nqfuzz::savedRecord(NqCLID_LEAF)};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    return nqfuzz::loadDamagedRecords(data, size, saved.seed, saved.leaf);
}
