// The classes nqhost registers, for tests that walk the application's class table: the host's
// libraries in nqhost's order and every plug-in of the build, and the attribute descriptors of
// an object's class chain.
#pragma once

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "nqobj/nqlevel.h"
#include "oops/nqlists.h"
#include "oops/nqplugins.h"
#include "oops/nqvalcheck.h"
#include "support/host_libraries.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

struct HostClassesFixture : AppFixture {
    // The built plug-ins are loaded as nqhost loads them; a test of a plug-in's own classes
    // compiled into the test program leaves them out, so that its registrations meet no copy.
    bool load_plugins = true;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        if (load_plugins) NqRegisterExternalClasses(app, NULL);
    }
};

// The same, with a scene level of the test's own ("Scene") for the objects a test saves.
struct HostSceneFixture : HostClassesFixture {
    NqOBJ *scene = nullptr;
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        if (scene) NqObjectDelete(scene);
        HostClassesFixture::TearDown();
    }
};

namespace hostclasses {

// The descriptors a tag list answer holds; `ask(method, list)` sends the tag-list messages.
template <class Ask>
std::vector<NqTAGNAME> descriptors(Ask ask)
{
    std::vector<NqTAGNAME> out;
    NqLIST list;
    NqNewList(&list);
    ask(NqRM_MAKETAGLIST, &list);
    for (NqNODE *n = list.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) out.push_back(*d);
    ask(NqRM_FREETAGLIST, &list);
    return out;
}

// The descriptors of an object's chain.
inline std::vector<NqTAGNAME> chain_descriptors(NqOBJ *obj)
{
    return descriptors([obj](int method, NqLIST *list) { NqSendMsgA3(obj, method, NULL, NULL, list); });
}

// The descriptors of a class's chain, asked of the class itself.
inline std::vector<NqTAGNAME> class_descriptors(NqCLASS *cl)
{
    return descriptors([cl](int method, NqLIST *list) { cl->object.proc(cl, (NqOBJ *)cl, method, NULL, NULL, list); });
}

// Float attributes set as one record by address.
inline bool float_record_attr(const NqTAGNAME &d)
{
    const NqUWORD other = NqTNF_ARRAY | NqTNF_LIST | NqTNF_INDEXED | NqTNF_BYVALUE | NqTNF_PERPOINT | NqTNF_READONLY;
    return !(d.flags & other) && NqTypeFloatChannels(d.type) > 0;
}

// The registered classes (each once, by its own id).
inline std::vector<NqCLASS *> classes(NqAPP *app)
{
    std::vector<NqCLASS *> out;
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (cl && cl->object.clid == id) out.push_back(cl);
    }
    return out;
}

} // namespace hostclasses
