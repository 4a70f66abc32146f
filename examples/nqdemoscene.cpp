// nqdemoscene: writes the sample files of the demo, drawn here from a few shapes.
//
//   nqdemoscene SCENE IMAGE
//
// SCENE becomes a scene file (chunk form "NqD4") holding only its thumbnail chunk "NTHN"
// with a 160 x 100 preview; IMAGE becomes an image of the system's own format (".nqi") of
// 640 x 400 pixels with one "Color" channel. Both show the same picture: a sky that
// brightens towards the horizon, a sun, two rows of hills and a house. Exit status 0 when
// both files were written.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqthumbnail.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"

namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix_colors(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The picture at (u, v), both 0..1 from the top left; the aspect of the picture is 16:10.
Rgb picture_at(double u, double v)
{
    const double x = u * 1.6, y = v;                                    // square units
    Rgb colour = mix_colors({0.10, 0.25, 0.60}, {0.95, 0.75, 0.55}, v); // sky
    const double sun = hypot(x - 1.15, y - 0.25);
    if (sun < 0.11)
        colour = {1.0, 0.85, 0.30};
    else if (sun < 0.16)
        colour = mix_colors({1.0, 0.85, 0.30}, colour, (sun - 0.11) / 0.05); // glow
    if (y > 0.62 + 0.06 * sin(x * 5.0)) colour = {0.25, 0.50, 0.25};         // far hills
    if (y > 0.75 + 0.05 * sin(x * 3.0 + 1.0))
        colour = mix_colors({0.20, 0.60, 0.20}, {0.10, 0.35, 0.10}, (y - 0.7) / 0.3); // near hills
    const bool walls = x > 0.35 && x < 0.65 && y > 0.55 && y < 0.78;
    const bool roof = y > 0.40 && y <= 0.55 && fabs(x - 0.5) < (y - 0.40) * 1.3;
    if (walls) colour = {0.85, 0.80, 0.70};
    if (roof) colour = {0.65, 0.15, 0.10};
    if (x > 0.46 && x < 0.54 && y > 0.66 && y < 0.78) colour = {0.35, 0.20, 0.10}; // door
    return colour;
}

// A raw image or raw-image file of the picture at width x height, open for writing.
bool draw_into(NqOBJ *image, int width, int height)
{
    NqTAG channel[] = {{NqRAWA_Name, (void *)NqRAW_COLORNAME},
                       {NqDTYPEA_SubCount, NqIntToWord(3)},
                       {NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)},
                       {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, NqIntToWord(0), NqIntToWord(NqCLID_COLORCHANNEL), channel) ||
        !NqSendMsgA(image, NqDTYPEM_BEGIN, nullptr))
        return false;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = picture_at((x + 0.5) / width, (y + 0.5) / height);
            row[size_t(x) * 3] = static_cast<unsigned char>(lround(c.r * 255));
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(lround(c.g * 255));
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(lround(c.b * 255));
        }
        if (!NqSendMsgA3(image, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data())) return false;
    }
    return NqSendMsgA(image, NqDTYPEM_END, nullptr) != nullptr;
}

bool write_image(char *path)
{
    NqOBJ *file = NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                 NqDTYPEA_Width, NqIntToWord(640), NqDTYPEA_Height, NqIntToWord(400), NqTAG_END);
    bool ok = file && draw_into(file, 640, 400);
    if (file) NqObjectDelete(file);
    return ok;
}

bool write_scene(char *path)
{
    NqOBJ *image =
        NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(160), NqDTYPEA_Height, NqIntToWord(100), NqTAG_END);
    if (!image || !draw_into(image, 160, 100)) {
        if (image) NqObjectDelete(image);
        return false;
    }
    NqOBJ *thumbnail = NqObjectCreate(NqCLID_THUMBNAIL, NqTHNA_Image, image, NqTAG_END); // takes the image
    NqINT chunk = NqIFF_FORM, form = NqIFF_SCENE;
    NqWRITEFILE *out = NqWriteFileBegin(path, NqWRITE_TARGETMODE);
    NqOBJ *iff = out ? NqObjectCreate(NqCLID_IFF, NqFIA_FileName, NqWriteFileName(out), NqFIA_Mode, "wb",
                                      NqIFFA_ChunkID, &chunk, NqIFFA_SubID, &form, NqTAG_END)
                     : nullptr;
    bool ok = thumbnail && iff && NqSendMsgA(iff, NqIFFM_BEGINWRITE, NqIntToWord(NqIFF_THUMBNAIL)) &&
              NqSendMsgA(iff, NqFM_WRITELONG, NqIntToWord(1)) &&
              NqObjectSave(thumbnail, NqRA_FileObject, iff, NqTAG_END) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr) &&
              NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr) && NqSendMsgA(iff, NqFM_CLOSE, nullptr);
    if (iff) NqObjectDelete(iff);
    if (out) ok = NqWriteFileEnd(out, ok) && ok;
    if (thumbnail)
        NqObjectDelete(thumbnail);
    else
        NqObjectDelete(image);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s SCENE IMAGE\n", argv[0]);
        return 2;
    }
    NqAPP *app = NqAppCreate(&argc, &argv, NqAA_AppIdentifier, "Nordquil 3D", NqAA_AppName, "NqD Demo Scene",
                             NqAA_NoThread, NqIntToWord(1), NqTAG_END);
    bool ok = app && NqRegisterIFFClass(app) && NqRegisterRawFileClass(app) && NqRegisterThumbNailClass(app) &&
              write_scene(argv[1]) && write_image(argv[2]);
    NqAppDelete(app);
    return ok ? 0 : 1;
}
