// The look-at's tool and property page in the running host: the tool starts the interactor and
// names its dragged macro the same each time; the page on two look-ats writes a check box to
// both, and a relative drag of the position moves each from its own value in one undo step.
#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "support/constructor_gad_fixture.h"

namespace {

class LookAtGad : public ConstructorGadTest {
  protected:
    void SetUp() override
    {
        ConstructorGadTest::SetUp();
        load("nqlookat");
    }
    NqOBJ *lookat(NqFLOAT x)
    {
        NqVECTOR p = {x, 0, 0}, q = {x, 1, 0};
        return add(NqCLID_LOOKAT, NqLOOKATA_Position, &p, NqLOOKATA_Direction, &q);
    }
    static std::string str(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "";
    }
};

TEST_F(LookAtGad, TheToolStartsTheInteractorAndNamesItsMacroTheSameTwice)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_LOOKATTOOL, NqWGA_Parent, win, NqTOOLA_Layer, curlayer, NqTAG_END);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(str(t, NqGA_Text), "Look At");
    // No defaults and a plain macro name before the interactor runs.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, NULL), NqIntToWord(0));
    NqOBJ *plain = (NqOBJ *)NqHostDragWidget(t);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(str(plain, NqRA_Name), "Lookat");
    NqObjectDelete(plain);
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IALOOKAT);
    // While it runs the name carries the defaults type 0, the same at every drag.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, NULL), NqIntToWord(1));
    NqOBJ *first = (NqOBJ *)NqHostDragWidget(t), *second = (NqOBJ *)NqHostDragWidget(t);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(str(first, NqRA_Name), "Lookat_0");
    EXPECT_EQ(str(second, NqRA_Name), "Lookat_0");
    NqObjectDelete(first);
    NqObjectDelete(second);
    NqObjectDelete(t);
}

TEST_F(LookAtGad, ThePageWritesEverySelectedLookAt)
{
    NqOBJ *a = lookat(0), *b = lookat(5);
    NqOBJ *panel = nullptr, *pwin = nullptr;
    ASSERT_NE(open_page(NqCLID_LOOKATGADGET, &panel, &pwin), nullptr);
    ASSERT_NE(pwin, nullptr);
    EXPECT_EQ(labelled(pwin, "Heading"), nullptr) << "no heading widget";
    NqOBJ *pitching = labelled(pwin, "Pitching"), *position = labelled(pwin, "Position");
    ASSERT_TRUE(pitching && position && labelled(pwin, "Banking") && labelled(pwin, "Direction"));
    NqHostGadChooseInt(pitching, 0);
    EXPECT_EQ(layer_int_of(a, NqLOOKATA_Pitching), 0);
    EXPECT_EQ(layer_int_of(b, NqLOOKATA_Pitching), 0);
    NqHostGadPress(position);
    const NqVECTOR step = {0, 0, 1};
    NqHostGadDragVector(position, &step, TRUE);
    NqHostGadRelease(position);
    NqVECTOR pa = {0, 0, 0}, pb = {0, 0, 0};
    NqGetAttrs(a, NqLOOKATA_Position, &pa, NqTAG_END);
    NqGetAttrs(b, NqLOOKATA_Position, &pb, NqTAG_END);
    EXPECT_NEAR(pa.r, 0, 1e-9);
    EXPECT_NEAR(pb.r, 5, 1e-9);
    EXPECT_NEAR(pa.t, 1, 1e-9);
    EXPECT_NEAR(pb.t, 1, 1e-9);
    ASSERT_TRUE(undo());
    NqGetAttrs(b, NqLOOKATA_Position, &pb, NqTAG_END);
    EXPECT_NEAR(pb.t, 0, 1e-9);
}

} // namespace
