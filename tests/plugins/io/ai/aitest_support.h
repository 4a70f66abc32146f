// What the Illustrator plug-in's tests share: Illustrator files written as small texts, a scene
// as nqhost makes it, the import as the filer drives it, and the objects the import made.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqwindow.h"
#include "plugins/io/ai/nqaiimport.h"
#include "support/host_classes.h"
#include "support/nqtestdirs.h"

namespace aitest {

// A file of the body given, after a prolog that is skipped up to "%%EndSetup".
inline std::string ai_file(const std::string &body, const std::string &trailer = "%%Trailer\n%%EOF\n")
{
    return "%!PS-Adobe-3.0\n%%Creator: test\n%%BeginProlog\n/m {moveto} def\n%%EndProlog\n%%BeginSetup\n"
           "0.5 g\n%%EndSetup\n" +
           body + trailer;
}

// A function of the loaded plug-in by name.
inline void *plugin_symbol(const char *name)
{
    const std::string path = std::string(nqtest::plugin_dir()) + "/nqaiimport.so";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    void *f = h ? dlsym(h, name) : nullptr;
    if (h) dlclose(h); // the host keeps it open
    return f;
}

inline std::vector<NqOBJ *> children(NqOBJ *level)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; level; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        out.push_back(c);
    }
    return out;
}

inline NqCLID clid_of(NqOBJ *o) { return ((NqOBJECT *)o)->clid; }

inline NqVECTOR color_of(NqOBJ *o)
{
    NqVECTOR c = {-1, -1, -1};
    NqGetAttrs(o, NqPRIMA_Color, &c, NqTAG_END);
    return c;
}

class AiTest : public HostClassesFixture {
  protected:
    NqOBJ *prims = nullptr, *level = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_AI), nullptr) << "nqaiimport was not loaded";
        dir = home.path() + "/ai";
        std::filesystem::create_directories(dir);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(prims && level);
        NqHostSetSceneRoot(prims, level);
        ASSERT_NE(config(), nullptr);
        // Points as the file has them: nothing centred.
        *config() = NqAICONFIG{1, 0, 0, 0, 0, 1.0, 1.0, 1.0};
        NqHostRequestsClear();
        clearErrors();
    }
    void TearDown() override
    {
        if (prims) NqObjectDelete(prims);
        HostClassesFixture::TearDown();
    }
    static NqAICONFIG *config()
    {
        NqAICONFIG *c = nullptr;
        NqGetClassAttrs(NqCLID_AI, NqAICA_Config, &c, NqTAG_END);
        return c;
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::string save(const std::string &text, const std::string &name = "paths.ai") const
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
        return path(name);
    }
    NqOBJ *open(const std::string &file)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_AI, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                       NqIEA_PrimLayer, prims, NqTAG_END);
    }
    // The read as the filer drives it: the READOBJECTS answer, -1 when the file was refused.
    int import_file(const std::string &file, bool replace = false)
    {
        NqOBJ *io = open(file);
        if (!io) return -1;
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        const int rc = NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(replace ? 1 : 0)) != NULL;
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
        return rc;
    }
    int import(const std::string &body) { return import_file(save(ai_file(body))); }
    // The levels "AI Import" in the scene, in order.
    std::vector<NqOBJ *> imports() const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *c : children(level)) {
            const char *name = nullptr;
            NqGetAttrs(c, NqRA_Name, &name, NqTAG_END);
            if (name && !strcmp(name, "AI Import")) out.push_back(c);
        }
        return out;
    }
    // The objects of the last import.
    std::vector<NqOBJ *> imported() const
    {
        const std::vector<NqOBJ *> all = imports();
        return all.empty() ? std::vector<NqOBJ *>() : children(all.back());
    }
};

} // namespace aitest
