// Scenes saved by an earlier tree and kept under tests/data/scenes: a test builds the same scene
// afresh, loads the stored file through the filer and compares the two trees object by object
// (class, name and the attributes its class lists), and saves the loaded scene again to see the
// same bytes. NQ_STORE_SCENES=1 in the environment writes the fresh scene over the stored file
// instead: only when the records are meant to change.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "support/nqtestdirs.h"

namespace storedscene {

// One attribute a class is compared by: an integer, a float or a table of n points.
struct Attr {
    enum Kind { INT, FLOAT, POINTS } kind;
    NqINT tag;
    int points = 0;
};

struct ClassAttrs {
    NqCLID clid;
    std::vector<Attr> attrs;
};

// Whether a child of the fresh scene is saved (generated content is not).
typedef std::function<bool(NqOBJ *)> SavedChild;

inline std::string stored_path(const char *name) { return std::string(nqtest::data_dir()) + "/scenes/" + name; }

inline std::vector<unsigned char> bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scene level saved into `path` through the filer, or loaded from it (added to the scene).
inline bool filer(NqOBJ *scene, int method, const std::string &path)
{
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    if (!f) return false;
    const bool ok = NqSendMsg(f, method, NqFIRA_FileName, path.c_str(), NqTAG_END) != nullptr;
    NqObjectDelete(f);
    return ok;
}

inline std::vector<NqOBJ *> children_of(NqOBJ *level, const SavedChild &saved = nullptr)
{
    std::vector<NqOBJ *> kids;
    if (!NqObjectIsOfKind(level, NqCLID_LEVEL)) return kids;
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (!saved || saved(c)) kids.push_back(c);
    return kids;
}

inline std::string name_of(NqOBJ *o)
{
    char *name = nullptr;
    NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// The loaded tree `got` equals the fresh one `want` (its saved part): the same classes and names
// in the same order, and every attribute `classes` lists for an object's class the same value.
inline void expect_same_tree(NqOBJ *got, NqOBJ *want, const std::vector<ClassAttrs> &classes, const SavedChild &saved)
{
    const NqCLID clid = ((NqOBJECT *)want)->clid;
    const std::string name = name_of(want);
    SCOPED_TRACE(name);
    ASSERT_EQ(((NqOBJECT *)got)->clid, clid);
    EXPECT_EQ(name_of(got), name);
    for (const ClassAttrs &c : classes) {
        if (c.clid != clid) continue;
        for (const Attr &a : c.attrs) {
            SCOPED_TRACE(a.tag);
            if (a.kind == Attr::INT) {
                NqINT x = -12345, y = -54321;
                NqGetAttrs(got, a.tag, &x, NqTAG_END);
                NqGetAttrs(want, a.tag, &y, NqTAG_END);
                EXPECT_EQ(x, y);
            } else if (a.kind == Attr::FLOAT) {
                NqFLOAT x = -12345, y = -54321;
                NqGetAttrs(got, a.tag, &x, NqTAG_END);
                NqGetAttrs(want, a.tag, &y, NqTAG_END);
                EXPECT_EQ(x, y);
            } else {
                NqVECTOR *x = nullptr, *y = nullptr;
                NqGetAttrs(got, a.tag, &x, NqTAG_END);
                NqGetAttrs(want, a.tag, &y, NqTAG_END);
                ASSERT_TRUE(x && y);
                EXPECT_EQ(memcmp(x, y, sizeof(NqVECTOR) * (size_t)a.points), 0);
            }
        }
    }
    const std::vector<NqOBJ *> a = children_of(got), b = children_of(want, saved);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) expect_same_tree(a[i], b[i], classes, saved);
}

// The stored scene `name` (written by an earlier tree) against the fresh `scene`: it loads into
// the same tree; saved again it gives the bytes the fresh scene is saved in (the records as they
// are written now, which may have gained fields since), and loaded and saved once more the same
// bytes again. `work` is a folder for the saved copies.
inline void check_stored_scene(const char *name, NqOBJ *scene, const std::vector<ClassAttrs> &classes,
                               const std::string &work, const SavedChild &saved = nullptr)
{
    const std::string stored = stored_path(name);
    if (getenv("NQ_STORE_SCENES")) {
        ASSERT_TRUE(filer(scene, NqFIRM_SAVEAS, stored));
        return;
    }
    const std::vector<unsigned char> bytes = bytes_of(stored);
    ASSERT_FALSE(bytes.empty()) << stored;
    NqOBJ *loaded = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(filer(loaded, NqFIRM_LOAD, stored));
    const std::vector<NqOBJ *> got = children_of(loaded), want = children_of(scene);
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size() && i < want.size(); i++) expect_same_tree(got[i], want[i], classes, saved);

    const std::string fresh = work + "/fresh.nqd", once = work + "/once.nqd", twice = work + "/twice.nqd";
    ASSERT_TRUE(filer(scene, NqFIRM_SAVEAS, fresh));
    ASSERT_TRUE(filer(loaded, NqFIRM_SAVEAS, once));
    EXPECT_TRUE(bytes_of(once) == bytes_of(fresh)) << "saved again, the stored scene is the fresh one";
    NqOBJ *again = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(filer(again, NqFIRM_LOAD, once));
    ASSERT_TRUE(filer(again, NqFIRM_SAVEAS, twice));
    EXPECT_TRUE(bytes_of(twice) == bytes_of(once)) << "save, load and save give the same bytes";
    NqObjectDelete(again);
    NqObjectDelete(loaded);
}

} // namespace storedscene
