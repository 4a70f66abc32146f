// Fixture of the physics plug-in's core: the host's classes, a scene as nqhost makes it (the
// application's root object, its layer list, the current layer with its primitive layer, scene
// root, progress indicator and animator), the plug-in's globals, and the host's error and information
// reports captured with their source positions.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "chrono/chlog.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "support/stored_records.h"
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

    // The class of the scene's primitive layer (a test's subclass that watches its messages, say,
    // registered here).
    virtual NqCLID prims_class() { return NqCLID_PRIMLAYER; }

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        reports().clear();
        NqAppSetErrorHandler(app, capture, &reports());
        NqAppSetInfoHandler(app, capture, &reports());
        prims = (NqOBJ *)NqObjectCreate(prims_class(), NqTAG_END);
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
    NqOBJ *make(NqCLID clid, NqOBJ *parent = nullptr) { return add((NqOBJ *)NqObjectCreate(clid, NqTAG_END), parent); }
    // System { Body b1 { m1 at (x, 0, 0) }, Body b2 (fixed) { m2 at the origin }, Link }, the
    // markers not joined yet.
    struct Joint {
        NqOBJ *system, *b1, *b2, *m1, *m2, *link;
    };
    Joint joint_of_two_bodies(double x = 1)
    {
        Joint j;
        j.system = make(ChCLID_SYSTEM);
        j.b1 = make(ChCLID_BODY, j.system);
        j.b2 = make(ChCLID_BODY, j.system);
        j.m1 = make(ChCLID_MARKER, j.b1);
        j.m2 = make(ChCLID_MARKER, j.b2);
        j.link = make(ChCLID_LINK, j.system);
        NqSetAttrs(j.b2, ChBODYA_Fixed, 1, NqTAG_END);
        double at[3] = {x, 0, 0};
        NqSetAttrs(j.m1, ChMARKERA_AbsPos, at, NqTAG_END);
        return j;
    }
    // A dependent of `model` that lists the attributes of every change it is told of into `tags`,
    // in order; it goes with the model.
    static NqOBJ *listen_to(NqOBJ *model, std::vector<NqINT> *tags)
    {
        struct Notices {
            std::vector<NqINT> *tags;
        };
        constexpr NqCLID CLID_NOTICES = 3391;
        auto dispatch = [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
            if ((NqOBJ *)cl != obj && method == NqRM_UPDATE) {
                ((Notices *)NqCL_IADDR(cl, obj))->tags->push_back((NqINT)(intptr_t)p3);
                return (void *)1;
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        };
        if (!NqClassFind(CLID_NOTICES))
            NqClassCreate(NqCLID_ROOT, CLID_NOTICES, +dispatch, (int)sizeof(Notices), NqRCA_Name, "notices", NqTAG_END);
        NqOBJ *d = (NqOBJ *)NqObjectCreate(CLID_NOTICES, NqTAG_END);
        if (!d) return nullptr;
        ((Notices *)NqCL_IADDR(NqClassFind(CLID_NOTICES), d))->tags = tags;
        NqSendMsgA3(model, NqMM_ADDDEPENDENT, (void *)(intptr_t)NqMF_SYNC, NULL, d);
        return d;
    }
    // The object written to a file on its own and read back (NULL when either failed); the
    // caller deletes it.
    static NqOBJ *reread(NqOBJ *o)
    {
        char path[] = "/tmp/nqmoviraXXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return nullptr;
        close(fd);
        NqOBJ *back = storedrec::write(o, path) ? storedrec::read(path) : nullptr;
        remove(path);
        return back;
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
