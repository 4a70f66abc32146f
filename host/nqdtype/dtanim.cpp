// The animation data type (567, "dtanim"): the frame a file data type of frames is at and the
// count of its frames. The animation bracket is its subclasses' to answer.
#include "nqdtype/nqdtanim.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"

using namespace nqdtype;

namespace {

// Each object carries these two frame numbers, which the attribute table below exposes. The
// dispatcher offers every message to that table first, then to its own few cases, and hands the
// rest to the superclass.
struct DtAnimData {
    NqINT current;
    NqINT total;
};

// Both fields have a floor of 0. The empty entry ends the table, so a new field goes above it.
const NqTAGNAME dtanim_attrs[] = {
    NqField("CurrentFrame", NqDTANIMA_CurrentFrame, NqTID_INTEGER, NqIN(DtAnimData, current)).floor(0),
    NqField("TotalFrames", NqDTANIMA_TotalFrames, NqTID_INTEGER, NqIN(DtAnimData, total)).floor(0),
    NqTAGNAME{},
};
const DtAnimData dtanim_defaults = {0, 0};
const NqATTRCLASS dtanim_class = {dtanim_attrs, &dtanim_defaults, "DTAnim", nullptr, nullptr, nullptr};

NqCLASSREG dtanim_reg;

void *dtanim_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dtanim_class, &answer)) return answer;
    switch (method) {
    case NqDTANIMM_BEGINANIMATION:
    // Answering with the object itself, not null, lets the bracket succeed for a subclass that
    // does nothing of its own here.
    case NqDTANIMM_ENDANIMATION: return obj;
    case NqRCM_FREECLASS:
        // Gives up the registration only when the message is for this class itself, not for
        // another object.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&dtanim_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterDtAnimationClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DTFILE, NqCLID_DTANIM, dtanim_dispatch, static_cast<int>(sizeof(DtAnimData)),
                                   "dtanim",      "nqdtype",     nullptr,         0,
                                   nullptr,       nullptr};
    return NqRegisterDTFileClass(app) && NqClassRegister(app, &def, &dtanim_reg);
}
