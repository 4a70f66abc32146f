// The file-instance page in the properties window over two file instances of real scene files
// holding different values: presses write nothing, a switch is one undo step over both, a
// relative drag of an integer field moves each from its own value, closing the window mid-drag
// closes the step, undo refreshes the open page, the enabled states follow the animation and
// format types, choosing Automatic records the lock, the range detection and the release, and a
// page deleted while shown leaves its widgets calling nothing.
#include <string>
#include <vector>

#include "nqcode/nqmacmon.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqwindow.h"
#include "oops/nqplugins.h"
#include "nqfinst_fixture.h"
#include "plugins/objects/fileinst/p3fileinst.h"
#include "primgad/p3cube.h"
#include "primgad/p3page.h"
#include "support/hostile_dependent.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

namespace {

using namespace finsttest;

// The page's widgets in the order it makes them.
enum {
    W_NAME,
    W_PRIMS,
    W_LOADGEOM,
    W_MATS,
    W_EFFS,
    W_RENDER,
    W_ANIMTYPE,
    W_INDEX,
    W_BASEINDEX,
    W_TILE,
    W_FLIP,
    W_REVERSE,
    W_NUMFRAMES,
    W_FORMATTYPE,
    W_DIGITS,
    W_FORMAT,
    W_CURRNAME,
    W_COUNT
};

// What the macro monitor was shown: "<target> <method> <tag>:<int>..." per recorded action.
std::vector<std::string> &monitored()
{
    static std::vector<std::string> events;
    return events;
}
void capture(NqOBJ *, void *event)
{
    const NqMACEVENT *ev = (const NqMACEVENT *)event;
    std::string s = std::string(ev->target ? ev->target : "?") + " " + std::to_string(ev->m.mth);
    for (int i = 0; i < ev->num_params; i++)
        s += " " + std::to_string(ev->params[i].tag) + ":" +
             (ev->params[i].type == NqMCTP_INT ? std::to_string(ev->params[i].value.i) : std::string("?"));
    monitored().push_back(s);
}
constexpr NqCLID MONITORED_LANGUAGE = 1998999; // the language id the capturing writer is known by

class FinstPage : public FinstTest {
  protected:
    NqOBJ *recorder = nullptr, *layer = nullptr, *propwin = nullptr, *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterCubepropgadgetClass(app));
        ASSERT_TRUE(NqRegisterFileInstancePropGadgetClass(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        ASSERT_TRUE(recorder && layer);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, layer, prims);
    }
    void TearDown() override
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = nullptr;
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        if (layer) NqObjectDelete(layer);
        FinstTest::TearDown();
    }

    NqOBJ *selected(NqOBJ *o)
    {
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // Two selected file instances of two cube files, with different loading and sequence values.
    void two()
    {
        ASSERT_TRUE(save_cube("a.nqd", {{0, 0, 0}, {1, 1, 1}}));
        ASSERT_TRUE(save_cube("b.nqd", {{0, 0, 0}, {2, 3, 4}}));
        a = selected(finst(path("a.nqd")));
        b = selected(finst(path("b.nqd")));
        NqSetAttrs(a, NqFINSTA_FullGeometry, NqIntToWord(0), NqFINSTA_AnimationType, NqIntToWord(1), NqFINSTA_NumFrames,
                   NqIntToWord(3), NqTAG_END);
        NqSetAttrs(b, NqFINSTA_FullGeometry, NqIntToWord(1), NqFINSTA_AnimationType, NqIntToWord(1), NqFINSTA_NumFrames,
                   NqIntToWord(7), NqTAG_END);
    }
    // Opens the properties window on the selection; the file-instance page it shows.
    NqOBJ *open()
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        NqOBJ *page = nullptr;
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_FILEINSTANCEPROPGADGET))
                page = NqHostPropWinGadget(propwin, i);
        return page;
    }
    static NqOBJ *widget(NqOBJ *page, int w)
    {
        return p3page::data_of(NqClassFind(NqCLID_FILEINSTANCEPROPGADGET), page)->widgets[w];
    }
    int steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static double getf(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqINT shown(NqOBJ *w, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(w, tag, &v, NqTAG_END);
        return v;
    }
    // What the recorder was sent, as "#<method>" of each executed message.
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            for (int t = 0; t < r->tagcount; t++)
                if (r->tags[t].ident == NqMCT_ExecMth)
                    out.push_back("#" + std::to_string(NqWordToInt(r->tags[t].value)));
        }
        return out;
    }
};

TEST_F(FinstPage, APressWritesNothingAndASwitchIsOneStepOverTheSelection)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    const int before = steps();
    // A press of every field writes nothing, nor does the release of a value field that moved
    // nothing, a loss of focus without typing, or Enter in a text field showing differing names.
    for (int w = 0; w < W_COUNT; w++) {
        SCOPED_TRACE(w);
        NqHostGadPress(widget(page, w));
        NqHostGadLeave(widget(page, w));
    }
    for (int w : {W_NUMFRAMES, W_DIGITS}) {
        NqHostGadPress(widget(page, w));
        NqHostGadRelease(widget(page, w));
    }
    for (int w : {W_NAME, W_FORMAT}) NqHostGadRelease(widget(page, w));
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 3);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 7);

    // Load Geometry: both keep their geometry, one step; its undo gives each its record back and
    // the open page shows the selection's differing values again.
    ASSERT_TRUE(NqHostGadChooseInt(widget(page, W_LOADGEOM), 1));
    EXPECT_EQ(num(a, NqFINSTA_FullGeometry), 1);
    EXPECT_EQ(num(b, NqFINSTA_FullGeometry), 1);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_NE(shown(widget(page, W_LOADGEOM), NqGA_Conflict), 0);

    // The format string typed goes to both as one step.
    ASSERT_TRUE(NqHostGadChooseString(widget(page, W_FORMAT), "img%03d"));
    EXPECT_EQ(text(a, NqFINSTA_Format), "img%03d");
    EXPECT_EQ(text(b, NqFINSTA_Format), "img%03d");
    EXPECT_EQ(steps(), before + 1);
    // A file picked with the browse field names both.
    ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {1, 2, 1}}));
    NqHostAnswerRequester(path("c.nqd").c_str());
    ASSERT_TRUE(NqSendMsgA(widget(page, W_NAME), NqBRGM_OPENBROWSEWINDOW, NULL));
    EXPECT_EQ(text(a, NqFINSTA_FileName), path("c.nqd"));
    EXPECT_EQ(text(b, NqFINSTA_FileName), path("c.nqd"));
    EXPECT_EQ(steps(), before + 2);
}

TEST_F(FinstPage, ARelativeDragMovesEachFromItsOwnValueAndClosingTheWindowClosesTheStep)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *frames = widget(page, W_NUMFRAMES);
    const int before = steps();
    NqHostGadPress(frames);
    NqHostGadStepInt(frames, 2);
    NqHostGadStepInt(frames, 1);
    NqHostGadRelease(frames);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 6);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 10);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 3);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 7);
    EXPECT_NE(shown(frames, NqGA_Conflict), 0);

    // A step below the least frame count stops each at one.
    NqHostGadPress(frames);
    NqHostGadStepInt(frames, -5);
    NqHostGadRelease(frames);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 1);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 2);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));

    // A typed count goes to both.
    ASSERT_TRUE(NqHostGadType(frames, "5"));
    NqHostGadRelease(frames);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 5);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 5);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));

    // The window closes in the middle of a drag: what was dragged is one step, the next edit
    // another.
    const int open_steps = steps();
    page = open();
    frames = widget(page, W_NUMFRAMES);
    NqHostGadPress(frames);
    NqHostGadStepInt(frames, 1);
    NqObjectDelete(propwin);
    propwin = nullptr;
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 4);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 8);
    NqINT depth = -1;
    NqGetAttrs(prims, NqOLAYA_UndoDepth, &depth, NqTAG_END);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(steps(), open_steps + 1);
    NqOWuSetInt(prims, NqFINSTA_TileAnimation, 1);
    EXPECT_EQ(steps(), open_steps + 2);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(steps(), open_steps);
    EXPECT_EQ(num(a, NqFINSTA_TileAnimation), 0);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 3);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 7);
}

TEST_F(FinstPage, TheCubePagesWidthMovesEachBoxFromItsOwnAndUndoRefreshesIt)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    // The cube page's width field (its fields: three switches left out, four corners, width).
    NqOBJ *width = p3page::data_of(NqClassFind(NqCLID_CUBEPROPGADGET), page)->widgets[7];
    ASSERT_NE(width, nullptr);
    const double wa = getf(a, NqFINSTA_Width), wb = getf(b, NqFINSTA_Width);
    ASSERT_NE(wa, wb);
    EXPECT_NE(shown(width, NqGA_Conflict), 0);
    const int before = steps();
    NqHostGadPress(width);
    NqHostGadDragFloat(width, 0.5, TRUE);
    NqHostGadRelease(width);
    EXPECT_NEAR(getf(a, NqFINSTA_Width), wa + 0.5, 1e-9);
    EXPECT_NEAR(getf(b, NqFINSTA_Width), wb + 0.5, 1e-9);
    EXPECT_EQ(steps(), before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_NEAR(getf(a, NqFINSTA_Width), wa, 1e-9);
    EXPECT_NEAR(getf(b, NqFINSTA_Width), wb, 1e-9);
    // With one selected, the open page follows the undo of a drag back to its width.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, b);
    page = open();
    width = p3page::data_of(NqClassFind(NqCLID_CUBEPROPGADGET), page)->widgets[7];
    NqHostGadPress(width);
    NqHostGadDragFloat(width, 0.5, TRUE);
    NqHostGadRelease(width);
    EXPECT_NEAR(getf(width, NqFLGA_Float), wa + 0.5, 1e-9);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_NEAR(getf(width, NqFLGA_Float), wa, 1e-9);
}

TEST_F(FinstPage, EnabledStatesFollowTheAnimationAndFormatTypes)
{
    ASSERT_TRUE(save_cube("a.nqd", {{0, 0, 0}, {1, 1, 1}}));
    a = selected(finst(path("a.nqd")));
    // Enabled (1) or greyed (0), in the order of `order`.
    const int order[] = {W_ANIMTYPE,  W_INDEX,      W_BASEINDEX, W_TILE,   W_FLIP,    W_REVERSE,
                         W_NUMFRAMES, W_FORMATTYPE, W_DIGITS,    W_FORMAT, W_CURRNAME};
    struct Case {
        NqINT anim, format, repeat;
        const char *enabled;
    } cases[] = {
        {0, 0, 0, "10000000000"}, {0, 1, 1, "10000000000"}, {1, 0, 0, "10010111101"},
        {1, 1, 1, "10011111011"}, {2, 0, 1, "11100001101"}, {2, 1, 0, "11100001011"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.anim) + "/" + std::to_string(c.format) + "/" + std::to_string(c.repeat));
        NqSetAttrs(a, NqFINSTA_AnimationType, NqIntToWord(c.anim), NqFINSTA_FormatType, NqIntToWord(c.format),
                   NqFINSTA_TileAnimation, NqIntToWord(c.repeat), NqTAG_END);
        NqOBJ *page = open();
        ASSERT_NE(page, nullptr);
        std::string enabled;
        for (int w : order) enabled += shown(widget(page, w), NqGA_Disabled) ? '0' : '1';
        EXPECT_EQ(enabled, c.enabled);
    }
    // The digit slider offers 1 to 5.
    NqOBJ *page = open();
    EXPECT_EQ(shown(widget(page, W_DIGITS), NqGSLA_Min), 1);
    EXPECT_EQ(shown(widget(page, W_DIGITS), NqGSLA_Max), 5);
    // Switching repeat on in the page enables ping-pong at once.
    NqSetAttrs(a, NqFINSTA_AnimationType, NqIntToWord(1), NqFINSTA_TileAnimation, NqIntToWord(0), NqTAG_END);
    page = open();
    EXPECT_NE(shown(widget(page, W_FLIP), NqGA_Disabled), 0);
    ASSERT_TRUE(NqHostGadChooseInt(widget(page, W_TILE), 1));
    EXPECT_EQ(shown(widget(page, W_FLIP), NqGA_Disabled), 0);
}

TEST_F(FinstPage, ChoosingAutomaticRecordsOneDetectionOverTheSelection)
{
    for (int i = 1; i <= 4; i++) touch(path("s_000" + std::to_string(i) + ".nqd"));
    for (int i = 10; i <= 12; i++) touch(path("t_00" + std::to_string(i) + ".nqd"));
    a = selected(finst(path("s_0001.nqd")));
    b = selected(finst(path("t_0010.nqd")));
    NqOBJ *c = selected(finst(path("s_0003.nqd")));
    // Each forgets its range first.
    for (NqOBJ *o : {a, b, c})
        NqSetAttrs(o, NqFINSTA_NumFrames, NqIntToWord(1), NqFINSTA_BaseIndex, NqIntToWord(0), NqTAG_END);
    // The macro monitor shows what the recorder records.
    const std::string monitor_file = std::string(nqtest::plugin_dir()) + "/libnqmacmon" + NqPLUGIN_SUFFIX;
    ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(monitor_file.c_str()), app));
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_MACROMONITOR, NqCMMM_REGISTERHANDLER, (void *)capture,
                                 NqIntToWord(MONITORED_LANGUAGE), (void *)"Captured"));
    NqOBJ *monitor = (NqOBJ *)NqObjectCreate(NqCLID_MACROMONITOR, NqTAG_END);
    ASSERT_NE(monitor, nullptr);
    NqMacroRecorderSetMonitor(recorder, monitor);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    const int before = steps();
    NqMacroRecorderClear(recorder);
    monitored().clear();
    ASSERT_TRUE(NqHostGadChooseInt(widget(page, W_ANIMTYPE), NqFINSTANIM_AUTOMATIC));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"#75018", "#75017", "#75020"}));
    // The lock, the detection of every selected file instance (its method, no message) and the
    // release, on the primitive layer.
    EXPECT_EQ(monitored(),
              (std::vector<std::string>{"NqCurrentPrims 75018 0:0", "NqCurrentPrims 75017 75506:1999003 75507:0",
                                        "NqCurrentPrims 75020 0:0"}));
    for (NqOBJ *o : {a, b, c}) EXPECT_EQ(num(o, NqFINSTA_AnimationType), NqFINSTANIM_AUTOMATIC);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 4);
    EXPECT_EQ(num(a, NqFINSTA_BaseIndex), 1);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 3);
    EXPECT_EQ(num(b, NqFINSTA_BaseIndex), 10);
    EXPECT_EQ(num(c, NqFINSTA_NumFrames), 4);
    EXPECT_EQ(num(c, NqFINSTA_BaseIndex), 1);
    // The choice and its detection are one step; the page shows the detected counts (they differ).
    EXPECT_EQ(steps(), before + 1);
    EXPECT_NE(shown(widget(page, W_NUMFRAMES), NqGA_Conflict), 0);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    for (NqOBJ *o : {a, b, c}) {
        EXPECT_EQ(num(o, NqFINSTA_AnimationType), NqFINSTANIM_NONE);
        EXPECT_EQ(num(o, NqFINSTA_NumFrames), 1);
        EXPECT_EQ(num(o, NqFINSTA_BaseIndex), 0);
    }

    // None detects nothing and records nothing.
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostGadChooseInt(widget(page, W_ANIMTYPE), NqFINSTANIM_KEYFRAME));
    EXPECT_EQ(recorded().size(), 3u);
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostGadChooseInt(widget(page, W_ANIMTYPE), NqFINSTANIM_NONE));
    EXPECT_TRUE(recorded().empty());
    for (NqOBJ *o : {a, b, c}) EXPECT_EQ(num(o, NqFINSTA_AnimationType), NqFINSTANIM_NONE);
    NqMacroRecorderSetMonitor(recorder, NULL);
    NqObjectDelete(monitor);
}

TEST_F(FinstPage, APageDeletedWhileShownLeavesItsWidgetsCallingNothing)
{
    two();
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    NqOBJ *page =
        (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCEPROPGADGET, NqWGA_Parent, window, NqWGA_Model, prims, NqTAG_END);
    ASSERT_NE(page, nullptr);
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    // Its own widgets and the cube page's.
    std::vector<NqOBJ *> widgets;
    for (NqCLID clid : {NqCLID_FILEINSTANCEPROPGADGET, NqCLID_CUBEPROPGADGET}) {
        const p3page::Data *d = p3page::data_of(NqClassFind(clid), page);
        for (NqOBJ *w : d->widgets)
            if (w) widgets.push_back(w);
    }
    // The cube page shows the box's four corners and four sizes, its switches left out.
    EXPECT_EQ(widgets.size(), (size_t)W_COUNT + 8);
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    const int before = steps();
    // Mid-drag, so that the deletion also has a bracket to close.
    NqHostGadPress(widget(page, W_NUMFRAMES));
    NqObjectDelete(page);
    for (NqOBJ *w : widgets) {
        NqHostGadPress(w);
        NqHostGadStepInt(w, 1);
        NqHostGadDragInt(w, 2);
        NqHostGadRelease(w);
        NqHostGadChooseInt(w, 1);
        NqHostGadChooseString(w, "x.nqd");
        NqHostGadLeave(w);
    }
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_EQ(steps(), before);
    NqObjectDelete(window);
}

TEST_F(FinstPage, TheExportedMethodsWriteAsTheFieldsDo)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqCLASS *cl = NqClassFind(NqCLID_FILEINSTANCEPROPGADGET);
    EXPECT_EQ(NqFINSTPGM_FORMATTYPE_MTH(cl, page, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(1)), page);
    EXPECT_EQ(num(a, NqFINSTA_FormatType), 1);
    EXPECT_EQ(num(b, NqFINSTA_FormatType), 1);
    NqINTGVAL step = {4, TRUE};
    EXPECT_EQ(NqFINSTPGM_NUMFRAMES_MTH(cl, page, NqIntToWord(0), &step), page);
    EXPECT_EQ(num(a, NqFINSTA_NumFrames), 7);
    EXPECT_EQ(num(b, NqFINSTA_NumFrames), 11);
    // The current file alone asks for no refresh; the fields' attributes do.
    EXPECT_FALSE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqFINSTA_CurrentName)));
    for (NqINT tag : {0, NqFINSTA_FileName, NqFINSTA_RenderInstance, NqFINSTA_Frame, NqFINSTA_Format, NqCUBEA_Width})
        EXPECT_TRUE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // A page without a model writes nothing and still answers itself.
    NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(NqFINSTPGM_TILE_MTH(cl, page, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(1)), page);
    EXPECT_EQ(num(a, NqFINSTA_TileAnimation), 0);
}

// An animation type the file instance does not know is refused whole: no file instance runs its
// range detection for it and no undo step is made.
TEST_F(FinstPage, AnUnknownAnimationTypeWritesNothing)
{
    for (int i = 1; i <= 4; i++) touch(path("s_000" + std::to_string(i) + ".nqd"));
    a = selected(finst(path("s_0001.nqd")));
    b = selected(finst(path("s_0003.nqd")));
    for (NqOBJ *o : {a, b})
        NqSetAttrs(o, NqFINSTA_NumFrames, NqIntToWord(1), NqFINSTA_BaseIndex, NqIntToWord(0), NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqCLASS *cl = NqClassFind(NqCLID_FILEINSTANCEPROPGADGET);
    const std::string ra = rtest::record_of(a), rb = rtest::record_of(b);
    const int before = steps();
    for (NqINT type : {-1, NqFINSTANIM_KEYFRAME + 1, 1000})
        NqFINSTPGM_ANIMATIONTYPE_MTH(cl, page, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(type));
    EXPECT_EQ(rtest::record_of(a), ra);
    EXPECT_EQ(rtest::record_of(b), rb);
    EXPECT_EQ(steps(), before);
}

} // namespace

namespace {

TEST_F(FinstPage, TheClassIsBoundOnceToTheFileInstanceAndDescribedFromItsCatalogue)
{
    EXPECT_TRUE(NqRegisterFileInstancePropGadgetClass(app)); // a repeated call
    int bound = 0;
    NqPRPGADBINDING binding;
    for (int i = 0; NqPrpGadBinding(i, &binding); i++)
        if (binding.gadget_class == NqCLID_FILEINSTANCEPROPGADGET) {
            bound++;
            EXPECT_EQ(binding.object_class, NqCLID_FILEINSTANCE);
            EXPECT_EQ(binding.type, NqPRPGADT_SPECIFIC);
        }
    EXPECT_EQ(bound, 1);
    const char *name = nullptr, *library = nullptr, *description = nullptr;
    NqGetClassAttrs(NqCLID_FILEINSTANCEPROPGADGET, NqRCA_Name, &name, NqRCA_Library, &library, NqRCA_Description,
                    &description, NqTAG_END);
    EXPECT_STREQ(name, "p3fileinst");
    EXPECT_STREQ(library, "nqfileinst");
    EXPECT_STREQ(description, "File Instance Gadget");
    NqCLASS *cl = NqClassFind(NqCLID_FILEINSTANCEPROPGADGET);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->super, NqClassFind(NqCLID_CUBEPROPGADGET));
}

} // namespace

namespace {

// While it lives, no slider can be created.
class RefusedSlider {
  public:
    RefusedSlider() : cl_(NqClassFind(NqCLID_SLIDER))
    {
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = refuse;
    }
    ~RefusedSlider() { NqCL_DISPATCHER(cl_) = original(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static void *refuse(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqRM_CREATE) return NULL;
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

// A page whose digit slider cannot be made is not shown; the window works without it and
// shows it once the slider can be made again.
TEST_F(FinstPage, APageThatCannotMakeAWidgetIsNotShown)
{
    two();
    const std::string ra = rtest::record_of(a);
    {
        RefusedSlider refused;
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(NqHostPropWinGadgetCount(propwin), 0);
    }
    EXPECT_EQ(rtest::record_of(a), ra);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(NqHostGadChooseInt(widget(page, W_TILE), 1));
    EXPECT_EQ(num(a, NqFINSTA_TileAnimation), 1);
    EXPECT_EQ(num(b, NqFINSTA_TileAnimation), 1);
}

} // namespace

namespace {

// A file instance deleted by a dependent of it while the page writes the selection: the window
// rebuilds its pages (this one among them) in the middle of the write, which finishes on the
// file instances left and touches nothing freed.
TEST_F(FinstPage, AWriteSurvivesItsPageAndAFileInstanceGoingMidWrite)
{
    ASSERT_TRUE(save_cube("a.nqd", {{0, 0, 0}, {1, 1, 1}}));
    for (int w : {W_ANIMTYPE, W_NUMFRAMES, W_FORMAT}) {
        SCOPED_TRACE(w);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *doomed = selected(finst(path("a.nqd"))), *kept = selected(finst(path("a.nqd")));
        NqSetAttrs(kept, NqFINSTA_AnimationType, NqIntToWord(1), NqFINSTA_NumFrames, NqIntToWord(7), NqTAG_END);
        NqSetAttrs(doomed, NqFINSTA_AnimationType, NqIntToWord(1), NqTAG_END);
        NqOBJ *page = open();
        ASSERT_NE(page, nullptr);
        NqOBJ *hostile = hostile::watch(doomed, hostile::Act::LevelDeletesModel, scene);
        ASSERT_NE(hostile, nullptr);
        NqOBJ *field = widget(page, w);
        if (w == W_ANIMTYPE) {
            EXPECT_TRUE(NqHostGadChooseInt(field, NqFINSTANIM_KEYFRAME));
        } else if (w == W_NUMFRAMES) {
            NqHostGadPress(field);
            NqHostGadStepInt(field, 2);
            NqHostGadRelease(field);
        } else {
            NqHostGadChooseString(field, "n%05d");
        }
        EXPECT_TRUE(hostile::data(hostile)->acted);
        hostile::release(hostile);
        if (w == W_ANIMTYPE) {
            EXPECT_EQ(num(kept, NqFINSTA_AnimationType), NqFINSTANIM_KEYFRAME);
        } else if (w == W_NUMFRAMES) {
            EXPECT_EQ(num(kept, NqFINSTA_NumFrames), 9);
        } else {
            EXPECT_EQ(text(kept, NqFINSTA_Format), "n%05d");
        }
        NqINT depth = -1;
        NqGetAttrs(prims, NqOLAYA_UndoDepth, &depth, NqTAG_END);
        EXPECT_EQ(depth, 0);
    }
}

} // namespace
