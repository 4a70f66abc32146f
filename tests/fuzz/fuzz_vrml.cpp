// VRML97 files loaded through the filer by the VRML plug-in into a scene of the host's layers:
// the first byte picks the import options, the rest follows the VRML97 header as the file.
#include <stdio.h>

#include <string>

#include "fuzz_env.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqmaterial.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconfig.h"

namespace {

// The objects that every input shares: scene() makes them once and nothing here deletes them, so
// whatever a load leaves in them would still be there for the next input.
struct Scene {
    NqOBJ *prims, *root, *materials, *filer;
};

const Scene &scene()
{
    // The lambda runs on the first call only; later calls return the same objects. A class that
    // fails to register, or a VRML class that cannot be found, aborts here, since no input could
    // then reach the importer.
    static const Scene s = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !NqRegisterShadeClasses(app) || !NqLibraryInit(app) || !NqClassFind(NqCLID_VRML))
            abort();
        Scene made;
        made.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        made.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        made.materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (!made.prims || !made.root || !made.materials || !NqHostSetSceneRoot(made.prims, made.root)) abort();
        made.filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, made.root, NqFIRA_Prims, made.prims,
                                             NqFIRA_Materials, made.materials, NqTAG_END);
        if (!made.filer) abort();
        return made;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Scene &s = scene();
    // Without this check an empty input would read data[0] out of range, and size - 1 below would
    // wrap round.
    if (size < 1) return 0;
    CVRMLConfiguration *config = nullptr;
    NqGetClassAttrs(NqCLID_VRML, NqVRMLCA_Config, &config, NqTAG_END);
    if (config) {
        // Bits 0 to 4 each set one option and the upper three are ignored: 0x05 turns on
        // ImportAppearance and ImportUseExistingMaterials and turns the other three off. All five
        // are assigned, so no choice carries over from the previous input.
        const uint8_t pick = data[0];
        config->ImportAppearance = pick & 1;
        config->ImportMaterial = (pick >> 1) & 1;
        config->ImportUseExistingMaterials = (pick >> 2) & 1;
        config->ImportHandles = (pick >> 3) & 1;
        config->ImportCenter = (pick >> 4) & 1;
    }
    const std::string file = nqfuzz::runFolder() + "/input.wrl";
    // Mode "wb" empties the file, so a shorter input keeps no tail of a longer one before it.
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    fputs("#VRML V2.0 utf8\n", f);
    fwrite(data + 1, 1, size - 1, f);
    // Closing flushes the buffered bytes, which must be in the file before the filer opens it by
    // name.
    if (fclose(f) != 0) abort();
    // The result is ignored because a refused file is an ordinary outcome for arbitrary input.
    NqSendMsg(s.filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace, NqIntToWord(1), NqTAG_END);
    // What the load made goes, so that the run's memory stays flat.
    NqSendMsgA3(s.prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    NqSendMsgA3(s.materials, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    return 0;
}
