// Fixture of the building plug-in's tests: an application with the host's system and scene
// object classes and the built libnqwall loaded from the build's plug-in folder, helpers that
// draw sub-walls into a wall and place rooms in it, read what its rebuild generated, and record
// files.
#pragma once

#include <gtest/gtest.h>
#include <math.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallprim.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

inline NqINT get_int(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT get_float(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline std::string name_of(NqOBJ *o)
{
    char *name = nullptr;
    NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

inline std::vector<NqOBJ *> children(NqOBJ *level)
{
    std::vector<NqOBJ *> kids;
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i))); i++)
        kids.push_back(c);
    return kids;
}

inline NqOBJ *child_with_target(NqOBJ *level, NqINT tid)
{
    for (NqOBJ *c : children(level))
        if (get_int(c, NqBBASA_TargetID) == tid) return c;
    return nullptr;
}

class WallFixture : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        ASSERT_NE(NqClassFind(NqCLID_WALL), nullptr);
        ASSERT_NE(NqClassFind(NqCLID_ROOM), nullptr);
    }

    void TearDown() override
    {
        for (NqOBJ *o : owned) NqObjectDelete(o);
        owned.clear();
        AppFixture::TearDown();
    }

    std::vector<NqOBJ *> owned; // top-level objects deleted after the test

    NqOBJ *keep(NqOBJ *o)
    {
        if (o) owned.push_back(o);
        return o;
    }

    static void execute(NqOBJ *wall) { NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL); }

    // A wall placed by `matrix` (object to absolute space), executed once so that it has its
    // wall definitions.
    NqOBJ *new_wall(const NqMATRIX matrix = nullptr)
    {
        NqOBJ *wall = keep((NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END));
        if (!wall) return nullptr;
        if (matrix) NqSetAttrs(wall, NqPRIMA_Matrix, matrix, NqTAG_END);
        execute(wall);
        return wall;
    }

    static NqOBJ *definitions(NqOBJ *wall) { return child_with_target(wall, NqWTC_WALLCURVES); }

    // A sub-wall with one centre line through `points` (absolute space) in the wall's
    // definitions; the extra tags go to the sub-wall.
    static NqOBJ *add_subwall(NqOBJ *wall, const std::vector<NqVECTOR> &points, bool closed, NqINT tag1 = NqTAG_END,
                              intptr_t value1 = 0, NqINT tag2 = NqTAG_END, intptr_t value2 = 0)
    {
        NqOBJ *defs = definitions(wall);
        if (!defs) return nullptr;
        NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, tag1, nqw(value1), tag2, nqw(value2), NqTAG_END);
        NqOBJ *curve =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)points.size()),
                                    NqNUA_Points3, points.data(), NqNUA_Closed, nqw(closed), NqTAG_END);
        if (!sub || !curve) return nullptr;
        NqMATRIX toobj;
        NqSendMsgA3(defs, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj);
        NqSendMsgA3(curve, NqPRIMM_PRECONCATMATRIX, NULL, NULL, toobj);
        NqSendMsgA3(sub, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(defs, NqLEVM_ADDTAIL, NULL, NULL, sub);
        return sub;
    }

    static NqOBJ *curve_of(NqOBJ *subwall) { return children(subwall).at(0); }

    // The curve's points in absolute space.
    static std::vector<NqVECTOR> abs_points(NqOBJ *curve)
    {
        NqINT count = 0;
        NqFLOAT *p = nullptr;
        NqGetAttrs(curve, NqNUA_Count, &count, NqNUA_Points, &p, NqTAG_END);
        std::vector<NqVECTOR> out;
        for (int i = 0; p && i < count; i++) {
            NqVECTOR v = {p[4 * i], p[4 * i + 1], p[4 * i + 2]};
            NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            out.push_back(v);
        }
        return out;
    }

    // A room child of the wall whose origin lies at `where` (absolute space), with the wall
    // offset given.
    NqOBJ *add_room(NqOBJ *wall, NqVECTOR where, NqFLOAT wall_offset = 0)
    {
        NqOBJ *room = (NqOBJ *)NqObjectCreate(NqCLID_ROOM, NqTAG_END);
        if (!room) return nullptr;
        NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, room);
        // The room stands right on the floor and reaches the ceiling (no gaps but the wall's).
        NqFLOAT none = 0;
        NqSetAttrs(room, NqPRIMA_Position, &where, NqROOMA_WallOffset, &wall_offset, NqROOMA_FloorOffset, &none,
                   NqROOMA_CeilingOffset, &none, NqTAG_END);
        return room;
    }

    // The boundary curves the rebuild gave the room.
    static std::vector<NqOBJ *> boundary(NqOBJ *room)
    {
        NqOBJ *level = child_with_target(room, NqROC_WALLLINES);
        return level ? children(level) : std::vector<NqOBJ *>{};
    }

    // ---- record files ----

    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    NqOBJ *open_file(const std::string &name, const char *mode)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, mode, NqTAG_END);
    }

    bool save(NqOBJ *o, const std::string &name)
    {
        NqOBJ *file = open_file(name, "wb");
        if (!file) return false;
        const bool ok = NqObjectSave(o, NqRA_FileObject, file, NqTAG_END) != nullptr;
        NqObjectDelete(file);
        return ok;
    }

    NqOBJ *load(const std::string &name)
    {
        NqOBJ *file = open_file(name, "rb");
        if (!file) return nullptr;
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        return o;
    }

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
};

#define EXPECT_VEC_NEAR(a, b, eps)                                                                                     \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, eps);                                                                                \
        EXPECT_NEAR((a).s, (b).s, eps);                                                                                \
        EXPECT_NEAR((a).t, (b).t, eps);                                                                                \
    } while (0)
