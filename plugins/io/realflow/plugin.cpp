// The RealFlow plug-in's entry: the three formats are announced to the filer; the requesters
// get the options model and the gadgets.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"
#include "plugins/io/realflow/nqrealflow.h"

// What is registered depends on which host classes are found, so a host without requesters gets
// the formats alone.
int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER)) {
        if (!RegisterRealFlowParticleClass(app) || !RegisterRealFlowMeshClass(app) || !RegisterRealFlowSDClass(app))
            return 0;
    }
    if (NqClassFind(NqCLID_FILESAVE)) {
        // A failure here still answers 1, unlike one of the formats above: the plug-in stays
        // loaded, but none of the options are announced to the requesters.
        if (!RegisterRealFlowModelClass(app) || !RegisterRealFlowParticleGadgetClass(app) ||
            !RegisterRealFlowMeshGadgetClass(app) || !RegisterRealFlowSDGadgetClass(app))
            return 1;
        // The save requester learns of the scene format alone, the one with an options gadget for
        // export here.
        NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_REALFLOWSD),
                         NqIntToWord(NqCLID_REALFLOWMODEL), NqIntToWord(NqCLID_REALFLOWSDGADGET));
    }
    if (NqClassFind(NqCLID_FILELOAD)) {
        // Each format is paired with its own gadget, while all three share one options model.
        const NqCLID pairs[3][2] = {{NqCLID_REALFLOWPARTICLE, NqCLID_REALFLOWPARTICLEGADGET},
                                    {NqCLID_REALFLOWMESH, NqCLID_REALFLOWMESHGADGET},
                                    {NqCLID_REALFLOWSD, NqCLID_REALFLOWSDGADGET}};
        for (const auto &p : pairs)
            NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(p[0]),
                             NqIntToWord(NqCLID_REALFLOWMODEL), NqIntToWord(p[1]));
    }
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
