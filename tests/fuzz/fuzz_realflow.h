// What the RealFlow fuzz targets share: a scene of the host's layers (with an animator and a
// user-channel layer), the input written to a file of the run's folder with the format's magic
// in front, and one import of it the way the load requester drives a format.
#pragma once

#include <stdio.h>

#include <string>

#include "fuzz_env.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/io/realflow/nqrealflow.h"

namespace rffuzz {

struct Scene {
    NqOBJ *prims, *layer, *root, *animator, *channels, *model;
};

inline const Scene &scene()
{
    static const Scene s = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !RegisterRealFlowParticleClass(app) || !RegisterRealFlowMeshClass(app) || !RegisterRealFlowSDClass(app) ||
            !RegisterRealFlowModelClass(app))
            abort();
        Scene made;
        made.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        made.animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        made.channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        made.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, made.prims, NqLAYA_Animator, made.animator,
                                             NqLAYA_UserChannels, made.channels, NqTAG_END);
        made.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        made.model = (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWMODEL, NqTAG_END);
        if (!made.prims || !made.layer || !made.root || !made.model || !NqHostSetSceneRoot(made.prims, made.root))
            abort();
        return made;
    }();
    return s;
}

// The input as a file of the format (`magic` before it, when given), imported with the
// animation option from the first byte; the scene is emptied after.
inline void import(NqCLID clid, const char *ext, const char *magic, size_t magic_size, const uint8_t *data, size_t size)
{
    const Scene &s = scene();
    if (size < 1) return;
    const std::string file = nqfuzz::runFolder() + "/input" + ext;
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    const bool written = fwrite(magic, 1, magic_size, f) == magic_size && fwrite(data + 1, 1, size - 1, f) == size - 1;
    if (fclose(f) != 0 || !written) abort();
    NqSetAttrs(s.model, NqRFMA_Anim, NqIntToWord(data[0] & 1), NqTAG_END);
    NqOBJ *io = (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1), NqIEA_PrimLayer,
                                        s.prims, NqIEA_CurrentLayer, s.layer, NqIEA_Model, s.model, NqTAG_END);
    if (io) {
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord((data[0] >> 1) & 1));
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
    }
    NqSendMsgA3(s.prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
}

} // namespace rffuzz
