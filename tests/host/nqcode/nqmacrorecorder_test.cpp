// The macro recorder runs an action whose parameters are tagged (ExecTag, ExecParam, ExecType
// triples make p3 a tag list), records it with its tags and replays it in a fresh scene; it keeps
// copies of what the parameters of a recorded action point to (the skeleton-map value operations
// keep the float field's whole value record).
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiasubdiv.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqshapemap.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class MacroRecorder : public LayerTest {
  protected:
    NqOBJ *recorder = nullptr, *scene = nullptr, *prims = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        new_scene();
    }
    void TearDown() override
    {
        for (NqOBJ *o : {prims, scene})
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        LayerTest::TearDown();
    }
    void new_scene()
    {
        for (NqOBJ *o : {prims, scene})
            if (o) NqObjectDelete(o);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(scene && prims);
        NqMacroRecorderSetScene(recorder, scene, prims);
    }
    NqOBJ *add_mesh_mapping()
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // The three actions with which the mesh-mapping page re-parametrises the selection.
    void send_reparam(NqINT u, NqINT v)
    {
        const char *const name = "NqCurrentPrims";
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, prims, NqMCT_ExecMth,
                  W(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, W(0), NqMCT_ExecType, W(NqMCTP_INT), NqTAG_END);
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, prims, NqMCT_ExecMth,
                  W(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, W(NqOLAYA_PMethod), NqMCT_ExecParam, W(NqNUMM_REPARAM),
                  NqMCT_ExecType, W(NqMCTP_INT), NqMCT_ExecTag, W(NqOLAYA_PMsg), NqMCT_ExecParam, W(u), NqMCT_ExecType,
                  W(NqMCTP_INT), NqMCT_ExecTag, W(NqOLAYA_PMsg2), NqMCT_ExecParam, W(v), NqMCT_ExecType, W(NqMCTP_INT),
                  NqTAG_END);
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, prims, NqMCT_ExecMth,
                  W(NqOLAYM_RELEASE), NqMCT_ExecParam, W(0), NqMCT_ExecType, W(NqMCTP_INT), NqTAG_END);
    }
    NqINT lock_depth() const
    {
        NqINT depth = -1;
        NqGetAttrs(prims, NqOLAYA_LockDepth, &depth, NqTAG_END);
        return depth;
    }
    // The tagged parameters of the recorded action of `method`: (tag, value, type) in the order sent.
    std::vector<std::vector<NqINT>> triples(NqINT method) const
    {
        const NqMACRORECORD *r = nullptr;
        for (int i = 0; i < NqMacroRecorderCount(recorder) && !r; i++) {
            const NqMACRORECORD *at = NqMacroRecorderAt(recorder, i);
            const NqTAG *m = at->tags ? NqTagFind(NqMCT_ExecMth, at->tags) : nullptr;
            if (at->method == NqMCM_EXECSNDMSG && m && NqWordToInt(m->value) == method) r = at;
        }
        std::vector<std::vector<NqINT>> out;
        for (int t = 0; r && t < r->tagcount; t++) {
            if (r->tags[t].ident == NqMCT_ExecTag) out.push_back({NqWordToInt(r->tags[t].value)});
            if (r->tags[t].ident != NqMCT_ExecParam && r->tags[t].ident != NqMCT_ExecType) continue;
            if (!out.empty() && out.back().size() < 3) out.back().push_back(NqWordToInt(r->tags[t].value));
        }
        return out;
    }
};

} // namespace

TEST_F(MacroRecorder, TaggedParametersRunAreRecordedAndReplayInAFreshScene)
{
    struct Case {
        NqINT u, v, cu, cv;
    } cases[] = {{12, 0, 12, 2}, {0, 7, 2, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.u * 100 + c.v);
        new_scene();
        NqMacroRecorderClear(recorder);
        NqOBJ *a = add_mesh_mapping(), *b = add_mesh_mapping();
        NqSetAttrs(recorder, NqMCT_RecordMode, W(1), NqTAG_END);
        send_reparam(c.u, c.v);
        NqSetAttrs(recorder, NqMCT_RecordMode, W(0), NqMCT_MacroName, "Points", NqTAG_END);
        for (NqOBJ *o : {a, b}) {
            EXPECT_EQ(get_int(o, NqNUMA_CountU), c.cu);
            EXPECT_EQ(get_int(o, NqNUMA_CountV), c.cv);
        }
        EXPECT_EQ(lock_depth(), 0);
        EXPECT_EQ(triples(NqOLAYM_PERFORMONSELECTED),
                  (std::vector<std::vector<NqINT>>{{NqOLAYA_PMethod, NqNUMM_REPARAM, NqMCTP_INT},
                                                   {NqOLAYA_PMsg, c.u, NqMCTP_INT},
                                                   {NqOLAYA_PMsg2, c.v, NqMCTP_INT}}));

        new_scene();
        NqOBJ *fresh = add_mesh_mapping();
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "Points"), 3);
        EXPECT_EQ(get_int(fresh, NqNUMA_CountU), c.cu);
        EXPECT_EQ(get_int(fresh, NqNUMA_CountV), c.cv);
        EXPECT_EQ(lock_depth(), 0);
    }
}

// An interactive operation as a tool bar records it: the interactor started on the current layer
// (the recorder answers it), then its options set on "NqCurrentInteractor"; the macro replays
// both in a fresh scene.
TEST_F(MacroRecorder, AnInteractorStartIsAnsweredAndItsOptionsReplay)
{
    ASSERT_TRUE(NqRegisterIaSubdivisionExtrudeClass(app));
    struct Case {
        NqINT action, region;
    } cases[] = {{NqSUBDIVACTION_SUBDIVIDE, NqSUBDIVEXTRREGIONOPT_SEPARATE}, {NqSUBDIVACTION_EXTRUDE, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        new_scene();
        NqSetAttrs(recorder, NqMCT_RecordMode, W(1), NqTAG_END);
        NqOBJ *ia = (NqOBJ *)NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, scene,
                                       NqMCT_ExecMth, W(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam,
                                       W(NqCLID_IASUBDIVEXTRUDE), NqMCT_ExecType, W(NqMCTP_INT), NqTAG_END);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqHostLayerInteractor(scene), ia);
        EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IASUBDIVEXTRUDE));
        const std::pair<NqINT, NqINT> options[] = {{NqIASUBDIVEXTA_Action, c.action},
                                                   {NqIASUBDIVEXTA_RegionOption, c.region}};
        for (const auto &o : options)
            if (o.second >= 0)
                NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia,
                          NqMCT_ExecMth, W(NqRM_SET), NqMCT_ExecTag, W(o.first), NqMCT_ExecParam, W(o.second),
                          NqMCT_ExecType, W(NqMCTP_INT), NqTAG_END);
        NqSetAttrs(recorder, NqMCT_RecordMode, W(0), NqMCT_MacroName, "Extrude", NqTAG_END);
        const NqINT region = c.region >= 0 ? c.region : NqSUBDIVEXTRREGIONOPT_GROUPS;
        EXPECT_EQ(get_int(ia, NqIASUBDIVEXTA_Action), c.action);
        EXPECT_EQ(get_int(ia, NqIASUBDIVEXTA_RegionOption), region);

        new_scene();
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "Extrude"), c.region >= 0 ? 3 : 2);
        NqOBJ *again = NqHostLayerInteractor(scene);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(again, NqCLID_IASUBDIVEXTRUDE));
        EXPECT_EQ(get_int(again, NqIASUBDIVEXTA_Action), c.action);
        EXPECT_EQ(get_int(again, NqIASUBDIVEXTA_RegionOption), region);
    }
}

namespace {

class MacroRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_TRUE(NqRegisterMacroRecorderClass(app_));
        recorder_ = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder_, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(recorder_);
        NqAppDelete(app_);
    }
    // The parameter the last recorded action carries.
    const void *recorded_param() const
    {
        const NqMACRORECORD *rec = NqMacroRecorderAt(recorder_, NqMacroRecorderCount(recorder_) - 1);
        for (int i = 0; rec && i < rec->tagcount; i++)
            if (rec->tags[i].ident == NqMCT_ExecParam) return rec->tags[i].value;
        return nullptr;
    }
    NqAPP *app_ = nullptr;
    NqOBJ *recorder_ = nullptr;
};

} // namespace

TEST_F(MacroRecorderTest, SkeletonMapValuesKeepTheFloatFieldsWholeRecord)
{
    const struct Case {
        const char *operation;
        bool whole_record;
    } cases[] = {{"NqSkelMapFidelity", true}, {"NqSkelMapWeight", true}, {"NqPrimScale", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        NqFLOATGVAL *sent = new NqFLOATGVAL{0.25, TRUE};
        NqSendMsg(recorder_, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, c.operation,
                  NqMCT_ExecParam, sent, NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT), NqTAG_END);
        delete sent; // the field's record is gone; the recorder's copy stays
        const NqFLOATGVAL *kept = (const NqFLOATGVAL *)recorded_param();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->f, 0.25);
        if (c.whole_record) {
            EXPECT_EQ(kept->relative, TRUE); // past the end of a bare float's copy otherwise
        }
    }
}

// A value parameter given by address (float, vector, colour, text) is copied when the action is
// recorded: the sender's buffer may be overwritten or gone before the action is read back or
// replayed, and both see the value as it was sent.
TEST_F(MacroRecorder, ValuesGivenByAddressAreCopiedForReadingBackAndReplay)
{
    // Four values: a colour (NqMCTP_COLOR) is red, green, blue and alpha; the others read three.
    const NqFLOAT sent[4] = {0.25, -2, 7.5, 1};
    struct Case {
        const char *what;
        NqINT type;
        NqINT tag; // the attribute of the selected primitive the action sets
    } cases[] = {
        {"float", NqMCTP_FLOAT, NqTT_FMASK | 140981},  {"vector", NqMCTP_VECTOR, NqTT_VMASK | 140982},
        {"colour", NqMCTP_COLOR, NqTT_VMASK | 140983}, {"colour of three values", NqMCTP_COLOR3, NqTT_VMASK | 140984},
        {"text", NqMCTP_STRING, NqTT_SMASK | 140985},
    };
    // What the object holds, as three values (a text as its first character's code).
    auto held = [](NqOBJ *o, const Case &c) {
        NqVECTOR v = {0, 0, 0};
        if (c.type == NqMCTP_FLOAT) {
            NqGetAttrs(o, c.tag, &v.r, NqTAG_END);
        } else if (c.type == NqMCTP_STRING) {
            const char *s = nullptr;
            NqGetAttrs(o, c.tag, &s, NqTAG_END);
            v.r = s ? (NqFLOAT)s[0] : 0;
        } else {
            NqGetAttrs(o, c.tag, &v, NqTAG_END);
        }
        return std::vector<NqFLOAT>{v.r, v.s, v.t};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_scene();
        NqMacroRecorderClear(recorder);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);

        NqFLOAT buffer[4];
        char text[16] = "A";
        memcpy(buffer, sent, sizeof buffer);
        void *value = c.type == NqMCTP_STRING ? (void *)text : (void *)buffer;
        NqSetAttrs(recorder, NqMCT_RecordMode, W(1), NqTAG_END);
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecMth,
                  W(NqOLAYM_SETONSELECTEDA), NqMCT_ExecParam, W(c.tag), NqMCT_ExecType, W(NqMCTP_INT), NqMCT_ExecParam,
                  value, NqMCT_ExecType, W(c.type), NqTAG_END);
        NqSetAttrs(recorder, NqMCT_RecordMode, W(0), NqMCT_MacroName, "Value", NqTAG_END);
        const std::vector<NqFLOAT> expected = c.type == NqMCTP_STRING ? std::vector<NqFLOAT>{'A', 0, 0}
                                              : c.type == NqMCTP_FLOAT
                                                  ? std::vector<NqFLOAT>{sent[0], 0, 0}
                                                  : std::vector<NqFLOAT>{sent[0], sent[1], sent[2]};
        EXPECT_EQ(held(o, c), expected);

        // The sender's buffer now holds something else.
        memset(buffer, 0x7f, sizeof buffer);
        strcpy(text, "Z");
        const NqMACRORECORD *rec = nullptr;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++)
            if (NqMacroRecorderAt(recorder, i)->method == NqMCM_EXECSNDMSG) rec = NqMacroRecorderAt(recorder, i);
        ASSERT_NE(rec, nullptr);
        const void *kept = nullptr;
        for (int i = 0; i < rec->tagcount; i++)
            if (rec->tags[i].ident == NqMCT_ExecParam) kept = rec->tags[i].value; // the last: the value
        ASSERT_NE(kept, nullptr);
        EXPECT_NE(kept, value) << "the record points into the sender's buffer";
        if (c.type == NqMCTP_STRING)
            EXPECT_STREQ((const char *)kept, "A");
        else
            EXPECT_EQ(memcmp(kept, sent,
                             c.type == NqMCTP_FLOAT   ? sizeof(NqFLOAT)
                             : c.type == NqMCTP_COLOR ? 4 * sizeof(NqFLOAT)
                                                      : 3 * sizeof(NqFLOAT)),
                      0);

        new_scene();
        NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, fresh);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, fresh);
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "Value"), 1);
        EXPECT_EQ(held(fresh, c), expected);
    }
}

// The record mode reads back; a copy of the recorder knows the macros recorded so far and plays
// them in the scene it was copied with, and goes without taking the original's records.
TEST_F(MacroRecorder, ACopyKnowsTheMacrosAndKeepsRecordsOfItsOwn)
{
    NqOBJ *a = add_mesh_mapping();
    NqSetAttrs(recorder, NqMCT_RecordMode, W(1), NqTAG_END);
    NqINT mode = 0;
    NqGetAttrs(recorder, NqMCT_RecordMode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 1);
    send_reparam(12, 0);
    NqSetAttrs(recorder, NqMCT_RecordMode, W(0), NqMCT_MacroName, "Points", NqTAG_END);
    NqGetAttrs(recorder, NqMCT_RecordMode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(get_int(a, NqNUMA_CountU), 12);
    const int records = NqMacroRecorderCount(recorder);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA(recorder, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NqMacroRecorderCount(copy), 0);
    NqOBJ *fresh = add_mesh_mapping();
    EXPECT_EQ(NqMacroRecorderPlay(copy, "Points"), 3);
    EXPECT_EQ(get_int(fresh, NqNUMA_CountU), 12);
    NqObjectDelete(copy);
    EXPECT_EQ(NqMacroRecorderCount(recorder), records);
    EXPECT_EQ(lock_depth(), 0);
}
