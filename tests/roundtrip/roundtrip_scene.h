// What the round-trip tests share: a scene as nqhost makes one, what a user sees of it, the
// objects they make and a fixture that carries the host over into a new application.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqskeleton.h"
#include "support/host_classes.h"

namespace roundtrip {

inline std::string bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scene as nqhost makes one: a primitive layer whose root is the scene level, the filer that
// saves and loads that level, and the animator that evaluates it.
struct Scene {
    NqOBJ *prims = nullptr, *root = nullptr, *filer = nullptr, *animator = nullptr;
    Scene()
    {
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (prims && root && !NqHostSetSceneRoot(prims, root)) root = nullptr;
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, root, NqFIRA_Prims, prims, NqTAG_END);
        animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    }
    ~Scene()
    {
        for (NqOBJ *o : {filer, animator, prims})
            if (o) NqObjectDelete(o);
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;
    bool ok() const { return prims && root && filer && animator; }
    NqOBJ *add(NqOBJ *o, NqOBJ *level = nullptr)
    {
        if (o) NqSendMsgA3(level ? level : root, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    bool at(NqFLOAT t) { return NqSendMsgA3(animator, NqANIMM_EVALUATEAT, root, NULL, &t) != NULL; }
    bool save(const std::string &p) { return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, p.c_str(), NqTAG_END); }
    bool load(const std::string &p) { return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, p.c_str(), NqTAG_END); }
};

inline int collect(NqOBJ *o, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(o);
    return 1;
}

inline std::vector<NqOBJ *> objects_below(NqOBJ *root)
{
    std::vector<NqOBJ *> all;
    NqTAG walk[] = {{NqRA_Hook, (void *)&collect}, {NqRA_HookData, &all}, {NqTAG_END, NULL}};
    NqSendMsgA3(root, NqPRIMM_ENUM, NULL, NULL, walk);
    return all;
}

// What a user sees of the scene: each object's class, name, absolute matrix and points.
inline std::string geometry(NqOBJ *root)
{
    std::string s;
    char buf[96];
    for (NqOBJ *o : objects_below(root)) {
        const char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        s += std::to_string(((NqOBJECT *)o)->clid) + " " + (name ? name : "") + ":";
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++) {
                snprintf(buf, sizeof buf, " %.9g", m[r][c]);
                s += buf;
            }
        unsigned char *p = nullptr;
        NqINT n = 0, size = 0;
        NqGetAttrs(o, NqPRIMA_Points, &p, NqPRIMA_PointCount, &n, NqPRIMA_PointSize, &size, NqTAG_END);
        if (size < (NqINT)sizeof(NqVECTOR)) size = (NqINT)sizeof(NqVECTOR);
        s += " |";
        for (NqINT i = 0; p && i < n; i++) {
            const NqVECTOR *v = (const NqVECTOR *)(p + (size_t)i * (size_t)size);
            snprintf(buf, sizeof buf, " %.9g,%.9g,%.9g", v->r, v->s, v->t);
            s += buf;
        }
        s += "\n";
    }
    return s;
}

inline NqOBJ *cube(NqVECTOR p0, NqVECTOR size = {1, 1, 1})
{
    NqVECTOR p1 = {p0.r + size.r, p0.s, p0.t}, p2 = {p0.r, p0.s + size.s, p0.t}, p3 = {p0.r, p0.s, p0.t + size.t};
    return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                   NqTAG_END);
}

inline NqOBJ *cloud(const std::vector<NqVECTOR> &points)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord((intptr_t)points.size()), NqPA1DA_Points,
                                   points.data(), NqTAG_END);
}

inline NqOBJ *skeleton()
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
    NqJOINT joints[4] = {};
    for (int i = 0; i < 4; i++) {
        joints[i].position = NqVECTOR{0.5 * i, 0.25, 0.5};
        joints[i].parent = i - 1;
    }
    NqSetAttrs(s, NqSKA_JointCount, NqIntToWord(4), NqSKA_Joints, joints, NqTAG_END);
    return s;
}

inline bool bind(NqOBJ *constructor, NqOBJ *target)
{
    return NqSendMsgA3(constructor, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, target) != NULL;
}

struct RoundTrip : HostClassesFixture {
    // The same host in a new application: the first one with everything it made goes. The new
    // application's reports from then on are in `reports`.
    void new_application()
    {
        NqAppDelete(app);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqAA_ErrorHook, keep_report, NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        NqRegisterExternalClasses(app, NULL);
        reports().clear();
    }
    static std::vector<std::string> &reports()
    {
        static std::vector<std::string> r;
        return r;
    }
    static int keep_report(char *, int, char *text, void *)
    {
        reports().push_back(text ? text : "");
        return 0;
    }
};

// The frames a loaded scene is compared at, each after the ones before.
const NqFLOAT kFrames[] = {0, 10, 25};

inline std::string at_frames(Scene &s)
{
    std::string out;
    NqRandomSeed(5);
    for (NqFLOAT t : kFrames) {
        s.at(t);
        NqHostRunReconstructsUntilQuiet(10);
        out += "frame " + std::to_string(t) + "\n" + geometry(s.root);
    }
    return out;
}

} // namespace roundtrip
