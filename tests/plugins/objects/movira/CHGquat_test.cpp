// The rotation and vector gadgets: what a typed page derives, what each edit reports, what the
// gadgets show while hidden; and the angle sets they compute with, against Eigen's rotations.
#include <math.h>

#include <eigen3/Eigen/Geometry>

#include "chg_fixture.h"
#include "chrono/chmath.h"

namespace {

using chrono::ChMatrix33;
using chrono::ChQuaternion;
using chrono::ChVector;

using ChgQuat = ChgTest;

// The gadget's thirteen fields: q0..q3, Euler, Cardano, Rodriguez.
std::vector<double> shown(const std::vector<NqOBJ *> &fields)
{
    // Values in the order in which the widgets are found, which the page offsets below rely on.
    std::vector<double> v;
    for (NqOBJ *f : fields) v.push_back(float_of(f));
    return v;
}

// Every field shows four decimals.
void expect_four_decimals(const std::vector<NqOBJ *> &fields)
{
    for (NqOBJ *f : fields) {
        NqINT decimals = -1;
        NqGetAttrs(f, NqFLGA_NumDecimals, &decimals, NqTAG_END);
        EXPECT_EQ(decimals, 4);
    }
}

void expect_near(const std::vector<double> &got, const std::vector<double> &want, int from, const char *what)
{
    // Compares as many values as `want` has, starting at field `from`, so one page can be checked
    // within the full list.
    for (size_t i = 0; i < want.size(); i++) EXPECT_NEAR(got[from + i], want[i], 1e-9) << what << " " << i;
}

TEST_F(ChgQuat, AFreshGadgetShowsTheIdentityOnEveryPage)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGQUAT, NqWGA_Parent, window, NqGA_Text, "Rotation", NqTAG_END);
    ASSERT_NE(g, nullptr);
    const std::vector<NqOBJ *> fields = widgets(NqCLID_FLOATGADGET);
    ASSERT_EQ(fields.size(), 13u);
    // Identity is 1, 0, 0, 0 for the quaternion and zero for the nine angles and parameters. The
    // comparison is exact, without a tolerance.
    EXPECT_EQ(shown(fields), std::vector<double>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    expect_four_decimals(fields);
    const std::vector<NqOBJ *> cycles = widgets(NqCLID_CYCLE);
    ASSERT_EQ(cycles.size(), 1u);
    const char **labels = nullptr;
    NqGetAttrs(cycles[0], NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[1], "Eulero");
    NqINT source = -1;
    NqGetAttrs(g, CHGQUATA_Source, &source, NqTAG_END);
    EXPECT_EQ(source, 0);
    NqObjectDelete(g);
    EXPECT_TRUE(widgets(NqCLID_FLOATGADGET).empty()) << "the gadget's widgets go with it";
}

// A typed page keeps what was typed, the others follow, and one report carries the quaternion.
TEST_F(ChgQuat, ATypedPageDerivesTheOthersAndReportsOnce)
{
    const double h = M_PI / 4; // half of a quarter turn
    // The quaternion holds the cosine and sine of half the angle, about 0.7071 each for a quarter
    // turn, and the Rodriguez parameters hold the tangent of the half angle, here 1. The last case
    // keeps its length of 2: the quaternion is reported as typed, and the parameters are still
    // zero.
    struct Case {
        const char *what;
        int page;
        std::vector<double> typed;
        std::vector<double> quat;      // the quaternion reported
        std::vector<double> rodriguez; // as derived, unless the page is Rodriguez
    } cases[] = {
        {"Euler quarter turn about Z", 1, {M_PI / 2, 0, 0}, {cos(h), 0, 0, sin(h)}, {0, 0, tan(h)}},
        {"Cardano quarter turn about Y''", 2, {0, 0, M_PI / 2}, {cos(h), 0, sin(h), 0}, {0, tan(h), 0}},
        {"Rodriguez quarter turn about X", 3, {1, 0, 0}, {cos(h), sin(h), 0, 0}, {1, 0, 0}},
        {"a quaternion that is not unit", 0, {2, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0}},
    };
    // Index of each page's first field: the quaternion takes four fields, the other pages three
    // each.
    const int first[] = {0, 4, 7, 10};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new gadget for each case, so the fields not yet typed start from the identity.
        NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGQUAT, NqWGA_Parent, window, NqTAG_END);
        ASSERT_NE(g, nullptr);
        listen(g);
        reports_seen.clear();
        const std::vector<NqOBJ *> fields = widgets(NqCLID_FLOATGADGET);
        ASSERT_EQ(fields.size(), 13u);
        for (size_t i = 0; i < c.typed.size(); i++) type(fields[first[c.page] + i], c.typed[i]);
        // Each field typed and left is one edit; the last one reports the whole rotation.
        ASSERT_EQ(reports_seen.size(), c.typed.size());
        for (const Report &r : reports_seen) {
            EXPECT_EQ(r.code, CHGQUATM_CHANGED);
            EXPECT_EQ(r.gadget, g);
        }
        expect_near(reports_seen.back().value, c.quat, 0, "reported");
        const std::vector<double> now = shown(fields);
        expect_near(now, c.typed, first[c.page], "typed page");
        // For page 0 the check of the typed page has already covered these fields.
        if (c.page != 0) expect_near(now, c.quat, 0, "quaternion page");
        expect_near(now, c.rodriguez, 10, "Rodriguez page");
        NqINT source = -1;
        NqGetAttrs(g, CHGQUATA_Source, &source, NqTAG_END);
        // The source follows the page that was typed in, without being set.
        EXPECT_EQ(source, c.page);
        // A press, or leaving a field without typing, edits nothing.
        NqHostGadPress(fields[first[c.page]]);
        NqHostGadRelease(fields[first[c.page]]);
        NqHostGadLeave(fields[first[c.page]]);
        EXPECT_EQ(reports_seen.size(), c.typed.size());
        NqObjectDelete(g);
    }
}

TEST_F(ChgQuat, AValueSetWhileHiddenShowsAtTheNextUpdate)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGQUAT, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(g, nullptr);
    const std::vector<NqOBJ *> fields = widgets(NqCLID_FLOATGADGET);
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    // Makes sure the gadget really is hidden, since the next checks depend on it.
    EXPECT_EQ(NqSendMsgA3(g, NqWGM_ISVISIBLE, NULL, NULL, NULL), nullptr);
    // The real part is 0 here. Rodriguez parameters are the vector part divided by it, so this
    // value tests the case where that division has no finite result.
    ChQuaternion<double> half(0, 0, 0, 1); // a half turn about Z
    NqSetAttrs(g, CHGQUATA_Quaternion, &half, NqTAG_END);
    EXPECT_EQ(float_of(fields[0]), 1) << "hidden, the fields stay";
    ChQuaternion<double> kept;
    NqGetAttrs(g, CHGQUATA_Quaternion, &kept, NqTAG_END);
    EXPECT_EQ(kept.e3, 1) << "the value is kept";
    // Making the gadget visible again is what brings the stored value into the fields; nothing
    // else is sent.
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    const std::vector<double> now = shown(fields);
    expect_near(now, {0, 0, 0, 1}, 0, "shown again");
    // The half turn has no finite Rodriguez parameters: the page keeps the last ones (zeros).
    expect_near(now, {0, 0, 0}, 10, "Rodriguez");
    for (double v : now) EXPECT_TRUE(std::isfinite(v));
    NqSetAttrs(g, CHGQUATA_Source, NqIntToWord(2), NqTAG_END);
    NqINT source = -1;
    NqGetAttrs(g, CHGQUATA_Source, &source, NqTAG_END);
    EXPECT_EQ(source, 2) << "the source is stored alone";
    NqObjectDelete(g);
}

// The angle sets of the rotation matrix against Eigen's rotations of the same conventions.
TEST(ChgAngleSets, EulerAndCardanoMatchEigensRotations)
{
    const double sets[][3] = {{0.3, 0.5, -0.7}, {M_PI / 2, 0.2, 0}, {-1.1, 1.2, 2.5}, {0.1, -0.4, 0.9}};
    for (const auto &a : sets) {
        // Rotations multiplied from left to right turn about the axes as already turned: Z, then
        // the new X, then the new Z. The Cardano set differs in its last axis, which is Y.
        const Eigen::Matrix3d zxz =
            (Eigen::AngleAxisd(a[0], Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(a[1], Eigen::Vector3d::UnitX()) *
             Eigen::AngleAxisd(a[2], Eigen::Vector3d::UnitZ()))
                .toRotationMatrix();
        const Eigen::Matrix3d zxy =
            (Eigen::AngleAxisd(a[0], Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(a[1], Eigen::Vector3d::UnitX()) *
             Eigen::AngleAxisd(a[2], Eigen::Vector3d::UnitY()))
                .toRotationMatrix();
        ChMatrix33<double> e, c;
        e.Set_A_Eulero(ChVector<double>(a[0], a[1], a[2]));
        c.Set_A_Cardano(ChVector<double>(a[0], a[1], a[2]));
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(e(r, k), zxz(r, k), 1e-12);
                EXPECT_NEAR(c(r, k), zxy(r, k), 1e-12);
            }
        // And back: the angles of the matrix give the same matrix.
        ChMatrix33<double> e2, c2;
        // Matrices are compared, not angles, because different angles can give the same rotation:
        // (0.1, -0.4, 0.9) and (0.1 + pi, 0.4, 0.9 - pi) are one Euler rotation. The tolerance is
        // wider than above, as the way back adds rounding.
        e2.Set_A_Eulero(e.Get_A_Eulero());
        c2.Set_A_Cardano(c.Get_A_Cardano());
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(e2(r, k), zxz(r, k), 1e-9);
                EXPECT_NEAR(c2(r, k), zxy(r, k), 1e-9);
            }
        const Eigen::Quaterniond q(zxz);
        const ChQuaternion<double> cq = e.Get_A_quaternion();
        // A quaternion and its negative are the same rotation. Eigen's is turned so that w isn't
        // negative, the sign expected from the matrix.
        const double sign = q.w() < 0 ? -1 : 1;
        EXPECT_NEAR(cq.e0, sign * q.w(), 1e-12);
        EXPECT_NEAR(cq.e1, sign * q.x(), 1e-12);
        EXPECT_NEAR(cq.e2, sign * q.y(), 1e-12);
        EXPECT_NEAR(cq.e3, sign * q.z(), 1e-12);
    }
}

TEST_F(ChgQuat, TheVectorGadgetReportsItsFieldsAndTurnsThemReadOnly)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_CHGVECT, NqWGA_Parent, window, NqGA_Text, "Position", NqTAG_END);
    ASSERT_NE(g, nullptr);
    // Set before listening, so that a report is read as the three components of a vector.
    doubles_per_report = 3;
    listen(g);
    const std::vector<NqOBJ *> fields = widgets(NqCLID_FLOATGADGET);
    ASSERT_EQ(fields.size(), 3u);
    expect_four_decimals(fields);
    ChVector<double> v(1.5, -2, 3);
    NqSetAttrs(g, CHGVECTA_Vector, &v, NqTAG_END);
    EXPECT_EQ(float_of(fields[0]), 1.5);
    EXPECT_EQ(float_of(fields[2]), 3);
    EXPECT_TRUE(reports_seen.empty()) << "a value set is no edit";
    type(fields[1], 7.25);
    ASSERT_EQ(reports_seen.size(), 1u);
    EXPECT_EQ(reports_seen[0].code, CHGVECTM_CHANGED);
    // The report carries the whole vector, with the edited component in its place, and not just
    // the field that changed.
    EXPECT_EQ(reports_seen[0].value, std::vector<double>({1.5, 7.25, 3}));
    // Read-only, and the conflict mark below, are set on the gadget and must reach all three
    // fields.
    NqSetAttrs(g, CHGVECTA_ReadOnly, NqIntToWord(1), NqTAG_END);
    for (NqOBJ *f : fields) {
        NqINT ro = 0;
        NqGetAttrs(f, NqFLGA_ReadOnly, &ro, NqTAG_END);
        EXPECT_EQ(ro, 1);
    }
    NqSetAttrs(g, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    for (NqOBJ *f : fields) {
        NqINT conflict = 0;
        NqGetAttrs(f, NqGA_Conflict, &conflict, NqTAG_END);
        EXPECT_EQ(conflict, 1);
    }
    NqObjectDelete(g);
}

TEST_F(ChgQuat, NoWindowNoGadget)
{
    for (NqCLID clid : {ChCLID_CHGQUAT, ChCLID_CHGVECT, ChCLID_CHGMASK}) {
        // Cleared for each class, so the last message belongs to the class being tried.
        reports().clear();
        EXPECT_EQ(NqObjectCreate(clid, NqTAG_END), nullptr);
        // Stops here if there is no message, because back() on an empty list is undefined.
        ASSERT_FALSE(reports().empty());
        EXPECT_EQ(reports().back().text, "No window for gadget");
    }
}

} // namespace
