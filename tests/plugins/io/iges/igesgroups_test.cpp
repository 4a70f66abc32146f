// The group entity read back: groups into host levels or, grouping by colour, flattened with
// the group's matrix; the forms that are groups; and files whose groups list themselves or
// nest so that their members would be created again and again.
#include <chrono>
#include <string>
#include <vector>

#include "igesentities_support.h"
#include "nqobj/nqcube.h"
#include "plugins/io/iges/nqigesbounds.h"

namespace igesdrivers {

namespace {

const char *const kCube = "150,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,0.,1.;";

NqVECTOR corner_abs(NqOBJ *cube)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(cube, NqCUBEA_P0, &p, NqTAG_END);
    NqSendMsgA3(cube, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

} // namespace

class IgesGroups : public IgesImport {
  public:
    // Every object under the scene's layers with the level it lies in.
    struct Found {
        NqOBJ *object, *parent;
    };
    std::vector<Found> all() const
    {
        std::vector<Found> out;
        std::vector<Found> todo;
        for (int i = 0; i < NqObjectLayerCount(scene->prims); i++)
            todo.push_back({NqObjectLayerGet(scene->prims, i), nullptr});
        while (!todo.empty()) {
            const Found f = todo.front();
            todo.erase(todo.begin());
            out.push_back(f);
            for (int i = 0; NqObjectIsOfKind(f.object, NqCLID_LEVEL); i++) {
                NqOBJ *child = (NqOBJ *)NqSendMsgA3(f.object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
                if (!child) break;
                todo.push_back({child, f.object});
            }
        }
        return out;
    }
    std::vector<NqOBJ *> cubes() const
    {
        std::vector<NqOBJ *> out;
        for (const Found &f : all())
            if (NqObjectIsOfKind(f.object, NqCLID_CUBE)) out.push_back(f.object);
        return out;
    }
    int load(const std::vector<Ent> &ents)
    {
        build(path("groups.igs"), ents);
        CConvertIGES c;
        return import("groups.igs", c);
    }
};

// Grouping by colour, a group's members are inserted flat with the group's matrix, nested
// groups composing theirs, and what is read after the group is not moved.
TEST_F(IgesGroups, FlattenedGroupsCarryTheirMatrix)
{
    options()->GroupByColor = 1;
    ASSERT_EQ(load({{124, "124,1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.;"},
                    {150, kCube, 0, 10000},
                    {150, kCube, 0, 10000},
                    {124, "124,1.,0.,0.,0.,0.,1.,0.,5.,0.,0.,1.,0.;"},
                    {150, kCube, 0, 10000},
                    {402, "402,1,9;", 7, 10000, 0, 7},
                    {402, "402,4,3,5,1,11;", 7, 0, 0, 1},
                    {150, kCube}}),
              0);
    const std::vector<NqOBJ *> c = cubes();
    ASSERT_EQ(c.size(), 4u);
    const double expected[4][3] = {{10, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 0, 0}};
    for (size_t i = 0; i < c.size(); i++) {
        const NqVECTOR p = corner_abs(c[i]);
        EXPECT_NEAR(p.r, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(p.s, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(p.t, expected[i][2], 1e-9) << i;
    }
    // The group's matrix member is skipped, not counted.
    EXPECT_EQ(CConvertIGES::C_Unsuccessful, 0);
    EXPECT_EQ(CConvertIGES::GetSuccess(402), 2);
}

// With hierarchy, a group of any of the group forms is a level holding its members; one without
// members is an empty level; forms that are not groups are not read as groups.
TEST_F(IgesGroups, GroupsBecomeLevels)
{
    for (int form : {1, 7, 14, 15}) {
        SCOPED_TRACE(form);
        Scene fresh(app);
        build(path("levels.igs"), {{150, kCube, 0, 10000}, {402, "402,1,1;", form, 0, 2}, {402, "402,0;", form}});
        CConvertIGES conv;
        ASSERT_EQ(import(fresh, "levels.igs", conv), 0);
        std::vector<NqOBJ *> levels;
        NqOBJ *cubeParent = nullptr;
        std::vector<std::pair<NqOBJ *, NqOBJ *>> todo;
        for (int i = 0; i < NqObjectLayerCount(fresh.prims); i++)
            todo.push_back({NqObjectLayerGet(fresh.prims, i), nullptr});
        while (!todo.empty()) {
            auto [o, parent] = todo.back();
            todo.pop_back();
            if (NqObjectIsOfKind(o, NqCLID_CUBE)) cubeParent = parent;
            if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) continue;
            if (parent) levels.push_back(o);
            for (int i = 0;; i++) {
                NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
                if (!child) break;
                todo.push_back({child, o});
            }
        }
        // The import's root level holds the two groups; the first holds the cube.
        ASSERT_EQ(levels.size(), 2u);
        ASSERT_NE(cubeParent, nullptr);
        NqINT subs[2] = {-1, -1};
        for (int i = 0; i < 2; i++) NqGetAttrs(levels[i], NqLEVA_SubCount, &subs[i], NqTAG_END);
        EXPECT_TRUE((subs[0] == 1 && subs[1] == 0) || (subs[0] == 0 && subs[1] == 1));
        EXPECT_TRUE(cubeParent == levels[0] || cubeParent == levels[1]);
        NqVECTOR colour = {0, 0, 0};
        NqGetAttrs(cubeParent, NqPRIMA_Color, &colour, NqTAG_END);
        EXPECT_EQ(colour.r, 1.0); // colour 2: red
        EXPECT_EQ(colour.s, 0.0);
    }
    {
        build(path("form9.igs"), {{402, "402,0;", 9}});
        CConvertIGES conv;
        ASSERT_EQ(import("form9.igs", conv), 0);
        EXPECT_EQ(CConvertIGES::C_Unknown, 1);
    }
}

// Hostile groups end: one listing itself, two listing each other, twenty nested each listing
// the next twice. Each entity is created a bounded number of times, the import ends within a
// second, and the creations past the bound are counted as failures.
TEST_F(IgesGroups, GroupsThatListThemselvesEnd)
{
    options()->NoDuplicates = 0;
    struct Case {
        const char *name;
        std::vector<Ent> ents;
    };
    std::vector<Ent> nested;
    for (int i = 0; i < 20; i++) {
        const int next = 2 * (i + 1) + 1;
        nested.push_back({402,
                          i < 19 ? "402,2," + std::to_string(next) + "," + std::to_string(next) + ";" : "402,1,41;", 7,
                          i ? 10000 : 0});
    }
    nested.push_back({150, kCube, 0, 10000});
    const Case cases[] = {
        {"itself", {{402, "402,2,1,3;", 7}, {150, kCube, 0, 10000}}},
        {"each other", {{402, "402,1,3;", 7}, {402, "402,1,1;", 7, 10000}}},
        {"nested twice", nested},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int byColour : {0, 1}) {
            options()->GroupByColor = byColour;
            Scene fresh(app);
            build(path("hostile.igs"), c.ents);
            CConvertIGES conv;
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(import(fresh, "hostile.igs", conv), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_GT(CConvertIGES::C_Unsuccessful, 0);
            EXPECT_LE(CConvertIGES::C_Successful, (int)c.ents.size() * NqIGES_MAX_CREATIONS);
        }
    }
}

} // namespace igesdrivers
