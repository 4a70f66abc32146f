// Loads object records from the chunks of arbitrary input: every chunk of the form is handed
// to the object loader, which reads the record header, checks the class and its version and
// lets the classes read their fields. Two small classes are registered ("rec" and its subclass
// "subrec"), so that records of known, unknown, newer and older classes all occur.
#include "fuzz_env.h"
#include "oops/nqpersist.h"

namespace {

constexpr NqCLID CLID_REC = 3100, CLID_SUBREC = 3101;

struct RecData {
    int count;
    double weight;
};

struct SubrecData {
    char label[32];
};

// rec (version 3): LONG count, from version 3 on a FLOAT weight.
void *recDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_READ) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
    NqTAG *tags = static_cast<NqTAG *>(p3);
    RecData *d = static_cast<RecData *>(NqCL_IADDR(cl, obj));
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    NqLONG count = 0;
    if (!NqSendMsgA(file, NqFM_READLONG, &count)) return nullptr;
    d->count = count;
    if (NqVersionForClid(CLID_REC, tags) >= 3 && !NqSendMsgA(file, NqFM_READFLOAT, &d->weight)) return nullptr;
    return reinterpret_cast<void *>(1);
}

// subrec (version 1): a file name.
void *subrecDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_READ) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
    NqTAG *tags = static_cast<NqTAG *>(p3);
    SubrecData *d = static_cast<SubrecData *>(NqCL_IADDR(cl, obj));
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    if (NqVersionForClid(CLID_SUBREC, tags) < 1) return reinterpret_cast<void *>(1);
    return NqSendMsgA2(file, NqFM_READFILENAME, reinterpret_cast<void *>(sizeof d->label), d->label);
}

bool registerClasses()
{
    return NqClassCreate(NqCLID_ROOT, CLID_REC, recDispatch, sizeof(RecData), NqRCA_Name, "rec", NqRCA_Version, 3,
                         NqTAG_END) &&
           NqClassCreate(CLID_REC, CLID_SUBREC, subrecDispatch, sizeof(SubrecData), NqRCA_Name, "subrec", NqRCA_Version,
                         1, NqTAG_END);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    static bool classes = registerClasses();
    if (!classes) abort();
    if (!nqfuzz::writeInput(data, size)) return 0;
    NqOBJ *r = nqfuzz::openReader(size > 0 ? data[0] & 1 : 1);
    if (!r) return 0;
    NqINT id = 0;
    for (int chunks = 0; chunks < 256 && NqSendMsgA(r, NqIFFM_BEGINREAD, &id); ++chunks) {
        if (NqOBJ *o = static_cast<NqOBJ *>(NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END))) NqObjectDelete(o);
        NqSendMsgA(r, NqIFFM_ENDREAD, nullptr);
    }
    NqObjectDelete(r);
    return 0;
}
