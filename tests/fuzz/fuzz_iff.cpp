// Walks arbitrary input as a chunk file: every chunk is opened, some are descended into, some
// have typed values read from them, and each is left with ENDREAD or SKIP as its identifier
// says. Whatever the sizes say, the walk must end and never touch memory it does not own.
#include "fuzz_env.h"

namespace {

int budget; // chunks a single input may open

void readSome(NqOBJ *r, NqINT id)
{
    const unsigned char kind = static_cast<unsigned char>(id >> 8) % 6;
    NqLONG l;
    NqLONGLONG ll;
    NqFLOAT d;
    NqSIZE z;
    char text[64];
    switch (kind) {
    case 0: NqSendMsgA(r, NqFM_READLONG, &l); break;
    case 1: NqSendMsgA(r, NqFM_READLONGLONG, &ll); break;
    case 2: NqSendMsgA(r, NqFM_READFLOAT, &d); break;
    case 3: NqSendMsgA(r, NqFM_READSIZE, &z); break;
    case 4: NqSendMsgA2(r, NqFM_READFILENAME, reinterpret_cast<void *>(sizeof text), text); break;
    default: NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, text, NqFIA_Size, static_cast<int>(sizeof text), NqTAG_END);
    }
}

void walk(NqOBJ *r, int depth)
{
    NqINT id = 0;
    while (--budget > 0 && NqSendMsgA(r, NqIFFM_BEGINREAD, &id)) {
        const unsigned char first = static_cast<unsigned char>(id);
        if ((first & 1) && depth < 6)
            walk(r, depth + 1);
        else
            readSome(r, id);
        if (static_cast<unsigned char>(id >> 16) & 1)
            NqSendMsgA(r, NqIFFM_SKIP, nullptr);
        else
            NqSendMsgA(r, NqIFFM_ENDREAD, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (!nqfuzz::writeInput(data, size)) return 0;
    NqOBJ *r = nqfuzz::openReader(size > 0 ? data[size - 1] & 1 : 1);
    if (!r) return 0;
    budget = 4096;
    walk(r, 0);
    NqObjectDelete(r);
    return 0;
}
