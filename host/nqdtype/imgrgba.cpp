// The RGBA image (534, "imgrgba"): a raw image with one colour channel of 3 or 4 doubles per
// pixel, whose rows also move as doubles.
#include "nqdtype/nqimgrgba.h"

#include <string.h>

#include <vector>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

NqCLASSREG imgrgba_reg;

// No attributes of its own: the number of colour components (NqIMGA_Channels, 3 or 4) is a
// creation tag, fixed with the channel it makes.
const NqTAGNAME imgrgba_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS imgrgba_class = {imgrgba_attrs, nullptr, "ImageRGBA", nullptr, nullptr, nullptr};

// Moves row y between a caller's row of `count` doubles per pixel and the colour channel.
void *move_float_row(NqOBJ *obj, int y, int count, double *row, bool reading)
{
    const DataTypeData *d = data_type_of(obj);
    if (!row || (count != 3 && count != 4) || y < 0 || y >= d->height || d->width <= 0)
        NqFAIL(nullptr, "RGBA image: row %d of %d components refused (image of %d x %d)", y, count, d->width,
               d->height);
    const int sub = d->subcount;
    if (count == sub)
        return NqSendMsgA3(obj, reading ? NqDTYPEM_GETROWRAW : NqDTYPEM_SETROWRAW, NqIntToWord(y), NULL, row);
    std::vector<double> stored((size_t)d->width * sub, 1.0);
    if (!reading) {
        for (int x = 0; x < d->width; x++)
            for (int c = 0; c < sub; c++) stored[(size_t)x * sub + c] = c < count ? row[(size_t)x * count + c] : 1.0;
        return NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), NULL, stored.data());
    }
    if (!NqSendMsgA3(obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), NULL, stored.data())) return nullptr;
    for (int x = 0; x < d->width; x++)
        for (int c = 0; c < count; c++) row[(size_t)x * count + c] = c < sub ? stored[(size_t)x * sub + c] : 1.0;
    return obj;
}

void *imgrgba_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &imgrgba_class));
        if (!o) return nullptr;
        const NqINT channels = NqWordToInt(NqTagVal((NqTAG *)p3, NqIMGA_Channels, NqIntToWord(3)));
        if (channels != 3 && channels != 4) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("RGBA image: %d channels refused (3 or 4)", (int)channels);
            NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        if (!NqSendMsg3(o, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                        NqDTYPEA_SubCount, NqIntToWord(channels), NqDTYPEA_ChannelType, NqIntToWord(NqTID_FLOAT),
                        NqDTYPEA_NormValue, NqIntToWord(1), NqTAG_END)) {
            NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        return o;
    }
    case NqDTYPEM_SETROWFLOAT:
    case NqDTYPEM_GETROWFLOAT:
        // Gray rows (one or two values a pixel) go through the base's conversion.
        if (NqWordToInt(p2) == 1 || NqWordToInt(p2) == 2) break;
        if (method == NqDTYPEM_GETROWFLOAT)
            return move_float_row(obj, NqWordToInt(p1), NqWordToInt(p2), (double *)p3, true);
        return move_float_row(obj, NqWordToInt(p1), NqWordToInt(p2), (double *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&imgrgba_reg);
        break;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &imgrgba_class, &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterImageRGBAClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_RAWIMAGE, NqCLID_IMGRGBA, imgrgba_dispatch, 0, "imgrgba", "nqdtype", nullptr, 0, nullptr, nullptr};
    return NqRegisterRawImageClass(app) && NqClassRegister(app, &def, &imgrgba_reg);
}
