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
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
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
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "nqmovirasymbols.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRselvakTool.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHglobalNqD.h"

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

// The man model's template: a level "man" of a Body per segment, named as the segment, at the
// segment's middle for a man of 1.71 (the man model tool sets the masses and inertias).
NqOBJ *man()
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "man", NqTAG_END);
    if (!level) return nullptr;
    for (int i = 0; i < CH_MAN_SEGMENTS; i++) {
        const ChManSegment &s = ChManSegments()[i];
        const chrono::ChVector<double> middle = (ChManPointAt(s.from, 1.71) + ChManPointAt(s.to, 1.71)) * 0.5;
        const double at[3] = {middle.x, middle.y, middle.z};
        NqOBJ *body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqRA_Name, s.name, NqTAG_END);
        if (!body) {
            NqObjectDelete(level);
            return nullptr;
        }
        NqSetAttrs(body, ChBODYA_Position, at, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, body);
    }
    return level;
}

bool write_man(const std::string &path) { return write_scene(man(), path); }

// ---- the link pages' pictures ----

// A framed picture of three colours, hatched with its own period and step (every picture a
// pattern of its own): the colour index of each pixel.
struct Hatch {
    int width, height, period, step;
};
int hatch_colour(const Hatch &h, int x, int y)
{
    if (x == 0 || y == 0 || x == h.width - 1 || y == h.height - 1) return 1;
    return (x + y * h.step) % h.period == 0 ? 2 : (x * h.step + y) % (h.period + 3) == 0 ? 3 : 0;
}
const unsigned char hatch_palette[4][3] = {{200, 200, 200}, {40, 40, 40}, {30, 90, 200}, {200, 60, 40}};

void put_be(std::vector<unsigned char> &b, unsigned v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--) b.push_back((unsigned char)(v >> (8 * i)));
}
void put_chunk(std::vector<unsigned char> &b, const char *id, const std::vector<unsigned char> &body)
{
    b.insert(b.end(), id, id + 4);
    put_be(b, unsigned(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// An IFF "ILBM" picture of two bit planes, uncompressed.
bool write_ilbm(const std::string &path, const Hatch &h)
{
    const int planes = 2, row = (h.width + 15) / 16 * 2;
    std::vector<unsigned char> bmhd, cmap, body, form;
    put_be(bmhd, unsigned(h.width), 2);
    put_be(bmhd, unsigned(h.height), 2);
    put_be(bmhd, 0, 4); // x, y
    bmhd.insert(bmhd.end(), {(unsigned char)planes, 0, 0, 0});
    put_be(bmhd, 0, 2);              // transparent colour
    bmhd.insert(bmhd.end(), {1, 1}); // aspect
    put_be(bmhd, unsigned(h.width), 2);
    put_be(bmhd, unsigned(h.height), 2);
    for (const auto &c : hatch_palette) cmap.insert(cmap.end(), c, c + 3);
    for (int y = 0; y < h.height; y++)
        for (int p = 0; p < planes; p++) {
            std::vector<unsigned char> bits(size_t(row), 0);
            for (int x = 0; x < h.width; x++)
                if ((hatch_colour(h, x, y) >> p) & 1) bits[size_t(x / 8)] |= (unsigned char)(0x80 >> (x % 8));
            body.insert(body.end(), bits.begin(), bits.end());
        }
    form.insert(form.end(), {'I', 'L', 'B', 'M'});
    put_chunk(form, "BMHD", bmhd);
    put_chunk(form, "CMAP", cmap);
    put_chunk(form, "BODY", body);
    std::vector<unsigned char> file;
    put_chunk(file, "FORM", form);
    return NqWriteFileWhole(path.c_str(), file.data(), file.size(), NqWRITE_TARGETMODE) != 0;
}

// A BMP picture of `width` x `height`, each pixel's colour from `pixel`, written by the host's
// BMP image.
bool write_bmp(const std::string &path, int width, int height,
               const std::function<void(int x, int y, unsigned char rgb[3])> &pixel)
{
    NqOBJ *image =
        (NqOBJ *)NqObjectCreate(NqCLID_BMP, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height, NqIntToWord(height), NqTAG_END);
    if (!image) return false;
    bool ok = NqSendMsgA(image, NqDTYPEM_BEGIN, NULL) != nullptr;
    std::vector<unsigned char> rgb(size_t(width) * 3);
    for (int y = 0; ok && y < height; y++) {
        for (int x = 0; x < width; x++) pixel(x, y, &rgb[size_t(x) * 3]);
        ok = NqSendMsgA3(image, NqDTYPEM_SETROWRAW, NqIntToWord(y), NULL, rgb.data()) != nullptr;
    }
    ok = NqSendMsgA(image, NqDTYPEM_END, NULL) != nullptr && ok;
    NqObjectDelete(image);
    return ok;
}

#define LINK_PICTURE(NAME, PERIOD, STEP)                                                                               \
    bool write_##NAME(const std::string &path) { return write_ilbm(path, {64, 40, PERIOD, STEP}); }
// The type pictures of the link kinds (the link type table's picture column) and the panels.
LINK_PICTURE(free, 5, 1)
LINK_PICTURE(lock, 5, 2)
LINK_PICTURE(spherical, 5, 3)
LINK_PICTURE(cylin, 6, 1)
LINK_PICTURE(revolute, 6, 2)
LINK_PICTURE(prism, 6, 3)
LINK_PICTURE(ptplane, 7, 1)
LINK_PICTURE(ptline, 7, 2)
LINK_PICTURE(planeplane, 7, 3)
LINK_PICTURE(oldham, 8, 1)
LINK_PICTURE(universal, 8, 2)
LINK_PICTURE(cardano, 8, 3)
LINK_PICTURE(hooke, 9, 1)
LINK_PICTURE(align, 9, 2)
LINK_PICTURE(parallel, 9, 3)
LINK_PICTURE(perpend, 10, 1)
LINK_PICTURE(engine, 10, 2)
LINK_PICTURE(brake, 10, 3)
LINK_PICTURE(ptspline, 11, 1)
LINK_PICTURE(trajectory, 11, 2)
LINK_PICTURE(screw, 11, 3)
LINK_PICTURE(gear, 12, 1)
LINK_PICTURE(spring, 12, 2)
LINK_PICTURE(actuator, 12, 3)
LINK_PICTURE(wheel, 13, 1)
#undef LINK_PICTURE
bool write_panel_engine(const std::string &path) { return write_ilbm(path, {160, 90, 14, 2}); }
bool write_panel_pneumatic(const std::string &path) { return write_ilbm(path, {160, 90, 14, 3}); }
bool write_link_icon(const std::string &path)
{
    const Hatch h = {24, 24, 4, 1};
    return write_bmp(path, h.width, h.height, [&](int x, int y, unsigned char rgb[3]) {
        for (int c = 0; c < 3; c++) rgb[c] = hatch_palette[hatch_colour(h, x, y)][c];
    });
}

// The pictures of the physics pages: 48 x 48 true-colour BMP files, a dark field with a square of
// the page's colour framed in white.
constexpr int kIconSize = 48;

bool write_icon(const std::string &path, unsigned char r, unsigned char g, unsigned char b)
{
    return write_bmp(path, kIconSize, kIconSize, [&](int x, int y, unsigned char rgb[3]) {
        const int edge = std::min(std::min(x, y), std::min(kIconSize - 1 - x, kIconSize - 1 - y));
        const bool frame = edge == 8 || edge == 9, inside = edge > 9;
        const unsigned char field[3] = {56, 48, 48}, own[3] = {r, g, b};
        for (int c = 0; c < 3; c++) rgb[c] = frame ? 255 : inside ? own[c] : field[c];
    });
}

bool write_system_icon(const std::string &path) { return write_icon(path, 90, 140, 220); }
bool write_body_icon(const std::string &path) { return write_icon(path, 255, 204, 0); }
bool write_marker_icon(const std::string &path) { return write_icon(path, 0, 255, 255); }
bool write_force_icon(const std::string &path) { return write_icon(path, 255, 128, 0); }
bool write_controls_icon(const std::string &path) { return write_icon(path, 120, 200, 120); }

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
    return write_bmp(path, W, H, [&](int x, int y, unsigned char rgb[3]) {
        for (int c = 0; c < 3; c++) rgb[c] = px[((size_t)y * W + x) * 3 + c];
    });
}

// Each data file: its folder under the home, its name, and what writes it.
const struct DataFile {
    const char *dir, *name;
    bool (*write)(const std::string &path);
} data_files[] = {
    {"movira/symbols", "vector_symbol.nqd", write_arrow},
    {ChCONTROLS_TEMPLATE_DIR, ChCONTROLS_TEMPLATE_NAME, write_panel},
    // The link symbols: one for each symbol the link-type table names, and the body parts.
    {"movira/symbols", "link_free.nqd", write_link_symbol},
    {"movira/symbols", "link_lock.nqd", write_link_symbol},
    {"movira/symbols", "link_spherical.nqd", write_link_symbol},
    {"movira/symbols", "link_cylindrical.nqd", write_link_symbol},
    {"movira/symbols", "link_revolute.nqd", write_link_symbol},
    {"movira/symbols", "link_prismatic.nqd", write_link_symbol},
    {"movira/symbols", "link_pointplane.nqd", write_link_symbol},
    {"movira/symbols", "link_pointline.nqd", write_link_symbol},
    {"movira/symbols", "link_planeplane.nqd", write_link_symbol},
    {"movira/symbols", "link_oldham.nqd", write_link_symbol},
    {"movira/symbols", "link_universal.nqd", write_link_symbol},
    {"movira/symbols", "link_cardano.nqd", write_link_symbol},
    {"movira/symbols", "link_hook.nqd", write_link_symbol},
    {"movira/symbols", "link_align.nqd", write_link_symbol},
    {"movira/symbols", "link_parallel.nqd", write_link_symbol},
    {"movira/symbols", "link_perpendicular.nqd", write_link_symbol},
    {"movira/symbols", "link_engine.nqd", write_link_symbol},
    {"movira/symbols", "link_brake.nqd", write_link_symbol},
    {"movira/symbols", "link_screw.nqd", write_link_symbol},
    {"movira/symbols", "link_spring.nqd", write_link_symbol},
    {"movira/symbols", "link_linactuator.nqd", write_link_symbol},
    {CH_SYMBOL_DIR, CH_SYMBOL_BODIES, write_link_bodies},
    {CH_MAN_DIR, CH_MAN_FILE, write_man},
    {"movira/icons", "ico-syst.bmp", write_system_icon},
    {"movira/icons", "ico-body.bmp", write_body_icon},
    {"movira/icons", "ico-mark.bmp", write_marker_icon},
    {"movira/icons", "ico-force.bmp", write_force_icon},
    {"movira/icons", "ico-controls.bmp", write_controls_icon},
#define LINK_PICTURE(NAME)                                                                                             \
    {                                                                                                                  \
        "movira/icons", #NAME ".iff", write_##NAME                                                                     \
    }
    LINK_PICTURE(free),
    LINK_PICTURE(lock),
    LINK_PICTURE(spherical),
    LINK_PICTURE(cylin),
    LINK_PICTURE(revolute),
    LINK_PICTURE(prism),
    LINK_PICTURE(ptplane),
    LINK_PICTURE(ptline),
    LINK_PICTURE(planeplane),
    LINK_PICTURE(oldham),
    LINK_PICTURE(universal),
    LINK_PICTURE(cardano),
    LINK_PICTURE(hooke),
    LINK_PICTURE(align),
    LINK_PICTURE(parallel),
    LINK_PICTURE(perpend),
    LINK_PICTURE(engine),
    LINK_PICTURE(brake),
    LINK_PICTURE(ptspline),
    LINK_PICTURE(trajectory),
    LINK_PICTURE(screw),
    LINK_PICTURE(gear),
    LINK_PICTURE(spring),
    LINK_PICTURE(actuator),
    LINK_PICTURE(wheel),
    LINK_PICTURE(panel_engine),
    LINK_PICTURE(panel_pneumatic),
#undef LINK_PICTURE
    {"movira/icons", "ico-link.bmp", write_link_icon},
    {"movira/icons", "ico-cam.bmp", write_cam_picture},
};

std::string file_in(NqAPP *app, const char *dir, const char *name)
{
    char path[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(app, path, (char *)dir, (char *)name);
    return path;
}

} // namespace

bool write_data_scene(NqOBJ *model, const std::string &path) { return write_scene(model, path); }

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
    // The physics plug-in's Body, for the man model.
    if (!chrono::plugin_CreateGlobals(app) || !ChrRegisterSystemClass(app) || !ChrRegisterBodyClass(app)) {
        fprintf(stderr, "nqmoviradata: the physics plug-in's classes could not be registered\n");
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
    chrono::plugin_DeleteGlobals();
    return status;
}
