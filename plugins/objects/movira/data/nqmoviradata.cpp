// nqmoviradata: writes the physics plug-in's data files (the table data_files) under an
// application home, where the plug-in finds them with NqAppConfigFileName:
//
//   nqmoviradata HOME
//
// The build runs it with its own folder as HOME, the home nqhost and the tests run with; a new
// file is a row of the table and its name in MOVIRA_DATA (CMakeLists.txt). Exit status 0 when
// every file was written.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRmeasure.h"

namespace {

// A shaft of 0.8 and a head of 0.2 along X; the probe scales X by its length and Y, Z by its
// thickness over 0.02.
NqOBJ *arrow()
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "vector", NqTAG_END);
    if (!level) return nullptr;
    NqSetAttrs(level, ChPROBE_SYMBOLTAG, NqIntToWord(1), NqTAG_END);
    const NqVECTOR origin = {0, 0, 0}, thin_y = {0, 0.005, 0}, thin_z = {0, 0, 0.005}, shaft = {0.8, 0, 0};
    const NqVECTOR tip = {1, 0, 0}, back = {-0.2, 0, 0}, base = {0.8, 0, 0}, wide_y = {0, 0.01, 0},
                   wide_z = {0, 0, 0.01};
    NqOBJ *parts[] = {
        (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqRA_Name, "shaft", NqCYLA_Center, &origin, NqCYLA_A, &thin_y,
                                NqCYLA_B, &thin_z, NqCYLA_C, &shaft, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqRA_Name, "head", NqCONEA_Center, &tip, NqCONEA_A, &wide_y, NqCONEA_B,
                                &wide_z, NqCONEA_C, &back, NqCONEA_P, &base, NqTAG_END),
    };
    for (NqOBJ *p : parts)
        if (p) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, p);
    return parts[0] && parts[1] ? level : nullptr;
}

bool write_scene(NqOBJ *model, const std::string &path)
{
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *filer = scene ? (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END) : nullptr;
    bool saved = false;
    if (filer && model) {
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, model);
        model = nullptr;
        saved = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END) != nullptr;
    }
    if (model) NqObjectDelete(model);
    if (filer) NqObjectDelete(filer);
    if (scene) NqObjectDelete(scene);
    return saved;
}

bool write_panel(const std::string &path)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_DROPTARGETWINDOW, NqTAG_END);
    if (!window) return false;
    const bool saved =
        NqSendClassMsgA3(NqCLID_FLOATWINTOOL, NqFLOATWINCM_SAVEWINDOW, window, NULL, (void *)path.c_str()) != nullptr;
    NqObjectDelete(window);
    return saved;
}

bool write_arrow(const std::string &path) { return write_scene(arrow(), path); }

// A BMP picture of w x h pixels, `rgb` row by row from the top, three bytes a pixel, written by
// the host's BMP image: the one writer of the plug-in's BMP pictures.
bool write_bmp_rgb(const std::string &path, int w, int h, const std::vector<unsigned char> &rgb)
{
    if (w <= 0 || h <= 0 || rgb.size() != size_t(w) * h * 3) return false;
    NqOBJ *image =
        (NqOBJ *)NqObjectCreate(NqCLID_BMP, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height, NqIntToWord(h), NqTAG_END);
    if (!image) return false;
    bool ok = NqSendMsgA(image, NqDTYPEM_BEGIN, NULL) != nullptr;
    for (int y = 0; ok && y < h; y++)
        ok = NqSendMsgA3(image, NqDTYPEM_SETROWRAW, NqIntToWord(y), NULL, (void *)&rgb[size_t(y) * w * 3]) != nullptr;
    ok = NqSendMsgA(image, NqDTYPEM_END, NULL) != nullptr && ok;
    NqObjectDelete(image);
    return ok;
}

// The picture of the cam settings: a cam of base radius Rb about its centre C1, the roller of
// radius Rr on its rod of length p pivoting at C2, the centres distance d and the angle b0
// between rod and line of centres, drawn black on white.
bool write_cam_picture(const std::string &path)
{
    const int W = 200, H = 150;
    std::vector<unsigned char> px((size_t)W * H * 3, 255);
    auto dot = [&](double x, double y) {
        const int ix = (int)lround(x), iy = (int)lround(y);
        if (ix < 0 || iy < 0 || ix >= W || iy >= H) return;
        for (int c = 0; c < 3; c++) px[((size_t)iy * W + ix) * 3 + c] = 0;
    };
    auto circle = [&](double cx, double cy, double r) {
        for (int i = 0; i < 720; i++) dot(cx + r * cos(i * M_PI / 360), cy + r * sin(i * M_PI / 360));
    };
    auto line = [&](double x0, double y0, double x1, double y1) {
        for (int i = 0; i <= 400; i++) dot(x0 + (x1 - x0) * i / 400, y0 + (y1 - y0) * i / 400);
    };
    const double c1x = 60, c1y = 90, c2x = 170, c2y = 90, rb = 40, rr = 10;
    circle(c1x, c1y, rb);
    circle(c1x, c1y, 2);
    circle(c2x, c2y, 3);
    line(c1x, c1y, c2x, c2y); // d
    const double rx = c1x + rb + rr * 0.6, ry = c1y - 28;
    circle(rx, ry, rr);
    line(rx, ry, c2x, c2y); // p
    for (int i = 0; i <= 20; i++) {
        const double a = M_PI + i * 0.025; // b0, between the rod and the line of centres
        dot(c2x + 30 * cos(a), c2y + 30 * sin(a));
    }
    return write_bmp_rgb(path, W, H, px);
}

// Each data file: its folder under the home, its name, and what writes it.
const struct DataFile {
    const char *dir, *name;
    bool (*write)(const std::string &path);
} data_files[] = {
    {"movira/symbols", "vector_symbol.nqd", write_arrow},
    {ChCONTROLS_TEMPLATE_DIR, ChCONTROLS_TEMPLATE_NAME, write_panel},
    {"movira/icons", "ico-cam.bmp", write_cam_picture},
};

std::string file_in(NqAPP *app, const char *dir, const char *name)
{
    char path[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(app, path, (char *)dir, (char *)name);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: nqmoviradata HOME\n");
        return 2;
    }
    NqAPP *app = NqAppCreate(&argc, &argv, NqAA_AppName, "nqmoviradata", NqTAG_END);
    if (!app || !NqRegisterSystemClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterDTypeClasses(app) ||
        !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) || !NqRegisterWireClasses(app) ||
        !NqRegisterFloatWinToolClass(app)) {
        fprintf(stderr, "nqmoviradata: the host's classes could not be registered\n");
        return 1;
    }
    NqAppSetHome(app, argv[1], NULL);
    int status = 0;
    for (const DataFile &f : data_files) {
        // An existing folder answers false: a missing one shows as the file's failure.
        NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, NULL, NULL, (void *)file_in(app, f.dir, NULL).c_str());
        const std::string path = file_in(app, f.dir, f.name);
        if (!f.write(path)) {
            fprintf(stderr, "nqmoviradata: %s could not be written\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
