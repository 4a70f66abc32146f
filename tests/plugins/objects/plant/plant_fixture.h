// Fixture of the plant generator's tests: an application with the host's system, code, scene
// object and render classes and the built libnqplant loaded from the build's plug-in folder;
// a subclass of a plant class that notes what its objects send themselves; real scene files.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace plant {

// One message a watched object sent itself: the method and the tag it names.
struct Sent {
    int method;
    NqINT tag;
    bool operator==(const Sent &o) const { return method == o.method && tag == o.tag; }
};

inline std::vector<Sent> &sent()
{
    static std::vector<Sent> log;
    return log;
}

inline void *watched_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *first = (NqTAG *)p3;
    if (method == NqMM_CHANGED && first) sent().push_back({method, first->ident});
    if (method == NqTTM_PREPANIMTAG && first) sent().push_back({method, (NqINT)NqWordToInt(first->value)});
    if (method == NqTTM_CHANGEANIMATEDTAGVALUE) sent().push_back({method, (NqINT)NqWordToInt(p3)});
    if (method == NqTTM_RECONSTRUCT) sent().push_back({method, 0});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

inline NqINT get_int(NqOBJ *o, NqINT tag)
{
    NqINT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT get_float(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqVECTOR get_vector(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {-1, -1, -1};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqOBJ *get_obj(NqOBJ *o, NqINT tag)
{
    NqOBJ *v = nullptr;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline std::string name_of(NqOBJ *o) { return ((NqOBJECT *)o)->name ? ((NqOBJECT *)o)->name : ""; }

inline NqULONG refs_of(NqOBJ *o) { return ((NqOBJECT *)o)->ref_count; }

class PlantTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
        sent().clear();
    }

    // A subclass of `super` (id `clid`) whose objects note what they send themselves.
    static void watch(NqCLID super, NqCLID clid)
    {
        ASSERT_NE(NqClassCreate(super, clid, watched_dispatch, 0, NqRCA_Name, "watched", NqTAG_END), nullptr);
    }

    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    std::vector<unsigned char> read_bytes(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void write_bytes(const std::string &name, const std::vector<unsigned char> &bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }

    // The objects saved in a real scene file and loaded back: each loaded child in order, or
    // nothing when the load failed. The caller deletes the scene it is given.
    struct Scene {
        NqOBJ *level = nullptr, *filer = nullptr;
        explicit Scene(NqAPP *app)
        {
            if (!NqRegisterFilerClass(app)) return;
            level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
            filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        }
        ~Scene()
        {
            if (filer) NqObjectDelete(filer);
            if (level) NqObjectDelete(level);
        }
        void add(NqOBJ *o) { NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, o); }
        NqOBJ *child(int n) { return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, nullptr, nullptr, nqw(n)); }
        bool save(const std::string &p)
        {
            return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, p.c_str(), NqTAG_END) != nullptr;
        }
        bool load(const std::string &p)
        {
            return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, p.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END) !=
                   nullptr;
        }
    };

    // The object `o` saved alone into a record file and loaded back (nullptr when it fails).
    NqOBJ *record_round_trip(NqOBJ *o, const std::string &name = "object.rec")
    {
        NqOBJ *file =
            (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "wb", NqTAG_END);
        const bool saved = NqObjectSave(o, NqRA_FileObject, file, NqTAG_END) != nullptr;
        NqObjectDelete(file);
        if (!saved) return nullptr;
        return load_record(name);
    }

    NqOBJ *load_record(const std::string &name)
    {
        NqOBJ *file =
            (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        return o;
    }

    // Every shorter copy of the record file `name`, from `from` bytes on in steps of `step`, fails
    // to load without a crash.
    void expect_cuts_refused(const std::string &name, size_t from, size_t step)
    {
        const std::vector<unsigned char> bytes = read_bytes(name);
        for (size_t cut = from; cut < bytes.size(); cut += step) {
            SCOPED_TRACE(cut);
            write_bytes("cut.rec", std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
            NqOBJ *o = load_record("cut.rec");
            EXPECT_EQ(o, nullptr);
            if (o) NqObjectDelete(o);
        }
    }
};

} // namespace plant
