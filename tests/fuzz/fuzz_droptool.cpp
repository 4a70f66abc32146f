// Reads arbitrary input as a layout file of GUI-element records with the drop tool's LOAD and
// SKIP (the last byte chooses which goes first), through a handler chain of two classes whose
// own fields are a LONG and a string. Every record must fail or succeed cleanly, the file
// position only moving forward, and every element loaded is deleted again.
#include "fuzz_env.h"
#include "oops/nqlists.h"
#include "widget/nqdroptool.h"

namespace {

const NqCLID ELEMENT = 4901, HANDLER = 4903;

void *handler_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqDROPTOOLCM_READATTRIBUTES) {
        NqLONG v;
        char text[32];
        NqSendMsgA(p2, NqFM_READLONG, &v);
        NqSendMsg(p2, NqFM_READSTR, NqFIA_Buffer, text, NqFIA_Size, NqIntToWord(sizeof text), NqTAG_END);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

bool classes(NqAPP *app)
{
    static bool ready =
        NqRegisterDropToolClass(app) &&
        NqClassCreate(NqCLID_ROOT, ELEMENT, NULL, 0, NqRCA_Name, "fuzzelement", NqTAG_END) &&
        NqClassCreate(NqCLID_DROPTOOL, HANDLER, handler_dispatch, 0, NqRCA_Name, "fuzzhandler", NqRCA_Version,
                      NqIntToWord(2), NqTAG_END) &&
        NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(ELEMENT), NULL, NqIntToWord(HANDLER));
    return ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NqAPP *app = nqfuzz::kernel();
    if (!classes(app)) abort();
    if (!nqfuzz::writeInput(data, size)) return 0;
    NqOBJ *r = nqfuzz::openReader(1);
    if (!r) return 0;
    const bool skip_first = size > 0 && (data[size - 1] & 1);
    for (int i = 0; i < 64; i++) {
        const bool skip = (i == 0) == skip_first;
        if (skip) {
            if (!NqSendClassMsgA3(HANDLER, NqDROPTOOLCM_SKIP, NULL, NULL, r)) break;
        } else {
            NqOBJ *made = (NqOBJ *)NqSendClassMsgA3(HANDLER, NqDROPTOOLCM_LOAD, NqIntToWord(ELEMENT), r, NULL);
            if (!made) break;
            NqObjectDelete(made);
        }
    }
    NqObjectDelete(r);
    return 0;
}
