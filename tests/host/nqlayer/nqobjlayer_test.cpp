// The object layer: its lock, the undo brackets and journal, the actions on the
// selection, and the write and refresh functions of the property gadgets.
#include <atomic>
#include <functional>
#include <thread>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqpolygon.h"
#include "nqshade/nqmaterial.h"
#include "nqshade/nqshadestandin.h"
#include "support/layer_fixture.h"
#include "support/record_bytes.h"

using namespace ltest;

namespace {

typedef LayerTest ObjLayer;

TEST_F(ObjLayer, ExclusiveLockIsRecursiveAndMakesOtherThreadsWait)
{
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL));
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL));
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL)); // shared inside exclusive, same thread
    EXPECT_EQ(layer_int(NqOLAYA_LockDepth), 3);

    std::atomic<bool> got(false);
    std::thread other([&] {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        got = true;
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    });
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got); // still held once
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    other.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(layer_int(NqOLAYA_LockDepth), 0);

    // A release without the lock is refused and reported, never an unlock of a free lock.
    errors().clear();
    EXPECT_EQ(NqSendMsgA(layer, NqOLAYM_RELEASE, NULL), nullptr);
    EXPECT_FALSE(errors().empty());
}

TEST_F(ObjLayer, NestedBracketsAreOneUndoStepAndUndoRestores)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_LEVEL);
    NqSetAttrs(a, NqLEVA_Boolean, W(1), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, W(2), NqTAG_END);

    auto closed = [&] {
        NqULONG n = 0;
        NqGetAttrs(layer, NqOLAYA_UndoClosed, &n, NqTAG_END);
        return n;
    };
    const NqULONG closed_before = closed();
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL); // nothing changed: no step
    EXPECT_EQ(closed(), closed_before);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    EXPECT_EQ(NqOWuSetInt(layer, NqLEVA_Boolean, 3), 2);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), 0); // the outer bracket is still open
    EXPECT_EQ(NqOWuSetInt(layer, NqLEVA_Simulation, 1), 2);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), 1);
    EXPECT_EQ(closed(), closed_before + 1);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL); // unmatched: closes nothing
    EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 0);

    EXPECT_EQ(NqOWuSetInt(layer, NqLEVA_Boolean, 0), 2); // outside a bracket: a step of its own
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), 2);

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(a, NqLEVA_Boolean), 3);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(a, NqLEVA_Boolean), 1);
    EXPECT_EQ(get_int(b, NqLEVA_Boolean), 2);
    EXPECT_EQ(get_int(a, NqLEVA_Simulation), 0);
    EXPECT_EQ(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
}

TEST_F(ObjLayer, UndoOutlivesAnObjectRemovedFromTheLayer)
{
    NqOBJ *a = add(NqCLID_ROTCONSTRUCTOR);
    NqFLOATGVAL v = {30, 0};
    NqOWuSetFloat(layer, NqROTCONSTRUCTORA_Angle, &v);
    NqSendMsgA(a, NqRM_REF, NULL); // the test's own hold
    NqSendMsgA(layer, NqOLAYM_REMOVE, a);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)); // the journal kept the object alive
    EXPECT_EQ(get_float(a, NqROTCONSTRUCTORA_Angle), 0);
    NqSendMsgA(a, NqRM_UNREF, NULL);
}

TEST_F(ObjLayer, SetAndPerformOnSelectedReachEverySelectedObjectOnly)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_CONSTRUCTOR), *c = add(NqCLID_LATTICE);
    NqOBJ *off = add(NqCLID_LEVEL, false);

    EXPECT_EQ(I(NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, W(4), NqLEVA_Simulation, W(1), NqTAG_END)), 3);
    for (NqOBJ *o : {a, b, c}) {
        EXPECT_EQ(get_int(o, NqLEVA_Boolean), 4);
        EXPECT_EQ(get_int(o, NqLEVA_Simulation), 1);
    }
    EXPECT_EQ(get_int(off, NqLEVA_Boolean), 0);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), 1);

    // PMsg arrives as p1, PMsg2 as p2 (and p3): NqRM_SET with a tag list in PMsg2.
    NqTAG set[] = {{NqPRIMA_WireQuality, W(7)}, {NqTAG_END, NULL}};
    EXPECT_EQ(I(NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqRM_SET), NqOLAYA_PMsg, NULL,
                          NqOLAYA_PMsg2, set, NqTAG_END)),
              3);
    for (NqOBJ *o : {a, b, c}) EXPECT_EQ(get_int(o, NqPRIMA_WireQuality), 7);
    EXPECT_EQ(get_int(off, NqPRIMA_WireQuality), 0);
    EXPECT_EQ(NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqTAG_END), nullptr); // no method: nothing sent
}

TEST_F(ObjLayer, RelativeWritesAddToEachObjectsOwnValue)
{
    NqOBJ *a = add(NqCLID_BENDCONSTRUCTOR), *b = add(NqCLID_BENDCONSTRUCTOR);
    NqFLOAT fa = 10, fb = 20;
    NqSetAttrs(a, NqCOBENDA_Angle, &fa, NqTAG_END);
    NqSetAttrs(b, NqCOBENDA_Angle, &fb, NqTAG_END);
    NqFLOATGVAL rel = {5, 1};
    EXPECT_EQ(NqOWuSetFloat(layer, NqCOBENDA_Angle, &rel), 2);
    EXPECT_EQ(get_float(a, NqCOBENDA_Angle), 15);
    EXPECT_EQ(get_float(b, NqCOBENDA_Angle), 25);

    NqVECTOR va = {1, 2, 3}, vb = {4, 5, 6};
    NqSetAttrs(a, NqCOBENDA_AxisOrigin, &va, NqTAG_END);
    NqSetAttrs(b, NqCOBENDA_AxisOrigin, &vb, NqTAG_END);
    NqVECTGVAL vv = {{10, 10, 10}, 0, {1, 0, 0}}; // x relative, y and z absolute
    NqOWuSetVector(layer, NqCOBENDA_AxisOrigin, &vv);
    NqVECTOR ra = get_vector(a, NqCOBENDA_AxisOrigin), rb = get_vector(b, NqCOBENDA_AxisOrigin);
    EXPECT_EQ(ra.r, 11);
    EXPECT_EQ(rb.r, 14);
    EXPECT_EQ(ra.s, 10);
    EXPECT_EQ(rb.t, 10);

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_vector(b, NqCOBENDA_AxisOrigin).s, 5);

    EXPECT_EQ(NqOWuSetFloat(layer, NqCOBENDA_Angle, NULL), 0);
    EXPECT_EQ(NqOWuSetInt(NULL, NqLEVA_Boolean, 1), 0);
}

TEST_F(ObjLayer, IntStepsMoveEachObjectFromItsOwnValueAndStopAtTheLowest)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_LEVEL);
    NqSetAttrs(a, NqLEVA_Simulation, NqIntToWord(3), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Simulation, NqIntToWord(9), NqTAG_END);
    EXPECT_EQ(NqOWuStepInt(layer, NqLEVA_Simulation, 2, 1), 2);
    EXPECT_EQ(get_int(a, NqLEVA_Simulation), 5);
    EXPECT_EQ(get_int(b, NqLEVA_Simulation), 11);
    EXPECT_EQ(NqOWuStepInt(layer, NqLEVA_Simulation, -6, 1), 2);
    EXPECT_EQ(get_int(a, NqLEVA_Simulation), 1);
    EXPECT_EQ(get_int(b, NqLEVA_Simulation), 5);

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)); // each step is one undo step
    EXPECT_EQ(get_int(a, NqLEVA_Simulation), 5);
    EXPECT_EQ(get_int(b, NqLEVA_Simulation), 11);
    EXPECT_EQ(NqOWuStepInt(NULL, NqLEVA_Simulation, 1, 1), 0);
}

TEST_F(ObjLayer, RecursiveIntWriteReachesDescendants)
{
    NqOBJ *top = add(NqCLID_LEVEL);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *grandchild = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTOR, NqTAG_END);
    NqSendMsgA(top, NqLEVM_ADDTAIL, child);
    NqSendMsgA(child, NqLEVM_ADDTAIL, grandchild);
    NqOWuSetIntRecursive(layer, NqCONSTRUCTORA_Enabled, 1);
    EXPECT_EQ(get_int(grandchild, NqCONSTRUCTORA_Enabled), 1);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(get_int(grandchild, NqCONSTRUCTORA_Enabled), 0);
    EXPECT_EQ(get_int(top, NqCONSTRUCTORA_Enabled), 0);
}

TEST_F(ObjLayer, RefreshesShowTheCommonValueAndMarkConflicts)
{
    NqOBJ *a = add(NqCLID_LEVEL), *b = add(NqCLID_LEVEL);
    NqOBJ *win = window();
    NqOBJ *cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *fl = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *vec = (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, win, NqTAG_END);

    NqSetAttrs(a, NqLEVA_Boolean, W(2), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, W(2), NqTAG_END);
    EXPECT_EQ(NqOWuSetIntGad(list(), cycle, NqLEVA_Boolean, NqMXGA_Active), 0); // they agree
    EXPECT_EQ(get_int(cycle, NqMXGA_Active), 2);
    EXPECT_EQ(get_int(cycle, NqGA_Conflict), 0);
    NqSetAttrs(b, NqLEVA_Boolean, W(3), NqTAG_END);
    EXPECT_NE(NqOWuSetIntGad(list(), cycle, NqLEVA_Boolean, NqMXGA_Active), 0); // they disagree
    EXPECT_EQ(get_int(cycle, NqGA_Conflict), 1);

    NqINT conflict = 0;
    EXPECT_EQ(NqOWuGetIntVal(list(), NqLEVA_Boolean, &conflict, -1), 2);
    EXPECT_EQ(conflict, 1);
    EXPECT_EQ(NqOWuGetIntVal(NULL, NqLEVA_Boolean, &conflict, -1), -1);
    EXPECT_EQ(conflict, 0);
    EXPECT_NE(NqOWuSetIntGad(NULL, cycle, NqLEVA_Boolean, NqMXGA_Active), 0); // nothing shown

    NqFLOATGVAL v = {1.5, 0};
    NqOWuSetFloat(layer, NqPRIMA_HiddenVisibility, &v);
    NqOWuSetFloatGad(list(), fl, NqPRIMA_HiddenVisibility);
    EXPECT_EQ(get_float(fl, NqFLGA_Float), 1.5);
    EXPECT_EQ(get_int(fl, NqGA_Conflict), 0);

    NqVECTOR va = {1, 2, 3}, vb = {1, 9, 3};
    NqSetAttrs(a, NqPRIMA_TotalTranslate, &va, NqTAG_END);
    NqSetAttrs(b, NqPRIMA_TotalTranslate, &vb, NqTAG_END);
    NqOWuSetVectorGad(list(), vec, NqPRIMA_TotalTranslate);
    EXPECT_EQ(get_vector(vec, NqVCGA_Vector).t, 3);
    EXPECT_EQ(get_int(vec, NqVCGA_ConflictX), 0);
    EXPECT_EQ(get_int(vec, NqVCGA_ConflictY), 1);
    EXPECT_EQ(get_int(vec, NqVCGA_ConflictZ), 0);

    // A channel value gadget reads the selection's common value itself.
    NqOBJ *chval = (NqOBJ *)NqObjectCreate(NqCLID_CHANNELVALUEGADGET, NqWGA_Parent, win, NqTAG_END);
    NqSendMsg2(chval, NqCHVALGM_SETBYSELECTLIST, (void *)(intptr_t)NqPRIMA_HiddenVisibility, NqCHVALGA_SelectList,
               list(), NqTAG_END);
    EXPECT_EQ(get_float(chval, NqCHVALGA_Value), 1.5);
    EXPECT_EQ(get_int(chval, NqGA_Conflict), 0);
    NqFLOAT other = 2.5;
    NqSetAttrs(b, NqPRIMA_HiddenVisibility, &other, NqTAG_END);
    NqSendMsg2(chval, NqCHVALGM_SETBYSELECTLIST, (void *)(intptr_t)NqPRIMA_HiddenVisibility, NqCHVALGA_SelectList,
               list(), NqTAG_END);
    EXPECT_EQ(get_int(chval, NqGA_Conflict), 1);

    NqObjectDelete(win);
}

TEST(LocaleStringArray, ReplacesEntryNumbersByTexts)
{
    NqLOCALE table[] = {{(char *)"A", (char *)"alpha", 0}, {(char *)"B", (char *)"beta", 0}};
    char *labels[] = {(char *)(intptr_t)1, (char *)(intptr_t)0, (char *)(intptr_t)-1, NULL};
    NqLocaleStringArray(labels, table, 3);
    EXPECT_STREQ(labels[0], "beta");
    EXPECT_STREQ(labels[1], "alpha");
    EXPECT_STREQ(labels[2], "");
    EXPECT_EQ(labels[3], nullptr);
    NqLocaleStringArray(NULL, table, 3); // nothing to do, no crash
}

} // namespace

namespace {

TEST_F(ObjLayer, MorphingKnotsAreMovedOnEverySelectedObjectAndShown)
{
    NqOBJ *a = add(NqCLID_MORPHING), *b = add(NqCLID_MORPHING);
    NqFLOAT ka[] = {0, 1, 2}, kb[] = {0, 5, 9};
    NqSetAttrs(a, NqMORPHINGA_KnotCount, W(3), NqMORPHINGA_Knots, ka, NqTAG_END);
    NqSetAttrs(b, NqMORPHINGA_KnotCount, W(3), NqMORPHINGA_Knots, kb, NqTAG_END);

    NqFLOATGVAL v = {1.5, 0};
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqMORPHINGM_SETKNOT), NqOLAYA_PMsg, W(1),
              NqOLAYA_PMsg2, &v, NqTAG_END);
    NqFLOAT *k = nullptr;
    NqGetAttrs(b, NqMORPHINGA_Knots, &k, NqTAG_END);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k[1], 1.5);
    EXPECT_EQ(k[2], 9);
    EXPECT_EQ(NqSendMsg(a, NqMORPHINGM_SETKNOT, NqTAG_END), nullptr); // no value record: refused

    NqOBJ *win = window();
    NqOBJ *kg = (NqOBJ *)NqObjectCreate(NqCLID_KNOTGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_TRUE(NqOWuSetKnotGad(list(), kg, NqMORPHINGA_Knots, NqMORPHINGA_KnotCount));
    EXPECT_EQ(get_int(kg, NqKGA_KnotCnt), 3);
    NqFLOAT *shown = nullptr;
    NqGetAttrs(kg, NqKGA_Knots, &shown, NqTAG_END);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[1], 1.5);
    NqObjectDelete(win);
}

// The journal keeps a copy of an array's values, not the object's own array, so UNDO of a knot
// write (a set on the selection or a knot moved by a performed method) restores the knots.
TEST_F(ObjLayer, UndoOfAKnotWriteRestoresTheKnots)
{
    NqOBJ *a = add(NqCLID_MORPHING);
    NqFLOAT before[] = {0, 1, 2}, after[] = {0.5, 1.5, 2.5};
    NqSetAttrs(a, NqMORPHINGA_KnotCount, W(3), NqMORPHINGA_Knots, before, NqTAG_END);
    NqFLOATGVAL v = {1.25, 0};
    struct Case {
        const char *write;
        std::function<void()> run;
    } cases[] = {
        {"set on selected", [&] { NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqMORPHINGA_AbsKnots, after, NqTAG_END); }},
        {"performed SETKNOT",
         [&] {
             NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqMORPHINGM_SETKNOT), NqOLAYA_PMsg, W(1),
                       NqOLAYA_PMsg2, &v, NqTAG_END);
         }},
    };
    for (const Case &k : cases) {
        k.run();
        const NqFLOAT *knots = nullptr;
        NqGetAttrs(a, NqMORPHINGA_Knots, &knots, NqTAG_END);
        ASSERT_NE(knots, nullptr);
        EXPECT_NE(knots[1], 1) << k.write << " changed nothing";
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)) << k.write;
        NqGetAttrs(a, NqMORPHINGA_Knots, &knots, NqTAG_END);
        EXPECT_EQ(std::vector<NqFLOAT>(knots, knots + 3), std::vector<NqFLOAT>(before, before + 3)) << k.write;
    }
}

// The primitive keeps an attribute as its class's tables describe it or as the type letter of
// its tag says, each read back whole; a plain tag it does not know is reported and not kept,
// whether set directly or through the layer.
TEST_F(ObjLayer, AttributeStoreKeepsWhatItKnowsAndReportsTheRest)
{
    NqOBJ *a = add(NqCLID_PRIMITIVE);
    const NqINT float_tag = NqTT_FMASK | 140990, vector_tag = NqTT_VMASK | 140991, pointer_tag = NqTT_PMASK | 140992;
    const NqINT unknown = 140993;
    NqFLOAT f = 2.5;
    NqVECTOR v = {1, 2, 3};
    void *p = (void *)(intptr_t)0x123456789abcLL;
    errors().clear();
    NqSetAttrs(a, float_tag, &f, vector_tag, &v, pointer_tag, p, NqPRIMA_HiddenVisibility, &f, NqTAG_END);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(get_float(a, float_tag), 2.5);
    EXPECT_EQ(get_float(a, NqPRIMA_HiddenVisibility), 2.5);
    EXPECT_EQ(get_vector(a, vector_tag).t, 3);
    void *back = nullptr;
    NqGetAttrs(a, pointer_tag, &back, NqTAG_END);
    EXPECT_EQ(back, p) << "the pointer lost its upper half";

    NqSetAttrs(a, unknown, &f, NqTAG_END);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("140993"), std::string::npos) << errors()[0];
    EXPECT_EQ(get_int(a, unknown), 0) << "an unknown attribute was kept";
    errors().clear();
    const NqINT steps = get_int(layer, NqOLAYA_UndoSteps);
    NqFLOATGVAL rec = {4, FALSE};
    EXPECT_EQ(NqOWuSetFloat(layer, unknown, &rec), 0) << "a write nothing kept was counted";
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(get_int(a, unknown), 0);
    EXPECT_EQ(get_int(layer, NqOLAYA_UndoSteps), steps) << "a refused write left an undo step";
}

} // namespace

namespace {

TEST_F(ObjLayer, TextRefreshesShowNumbersStringsAndClassNames)
{
    // The outline's text is a copied string, its count a word.
    NqOBJ *a = add(NqCLID_OUTLINE), *b = add(NqCLID_OUTLINE);
    NqSetAttrs(a, NqPRIMA_CountU, W(12), NqOUTLA_Text, "x", NqTAG_END);
    NqSetAttrs(b, NqPRIMA_CountU, W(12), NqTAG_END);
    NqOBJ *win = window();
    NqOBJ *text = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *str = (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, win, NqTAG_END);
    auto text_of = [](NqOBJ *o, NqINT tag) {
        const char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return std::string(s ? s : "(null)");
    };

    NqOWuSetTextIntGad(list(), text, NqPRIMA_CountU, NqGTA_Text);
    EXPECT_EQ(text_of(text, NqGTA_Text), "12");
    NqOWuSetClassnameGad(list(), text);
    EXPECT_EQ(text_of(text, NqGTA_Text), "nqoutline");

    NqOWuSetStringGad(list(), str, NqOUTLA_Text, NqGSA_String);
    EXPECT_EQ(text_of(str, NqGSA_String), "x");
    EXPECT_EQ(get_int(str, NqGA_Conflict), 1); // "x" and ""
    EXPECT_EQ(NqOWuSetString(layer, NqOUTLA_Text, "same"), 2);
    NqOWuSetStringGad(list(), str, NqOUTLA_Text, NqGSA_String);
    EXPECT_EQ(get_int(str, NqGA_Conflict), 0);
    EXPECT_EQ(text_of(b, NqOUTLA_Text), "same");

    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    NqOWuSetClassnameGad(list(), text);
    EXPECT_EQ(text_of(text, NqGTA_Text), "");
    NqObjectDelete(win);
}

// The layer names the unit converter its texts are written with and leaves it to its owner:
// the converter outlives the layer (deleting it after the layer is no double release).
TEST_F(ObjLayer, NamesItsUnitConverterWithoutHoldingIt)
{
    NqOBJ *converter = probe();
    NqOBJ *got = converter;
    NqGetAttrs(layer, NqOLAYA_UnitConverter, &got, NqTAG_END);
    EXPECT_EQ(got, nullptr);
    NqINT count = -1;
    EXPECT_TRUE(NqSetAttrs(layer, NqOLAYA_UnitConverter, converter, NqTAG_END));
    NqGetAttrs(layer, NqOLAYA_UnitConverter, &got, NqOLAYA_NumObjects, &count, NqTAG_END);
    EXPECT_EQ(got, converter);
    EXPECT_EQ(count, 0) << "the layer's other attributes are answered alongside";

    NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqOLAYA_UnitConverter, converter, NqTAG_END);
    ASSERT_NE(made, nullptr);
    got = nullptr;
    NqGetAttrs(made, NqOLAYA_UnitConverter, &got, NqTAG_END);
    EXPECT_EQ(got, converter);
    NqObjectDelete(made);
    NqSetAttrs(layer, NqOLAYA_UnitConverter, NULL, NqTAG_END);
    NqGetAttrs(layer, NqOLAYA_UnitConverter, &got, NqTAG_END);
    EXPECT_EQ(got, nullptr);
    NqObjectDelete(converter);
}

} // namespace

// What an object changes of itself, or what is inserted, inside an open bracket is one undo step;
// a bracket that changes nothing makes none, and an insert outside a bracket is not journalled.
TEST_F(ObjLayer, ABracketJournalsDirectSetsAndInsertsAndMakesNoStepWhenNothingChanged)
{
    struct Case {
        const char *what;
        NqINT wf_invisible; // written straight to the primitive inside the bracket
        bool insert;        // a new object inserted inside the bracket
        int steps;
    } cases[] = {
        {"a direct SET", 1, false, 1},
        {"the same value", 0, false, 0},
        {"an insert", 0, true, 1},
        {"both", 1, true, 1},
    };
    for (const Case &c : cases) {
        NqOBJ *p = add(NqCLID_PRIMITIVE);
        const int objects = layer_int(NqOLAYA_NumObjects), steps = layer_int(NqOLAYA_UndoSteps);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSetAttrs(p, NqPRIMA_WfInvisible, W(c.wf_invisible), NqTAG_END);
        NqOBJ *fresh = c.insert ? (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END) : nullptr;
        if (fresh) NqSendMsgA(layer, NqOLAYM_INSERT, fresh);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + c.steps) << c.what;
        if (!c.steps) continue;
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)) << c.what;
        EXPECT_EQ(get_int(p, NqPRIMA_WfInvisible), 0) << c.what;
        EXPECT_EQ(layer_int(NqOLAYA_NumObjects), objects) << c.what;
    }
    // Outside a bracket an insert is no undo step.
    const int steps = layer_int(NqOLAYA_UndoSteps);
    add(NqCLID_PRIMITIVE);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
}

// Inserting one object and removing two inside one bracket is one step: its undo takes the new
// one out and puts both back at their places; outside a bracket a removal is no step.
TEST_F(ObjLayer, ARemovalInsideABracketIsUndoneWithItsStep)
{
    NqOBJ *a = add(NqCLID_PRIMITIVE), *b = add(NqCLID_PRIMITIVE), *c = add(NqCLID_PRIMITIVE);
    const int steps = layer_int(NqOLAYA_UndoSteps);
    NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_INSERT, made);
    NqSendMsgA(layer, NqOLAYM_REMOVE, a);
    NqSendMsgA(layer, NqOLAYM_REMOVE, b);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_EQ(NqObjectLayerCount(layer), 2);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    ASSERT_EQ(NqObjectLayerCount(layer), 3);
    EXPECT_EQ(NqObjectLayerGet(layer, 0), a);
    EXPECT_EQ(NqObjectLayerGet(layer, 1), b);
    EXPECT_EQ(NqObjectLayerGet(layer, 2), c);
    NqSendMsgA(layer, NqOLAYM_REMOVE, c);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(NqObjectLayerCount(layer), 2);
}

// A level made inside a bracket and changed before it lies in the layer is journalled at its
// first change once it does: an object moved into it is back where it was after the undo.
TEST_F(ObjLayer, AnObjectMovedIntoALevelMadeInTheStepIsBackAfterTheUndo)
{
    NqOBJ *group = add(NqCLID_LEVEL);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    ASSERT_TRUE(group && child);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *wrapper = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSetAttrs(wrapper, NqRA_Name, "wrapper", NqTAG_END); // a change before it lies anywhere
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, wrapper);
    NqSendMsgA(child, NqRM_REF, NULL);
    NqSendMsgA3(group, NqLEVM_REMOVE, NULL, NULL, child);
    NqSendMsgA3(wrapper, NqLEVM_ADDHEAD, NULL, NULL, child);
    NqSendMsgA(child, NqRM_UNREF, NULL);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    NqOBJ *parent = nullptr;
    NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, group);
    EXPECT_EQ(NqSendMsgA3(group, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL), child);
    EXPECT_EQ(NqSendMsgA3(group, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)1), nullptr) << "the wrapper is gone";
}

// A string attribute that holds none and one that holds an empty string are two values: a write
// from one to the other is an undo step, and its undo brings back the one it replaced. NULL
// stands for no string; a string is written as the pages write it, no string by SETONSELECTEDA.
TEST_F(ObjLayer, NoStringAndAnEmptyStringAreTwoValuesToTheJournal)
{
    struct Case {
        const char *before, *written;
        int steps;
    } cases[] = {
        {nullptr, "", 1}, {"", nullptr, 1}, {nullptr, nullptr, 0}, {"", "", 0}, {"x", nullptr, 1}, {nullptr, "x", 1},
    };
    auto shown = [](const char *s) { return s ? "\"" + std::string(s) + "\"" : std::string("none"); };
    auto text_of = [&](NqOBJ *o) {
        const char *s = nullptr;
        NqGetAttrs(o, NqMPBMA_ImageName, &s, NqTAG_END);
        return shown(s);
    };
    ASSERT_TRUE(NqRegisterMpBitmapClass(app));
    for (const Case &c : cases) {
        SCOPED_TRACE(shown(c.before) + " -> " + shown(c.written));
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *o = add(NqCLID_MPBITMAP);
        NqSetAttrs(o, NqMPBMA_ImageName, c.before, NqTAG_END);
        ASSERT_EQ(text_of(o), shown(c.before));
        const int steps = layer_int(NqOLAYA_UndoSteps);
        if (c.written)
            NqOWuSetString(layer, NqMPBMA_ImageName, c.written);
        else
            NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, W(NqMPBMA_ImageName), NULL, NULL);
        EXPECT_EQ(text_of(o), shown(c.written));
        ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + c.steps);
        if (!c.steps) continue;
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(text_of(o), shown(c.before));
    }
}

// A mapping's or a level's values are kept only once set, and a value never set reads as zero: a
// write of that zero leaves the object's record as it was and makes no undo step; a write of
// another value is one step, whose undo leaves the record as it was before (the value taken out
// again, not set to zero).
TEST_F(ObjLayer, AWriteOfTheValueAnObjectReadsLeavesItsRecordAsItWas)
{
    const NqFLOATGVAL zero = {0, FALSE}, half = {0.5, FALSE};
    const NqVECTGVAL origin = {{0, 0, 0}, 0, {FALSE, FALSE, FALSE}};
    struct Case {
        const char *what;
        NqCLID clid;
        std::function<void(NqOBJ *)> write;
        int steps;
    } cases[] = {
        {"an empty name", NqCLID_MAPPING, [](NqOBJ *l) { NqOWuSetString(l, NqMAPA_Name, ""); }, 0},
        {"no name", NqCLID_MAPPING, [](NqOBJ *l) { NqOWuSetString(l, NqMAPA_Name, nullptr); }, 0},
        {"a priority of 0", NqCLID_MAPPING, [](NqOBJ *l) { NqOWuSetInt(l, NqMAPA_Priority, 0); }, 0},
        {"a scope of 0", NqCLID_MAPPING, [&](NqOBJ *l) { NqOWuSetFloat(l, NqMAPA_Scope, &zero); }, 0},
        {"a skew of 0", NqCLID_MAPPING, [&](NqOBJ *l) { NqOWuSetVector(l, NqMAPA_Skew, &origin); }, 0},
        {"a name", NqCLID_MAPPING, [](NqOBJ *l) { NqOWuSetString(l, NqMAPA_Name, "Wood"); }, 1},
        {"a scope of 0.5", NqCLID_MAPPING, [&](NqOBJ *l) { NqOWuSetFloat(l, NqMAPA_Scope, &half); }, 1},
        {"a level's inverted boolean", NqCLID_LEVEL, [](NqOBJ *l) { NqOWuSetInt(l, NqPRIMA_BoolInvert, 1); }, 1},
        {"a level hidden from rendering", NqCLID_LEVEL, [](NqOBJ *l) { NqOWuSetInt(l, NqPRIMA_RtInvisible, 1); }, 1},
        {"a level's inverted boolean by the layer", NqCLID_LEVEL,
         [](NqOBJ *l) { NqSendMsgA3(l, NqOLAYM_SETONSELECTEDA, W(NqPRIMA_BoolInvert), NULL, W(1)); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *o = add(c.clid);
        const std::string before = rtest::record_of(o);
        ASSERT_FALSE(before.empty());
        const int steps = layer_int(NqOLAYA_UndoSteps);
        c.write(layer);
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + c.steps);
        EXPECT_EQ(rtest::record_of(o) == before, c.steps == 0);
        if (c.steps == 0) continue;
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(rtest::record_of(o), before);
    }
}

namespace {

// The one-parameter forms: PERFORMONSELECTEDA2 hands its p3 to the method, SETONSELECTEDA
// writes one attribute; both reach the selected levels only and are one undo step each.
TEST_F(ObjLayer, TheOneParameterFormsActOnEverySelectedLevel)
{
    NqOBJ *a = add(NqCLID_LEVEL, false), *b = add(NqCLID_LEVEL), *c = add(NqCLID_LEVEL),
          *off = add(NqCLID_LEVEL, false);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, a); // selection order c... b, c, a
    auto inverted = [](NqOBJ *o) { return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, W(NqPRIMF_INVERTED)) != NULL; };

    EXPECT_EQ(I(NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, W(NqPRIMM_SETFLAG), NULL, W(NqPRIMF_INVERTED))), 3);
    for (NqOBJ *o : {a, b, c}) EXPECT_TRUE(inverted(o));
    EXPECT_FALSE(inverted(off));

    const int steps = layer_int(NqOLAYA_UndoSteps);
    EXPECT_EQ(I(NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, W(NqLEVA_Boolean), NULL, W(5))), 3);
    for (NqOBJ *o : {a, b, c}) EXPECT_EQ(get_int(o, NqLEVA_Boolean), 5);
    EXPECT_EQ(get_int(off, NqLEVA_Boolean), 0);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    for (NqOBJ *o : {a, b, c}) EXPECT_EQ(get_int(o, NqLEVA_Boolean), 0);
}

// The scene tree is searched depth first from each top object in turn: an object inside the
// first level is found before a later top object with the same key; a key nobody holds, and
// the key 0 that every object without the attribute reads, find nothing.
TEST_F(ObjLayer, FindsTheFirstObjectOfTheSceneCarryingATaggedValue)
{
    const NqINT key = (NqINT)1230989684, other_key = (NqINT)1230989668;
    NqOBJ *level = add(NqCLID_LEVEL, false), *top = add(NqCLID_PRIMITIVE, false), *later = add(NqCLID_LEVEL, false);
    NqOBJ *inside = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, inside);
    NqSetAttrs(inside, key, W(7), NqTAG_END);
    NqSetAttrs(later, key, W(7), NqTAG_END);
    NqSetAttrs(top, key, W(9), other_key, W(7), NqTAG_END);
    struct Case {
        NqINT tag, value;
        NqOBJ *found;
    } cases[] = {
        {key, 7, inside}, {key, 9, top}, {other_key, 7, top}, {key, 5, nullptr}, {key, 0, nullptr}, {0, 7, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NqSendMsgA3(layer, NqOLAYM_FINDTAGCLOSE, W(c.tag), W(c.value), NULL), c.found)
            << "tag " << c.tag << " value " << c.value;
    NqSendMsgA(layer, NqOLAYM_REMOVE, level);
    EXPECT_EQ(NqSendMsgA3(layer, NqOLAYM_FINDTAGCLOSE, W(key), W(7), NULL), later) << "a removed level was searched";
}

} // namespace

namespace {

// A level that notes REMOVER_METHOD and each write of NqLEVA_Boolean it receives; the first of
// them takes `remover_victim` out of the layer.
constexpr NqCLID CLID_REMOVERLEVEL = 973031;
constexpr int REMOVER_METHOD = 973032;
std::vector<NqOBJ *> removers_called;
NqOBJ *remover_layer = nullptr;
NqOBJ *remover_victim = nullptr;

void *removerlevel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool write = method == NqRM_SET && NqTagFind(NqLEVA_Boolean, (NqTAG *)p3);
    if (method != REMOVER_METHOD && !write) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    void *answer = write ? NqDoSuperA3(cl, obj, method, p1, p2, p3) : obj;
    removers_called.push_back(obj);
    if (NqOBJ *victim = remover_victim) {
        remover_victim = nullptr;
        NqSendMsgA(remover_layer, NqOLAYM_REMOVE, victim); // the layer held its only reference
    }
    return answer;
}

// A method or write that takes the next selected object out of the layer leaves the walk sound:
// the object taken out is passed over, the rest are reached.
TEST_F(ObjLayer, AWalkOverTheSelectionSurvivesTheCalleeRemovingTheNextObject)
{
    if (!NqClassFind(CLID_REMOVERLEVEL)) {
        ASSERT_NE(NqClassCreate(NqCLID_LEVEL, CLID_REMOVERLEVEL, removerlevel_dispatch, 0, NqTAG_END), nullptr);
    }
    remover_layer = layer;
    struct Case {
        const char *what;
        int method;
        void *p1, *p3;
    } cases[] = {
        {"a method sent to each", NqOLAYM_PERFORMONSELECTEDA2, W(REMOVER_METHOD), NULL},
        {"a write of each", NqOLAYM_SETONSELECTEDA, W(NqLEVA_Boolean), W(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *a = add(CLID_REMOVERLEVEL), *b = add(CLID_REMOVERLEVEL), *d = add(CLID_REMOVERLEVEL);
        removers_called.clear();
        remover_victim = b;
        EXPECT_EQ(I(NqSendMsgA3(layer, c.method, c.p1, NULL, c.p3)), 2);
        EXPECT_EQ(removers_called, (std::vector<NqOBJ *>{a, d})) << "the removed object was sent to";
        NqSendMsgA(layer, NqOLAYM_REMOVE, a);
        NqSendMsgA(layer, NqOLAYM_REMOVE, d);
    }
}

// A level that hands each write of NqLEVA_Boolean on to its first child and announces another
// attribute with it (so the journal keeps its whole state, as for an object whose setting
// reaches further).
constexpr NqCLID CLID_HANDINGLEVEL = 973033;

void *handinglevel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *given = method == NqRM_SET ? NqTagFind(NqLEVA_Boolean, (NqTAG *)p3) : nullptr;
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (!given) return answer;
    if (NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(0)))
        NqSetAttrs(child, NqLEVA_Boolean, given->value, NqTAG_END);
    NqTAG changed[] = {{NqLEVA_Simulation, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return answer;
}

// A drag that writes a setting its object hands on to a child is one step, whose undo and redo
// bring back the child's value with the object's: the redo gives the child the state it had
// before the undo, not the one an earlier write of the drag left it in.
TEST_F(ObjLayer, UndoAndRedoOfASettingHandedOnToAChild)
{
    if (!NqClassFind(CLID_HANDINGLEVEL)) {
        ASSERT_NE(NqClassCreate(NqCLID_LEVEL, CLID_HANDINGLEVEL, handinglevel_dispatch, 0, NqTAG_END), nullptr);
    }
    NqOBJ *parent = add(CLID_HANDINGLEVEL);
    NqOBJ *child = NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, child);
    const int steps = layer_int(NqOLAYA_UndoSteps);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (int v : {1, 2}) NqOWuSetInt(layer, NqLEVA_Boolean, v); // a drag of two moves
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    struct Stage {
        const char *what;
        std::function<void()> run;
        NqINT value;
    } stages[] = {
        {"the drag", [] {}, 2},
        {"undo", [&] { NqSendMsgA(layer, NqOLAYM_UNDO, NULL); }, 0},
        {"redo", [&] { NqHostLayerRedo(layer); }, 2},
        {"undo again", [&] { NqSendMsgA(layer, NqOLAYM_UNDO, NULL); }, 0},
    };
    for (const Stage &st : stages) {
        st.run();
        EXPECT_EQ(get_int(parent, NqLEVA_Boolean), st.value) << st.what;
        EXPECT_EQ(get_int(child, NqLEVA_Boolean), st.value) << st.what << ": the child";
    }
    NqSendMsgA(layer, NqOLAYM_REMOVE, parent);
}

} // namespace

namespace {

// A polygon's points changed in place, the way a gadget edits the array it got with GET.
void move_points_in_place(NqOBJ *polygon, NqFLOAT dx)
{
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(polygon, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &points, NqTAG_END);
    ASSERT_TRUE(points && count > 0);
    for (NqINT i = 0; i < count; i++) points[i].r += dx;
    NqTAG changed[2] = {{NqPOLYGONA_Points, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(polygon, NqMM_CHANGED, NULL, NULL, changed);
}

NqFLOAT first_x(NqOBJ *polygon)
{
    NqVECTOR *points = nullptr;
    NqGetAttrs(polygon, NqPOLYGONA_Points, &points, NqTAG_END);
    return points ? points[0].r : -1;
}

// The undo copy lets one undo take back in-place edits of every selected object's arrays: a
// step of its own outside a bracket, part of the bracket's step inside one; copied twice in one
// step it keeps the values from before the first edit; an unselected object is not copied, but
// inside a bracket the journal keeps it as it keeps every object changed there.
TEST_F(ObjLayer, AnUndoCopyMakesInPlaceArrayEditsUndoable)
{
    struct Case {
        const char *what;
        bool bracket;    // copy and edits inside an atomic-undo bracket with a journalled write
        bool copy_twice; // a second copy after the first edit
    } cases[] = {
        {"outside a bracket", false, false},
        {"inside a bracket", true, false},
        {"copied again after an edit", true, true},
        {"copied again outside a bracket", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *a = add(NqCLID_POLYGON), *b = add(NqCLID_POLYGON), *other = add(NqCLID_POLYGON, false);
        for (NqOBJ *p : {a, b, other}) NqSetAttrs(p, NqPOLYGONA_Count, W(3), NqTAG_END);
        move_points_in_place(b, 5); // the two selected objects start from different values
        const int steps = layer_int(NqOLAYA_UndoSteps);

        if (c.bracket) NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        if (c.bracket) NqOWuSetInt(layer, NqPRIMA_WfInvisible, 1);
        EXPECT_EQ(I(NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL)), 2);
        for (NqOBJ *p : {a, b, other}) move_points_in_place(p, 1);
        if (c.copy_twice) {
            NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL);
            for (NqOBJ *p : {a, b}) move_points_in_place(p, 1);
        }
        if (c.bracket) NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        const int expected_steps = c.bracket || !c.copy_twice ? 1 : 2;
        ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + expected_steps);

        for (int i = 0; i < expected_steps; i++) ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(first_x(a), 0);
        EXPECT_EQ(first_x(b), 5);
        // Inside a bracket the journal keeps the state of any object of the layer whose array is
        // handed out; outside one only the undo copy keeps anything.
        EXPECT_EQ(first_x(other), c.bracket ? 0 : 1) << "an object outside the selection";
        EXPECT_EQ(get_int(a, NqPRIMA_WfInvisible), 0);
        for (NqOBJ *p : {a, b, other}) NqSendMsgA(layer, NqOLAYM_REMOVE, p);
    }
}

// Without a selection, or with selected objects that keep no arrays, nothing is copied and no
// undo step is made.
TEST_F(ObjLayer, AnUndoCopyOfNothingMakesNoStep)
{
    const int steps = layer_int(NqOLAYA_UndoSteps);
    EXPECT_EQ(I(NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL)), 0);
    add(NqCLID_LEVEL);
    EXPECT_EQ(I(NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL)), 0);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
}

} // namespace

TEST_F(ObjLayer, ADeletedChildComesBackAtItsPlaceByUndo)
{
    NqOBJ *level = add(NqCLID_LEVEL, false);
    NqOBJ *kids[3];
    for (NqOBJ *&k : kids) {
        k = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, k);
    }
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, kids[1]);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_DELETEOBJECT, NULL, NULL, kids[1]));
    EXPECT_EQ(NqHostLevelChildCount(level), 2);
    EXPECT_EQ(NqSelectListCount(list()), 0);
    EXPECT_EQ(NqSendMsgA3(layer, NqOLAYM_DELETEOBJECT, NULL, NULL, kids[1]), nullptr); // lies nowhere now
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    for (int i = 0; i < 3; i++) EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i)), kids[i]) << i;
    ASSERT_TRUE(NqHostLayerRedo(layer));
    EXPECT_EQ(NqHostLevelChildCount(level), 2);
}

// A write to the selection keeps each object's old value; what else the write or a later change
// in the same step alters comes back by undo as well: the points a smaller count drops, and a
// change made straight to a written object before the step closes.
TEST_F(ObjLayer, UndoOfASelectionWriteBringsBackWhatItAndTheStepChanged)
{
    struct Case {
        const char *what;
        bool count;  // the count of a selected polygon's points written smaller
        bool direct; // a direct SET of each written object in the same bracket
    } cases[] = {
        {"a value alone", false, false},
        {"a count that drops points", true, false},
        {"a value and a direct change after it", false, true},
    };
    for (const Case &c : cases) {
        std::vector<NqOBJ *> objs;
        for (int i = 0; i < 3; i++) {
            NqOBJ *o = c.count ? nullptr : add(NqCLID_LEVEL);
            if (c.count) {
                const NqVECTOR p[5] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, (NqFLOAT)i}};
                o = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(5), NqPOLYGONA_Points, p, NqTAG_END);
                NqSendMsgA(layer, NqOLAYM_INSERT, o);
                NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
            }
            objs.push_back(o);
        }
        const int steps = layer_int(NqOLAYA_UndoSteps);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        EXPECT_EQ(NqOWuSetInt(layer, c.count ? NqPOLYGONA_Count : NqLEVA_Simulation, c.count ? 2 : 1), 3) << c.what;
        if (c.direct)
            for (NqOBJ *o : objs) NqSetAttrs(o, NqPRIMA_WfInvisible, W(1), NqTAG_END);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1) << c.what;
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)) << c.what;
        for (int i = 0; i < 3; i++) {
            NqOBJ *o = objs[(size_t)i];
            if (c.count) {
                NqINT n = 0;
                NqVECTOR *p = nullptr;
                NqGetAttrs(o, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
                ASSERT_EQ(n, 5) << c.what << " " << i;
                ASSERT_NE(p, nullptr) << c.what;
                EXPECT_EQ(p[3].r, 3) << c.what << " " << i;
                EXPECT_EQ(p[4].t, (NqFLOAT)i) << c.what << " " << i;
            } else {
                EXPECT_EQ(get_int(o, NqLEVA_Simulation), 0) << c.what << " " << i;
                EXPECT_EQ(get_int(o, NqPRIMA_WfInvisible), 0) << c.what << " " << i;
            }
        }
        ASSERT_TRUE(NqHostLayerRedo(layer)) << c.what;
        for (NqOBJ *o : objs) {
            EXPECT_EQ(get_int(o, c.count ? NqPOLYGONA_Count : NqLEVA_Simulation), c.count ? 2 : 1) << c.what;
            EXPECT_EQ(get_int(o, NqPRIMA_WfInvisible), c.direct ? 1 : 0) << c.what;
        }
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    }
}

// Children a level of the scene gains and loses by its own methods inside a bracket (not
// through the layer) are part of the step: its undo gives the level its children back, in their
// order, the one that was removed included, and takes the one that was added out.
TEST_F(ObjLayer, RawChangesOfALevelsChildrenInsideABracketAreUndone)
{
    NqOBJ *level = add(NqCLID_LEVEL, false);
    NqOBJ *kids[3];
    for (NqOBJ *&k : kids) {
        k = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, k);
    }
    const int steps = layer_int(NqOLAYA_UndoSteps);
    NqOBJ *fresh = NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, fresh);
    NqSendMsgA3(level, NqLEVM_REMOVE, W(0), NULL, kids[1]);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    ASSERT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_EQ(NqHostLevelChildCount(level), 3);
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    ASSERT_EQ(NqHostLevelChildCount(level), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, W(i)), kids[i]) << i;
}
