// The camera, camera backdrop, effect and post image kept as attribute stores: every attribute
// reads back what was set (records copied, not referenced), the camera's points move through
// the layer's perform-on-selected and an undo puts them back, and clearing the current flag
// over the whole scene inside one undo step is undone with it.
#include <math.h>
#include <string.h>

#include "core/nqcolor.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqeffect.h"
#include "nqobj/nqpostimage.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class CameraStore : public PrimLayerTest {
  protected:
    int steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
};

void expect_vector(const NqVECTOR &got, const NqVECTOR &want, const char *what)
{
    EXPECT_FLOAT_EQ(got.r, want.r) << what;
    EXPECT_FLOAT_EQ(got.s, want.s) << what;
    EXPECT_FLOAT_EQ(got.t, want.t) << what;
}

} // namespace

TEST_F(CameraStore, EveryClassIsRegisteredUnderItsSuperclass)
{
    const struct {
        NqCLID clid, super;
    } classes[] = {{NqCLID_CAMERA, NqCLID_LEVEL},
                   {NqCLID_CAMERABACKDROP, NqCLID_PRIMITIVE},
                   {NqCLID_EFFECT, NqCLID_PRIMITIVE},
                   {NqCLID_POSTIMAGEPRIM, NqCLID_LEVEL}};
    for (const auto &c : classes) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END);
        ASSERT_NE(o, nullptr) << c.clid;
        EXPECT_TRUE(NqObjectIsOfKind(o, c.super)) << c.clid;
        NqObjectDelete(o);
    }
}

// Numbers, vectors, colours and names round-trip; the caller's records and texts may change or
// go away after the SET without touching what the object keeps.
TEST_F(CameraStore, AttributesReadBackWhatWasSet)
{
    enum Kind { INT, FLOAT, VECTOR, STRING };
    const struct {
        NqCLID clid;
        NqINT tag;
        Kind kind;
    } attrs[] = {
        {NqCLID_CAMERA, NqCAMA_Position, VECTOR},
        {NqCLID_CAMERA, NqCAMA_Direction, VECTOR},
        {NqCLID_CAMERA, NqCAMA_Up, VECTOR},
        {NqCLID_CAMERA, NqCAMA_Side, VECTOR},
        {NqCLID_CAMERA, NqCAMA_Flash, VECTOR},
        {NqCLID_CAMERA, NqCAMA_AspectRatio, FLOAT},
        {NqCLID_CAMERA, NqCAMA_FilmWidth, FLOAT},
        {NqCLID_CAMERA, NqCAMA_FilmHeight, FLOAT},
        {NqCLID_CAMERA, NqCAMA_Angle, FLOAT},
        {NqCLID_CAMERA, NqCAMA_FilmSensitivity, FLOAT},
        {NqCLID_CAMERA, NqCAMA_FocalLength, FLOAT},
        {NqCLID_CAMERA, NqCAMA_Fstop, FLOAT},
        {NqCLID_CAMERA, NqCAMA_FocusingDistance, FLOAT},
        {NqCLID_CAMERA, NqCAMA_Scale, FLOAT},
        {NqCLID_CAMERA, NqCAMA_SafeWidth, FLOAT},
        {NqCLID_CAMERA, NqCAMA_SafeHeight, FLOAT},
        {NqCLID_CAMERA, NqCAMA_Projection, INT},
        {NqCLID_CAMERA, NqCAMA_DepthOfField, INT},
        {NqCLID_CAMERA, NqCAMA_IsCurrent, INT},
        {NqCLID_CAMERA, NqCAMA_NoVertPersp, INT},
        {NqCLID_CAMERA, NqCAMA_LensFlare, STRING},
        {NqCLID_CAMERABACKDROP, NqCBACKDROPA_Distance, FLOAT},
        {NqCLID_CAMERABACKDROP, NqPRIMA_Illumination, VECTOR},
        {NqCLID_EFFECT, NqEFA_EffectName, STRING},
    };
    for (const auto &a : attrs) {
        SCOPED_TRACE(a.tag);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(a.clid, NqTAG_END);
        ASSERT_NE(o, nullptr);
        switch (a.kind) {
        case INT: {
            NqSetAttrs(o, a.tag, NqIntToWord(1), NqTAG_END);
            EXPECT_EQ(get_int(o, a.tag), 1);
            break;
        }
        case FLOAT: {
            NqFLOAT f = 2.5f;
            NqSetAttrs(o, a.tag, &f, NqTAG_END);
            f = 0;
            EXPECT_FLOAT_EQ(get_float(o, a.tag), 2.5f);
            break;
        }
        case VECTOR: { // also colours: an NqFLOATCOLOR3 comes back as it went in
            NqFLOATCOLOR3 c = {0.25f, 0.5f, 0.75f};
            NqSetAttrs(o, a.tag, &c, NqTAG_END);
            c = {9, 9, 9};
            NqFLOATCOLOR3 back = {0, 0, 0};
            NqGetAttrs(o, a.tag, &back, NqTAG_END);
            EXPECT_FLOAT_EQ(back.red, 0.25f);
            EXPECT_FLOAT_EQ(back.green, 0.5f);
            EXPECT_FLOAT_EQ(back.blue, 0.75f);
            break;
        }
        case STRING: {
            char name[] = "Glow";
            NqSetAttrs(o, a.tag, name, NqTAG_END);
            strcpy(name, "Fade");
            const char *kept = nullptr;
            NqGetAttrs(o, a.tag, &kept, NqTAG_END);
            ASSERT_NE(kept, nullptr);
            EXPECT_STREQ(kept, "Glow");
            break;
        }
        }
        NqObjectDelete(o);
    }
}

// The camera's position (point 0) and aim point (point 1) move on every selected camera, each
// component set or, where marked relative, moved from that camera's own value; the whole
// perform is one undo step that puts every point back.
TEST_F(CameraStore, SetPointThroughTheSelectionIsUndoneAsOneStep)
{
    const struct {
        intptr_t point;
        NqINT tag;
    } points[] = {{CAMP_POSITION, NqCAMA_Position}, {CAMP_DIRECTION, NqCAMA_Direction}};
    for (const auto &p : points) {
        SCOPED_TRACE(p.point);
        const NqVECTOR start[2] = {{1, 2, 3}, {-4, 5, 10}};
        NqOBJ *cams[2];
        for (int i = 0; i < 2; i++) {
            cams[i] = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, p.tag, &start[i], NqTAG_END);
            NqSendMsgA(prims, NqOLAYM_INSERT, cams[i]);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, cams[i]);
        }
        const int before = steps();
        NqVECTGVAL move = {{7, 1, 0}, 0, {0, 1, 0}}; // x set, y moved by 1, z set
        NqSendMsg(prims, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg,
                  NqIntToWord(p.point), NqOLAYA_PMsg2, &move, NqTAG_END);
        expect_vector(get_vector(cams[0], p.tag), {7, 3, 0}, "first camera");
        expect_vector(get_vector(cams[1], p.tag), {7, 6, 0}, "second camera");
        EXPECT_EQ(steps(), before + 1);

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        expect_vector(get_vector(cams[0], p.tag), start[0], "first camera after undo");
        expect_vector(get_vector(cams[1], p.tag), start[1], "second camera after undo");
        for (NqOBJ *c : cams) NqSendMsgA(prims, NqOLAYM_REMOVE, c);
    }
}

TEST_F(CameraStore, SetPointRefusesAPointTheCameraHasNot)
{
    const NqVECTOR pos = {1, 2, 3};
    NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Position, &pos, NqTAG_END);
    NqVECTGVAL move = {{9, 9, 9}, 0, {0, 0, 0}};
    EXPECT_EQ(NqSendMsgA3(cam, NqPRIMM_SETPOINT, NqIntToWord(2), NULL, &move), nullptr);
    EXPECT_EQ(NqSendMsgA3(cam, NqPRIMM_SETPOINT, NqIntToWord(CAMP_POSITION), NULL, NULL), nullptr);
    expect_vector(get_vector(cam, NqCAMA_Position), pos, "untouched");
    NqObjectDelete(cam);
}

// Making one camera current clears the flag on every camera of the scene, nested in levels,
// in a post image or in another camera, inside the same undo step: one undo restores the
// camera that was current before.
TEST_F(CameraStore, ClearingCurrentOverTheSceneIsPartOfTheUndoStep)
{
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, root);
    NqSetAttrs(prims, NqPLAYA_Root, root, NqTAG_END);
    auto add = [](NqOBJ *parent, NqCLID clid) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    };
    NqOBJ *top = add(root, NqCLID_CAMERA);
    NqOBJ *post = add(root, NqCLID_POSTIMAGEPRIM);
    NqOBJ *in_post = add(post, NqCLID_CAMERA);
    NqOBJ *in_camera = add(top, NqCLID_CAMERA);
    add(root, NqCLID_CAMERABACKDROP);
    NqOBJ *cams[] = {top, in_post, in_camera};
    NqSetAttrs(in_camera, NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, in_post);

    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *scene = nullptr;
    NqGetAttrs(prims, NqPLAYA_Root, &scene, NqTAG_END);
    ASSERT_EQ(scene, root);
    int visited = 0;
    NqPRIMENUMHOOK unset_current = [](NqOBJ *o, void *data) {
        ++*(int *)data;
        if (NqObjectIsOfKind(o, NqCLID_CAMERA)) NqSetAttrs(o, NqCAMA_IsCurrent, NqIntToWord(0), NqTAG_END);
        return 1;
    };
    EXPECT_NE(NqSendMsg(scene, NqPRIMM_ENUM, NqRA_Hook, (void *)unset_current, NqRA_HookData, &visited, NqTAG_END),
              nullptr);
    NqSendMsgA3(prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqCAMA_IsCurrent), NULL, NqIntToWord(1));
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);

    EXPECT_EQ(visited, 6); // root, three cameras, the post image and the backdrop
    const int current[] = {0, 1, 0};
    for (int i = 0; i < 3; i++) EXPECT_EQ(get_int(cams[i], NqCAMA_IsCurrent), current[i]) << i;

    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    const int restored[] = {0, 0, 1};
    for (int i = 0; i < 3; i++) EXPECT_EQ(get_int(cams[i], NqCAMA_IsCurrent), restored[i]) << i;
    NqSetAttrs(prims, NqPLAYA_Root, NULL, NqTAG_END);
}

// A new camera projects: its lens, image aspect and scale are above 0, and values it cannot
// project with are refused, at creation and afterwards.
TEST_F(CameraStore, ANewCameraProjectsAndKeepsItsLensValid)
{
    NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
    ASSERT_NE(cam, nullptr);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_FocalLength), 0.035);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_AspectRatio), 0.75);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_Scale), 1.0);
    struct Row {
        NqINT tag;
        NqFLOAT given;
    } rows[] = {{NqCAMA_FocalLength, 0.0},
                {NqCAMA_AspectRatio, -1.0},
                {NqCAMA_Scale, 0.0},
                {NqCAMA_Fstop, NAN},
                {NqCAMA_Angle, -INFINITY}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.tag);
        const NqFLOAT before = get_float(cam, r.tag);
        NqSetAttrs(cam, r.tag, &r.given, NqTAG_END);
        EXPECT_EQ(get_float(cam, r.tag), before);
    }
    // A view angle beyond half a turn is the widest the camera has.
    const NqFLOAT wide = 4.0;
    NqSetAttrs(cam, NqCAMA_Angle, &wide, NqTAG_END);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_Angle), M_PI);
    NqObjectDelete(cam);

    const NqFLOAT zero = 0, lens = 0.05;
    cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Scale, &zero, NqCAMA_FocalLength, &lens, NqTAG_END);
    ASSERT_NE(cam, nullptr);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_Scale), 1.0);
    EXPECT_DOUBLE_EQ(get_float(cam, NqCAMA_FocalLength), 0.05);
    NqObjectDelete(cam);
}

// The camera evaluates the outline of its view: one unit in front of it, a quarter of s a side
// from the lower left corner, counter-clockwise as seen from the camera.
TEST_F(CameraStore, EvaluatingTheCameraWalksTheOutlineOfItsView)
{
    const NqVECTOR at = {1, 2, 3}, aim = {1, 2, -7}, up = {0, 1, 0};
    const NqFLOAT angle = M_PI / 2, aspect = 0.5;
    NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Position, &at, NqCAMA_Direction, &aim, NqCAMA_Up, &up,
                                         NqCAMA_Angle, &angle, NqCAMA_AspectRatio, &aspect, NqTAG_END);
    ASSERT_NE(cam, nullptr);
    // Looking along -Z with +Y up: right is +X; half width tan(45 degrees) = 1, half height 0.5.
    struct Case {
        NqFLOAT s;
        NqVECTOR p;
    };
    const Case cases[] = {
        {0, {0, 1.5, 2}},    {0.125, {1, 1.5, 2}}, {0.25, {2, 1.5, 2}}, {0.375, {2, 2, 2}},   {0.5, {2, 2.5, 2}},
        {0.75, {0, 2.5, 2}}, {0.875, {0, 2, 2}},   {1.0, {0, 1.5, 2}},  {-0.25, {0, 2.5, 2}},
    };
    for (const Case &c : cases) {
        NqVECTOR st = {c.s, 0.7, 0}, p = {0, 0, 0};
        ASSERT_TRUE(NqSendMsgA3(cam, NqPRIMM_EVALUATE, nullptr, &st, &p)) << c.s;
        EXPECT_NEAR(p.r, c.p.r, 1e-12) << c.s;
        EXPECT_NEAR(p.s, c.p.s, 1e-12) << c.s;
        EXPECT_NEAR(p.t, c.p.t, 1e-12) << c.s;
    }
    NqVECTOR p;
    EXPECT_EQ(NqSendMsgA3(cam, NqPRIMM_EVALUATE, nullptr, nullptr, &p), nullptr);
    NqObjectDelete(cam);
}
