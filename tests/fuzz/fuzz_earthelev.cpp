// Decodes arbitrary bytes as a cached elevation tile (an ".avs" file) with the earth plug-in's
// elevation tile and the host's PNG data type, and reads every row of heights of a tile it
// takes. Whatever the file claims, the tile must be refused or read, never read or write past
// its rows nor allocate beyond the reader's limits.
#include <vector>

#include "fuzz_env.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqpng.h"
#include "plugins/objects/earth/nqamazonelev.h"

namespace {

const std::string &tilePath()
{
    static const std::string path = nqfuzz::runFolder() + "/tile_elev.avs";
    return path;
}

void ready()
{
    static const bool ok = [] {
        NqAPP *app = nqfuzz::kernel();
        return NqRegisterFileClass(app) && NqRegisterDtFileClass(app) && NqRegisterPNGClass(app) &&
               NqRegisterAmazonElevationClass(app);
    }();
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ready();
    FILE *f = fopen(tilePath().c_str(), "wb");
    if (!f) return 0;
    const bool written = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !written) return 0;
    NqOBJ *tile = (NqOBJ *)NqObjectCreate(NqCLID_AMAZONELEVATION, NqDTFA_FileName, tilePath().c_str(), NqTAG_END);
    if (!tile) return 0;
    NqINT w = 0, h = 0;
    NqGetAttrs(tile, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
    if (w > 0 && NqSendMsgA3(tile, NqDTYPEM_BEGIN, NULL, NULL, NULL)) {
        std::vector<double> row((size_t)w);
        for (NqINT y = 0; y < h && y < 64; y++) NqSendMsgA3(tile, NqDTYPEM_GETROWRAW, NqIntToWord(y), NULL, row.data());
        NqSendMsgA3(tile, NqDTYPEM_END, NULL, NULL, NULL);
    }
    NqObjectDelete(tile);
    return 0;
}
