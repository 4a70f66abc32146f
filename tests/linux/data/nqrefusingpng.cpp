// A stand-in for the PNG writer plug-in (built as libnqpng.so in a directory of its own) whose
// writer puts the first rows into its file and then refuses row 5, as a writer does when the
// disk is full. Like every writer it writes through the kernel's write path, which it never
// finishes.
#include <stdint.h>

#include "nqdtype/nqpng.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr int kRefusedRow = 5;

struct RefusingData {
    NqWRITEFILE *out;
    NqOBJ *file;
};

RefusingData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RefusingData *>(NqCL_IADDR(cl, obj)); }

void *refusing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    RefusingData *d = method == NqRM_CREATE ? nullptr : instance_data(cl, obj);
    switch (method) {
    case NqDTYPEM_BEGIN: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
        char *name = nullptr;
        NqGetAttrs(obj, NqDTFA_FileName, &name, NqTAG_END);
        d->out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
        if (!d->out) return nullptr;
        d->file = static_cast<NqOBJ *>(
            NqObjectCreate(NqCLID_FILE, NqFIA_FileName, NqWriteFileName(d->out), NqFIA_Mode, "wb", NqTAG_END));
        return d->file ? obj : nullptr;
    }
    case NqDTYPEM_SETROWRAW: {
        if (reinterpret_cast<intptr_t>(p1) >= kRefusedRow || !d->file) return nullptr;
        int width = 0;
        NqGetAttrs(obj, NqDTYPEA_Width, &width, NqTAG_END);
        NqTAG tags[] = {
            {NqFIA_Buffer, p3}, {NqFIA_Size, reinterpret_cast<void *>(intptr_t(width) * 3)}, {NqTAG_END, nullptr}};
        NqSendMsgA3(d->file, NqFM_WRITE, nullptr, nullptr, tags);
        NqSendMsgA(d->file, NqFM_FLUSH, nullptr);
        return obj;
    }
    case NqRM_DELETE:
        if (d->file) NqObjectDelete(d->file);
        if (d->out) NqWriteFileEnd(d->out, FALSE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" NQ_EXPORT int NqLibraryInit(NqAPP *)
{
    if (NqClassFind(NqCLID_PNG)) return 1;
    return NqClassCreate(NqCLID_DTFILE, NqCLID_PNG, refusing_dispatch, static_cast<int>(sizeof(RefusingData)),
                         NqRCA_Name, "refusingpng", NqTAG_END) != nullptr;
}
