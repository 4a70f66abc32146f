// The packer's slave records: per-child attributes per orientation, insert handlers, the
// mapping child, slaves kept in step through every insert path of the host, copies and the
// packer's record.
#include <string.h>

#include <fstream>
#include <iterator>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmapping.h"
#include "support/gmanag_fixture.h"

namespace {

using Packer = GmFixture;

int handler_calls = 0, handler_index = -1;
NqOBJ *handler_child = nullptr;
bool handler_removes = false;

void record_handler(NqOBJ *gm, int index, NqOBJ *child)
{
    handler_calls++;
    handler_index = index;
    handler_child = child;
    if (handler_removes) NqSendMsgA3(gm, NqLEVM_REMOVE, NqIntToWord(0), NULL, child);
}

void other_handler(NqOBJ *, int, NqOBJ *) {}

TEST_F(Packer, PerChildValuesLiveInTheSetOfTheOrientation)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    add(gm, cube());
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Expand, 0), 1); // the packer's defaults at insert time
    set_indexed(gm, NqGMPACKERA_Anchor, 0, NqIntToWord(NqGMPAF_SE));
    NqSetAttrs(gm, NqGMPACKERA_Orientation, NqIntToWord(NqGMPO_NORMAL), NqTAG_END);
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Anchor, 0), NqGMPAF_CENTER);
    NqSetAttrs(gm, NqGMPACKERA_Orientation, NqIntToWord(NqGMPO_HORIZONTAL), NqTAG_END);
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Anchor, 0), NqGMPAF_SE);

    // An orientation outside 0 to 2 is refused, the old one kept.
    clearErrors();
    NqSetAttrs(gm, NqGMPACKERA_Orientation, NqIntToWord(3), NqTAG_END);
    EXPECT_EQ(get_int(gm, NqGMPACKERA_Orientation), NqGMPO_HORIZONTAL);
    EXPECT_FALSE(errors().empty());

    // No slave at the index: nothing stored, the tag answered.
    NqINT v = 77;
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_Anchor), NqIntToWord(1), &v)),
              NqGMPACKERA_Anchor);
    EXPECT_EQ(v, 77);
    // For all at once.
    add(gm, cube());
    NqFLOAT pad = 0.5;
    NqSendMsgA3(gm, NqGMM_SETSLAVEATTRS, NqIntToWord(NqGMPACKERA_PadZ), NULL, &pad);
    for (int i = 0; i < 2; i++) {
        NqFLOAT got = 0;
        NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadZ), NqIntToWord(i), &got);
        EXPECT_EQ(got, 0.5);
    }
}

TEST_F(Packer, InsertHandlersHearTheRealIndexAndStopAtTheLimit)
{
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_GMPACKER, NqGMCM_REGISTERINSERTHANDLER, NULL, NULL, (void *)&record_handler));
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *a = cube(), *b = cube(), *c = cube(), *stray = cube();
    NqSendMsgA(stray, NqRM_REF, NULL);
    add(gm, a);
    EXPECT_EQ(handler_index, 0);
    add(gm, b);
    EXPECT_EQ(handler_index, 1);
    NqSendMsgA3(gm, NqLEVM_INSERT, NULL, a, c); // after a
    EXPECT_EQ(handler_index, 1);
    EXPECT_EQ(handler_child, c);
    NqSendMsgA3(gm, NqLEVM_ADDHEAD, NULL, NULL, stray);
    EXPECT_EQ(handler_index, 0);
    set_indexed(gm, NqGMPACKERA_Anchor, 2, NqIntToWord(NqGMPAF_NW)); // b's slave is now third
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Anchor, 2), NqGMPAF_NW);
    NqSendMsgA(stray, NqRM_UNREF, NULL);

    // A handler that takes its child out again leaves the insert whole.
    handler_removes = true;
    NqOBJ *d = cube();
    NqSendMsgA(d, NqRM_REF, NULL);
    add(gm, d);
    handler_removes = false;
    EXPECT_EQ(children(gm), 4);
    NqSendMsgA(d, NqRM_UNREF, NULL);

    // Up to the limit the handlers are taken; the next one is refused with its report.
    int registered = 0;
    while (NqSendClassMsgA3(NqCLID_GMPACKER, NqGMCM_REGISTERINSERTHANDLER, NULL, NULL, (void *)&other_handler))
        if (++registered > NqMAX_INSERTHANDLERS) break;
    EXPECT_LE(registered, NqMAX_INSERTHANDLERS);
    EXPECT_TRUE(reported("Too many insert handlers"));
    const int before = handler_calls;
    add(gm, cube());
    EXPECT_EQ(handler_calls, before + 1); // the first ones stay in force
}

TEST_F(Packer, AMappingChildIsLeftOutOfTheLayout)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_MAPPING, NqTAG_END);
    ASSERT_NE(map, nullptr);
    add(gm, cube());
    add(gm, map);
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Unmanage, 0), 0);
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Unmanage, 1), 1);
}

// The children a layer moves in and out of a packer through any of its paths keep their
// slaves in step: the next pass binds each slave to the child at its place.
TEST_F(Packer, SlavesFollowEveryInsertPathOfTheLayer)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(prims, nullptr);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(NqHostSetSceneRoot(prims, root));
    NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqTTA_Enabled, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, gm);
    NqOBJ *a = cube(), *b = cube(), *c = cube();
    ASSERT_TRUE(NqSendMsgA3(prims, NqPLAYM_INSERTTO, gm, NULL, a));
    ASSERT_TRUE(NqSendMsgA3(prims, NqPLAYM_INSERTTO, gm, NULL, b));
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, c);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c);
    EXPECT_TRUE(NqSendMsgA3(prims, NqPLAYM_CUTPASTE2, NULL, NULL, gm)); // c moves in
    EXPECT_EQ(children(gm), 3);
    set_indexed(gm, NqGMPACKERA_PadX, 0, nullptr); // no value: refused, nothing changes
    NqFLOAT pad = 0.5;
    set_indexed(gm, NqGMPACKERA_PadX, 1, &pad); // b's
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_DELETEOBJECT, NULL, NULL, a));
    EXPECT_EQ(children(gm), 2);
    NqFLOAT got = 0;
    NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadX), NqIntToWord(0), &got);
    EXPECT_EQ(got, 0.5);                                          // b's slave moved up with b
    NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1)); // a removal asks for no layout
    NqVECTOR lo, hi;
    placed_box(b, &lo, &hi);
    EXPECT_NEAR(lo.r, 0.5, 1e-9);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL)); // a comes back first
    EXPECT_EQ(child(gm, 0), a);
    settle();
    placed_box(b, &lo, &hi);
    EXPECT_NEAR(lo.r, 1.5, 1e-9); // after a, with its own padding
    NqObjectDelete(prims);
}

// A raw insert into the packer as the layer's current level makes a slave, and undoing a cut and
// paste into the packer takes the child and its slave out again: the slaves of the children left
// keep their values.
TEST_F(Packer, RawInsertAndAnUndoneCutAndPasteKeepTheSlavesInStep)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(prims, nullptr);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(NqHostSetSceneRoot(prims, root));
    NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqTTA_Enabled, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, gm);
    NqOBJ *a = cube(), *b = cube(), *c = cube();
    NqSetAttrs(prims, NqPLAYA_CurrentLevel, gm, NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(prims, NqPLAYM_RAWINSERT, NULL, NULL, a));
    ASSERT_TRUE(NqSendMsgA3(prims, NqPLAYM_RAWINSERT, NULL, NULL, b));
    NqSetAttrs(prims, NqPLAYA_CurrentLevel, root, NqTAG_END);
    EXPECT_EQ(children(gm), 2);
    NqFLOAT pad = 0.5;
    set_indexed(gm, NqGMPACKERA_PadX, 1, &pad); // b's
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, c);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c);
    ASSERT_TRUE(NqSendMsgA3(prims, NqPLAYM_CUTPASTE2, NULL, NULL, gm));
    ASSERT_EQ(children(gm), 3);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL)); // c goes back to the top
    EXPECT_EQ(children(gm), 2);
    EXPECT_EQ(child(gm, 0), a);
    EXPECT_EQ(child(gm, 1), b);
    NqFLOAT got = 0;
    NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadX), NqIntToWord(1), &got);
    EXPECT_EQ(got, 0.5) << "b keeps its slave";
    settle();
    NqVECTOR lo, hi;
    placed_box(b, &lo, &hi);
    EXPECT_NEAR(lo.r, 1.5, 1e-9) << "b after a, with its own padding";
    NqObjectDelete(prims);
}

TEST_F(Packer, ACopyHasUnboundSlavesThatBindByPosition)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    add(gm, cube());
    add(gm, cube());
    set_indexed(gm, NqGMPACKERA_Anchor, 1, NqIntToWord(NqGMPAF_N));
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(gm, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, copy);
    EXPECT_EQ(children(copy), 2);
    EXPECT_EQ(get_indexed(copy, NqGMPACKERA_Anchor, 1), NqGMPAF_N);
    EXPECT_EQ(get_indexed(copy, NqGMPACKERA_Anchor, 2), -1); // no third slave was made
    settle();
    NqVECTOR lo, hi;
    placed_box(child(copy, 1), &lo, &hi);
    EXPECT_NEAR(lo.r, 1, 1e-9);
}

TEST_F(Packer, RecordsOfEveryVersionAndCutShort)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER, NqGMPACKERA_Orientation, NqGMPO_VERTICAL);
    NqSetAttrs(gm, NqGMPACKERA_DefaultAnchor, NqIntToWord(NqGMPAF_W), NqGMPACKERA_DefaultFillZ, NqIntToWord(1),
               NqTAG_END);
    NqOBJ *back = round_trip(gm, "pack.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqGMPACKERA_Orientation), NqGMPO_VERTICAL);
    EXPECT_EQ(get_int(back, NqGMPACKERA_DefaultAnchor), NqGMPAF_W);
    EXPECT_EQ(get_int(back, NqGMPACKERA_DefaultFillZ), 1);
    NqObjectDelete(back);

    // With children: their slaves come from the record and bind by position.
    add(gm, cube());
    add(gm, cube());
    set_indexed(gm, NqGMPACKERA_Anchor, 1, NqIntToWord(NqGMPAF_E));
    back = round_trip(gm, "pack2.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(children(back), 2);
    EXPECT_EQ(get_indexed(back, NqGMPACKERA_Anchor, 1), NqGMPAF_E);
    EXPECT_EQ(get_indexed(back, NqGMPACKERA_Anchor, 2), -1);
    NqObjectDelete(back);

    const std::string path = home.path() + "/pack.rec";
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        int version;
        size_t cut;
        bool loads;
        NqINT anchor; // the default anchor read back
    } cases[] = {{4, 0, true, NqGMPAF_W},
                 {3, 0, true, NqGMPAF_W},
                 {2, 8, true, NqGMPAF_CENTER},
                 {1, 8 + 13 * 8, true, NqGMPAF_CENTER},
                 {4, 3, false, 0},
                 {4, 8 + 13 * 8, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " less " << c.cut);
        std::string bytes = saved.substr(0, saved.size() - c.cut);
        for (size_t at = 4; at + 6 <= bytes.size(); at += 6) {
            NqUINT id;
            memcpy(&id, &bytes[at], 4);
            if (id == NqCLID_GMPACKER) {
                const uint16_t v = (uint16_t)c.version;
                memcpy(&bytes[at + 4], &v, 2);
                break;
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        ASSERT_EQ(o != nullptr, c.loads);
        if (!o) continue;
        EXPECT_EQ(get_int(o, NqGMPACKERA_DefaultAnchor), c.anchor);
        EXPECT_EQ(get_int(o, NqGMPACKERA_Orientation), NqGMPO_VERTICAL);
        NqObjectDelete(o);
    }
}

} // namespace

namespace {

// An undo puts the manager's state back whole, its box with it; the box then lies in the
// manager again (its space is the manager's), clean under the sanitizer.
TEST_F(Packer, AnUndoneBoxChangeBringsTheBoxBack)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_TRUE(NqHostSetSceneRoot(prims, root));
    NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqTTA_Enabled, NqIntToWord(1), NqTAG_END);
    NqVECTOR at = {5, 0, 0};
    NqSetAttrs(gm, NqPRIMA_Position, &at, NqTAG_END);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, gm);
    settle();
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqFLOAT three = 3;
    NqSetAttrs(gm, NqGMA_Width, &three, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(get_float(gm, NqGMA_Width), 3);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_NEAR(get_float(gm, NqGMA_Width), 1, 1e-12);
    settle();
    NqCOORDSYS space;
    memset(&space, 0, sizeof space);
    NqGetAttrs(gm, NqPRIMA_ObjectSpace, &space, NqTAG_END); // answered by the box, in the manager's space
    EXPECT_NEAR(space.origin.r, 5, 1e-12);
    NqObjectDelete(prims);
}

} // namespace
