// The image display window (160, "nqimgdisp"): a window that shows an image, or one channel
// of it. Headless: it keeps what it shows, so that callers and tests can read it back.
#include "nqwin/nqimgdisp.h"

#include <string>
#include <vector>

#include "nqwin/nqwindow.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG imgdisp_reg;

struct DisplayData {
    NqOBJ *image;
    NqINT width, height, hasframe, scaling;
    std::string *channel;
};

DisplayData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DisplayData *)NqCL_IADDR(cl, obj); }

void *display_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    DisplayData *d = ddata(cl, obj);
    std::vector<NqTAG> rest;
    for (NqTAG *st = tags, *t; tags && (t = NqTagNext(&st)) != NULL;) {
        NqINT *field = t->ident == NqIMGDISPWA_ImageWidth    ? &d->width
                       : t->ident == NqIMGDISPWA_ImageHeight ? &d->height
                       : t->ident == NqIMGDISPWA_HasFrame    ? &d->hasframe
                       : t->ident == NqIMGDISPWA_Scaling     ? &d->scaling
                                                             : nullptr;
        const bool get = method == NqRM_GET;
        if (field) {
            if (get && t->value)
                *(NqINT *)t->value = *field;
            else if (!get)
                *field = NqWordToInt(t->value);
        } else if (t->ident == NqIMGDISPWA_Image) {
            if (get && t->value)
                *(NqOBJ **)t->value = d->image;
            else if (!get)
                d->image = (NqOBJ *)t->value;
        } else if (t->ident == NqIMGDISPWA_Channel) {
            if (get && t->value)
                *(const char **)t->value = d->channel && !d->channel->empty() ? d->channel->c_str() : nullptr;
            else if (!get && d->channel)
                *d->channel = t->value ? (const char *)t->value : "";
        } else if (t->ident == NqWA_ReportRawKey || t->ident == NqWA_ReportMouseWheel) {
            // kept by the toolkit only
        } else {
            rest.push_back(*t);
        }
    }
    if (creating || rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, method, NULL, NULL, rest.data());
}

void *imgdisp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ddata(cl, o)->channel = new std::string;
        display_attrs(cl, o, NqRM_SET, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE:
        delete ddata(cl, obj)->channel;
        ddata(cl, obj)->channel = nullptr;
        break;
    case NqRM_SET:
    case NqRM_GET:
        if ((NqOBJ *)cl == obj) break;
        return display_attrs(cl, obj, method, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&imgdisp_reg);
        break;
    default: break;
    }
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
