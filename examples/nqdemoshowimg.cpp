// nqdemoshowimg: the image viewer on the rendering boxes of one picture. It writes the boxes of a
// 3 x 2 grid (the last column and row smaller, as a renderer leaves them) as raw-image files into
// OUT/boxes, sets up the host as nqhost does, opens the viewer on one box and lets it assemble
// them on its worker, then writes the assembled image it shows as OUT/boxes.png with the host's
// PNG writer. The exit status is 0 when the picture was written.
//
//   nqdemoshowimg OUT
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqpng.h"
#include "nqdtype/nqrawimage.h"
#include "nqgad/nqgadstandin.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwinprivate.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "utils/nqshowimg.h"

#ifndef NQ_DEFAULT_PLUGIN_DIR
#define NQ_DEFAULT_PLUGIN_DIR "plugins"
#endif

namespace {

// The whole picture is 2 * 96 + 40 = 232 pixels wide and 64 + 30 = 94 high; pixel() scales its
// gradients by the same sums.
const int COLUMNS = 3, ROWS = 2, BOX_W = 96, BOX_H = 64, LAST_W = 40, LAST_H = 30;

// A box's pixel: a gradient over the whole picture, each box with its own blue.
void pixel(int X, int Y, int x, int y, unsigned char *rgb)
{
    // The results stay within a byte: the last column, X = 231, gives 231 * 255 / 232 = 253, and
    // the largest blue, for box 2,1, is 60 + 80 + 90 = 230.
    rgb[0] = (unsigned char)(X * 255 / (2 * BOX_W + LAST_W));
    rgb[1] = (unsigned char)(Y * 255 / (BOX_H + LAST_H));
    rgb[2] = (unsigned char)(60 + 40 * x + 90 * y);
}

bool write_box(const std::string &path, int x, int y)
{
    const int w = x == COLUMNS - 1 ? LAST_W : BOX_W, h = y == ROWS - 1 ? LAST_H : BOX_H;
    NqOBJ *f =
        (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height, NqIntToWord(h), NqTAG_END);
    if (!f) return false;
    // The colour channel is added before the file is begun, and a failure here skips the row loop
    // through ok.
    bool ok = NqSendMsg3(f, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                         NqDTYPEA_SubCount, NqIntToWord(3), NqTAG_END) &&
              NqSendMsgA(f, NqDTYPEM_BEGIN, NULL);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int j = 0; ok && j < h; j++) {
        // Pixels are computed from picture coordinates, so the gradient runs on across a seam:
        // column 0 ends at X = 95 and column 1 starts at X = 96. Only the blue steps from box to
        // box.
        for (int i = 0; i < w; i++) pixel(x * BOX_W + i, y * BOX_H + j, x, y, &row[size_t(i) * 3]);
        ok = NqSendMsgA3(f, NqDTYPEM_SETROWRAW, NqIntToWord(j), NULL, row.data()) != NULL;
    }
    // The end message stands on the left of && so that it is sent even after a row failed.
    ok = NqSendMsgA(f, NqDTYPEM_END, NULL) && ok;
    NqObjectDelete(f);
    return ok;
}

// Looks exactly two levels below the window, at the children of its children, and returns the
// first image display found or NULL. Both loops stop at the node without a successor, which closes
// the list and is not itself a widget.
NqOBJ *display_of(NqOBJ *win)
{
    for (NqNODE *n = nqwin::widget_of(win)->children.head; n && n->next; n = n->next)
        for (NqNODE *m = nqwin::widget_of((NqOBJ *)n)->children.head; m && m->next; m = m->next)
            if (NqObjectIsOfKind(m, NqCLID_IMAGEDISPLAYWINDOW)) return (NqOBJ *)m;
    return NULL;
}

bool write_png(NqOBJ *image, const std::string &path)
{
    NqINT w = 0, h = 0;
    NqGetAttrs(image, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
    NqOBJ *png =
        (NqOBJ *)NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height, NqIntToWord(h), NqTAG_END);
    if (!png) return false;
    std::vector<unsigned char> row(size_t(w) * 3);
    // The colour channel is chosen before the image is begun, since the rows read below are to
    // come from it as three bytes per pixel.
    NqSendMsgA(image, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME);
    bool ok = NqSendMsgA(png, NqDTYPEM_BEGIN, NULL) && NqSendMsgA(image, NqDTYPEM_BEGIN, NULL);
    for (int y = 0; ok && y < h; y++)
        ok = NqSendMsgA3(image, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data()) &&
             NqSendMsgA3(png, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data());
    NqSendMsgA(image, NqDTYPEM_END, NULL);
    ok = NqSendMsgA(png, NqDTYPEM_END, NULL) && ok;
    NqObjectDelete(png);
    printf("assembled %d x %d pixels from %d boxes: %s\n", (int)w, (int)h, COLUMNS * ROWS, path.c_str());
    return ok;
}

bool run(NqAPP *app, const std::string &out)
{
    int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                         NqRegisterWinClasses, NqRegisterGadClasses};
    for (auto reg : libraries)
        if (!reg(app)) return false;
    NqSetPluginDir(app, (char *)NQ_DEFAULT_PLUGIN_DIR);
    // The plug-in directory has to be set before this load; write_png() later creates its writer
    // from the class this plug-in brings.
    if (!NqRegisterShowImageWindowClass(app) || !NqLoadPluginLibrary(app, (char *)"nqpng")) return false;
    const std::string boxes = out + "/boxes";
    // The results are not checked, so a folder left from an earlier run is fine; one that cannot
    // be made shows up when write_box() fails.
    mkdir(out.c_str(), 0755);
    mkdir(boxes.c_str(), 0755);
    for (int y = 0; y < ROWS; y++)
        for (int x = 0; x < COLUMNS; x++)
            if (!write_box(boxes + "/render_box_" + std::to_string(x) + "_" + std::to_string(y) + ".nqi", x, y))
                return false;
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_SHOWIMAGEWINDOW, NqTAG_END);
    if (!win) return false;
    NqSendMsgA(win, NqRM_REF, NULL); // held as the host holds its windows
    NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)(boxes + "/render_box_0_0.nqi").c_str());
    NqINT busy = 1;
    // No main loop runs here, so this loop delivers the idle work itself while the worker
    // assembles. It gives up after 5000 rounds, about ten seconds of sleeping, and busy then stays
    // set and makes the run fail.
    for (int i = 0; i < 5000 && busy; i++) {
        while (NqAppDoIdle(app)) {}
        NqGetAttrs(win, NqSHOWIMGWA_Busy, &busy, NqTAG_END);
        if (busy) NqSleepMs(2);
    }
    NqOBJ *image = NULL;
    NqGetAttrs(display_of(win), NqIMGDISPWA_Image, &image, NqTAG_END);
    // The image is used without taking a reference, so it is written before the window is deleted.
    const bool ok = !busy && image && write_png(image, out + "/boxes.png");
    NqObjectDelete(win);
    // Gives back the reference taken after creation; it comes last because win is not used
    // afterwards.
    NqSendMsgA(win, NqRM_UNREF, NULL);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Wrong usage ends with status 2, apart from the 1 of a failed run.
    if (argc != 2) {
        fprintf(stderr, "usage: nqdemoshowimg OUT\n");
        return 2;
    }
    NqAPP *app = NqAppCreate(&argc, &argv, NqAA_Gui, 0, NqAA_AppName, "nqdemoshowimg", NqTAG_END);
    if (!app) return 1;
    const bool ok = run(app, argv[1]);
    NqAppDelete(app);
    if (!ok) fprintf(stderr, "nqdemoshowimg: the boxes could not be assembled into a picture\n");
    return ok ? 0 : 1;
}
