// A scene as nqhost makes it for the format plug-ins' tests: a primitive layer showing a scene
// level, the layer current in the application's layer list, and a filer on the scene level;
// the layer's animator, progress indicator, user channels and material layer where a test asks
// for them. Files written are read back whole with slurp().
#pragma once

#include <string.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"

namespace nqtest {

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the scene's layer holds beside its primitive layer.
struct FilerSceneParts {
    bool animator = false, progress = false, channels = false, materials = false;
};

struct FilerScene {
    using Parts = FilerSceneParts;

    NqOBJ *prims = nullptr, *layer = nullptr, *level = nullptr, *list = nullptr, *root = nullptr, *filer = nullptr,
          *animator = nullptr, *progress = nullptr, *channels = nullptr, *materials = nullptr;

    explicit FilerScene(NqAPP *app, Parts parts = {})
    {
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        if (parts.animator) animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        if (parts.progress) progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
        if (parts.channels) channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (parts.materials) materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        const NqTAG given[] = {{NqLAYA_Prims, prims},
                               {animator ? NqLAYA_Animator : NqTAG_IGNORE, animator},
                               {progress ? NqLAYA_ProgressIndicator : NqTAG_IGNORE, progress},
                               {channels ? NqLAYA_UserChannels : NqTAG_IGNORE, channels},
                               {materials ? NqLAYA_Materials : NqTAG_IGNORE, materials},
                               {NqTAG_END, NULL}};
        layer = (NqOBJ *)NqObjectCreateA(NqCLID_LAYER, (NqTAG *)given);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqHostSetSceneRoot(prims, level);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        NqAppSetRoot(app, root);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims,
                                        materials ? NqFIRA_Materials : NqTAG_IGNORE, materials, NqTAG_END);
    }

    void release(NqAPP *app)
    {
        if (NqAppGetRoot(app) == root) NqAppSetRoot(app, NULL);
        for (NqOBJ *o : {filer, root, list, layer, prims, animator, progress, channels, materials})
            if (o) NqObjectDelete(o);
    }

    NqOBJ *add(NqOBJ *obj, NqOBJ *parent = nullptr)
    {
        NqSendMsgA3(parent ? parent : level, NqLEVM_ADDTAIL, NULL, NULL, obj);
        return obj;
    }

    // A save in the format named `format` or in the one its extension names, a load in whichever
    // format takes the file.
    bool save_as(const std::string &file, const char *format)
    {
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format, NqIntToWord(saver(format)),
                         NqTAG_END) != NULL;
    }
    bool save_by_extension(const std::string &file)
    {
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
    }
    bool load(const std::string &file, bool replace = false)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace,
                         NqIntToWord(replace ? 1 : 0), NqTAG_END) != NULL;
    }

    // The position of the format named `name` among the filer's savers, -1 for none.
    NqINT saver(const char *name) const
    {
        NqLIST *names = nullptr;
        NqGetAttrs(filer, NqFIRA_SaverNames, &names, NqTAG_END);
        int at = 0;
        for (NqNODE *n = names ? names->head : nullptr; n && n->next; n = n->next, at++)
            if (n->name && !strcmp(n->name, name)) return at;
        return -1;
    }
};

} // namespace nqtest
