// Fixture of the physics plug-in's core: the host's classes, a scene as nqhost makes it (the
// application's root object, its layer list, the current layer with its primitive layer, scene
// root, progress indicator and animator), the plug-in's globals, and the host's error and information
// reports captured with their source positions.
#pragma once

#include <string>
#include <vector>

#include "chrono/chlog.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "support/host_classes.h"

struct Report {
    std::string file;
    int line;
    std::string text;
};

class MoviraTest : public HostClassesFixture {
  protected:
    NqOBJ *prims = nullptr, *layer = nullptr, *layerlist = nullptr, *root = nullptr, *progress = nullptr;
    NqOBJ *animator = nullptr;
    NqOBJ *scene = nullptr;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        reports().clear();
        NqAppSetErrorHandler(app, capture, &reports());
        NqAppSetInfoHandler(app, capture, &reports());
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
        animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_ProgressIndicator, progress,
                                        NqLAYA_Animator, animator, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(prims && progress && animator && layer && scene);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
        layerlist = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, layerlist, NqTAG_END);
        ASSERT_TRUE(layerlist && root);
        NqAppSetRoot(app, root);
        ASSERT_NE(chrono::plugin_CreateGlobals(app), nullptr);
    }
    void TearDown() override
    {
        chrono::plugin_DeleteGlobals();
        if (app) NqAppSetRoot(app, NULL);
        for (NqOBJ *o : {root, layerlist, layer, prims, progress, animator})
            if (o) NqObjectDelete(o);
        HostClassesFixture::TearDown();
    }

    NqOBJ *add(NqOBJ *obj, NqOBJ *level = nullptr)
    {
        if (obj) NqSendMsgA3(level ? level : scene, NqLEVM_ADDTAIL, NULL, NULL, obj);
        return obj;
    }
    std::string status() const
    {
        const char *text = nullptr;
        NqGetAttrs(progress, NqPROGREA_InfoString, &text, NqTAG_END);
        return text ? text : "";
    }
    static std::vector<Report> &reports()
    {
        static std::vector<Report> list;
        return list;
    }

  private:
    static int capture(char *file, int line, char *text, void *)
    {
        reports().push_back({file ? file : "", line, text ? text : ""});
        return 0;
    }
};
