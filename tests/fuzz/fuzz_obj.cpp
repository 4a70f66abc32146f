// OBJ text read by the OBJ plug-in's parser from a memory stream, and built into a scene of the
// host's layers: the first byte picks the options (split method, texture-coordinate method,
// point groups, level, flipped faces), the rest is the file.
#include <stdio.h>

#include "fuzz_env.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqobjparse.h"
#include "plugins/io/obj/nqobjfmt.h"

namespace {

// One format object for the whole run, reading an empty file of its own.
NqOBJ *format()
{
    static NqOBJ *fmt = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !NqRegisterShadeClasses(app) || !RegisterNqobjfmtClass(app))
            abort();
        const std::string file = nqfuzz::runFolder() + "/fuzz.obj";
        FILE *f = fopen(file.c_str(), "w");
        if (!f || fclose(f) != 0) abort();
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_NQOBJFMT, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                           NqTAG_END);
        if (!o) abort();
        return o;
    }();
    return fmt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NqOBJ *fmt = format();
    if (size < 2) return 0;
    nqobj::ObjData *self = (nqobj::ObjData *)NqCL_IADDR(nqobj::format_class(), fmt);
    const uint8_t pick = data[0];
    self->groupMethod = pick % 6;
    self->uvMethod = (pick / 6) % 3;
    self->importUVCoords = (pick & 0x20) != 0;
    self->createGroups = (pick & 0x40) != 0;
    self->level = (pick & 0x80) != 0;
    self->flipNormals = (pick & 0x10) != 0;
    self->foldOutOfRangeUV = self->invertV = (pick & 0x08) != 0;

    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
    NqOBJ *materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    if (!prims || !root || !materials || !NqHostSetSceneRoot(prims, root)) abort();
    NqSetAttrs(fmt, NqIEA_PrimLayer, prims, NqIEA_MaterialLayer, materials, NqTAG_END);
    FILE *fp = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
    if (fp) {
        nqobj::ObjParser parser(nqobj::format_class(), fmt, fp);
        parser.parse();
        fclose(fp);
    }
    NqSetAttrs(fmt, NqIEA_PrimLayer, NULL, NqIEA_MaterialLayer, NULL, NqTAG_END);
    NqObjectDelete(materials);
    NqObjectDelete(prims);
    return 0;
}
