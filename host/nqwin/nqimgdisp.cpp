// The image display window (160, "nqimgdisp"): a window that shows an image, or one channel
// of it. Headless: it keeps what it shows, so that callers and tests can read it back.
#include "nqwin/nqimgdisp.h"

#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG imgdisp_reg;

struct DisplayData {
    NqOBJ *image;
    NqINT width, height, hasframe, scaling;
    char *channel;                            // the channel shown, NULL: the whole image
    NqINT report_raw_key, report_mouse_wheel; // kept for the toolkit
};

const NqTAGNAME display_attrs[] = {
    NqField("Image", NqIMGDISPWA_Image, NqTID_OBJECT, NqIN(DisplayData, image)),
    NqField("ImageWidth", NqIMGDISPWA_ImageWidth, NqTID_INTEGER, NqIN(DisplayData, width)),
    NqField("ImageHeight", NqIMGDISPWA_ImageHeight, NqTID_INTEGER, NqIN(DisplayData, height)),
    NqField("HasFrame", NqIMGDISPWA_HasFrame, NqTID_BOOLEAN, NqIN(DisplayData, hasframe)),
    NqField("Scaling", NqIMGDISPWA_Scaling, NqTID_BOOLEAN, NqIN(DisplayData, scaling)),
    NqField("Channel", NqIMGDISPWA_Channel, NqTID_STRING, NqIN(DisplayData, channel)),
    NqField("ReportRawKey", NqWA_ReportRawKey, NqTID_INTEGER, NqIN(DisplayData, report_raw_key)).hidden(),
    NqField("ReportMouseWheel", NqWA_ReportMouseWheel, NqTID_INTEGER, NqIN(DisplayData, report_mouse_wheel)).hidden(),
    NqTAGNAME{},
};

// An empty channel name shows the whole image, as none does.
void display_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    DisplayData *d = (DisplayData *)NqCL_IADDR(cl, obj);
    if (d->channel && !*d->channel) {
        NqStrFree(d->channel);
        d->channel = nullptr;
    }
}

const NqATTRCLASS display_class = {display_attrs, nullptr, "ImageDisplay", nullptr, display_changed, nullptr};

void *imgdisp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &display_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&imgdisp_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterImageDisplayWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WINDOW,    NqCLID_IMAGEDISPLAYWINDOW,
                                   imgdisp_dispatch, (int)sizeof(DisplayData),
                                   "nqimgdisp",      "nqwin",
                                   nullptr,          0,
                                   nullptr,          nullptr};
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &imgdisp_reg);
}
