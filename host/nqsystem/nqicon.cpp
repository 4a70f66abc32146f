// The host's icon class (80): the headless host draws nothing, so an icon
// keeps the picture description and the size it was made with.
#include "nqsystem/nqicon.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

namespace {

struct IconData {
    void *data;
    NqINT width, height, depth;
    unsigned char *pixels; // of an ".svg" icon: width x height x 4 bytes, owned
    size_t pixelsSize;
};

// The loader of ".svg" names, one for the class.
NqICONLOADER svg_loader = nullptr;

int pixels_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const unsigned char **)v = ((const IconData *)NqCL_IADDR(cl, obj))->pixels;
    return 1;
}

// The picture is the caller's (a word kept as it is); the size it was made with.
const NqTAGNAME icon_attrs[] = {
    NqField("Data", NqICONA_Data, NqTID_WORD, NqIN(IconData, data)),
    NqField("Width", NqICONA_Width, NqTID_INTEGER, NqIN(IconData, width)),
    NqField("Height", NqICONA_Height, NqTID_INTEGER, NqIN(IconData, height)),
    NqField("Depth", NqICONA_Depth, NqTID_INTEGER, NqIN(IconData, depth)),
    NqAccess("Pixels", NqICONA_Pixels, NqTID_LIST, pixels_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS icon_class = {icon_attrs, nullptr, "Icon", nullptr, nullptr, nullptr};

// At most this many colours in a picture of one character a pixel.
constexpr int kMaxColours = 64;

// The picture {name, lines} is an XPM image of width x height with one character a pixel:
// its header, its colour lines, then `height` rows of `width` characters of those colours.
bool xpm_fits(const void *data, int width, int height)
{
    const void *const *pair = (const void *const *)data;
    if (!pair || !pair[0] || !pair[1]) return false;
    const char *const *lines = (const char *const *)pair[1];
    int w = 0, h = 0, colours = 0, per_pixel = 0;
    if (!lines[0] || sscanf(lines[0], "%d %d %d %d", &w, &h, &colours, &per_pixel) != 4) return false;
    if (w != width || h != height || per_pixel != 1 || colours < 1 || colours > kMaxColours) return false;
    std::string keys;
    for (int c = 1; c <= colours; c++) {
        if (!lines[c] || strlen(lines[c]) < 5 || strncmp(lines[c] + 1, " c ", 3) != 0) return false;
        keys += lines[c][0];
    }
    for (int r = 0; r < h; r++) {
        const char *row = lines[1 + colours + r];
        if (!row || (int)strlen(row) != w || strspn(row, keys.c_str()) != (size_t)w) return false;
    }
    return true;
}

// Draws an ".svg" icon through the loader: its pixels at the icon's size, R, G, B, A.
bool load_svg_pixels(IconData *d)
{
    const char *name = (const char *)d->data;
    if (!svg_loader || !name || !NqFileMatchExtension((char *)".svg", (char *)name)) return false;
    const std::string base(name, strlen(name) - 4);
    int w = d->width, h = d->height;
    unsigned char *pixels = svg_loader(base.c_str(), &w, &h, 0, 0, 1, 2, 3);
    if (!pixels) return false;
    if (w != d->width || h != d->height) {
        NqFreeMem(pixels, (size_t)w * (size_t)h * 4);
        return false;
    }
    d->pixels = pixels;
    d->pixelsSize = (size_t)w * (size_t)h * 4;
    return true;
}

} // namespace

static NqCLASSREG icon_reg;

static void *icon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *icon = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &icon_class);
        if (!icon) return NULL;
        const NqTAG *format = NqTagFind(NqICONA_Format, (NqTAG *)p3);
        const IconData d = *(const IconData *)NqCL_IADDR(cl, icon);
        if (format && NqWordToInt(format->value) == NqICONF_XPM && !xpm_fits(d.data, d.width, d.height)) {
            NqObjectDelete(icon);
            NqFAIL(NULL, "the icon's picture is no %d x %d image of one character a pixel", (int)d.width,
                   (int)d.height);
        }
        IconData *own = (IconData *)NqCL_IADDR(cl, icon);
        own->pixels = nullptr;
        own->pixelsSize = 0;
        if (format && NqWordToInt(format->value) == NqICONF_SVG && !load_svg_pixels(own)) {
            NqObjectDelete(icon);
            NqFAIL(NULL, "the icon's picture is no %d x %d SVG file the icon loader draws", (int)d.width,
                   (int)d.height);
        }
        return icon;
    }
    case NqRM_COPY: {
        NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &icon_class);
        if (!copy) return NULL;
        IconData *to = (IconData *)NqCL_IADDR(cl, copy);
        const IconData *from = (const IconData *)NqCL_IADDR(cl, obj);
        to->pixels = from->pixels ? (unsigned char *)NqAllocMem(from->pixelsSize, 0) : nullptr;
        to->pixelsSize = to->pixels ? from->pixelsSize : 0;
        if (to->pixels) memcpy(to->pixels, from->pixels, to->pixelsSize);
        return copy;
    }
    case NqRM_DELETE: {
        IconData *d = (IconData *)NqCL_IADDR(cl, obj);
        if (d->pixels) NqFreeMem(d->pixels, d->pixelsSize);
        d->pixels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqICONCM_REGISTERLOADER:
        if ((NqOBJ *)cl != obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        svg_loader = (NqICONLOADER)p3;
        return NqIntToWord(1);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&icon_reg);
            svg_loader = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &icon_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIconClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ICON, icon_dispatch, (int)sizeof(IconData), "nqicon", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &icon_reg);
}
