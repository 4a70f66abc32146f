// Loads sub-wall and room records from arbitrary input with the building plug-in's classes
// registered. The first byte chooses what is loaded: the input itself as a file of records, or
// a valid sub-wall or room record (saved at start) with the rest of the input mixed into its
// bytes and, at times, cut short, so that damaged records of every version occur.
#include <vector>

#include "fuzz_env.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqpersist.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"

namespace {

NqOBJ *open_input(const char *mode)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, nqfuzz::inputPath().c_str(), NqFIA_Mode, mode,
                                   NqTAG_END);
}

// The bytes of one saved record of a new object of `clid`.
std::vector<uint8_t> saved_record(NqCLID clid)
{
    std::vector<uint8_t> bytes;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    NqOBJ *w = open_input("wb");
    if (!o || !w) abort();
    if (!NqObjectSave(o, NqRA_FileObject, w, NqTAG_END)) abort();
    NqObjectDelete(w);
    NqObjectDelete(o);
    FILE *f = fopen(nqfuzz::inputPath().c_str(), "rb");
    if (!f) abort();
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

struct Records {
    std::vector<uint8_t> subwall, room;
};

const Records &records()
{
    static const Records r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterSubWallClass(app) || !NqRegisterRoomClass(app)) abort();
        return Records{saved_record(NqCLID_SUBWALL), saved_record(NqCLID_ROOM)};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Records &saved = records();
    if (size == 0) return 0;
    std::vector<uint8_t> input(data + 1, data + size);
    if (data[0] % 3) {
        std::vector<uint8_t> record = data[0] % 3 == 1 ? saved.subwall : saved.room;
        for (size_t i = 0; i < input.size(); i++) record[i % record.size()] ^= input[i];
        if (data[0] & 0x80) record.resize(record.size() - (data[0] & 0x3f) % record.size());
        input = record;
    }
    if (!nqfuzz::writeInput(input.data(), input.size())) return 0;
    NqOBJ *r = open_input("rb");
    if (!r) return 0;
    for (int i = 0; i < 8; i++) {
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END);
        if (!o) break;
        NqObjectDelete(o);
    }
    NqObjectDelete(r);
    return 0;
}
