// The host's icon class (80): the headless host draws nothing, so an icon
// keeps the picture description and the size it was made with.
#include "nqsystem/nqicon.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "nqhostattrs.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"

namespace {

struct IconData {
    void *data;
    NqINT width, height, depth;
};

const NqTAGNAME icon_attrs[] = {
    nqhost::attr_descr("Data", NqICONA_Data, NqTID_WORD, 0, NqTN_INSTANCE(IconData, data)),
    nqhost::attr_descr("Width", NqICONA_Width, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, width)),
    nqhost::attr_descr("Height", NqICONA_Height, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, height)),
    nqhost::attr_descr("Depth", NqICONA_Depth, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, depth)),
    NqTAGNAME{},
};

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

} // namespace

static NqCLASSREG icon_reg;

static void *icon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *icon = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!icon) return NULL;
        nqhost::apply_create_tags(icon_attrs, NqCL_IADDR(cl, icon), (NqTAG *)p3);
        const NqTAG *format = NqTagFind(NqICONA_Format, (NqTAG *)p3);
        const IconData d = *(const IconData *)NqCL_IADDR(cl, icon);
        if (format && NqWordToInt(format->value) == NqICONF_XPM && !xpm_fits(d.data, d.width, d.height)) {
            NqObjectDelete(icon);
            NqFAIL(NULL, "the icon's picture is no %d x %d image of one character a pixel", (int)d.width,
                   (int)d.height);
        }
        return icon;
    }
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(icon_attrs, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&icon_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIconClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ICON, icon_dispatch, (int)sizeof(IconData), "nqicon", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &icon_reg);
}
