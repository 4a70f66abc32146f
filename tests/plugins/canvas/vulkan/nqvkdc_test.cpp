// The Vulkan draw context as the host's view drives it: its camera and projection state, the
// changes that count, the matrix stack, the channel reading, and a context whose shell cannot be
// made (no CPU device allowed) that is refused with the reason reported and leaves nothing.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <math.h>

#include "vkview_fixture.h"

// Xlib after the test framework, whose names its macros (None, Bool) would take.
#include <X11/Xlib.h>

namespace {

using vkview::VulkanView;

class VulkanDrawContext : public VulkanView {
  protected:
    NqOBJ *dc = nullptr;
    void SetUp() override
    {
        VulkanView::SetUp();
        // No window: a context without a surface, as the window makes one for a widget it lost.
        dc = (NqOBJ *)NqObjectCreate(NqCLID_DCVULKAN, NqTAG_END);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override
    {
        if (dc) NqObjectDelete(dc);
        VulkanView::TearDown();
    }
    NqDCVULKANSTATE state() const
    {
        NqDCVULKANSTATE s;
        EXPECT_TRUE(NqDcVulkanState(dc, &s));
        return s;
    }
};

TEST_F(VulkanDrawContext, ANearClipBelowTheLeastIsRaisedAndStillMarksTheCamera)
{
    NqFLOAT near = 0.001;
    const int before = state().camera_marks;
    NqSetAttrs(dc, NqDCA_NearClip, &near, NqTAG_END);
    EXPECT_DOUBLE_EQ(state().nearclip, 0.01);
    EXPECT_EQ(state().camera_marks, before + 1);
    NqSetAttrs(dc, NqDCA_NearClip, &near, NqTAG_END);
    EXPECT_DOUBLE_EQ(state().nearclip, 0.01);
    EXPECT_EQ(state().camera_marks, before + 2) << "0.001 is compared with the 0.01 kept";
}

TEST_F(VulkanDrawContext, ChangesTooSmallOrNoneMarkNothing)
{
    struct Case {
        const char *what;
        NqINT tag;
        NqFLOAT f; // for a float tag
        NqINT i;   // for an integer tag
        bool counts;
    };
    const Case cases[] = {
        {"aspect within 1e-6", NqDCA_PixelAspect, 1.0000005, 0, false},
        {"the same width", NqDCA_Width, 0, 100, false},
        {"the same height", NqDCA_Height, 0, 100, false},
        {"another width", NqDCA_Width, 0, 200, true},
        {"another aspect", NqDCA_PixelAspect, 1.5, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const NqDCVULKANSTATE before = state();
        const bool is_float = c.tag == NqDCA_PixelAspect;
        NqFLOAT f = c.f;
        NqSetAttrs(dc, c.tag, is_float ? (void *)&f : NqIntToWord(c.i), NqTAG_END);
        const NqDCVULKANSTATE after = state();
        EXPECT_EQ(after.camera_marks != before.camera_marks, c.counts);
        EXPECT_EQ((after.dirty & 0x100) != 0, c.counts || (before.dirty & 0x100) != 0);
    }
    EXPECT_EQ(state().width, 200) << "a new width is taken in the same SET";
    EXPECT_DOUBLE_EQ(state().aspect, 1.5);
}

// The perspective frustum of 200 x 100 pixels at focal length 1, against glm's.
TEST_F(VulkanDrawContext, APerspectiveFrustumIsTheStandardOne)
{
    NqFLOAT focal = 1, near = 0.01, far = 10;
    NqSetAttrs(dc, NqDCA_Width, NqIntToWord(200), NqDCA_Height, NqIntToWord(100), NqDCA_Perspective, NqIntToWord(1),
               NqDCA_FocalLength, &focal, NqDCA_NearClip, &near, NqDCA_FarClip, &far, NqTAG_END);
    const NqDCVULKANSTATE s = state();
    NqFLOAT m[4][4];
    NqDcVulkanProjection(&s, m, nullptr, nullptr, nullptr);
    const glm::dmat4 expected = glm::frustum(-0.005, 0.005, -0.0025, 0.0025, 0.01, 10.0);
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) EXPECT_NEAR(m[c][r], expected[c][r], 1e-12) << c << "," << r;
    EXPECT_DOUBLE_EQ(m[0][0], 2.0);
    EXPECT_DOUBLE_EQ(m[1][1], 4.0);

    // The parallel projection of the same frame: half a frame width across at focal length 1.
    NqSetAttrs(dc, NqDCA_Perspective, NqIntToWord(0), NqTAG_END);
    const NqDCVULKANSTATE p = state();
    NqDcVulkanProjection(&p, m, nullptr, nullptr, nullptr);
    const glm::dmat4 ortho = glm::ortho(-0.5, 0.5, -0.25, 0.25, 0.01, 10.0);
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) EXPECT_NEAR(m[c][r], ortho[c][r], 1e-12) << c << "," << r;
}

TEST_F(VulkanDrawContext, KeepingVerticalsOfALevelCameraChangesNothingAndOfATiltedOneLevelsIt)
{
    NqSetAttrs(dc, NqDCA_Width, NqIntToWord(200), NqDCA_Height, NqIntToWord(100), NqDCA_Perspective, NqIntToWord(1),
               NqTAG_END);
    NqFLOAT plain[4][4], kept[4][4];
    NqVECTOR up_plain, up_kept;
    NqDCVULKANSTATE s = state();
    NqDcVulkanProjection(&s, plain, nullptr, nullptr, &up_plain);
    NqSetAttrs(dc, NqDCA_KeepVerticals, NqIntToWord(1), NqTAG_END);
    s = state();
    NqDcVulkanProjection(&s, kept, nullptr, nullptr, &up_kept);
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) EXPECT_NEAR(kept[c][r], plain[c][r], 1e-12);
    EXPECT_NEAR(up_kept.s, up_plain.s, 1e-12);

    // Looking 30 degrees down: the frame is shifted, the up axis stays vertical.
    NqCOORDSYS tilted;
    NqCSIdentity(&tilted);
    const double a = M_PI / 6;
    tilted.norm = NqVECTOR{0, -sin(a), cos(a)};
    tilted.vert = NqVECTOR{0, cos(a), sin(a)};
    NqSetAttrs(dc, NqDCA_Camera, &tilted, NqTAG_END);
    s = state();
    NqVECTOR up;
    NqDcVulkanProjection(&s, kept, nullptr, nullptr, &up);
    EXPECT_NEAR(up.s, 1.0, 1e-9);
    EXPECT_NE(kept[2][1], 0.0) << "an off-centre frustum";
}

TEST_F(VulkanDrawContext, TheMatrixStackHoldsSixtyThreeAndPopsBackToZero)
{
    NqMATRIX step;
    NqMxIdentity(step);
    step[0][3] = 1; // one unit along x per push
    for (int i = 0; i < 70; i++) NqSendMsgA3(dc, NqDCM_PUSHMATRIX, NULL, NULL, step);
    EXPECT_EQ(state().depth, 70);
    NqMATRIX m;
    ASSERT_TRUE(NqDcVulkanMatrix(dc, 62, m));
    EXPECT_DOUBLE_EQ(m[0][3], 62.0);
    EXPECT_FALSE(NqDcVulkanMatrix(dc, 63, m)) << "nothing beyond the 63rd";
    for (int i = 0; i < 70; i++) NqSendMsgA3(dc, NqDCM_POPMATRIX, NULL, NULL, NULL);
    EXPECT_EQ(state().depth, 0);
    NqSendMsgA3(dc, NqDCM_POPMATRIX, NULL, NULL, NULL);
    EXPECT_EQ(state().depth, 0);
}

// A subclass that keeps the channel index the context sends itself.
NqINT channel_seen = -1;
void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqDCVKM_READCHANNELROWBYTE || method == NqDCVKM_READCHANNELROWFLOAT) channel_seen = NqWordToInt(p1);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(VulkanDrawContext, ChannelRowsAreAskedByIndexAndOtherChannelsAsTheFirst)
{
    NqCLASS *cl = NqClassCreate(NqCLID_DCVULKAN, 990001, channel_dispatch, 0, NqTAG_END);
    ASSERT_NE(cl, nullptr);
    NqOBJ *reader = (NqOBJ *)NqObjectCreate(990001, NqTAG_END);
    ASSERT_NE(reader, nullptr);
    const struct {
        int method;
        NqINT channel, index;
    } cases[] = {{NqDCM_READCHANNELROWBYTE, 1, 0},
                 {NqDCM_READCHANNELROWBYTE, 3, 2},
                 {NqDCM_READCHANNELROWBYTE, 4, 0},
                 {NqDCM_READCHANNELROWFLOAT, 2, 1},
                 {NqDCM_READCHANNELROWFLOAT, 0, 0}};
    for (const auto &c : cases) {
        channel_seen = -1;
        EXPECT_EQ(NqSendMsgA3(reader, c.method, NqIntToWord(c.channel), NULL, NULL), NqIntToWord(1));
        EXPECT_EQ(channel_seen, c.index) << c.channel;
    }
    EXPECT_EQ(NqSendMsgA3(reader, NqDCM_GETCHANNELREADINGOPTION, NULL, NULL, NqIntToWord(3)), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(reader, NqDCM_GETCHANNELREADINGOPTION, NULL, NULL, NqIntToWord(2)), NqIntToWord(0));
    NqObjectDelete(reader);
}

// Without its shell a context answers every method: frames draw nothing, a copy and an assign
// work, deletion lets nothing go twice.
TEST_F(VulkanDrawContext, AContextWithoutAShellAnswersEveryMethod)
{
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_CLEAR, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_SWAPBUFFERS, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_TICK, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_GETOPTIONS, NULL, NULL, NULL), NqIntToWord(0x126));
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_GETPALETTEINDEX, NULL, NULL, NULL), NqIntToWord(0));
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_DCVULKAN, NqDCVKA_FlatShaded, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(NqSendMsgA3(dc, NqRM_ASSIGN, NULL, NULL, other), NqIntToWord(1));
    EXPECT_EQ(state().shading, 0x3) << "two-sided always, flat shaded from the other";
    EXPECT_EQ(state().has_shell, 0);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(other, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(other);
}

// No CPU device allowed: the shell on a real window cannot be made. The creation answers NULL,
// reports why, and the host goes on.
TEST_F(VulkanDrawContext, AShellThatCannotBeMadeRefusesTheContextWithItsReason)
{
    Display *dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr) << "no X server";
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 64, 64, 0, 0, 0);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    const char *old = getenv("NQ_VULKAN_ALLOW_CPU");
    const std::string kept = old ? old : "";
    unsetenv("NQ_VULKAN_ALLOW_CPU");
    const char *old_icd = getenv("VK_ICD_FILENAMES");
    const std::string kept_icd = old_icd ? old_icd : "";
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    void *record[NqVK_SURFACESLOTS] = {};
    record[NqVK_SURFACE_DRAWABLE] = (void *)(uintptr_t)w;
    clearErrors();
    NqOBJ *refused = (NqOBJ *)NqObjectCreate(NqCLID_DCVULKAN, NqRA_SysObject, record, NqTAG_END);
    if (old) setenv("NQ_VULKAN_ALLOW_CPU", kept.c_str(), 1);
    if (old_icd)
        setenv("VK_ICD_FILENAMES", kept_icd.c_str(), 1);
    else
        unsetenv("VK_ICD_FILENAMES");
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(reported("Vulkan context")) << "the reason goes to the error report";
    // The host goes on: another context, and frames on the first.
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_CLEAR, NULL, NULL, NULL), NqIntToWord(1));
    XDestroyWindow(dpy, w);
    XCloseDisplay(dpy);
}

} // namespace
