// nqf18gen: writes the radar target's aircraft model, a small scene drawn here from a few host
// shapes (a fuselage, two wings and a fin under one level "F18"), through the filer.
//
//   nqf18gen SCENE...
//
// Each SCENE becomes the same scene file. Exit status 0 when every file was written.
#include <stdio.h>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace {

// The model's size in scene units (one unit 1000 km): about 17 m long, 11 m wide.
const double S = 0.00001;

NqOBJ *wing(const char *name, const NqVECTOR (&corners)[4])
{
    NqVECTOR q[4];
    for (int i = 0; i < 4; i++) q[i] = NqVECTOR{corners[i].r * S, corners[i].s * S, corners[i].t * S};
    return (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqRA_Name, name, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points,
                                   q, NqTAG_END);
}

NqOBJ *model()
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "F18", NqTAG_END);
    if (!level) return nullptr;
    // The nose points along +Z, the fin up along +Y.
    const NqVECTOR centre = {0, 0, 0}, a = {0.9 * S, 0, 0}, b = {0, 0.9 * S, 0}, c = {0, 0, 8.5 * S};
    NqOBJ *parts[] = {
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, "Fuselage", NqSPHA_Center, &centre, NqSPHA_A, &a, NqSPHA_B,
                                &b, NqSPHA_C, &c, NqTAG_END),
        wing("Left wing", {{-0.8, 0, 1.5}, {-5.7, 0, -2.0}, {-5.7, 0, -3.5}, {-0.8, 0, -3.5}}),
        wing("Right wing", {{0.8, 0, 1.5}, {5.7, 0, -2.0}, {5.7, 0, -3.5}, {0.8, 0, -3.5}}),
        wing("Fin", {{0, 0.8, -4.0}, {0, 4.5, -7.0}, {0, 4.5, -8.0}, {0, 0.8, -8.0}}),
    };
    for (NqOBJ *p : parts)
        if (p) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, p);
    return level;
}

bool write(const char *path)
{
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *filer = scene ? (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END) : nullptr;
    NqOBJ *f18 = filer ? model() : nullptr;
    bool saved = false;
    if (f18) {
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, f18);
        saved = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path, NqTAG_END) != nullptr;
    }
    if (filer) NqObjectDelete(filer);
    if (scene) NqObjectDelete(scene);
    if (!saved) fprintf(stderr, "nqf18gen: %s could not be written\n", path);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: nqf18gen SCENE...\n");
        return 2;
    }
    NqAPP *app = NqAppCreate(&argc, &argv, NqAA_AppName, "nqf18gen", NqTAG_END);
    if (!app || !NqRegisterSystemClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterDTypeClasses(app) ||
        !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) || !NqRegisterWireClasses(app)) {
        fprintf(stderr, "nqf18gen: the host's classes could not be registered\n");
        return 1;
    }
    bool ok = true;
    for (int i = 1; i < argc; i++) ok = write(argv[i]) && ok;
    return ok ? 0 : 1;
}
