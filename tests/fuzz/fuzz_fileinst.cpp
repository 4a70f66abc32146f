// File-instance records and sequence names from arbitrary input: the records loaded as they
// come or as a saved record (every sequence field set) damaged by the input; the name
// functions given the input as a file name and as a format.
#include <string.h>

#include <string>

#include "fuzz_records.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/fileinst/nqfileinst.h"

namespace {

const std::vector<uint8_t> &record()
{
    static const std::vector<uint8_t> r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) || !NqRegisterFileInstanceClass(app)) abort();
        return nqfuzz::savedRecordOf((NqOBJ *)NqObjectCreate(
            NqCLID_FILEINSTANCE, NqFINSTA_FileName, "/nonexistent/walk0012.nqd", NqFINSTA_AnimationType, NqIntToWord(1),
            NqFINSTA_NumFrames, NqIntToWord(24), NqFINSTA_BaseIndex, NqIntToWord(1), NqFINSTA_TileAnimation,
            NqIntToWord(1), NqTAG_END));
    }();
    return r;
}

void names(const uint8_t *data, size_t size)
{
    const std::string text((const char *)data, strnlen((const char *)data, size));
    char prefix[NqFINST_NAMESIZE], digits[NqFINST_NAMESIZE], extension[NqFINST_NAMESIZE], out[NqFINST_NAMESIZE];
    NqFinstSplitName(text.c_str(), prefix, digits, extension);
    NqFinstNameKey(text.c_str());
    if (NqFinstFormatOk(text.c_str())) NqFinstComposeName(out, sizeof out, "p%s", text.c_str(), (long)size, ".%n");
    const long frame =
        size >= 4 ? (long)(int32_t)(data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24) : 0;
    NqFinstSequenceIndex(frame, size >= 5 ? data[4] : 0, 3, size & 1, size & 2, size & 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> &saved = record();
    names(data, size);
    return nqfuzz::loadDamagedRecords(data, size, {&saved});
}
