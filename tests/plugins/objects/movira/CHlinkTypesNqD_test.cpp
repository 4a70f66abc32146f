// The table of link types: its 27 rows in order with the link each creates, the lookups, and
// the list functions with their limits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugins/objects/movira/CHlinkTypesNqD.h"

namespace {

using namespace chrono;

// Checks the table of link types against an expected copy held here, then the functions that
// search it. The first test walks both tables by index, lets each builder create a link and
// compares the class and type of the result. The other two cover lookups by type code, which give
// null for an unknown code, and functions working on int lists of type codes ended by -1. Those
// lists use positions, which are unrelated to the codes themselves.
struct Row {
    int type;
    const char *label, *pic, *symbol, *creates;
};

// Compared by index, so a new or moved link type must change at the same place here. Codes are
// unique but not sorted, while pictures and symbols may repeat: 8 and 34 share both.
const Row kRows[27] = {
    {10, "free", "free.iff", "link_free.nqd", "ChLinkLock"},
    {0, "lock", "lock.iff", "link_lock.nqd", "ChLinkLock"},
    {1, "spherical", "spherical.iff", "link_spherical.nqd", "ChLinkLock"},
    {4, "cylindrical", "cylin.iff", "link_cylindrical.nqd", "ChLinkLock"},
    {8, "revolute", "revolute.iff", "link_revolute.nqd", "ChLinkLock"},
    {5, "prismatic", "prism.iff", "link_prismatic.nqd", "ChLinkLock"},
    {2, "point-plane", "ptplane.iff", "link_pointplane.nqd", "ChLinkLock"},
    {3, "point-line", "ptline.iff", "link_pointline.nqd", "ChLinkLock"},
    {6, "plane-plane", "planeplane.iff", "link_planeplane.nqd", "ChLinkLock"},
    {7, "Oldham", "oldham.iff", "link_oldham.nqd", "ChLinkLock"},
    {16, "universal", "universal.iff", "link_universal.nqd", "ChLinkLock"},
    {28, "homocinetic shaft", "cardano.iff", "link_cardano.nqd", "ChLinkLock"},
    {11, "hook", "hooke.iff", "link_hook.nqd", "ChLinkLock"},
    {13, "align", "align.iff", "link_align.nqd", "ChLinkLock"},
    {14, "parallel", "parallel.iff", "link_parallel.nqd", "ChLinkLock"},
    {15, "perpend.", "perpend.iff", "link_perpendicular.nqd", "ChLinkLock"},
    {31, "engine", "engine.iff", "link_engine.nqd", "ChLinkEngineNqD"},
    {32, "brake", "brake.iff", "link_brake.nqd", "ChLinkBrake"},
    {34, "clearance", "revolute.iff", "link_revolute.nqd", "ChLinkClearance"},
    {20, "point-spline", "ptspline.iff", "link_free.nqd", "ChLinkPointSplineNqD"},
    {22, "trajectory", "trajectory.iff", "link_free.nqd", "ChLinkTrajectoryNqD"},
    {12, "screw", "screw.iff", "link_screw.nqd", "ChLinkScrew"},
    {17, "gear", "gear.iff", "link_free.nqd", "ChLinkGearNqD"},
    {25, "spring damper", "spring.iff", "link_spring.nqd", "ChLinkSpring"},
    {27, "linear actuator", "actuator.iff", "link_linactuator.nqd", "ChLinkLinActuator"},
    {33, "pneumatic actuator", "actuator.iff", "link_linactuator.nqd", "ChLinkPneumaticActuator"},
    {26, "wheel", "wheel.iff", "link_free.nqd", "ChLinkWheel"},
};

TEST(LinkTypeTable, HoldsTheRowsInOrderEachCreatingItsLink)
{
    // Fatal on a mismatch, because the loop below indexes both tables up to 26.
    ASSERT_EQ(chstatic_register_link.size(), 27u);
    std::set<int> codes;
    for (size_t i = 0; i < 27; i++) {
        const Row &r = kRows[i];
        ChBuilder_BASE *b = chstatic_register_link[i];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, r.type) << i;
        EXPECT_STREQ(b->label, r.label);
        EXPECT_STREQ(b->pic, r.pic);
        EXPECT_STREQ(b->symbol, r.symbol);
        // The longest label, "pneumatic actuator", has 18 characters and needs 19 bytes with its
        // terminator.
        EXPECT_LT(strlen(b->label), 20u) << "fits a 20-byte name";
        EXPECT_TRUE(codes.insert(r.type).second) << "unique code " << r.type;
        EXPECT_GT(strlen(b->tooltip), 10u);
        ChLink *link = b->CreateType();
        ASSERT_NE(link, nullptr) << r.label;
        EXPECT_STREQ(link->GetRTTI()->GetName(), r.creates);
        // Applies to whatever derives from ChLinkLock, including classes with another name; such a
        // link must report the code of its row.
        if (ChLinkLock *lock = dynamic_cast<ChLinkLock *>(link)) {
            EXPECT_EQ(lock->GetType(), r.type) << r.label;
        }
        // Links are reference counted, so the reference from CreateType is released instead of
        // deleting the object.
        link->RemoveRef();
    }
    // 29 and 9 have no row, which is why the lookup tests use them as unknown codes.
    EXPECT_EQ(codes.count(29), 0u);
    EXPECT_EQ(codes.count(9), 0u);
    EXPECT_EQ(&abuilder_LNK_FREE, chstatic_register_link[0]);
    // The cast gives null unless the trajectory builder derives from the point-spline builder.
    EXPECT_EQ(dynamic_cast<ChBuilder_ChLink_LNK_POINTSPLINE *>(&abuilder_LNK_TRAJECTORY), &abuilder_LNK_TRAJECTORY);
    for (const char *name : {"ChLinkPointSplineNqD", "ChLinkTrajectoryNqD", "ChLinkGearNqD", "ChLinkEngineNqD"})
        EXPECT_TRUE(ChClassRegisterCommon::IsRegistered(name)) << name;
}

TEST(LinkTypeTable, LookupsByType)
{
    EXPECT_STREQ(LinkNqD_FromTypeToLabel(22), "trajectory");
    EXPECT_EQ(LinkNqD_FromTypeToInfo(20), &abuilder_LNK_POINTSPLINE);
    EXPECT_EQ(LinkNqD_FromTypeToInfo(29), nullptr);
    EXPECT_EQ(LinkNqD_FromTypeToInfo(9), nullptr);
    EXPECT_EQ(LinkNqD_FromTypeToLabel(9), nullptr);
    EXPECT_EQ(LinkNqD_FromTypeToTooltip(-1), nullptr);
    EXPECT_STREQ(LinkNqD_FromTypeToPic(34), "revolute.iff");
    EXPECT_STREQ(LinkNqD_FromTypeToPic(33), "actuator.iff");
    EXPECT_STREQ(LinkNqD_FromTypeToTooltip(17),
                 "The rotations of two bodies (two gears) are constrained, given a transmission ratio.");
}

TEST(LinkTypeTable, ListFunctionsStayWithinTheirList)
{
    // Every slot starts as "x", so a slot that was not written can be told from one set to null.
    char *labels[4] = {(char *)"x", (char *)"x", (char *)"x", (char *)"x"};
    char *tips[3] = {}, *pics[3] = {};
    int empty[] = {-1};
    // The tooltip and picture arrays are optional and may be null.
    LinkNqD_populate_labels(empty, labels, nullptr, nullptr);
    EXPECT_EQ(labels[0], nullptr);
    EXPECT_STREQ(labels[1], "x") << "only labels[0] written";
    int two[] = {8, 0, -1};
    // Two codes fill slots 0 and 1 and a null ends the labels in slot 2, so the array needs one
    // slot more than there are codes.
    LinkNqD_populate_labels(two, labels, tips, pics);
    EXPECT_STREQ(labels[0], "revolute");
    EXPECT_STREQ(labels[1], "lock");
    EXPECT_EQ(labels[2], nullptr);
    EXPECT_STREQ(labels[3], "x");
    EXPECT_STREQ(pics[1], "lock.iff");
    int unknown[] = {9, -1};
    LinkNqD_populate_labels(unknown, labels, nullptr, nullptr);
    EXPECT_EQ(labels[0], nullptr);

    EXPECT_EQ(LinkNqD_from_type_to_labelN(two, 0), 1);
    EXPECT_EQ(LinkNqD_from_type_to_labelN(two, 8), 0);
    // Code 4 has a row in the table but is not in this list; the search covers the list only.
    EXPECT_EQ(LinkNqD_from_type_to_labelN(two, 4), -1);
    EXPECT_EQ(LinkNqD_from_type_to_labelN(empty, 8), -1);
    struct {
        int n, type;
    } positions[] = {{0, 8}, {1, 0}, {2, -1}, {3, -1}, {-1, -1}, {100000, -1}};
    for (auto p : positions) EXPECT_EQ(LinkNqD_from_labelN_to_type(two, p.n), p.type) << p.n;

    // This list has no -1 at all, so only the built-in limit can end a search: index 1000 is still
    // found, index 1001 no longer.
    std::vector<int> long_list(2000, 5);
    long_list[1000] = 8;
    EXPECT_EQ(LinkNqD_from_type_to_labelN(long_list.data(), 8), 1000);
    // Index 1000 goes back to 5 so that the only 8 left lies one past the limit.
    long_list[1000] = 5, long_list[1001] = 8;
    EXPECT_EQ(LinkNqD_from_type_to_labelN(long_list.data(), 8), -1);
    // Without a -1 the list is no list: nothing but labels[0] is written.
    std::vector<char *> many(2001, (char *)"x");
    // The 2001 slots would hold all 2000 labels and a closing null, so even a full write would
    // stay inside the vector and show up in many[1].
    LinkNqD_populate_labels(long_list.data(), many.data(), nullptr, nullptr);
    EXPECT_EQ(many[0], nullptr);
    EXPECT_STREQ(many[1], "x");
}

} // namespace
