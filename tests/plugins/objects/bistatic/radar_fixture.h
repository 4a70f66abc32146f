// Fixture of the radar objects' tests: the radar plug-in of the build with the file-instance
// plug-in the target's model needs, helpers reading names and floats, and a scene saved and
// loaded through the filer.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqradargeom.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/bistatic/nqwitarget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "support/stored_records.h"
#include "support/stored_scene.h"
#include "bistatic_fixture.h"

class RadarTest : public BistaticTest {
  protected:
    std::vector<std::string> files;

    void SetUp() override
    {
        BistaticTest::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqfileinst" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }
    void TearDown() override
    {
        for (const std::string &f : files) ::remove(f.c_str());
        BistaticTest::TearDown();
    }

    static std::string name(NqOBJ *o)
    {
        char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    static std::vector<NqOBJ *> children(NqOBJ *level)
    {
        std::vector<NqOBJ *> kids;
        for (int i = 0; NqOBJ *c = child(level, i); i++) kids.push_back(c);
        return kids;
    }
    static NqOBJ *named_child(NqOBJ *level, const char *n)
    {
        for (NqOBJ *c : children(level))
            if (name(c) == n) return c;
        return nullptr;
    }
    static std::vector<NqOBJ *> of_class(NqOBJ *level, NqCLID clid)
    {
        std::vector<NqOBJ *> found;
        for (NqOBJ *c : children(level))
            if (((NqOBJECT *)c)->clid == clid) found.push_back(c);
        return found;
    }
    // A fresh temporary file's path, removed after the test.
    std::string temp(const char *stem)
    {
        std::string p = std::string("/tmp/") + stem + "XXXXXX";
        const int fd = mkstemp(&p[0]);
        if (fd >= 0) close(fd);
        files.push_back(p);
        return p;
    }
    // The scene's bytes when saved through the filer.
    std::vector<unsigned char> saved_scene(NqOBJ *scene)
    {
        const std::string p = temp("nqradarscene");
        if (!storedscene::filer(scene, NqFIRM_SAVEAS, p)) return {};
        return storedscene::bytes_of(p);
    }
    // Saved, loaded into a new scene and saved again: both files' bytes, and the loaded scene.
    NqOBJ *save_load_save(NqOBJ *scene, std::vector<unsigned char> *first, std::vector<unsigned char> *second)
    {
        const std::string p = temp("nqradarscene");
        if (!storedscene::filer(scene, NqFIRM_SAVEAS, p)) return nullptr;
        *first = storedscene::bytes_of(p);
        NqOBJ *back = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!storedscene::filer(back, NqFIRM_LOAD, p)) {
            NqObjectDelete(back);
            return nullptr;
        }
        *second = saved_scene(back);
        return back;
    }
    static NqOBJ *scene_of(std::initializer_list<NqOBJ *> objects)
    {
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        for (NqOBJ *o : objects) NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return scene;
    }
};
