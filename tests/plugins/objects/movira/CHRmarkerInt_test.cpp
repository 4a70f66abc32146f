// The Marker tool's interactor through the interactor driver: where one click puts the new
// Marker (under a selected Body, under the Body of a selected shape, else where the layer puts
// new objects), its identifier above every one the scene
// holds, one undo taking it back.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/objects/movira/CHRmarkerInt.h"
#include "ia_fixture.h"

namespace {

using MoviraMarkerIa = MoviraIaTest;

TEST_F(MoviraMarkerIa, OneClickPlacesTheMarkerUnderTheSelectedBody)
{
    NqOBJ *body = make(ChCLID_BODY);
    NqOBJ *shape_body = make(ChCLID_BODY);
    NqOBJ *group = make(NqCLID_LEVEL, shape_body);
    NqOBJ *shape = cube(group, {4, 0, 4});
    struct Case {
        const char *what;
        NqOBJ *selected, *parent;
    } cases[] = {
        {"a Body", body, body},
        {"a shape inside a Body", shape, shape_body},
        {"nothing", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        if (c.selected) select(c.selected);
        ASSERT_NE(start(ChCLID_MARKERINT), nullptr);
        const std::vector<NqOBJ *> before = all_of(ChCLID_MARKER);
        const size_t markers = before.size();
        ASSERT_TRUE(click(-2, 1.5));
        std::vector<NqOBJ *> now = all_of(ChCLID_MARKER);
        ASSERT_EQ(now.size(), markers + 1);
        // The one Marker the click made: the one that was not there before it.
        NqOBJ *made = nullptr;
        for (NqOBJ *m : now)
            if (std::find(before.begin(), before.end(), m) == before.end()) made = m;
        ASSERT_NE(made, nullptr);
        if (c.parent) {
            EXPECT_EQ(parent_of(made), c.parent);
        }
        double at[3] = {9, 9, 9};
        NqGetAttrs(made, ChMARKERA_AbsPos, at, NqTAG_END);
        EXPECT_NEAR(at[0], -2, 1e-6);
        EXPECT_NEAR(at[1], 0, 1e-6);
        EXPECT_NEAR(at[2], 1.5, 1e-6);
        if (!c.parent) {
            EXPECT_EQ(parent_of(made), nullptr) << "where the layer puts new objects: its top";
            bool in_layer = false;
            for (int i = 0; i < NqObjectLayerCount(prims); i++)
                in_layer = in_layer || NqObjectLayerGet(prims, i) == made;
            EXPECT_TRUE(in_layer);
        }
        EXPECT_TRUE(undo());
        EXPECT_EQ(all_of(ChCLID_MARKER).size(), markers) << "one undo takes the click back";
    }
}

TEST_F(MoviraMarkerIa, TheNewIdentifierIsAboveEveryOneTheSceneHolds)
{
    NqOBJ *body = make(ChCLID_BODY);
    NqOBJ *loaded = make(ChCLID_MARKER, body);
    NqSetAttrs(loaded, ChMARKERA_MarkerID, NqIntToWord(4711), NqTAG_END);
    select(body);
    ASSERT_NE(start(ChCLID_MARKERINT), nullptr);
    ASSERT_TRUE(click(1, 1));
    NqOBJ *made = (NqOBJ *)NqSendMsgA3(body, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)1);
    ASSERT_NE(made, nullptr);
    NqINT id = 0;
    NqGetAttrs(made, ChMARKERA_MarkerID, &id, NqTAG_END);
    EXPECT_GT(id, 4711);
    EXPECT_EQ(selected_count(), 1) << "the selection stays";
}

} // namespace
