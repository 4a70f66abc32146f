// The file-instance interactor's control gadget as the control bar shows it while the tool's
// interactor runs: a file chosen in the requester is recorded as one string SET of the
// interactor, the check box as one integer SET (a press records nothing), the gadget follows the
// interactor, and the requester starts in the class's directory and pattern.
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqfinst_fixture.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqpersist.h"

namespace {

using namespace finsttest;

class FinstGadget : public FinstTest {
  protected:
    NqOBJ *layer = nullptr, *recorder = nullptr, *win = nullptr, *bar = nullptr, *ia = nullptr;
    NqIADRIVER *driver = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterIaFileInstanceClass(app));
        ASSERT_TRUE(NqRegisterIaFileInstanceGadgetClass(app));
        EXPECT_TRUE(NqRegisterIaFileInstanceGadgetClass(app)); // a second call finds the class
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, nqw(NqCLID_IAFILEINSTANCE), NULL,
                         nqw(NqCLID_IAFILEINSTANCEGADGET));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(layer && recorder && win);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, layer, prims);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        driver = NqIaDriverCreate(layer, prims, NULL);
        ASSERT_TRUE(bar && driver);
        ia = NqIaDriverStart(driver, NqCLID_IAFILEINSTANCE, 1);
        ASSERT_NE(ia, nullptr);
        ASSERT_GE(NqIaBarStart(bar, ia, layer, prims, NULL), 1);
        ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {1, 2, 3}}));
        NqMacroRecorderClear(recorder);
        NqHostClearRequests();
    }
    void TearDown() override
    {
        if (bar) NqIaBarStop(bar);
        if (driver) NqIaDriverDelete(driver);
        for (NqOBJ *o : {bar, win, layer})
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL);
        NqHostClearRequests();
        FinstTest::TearDown();
    }
    NqOBJ *gadget() const
    {
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (NqObjectIsOfKind(NqIaBarGadget(bar, i), NqCLID_IAFILEINSTANCEGADGET)) return NqIaBarGadget(bar, i);
        return nullptr;
    }
    // The gadget's widget of class `clid`, found among the window's children the gadget mapped.
    NqOBJ *widget(NqCLID clid) const
    {
        NqOBJ *manager = nullptr;
        NqGetAttrs(gadget(), NqIAGADA_Gmanager, &manager, NqTAG_END);
        NqLIST *list = nullptr;
        if (manager) NqGetAttrs(manager, NqPA_SlaveList, &list, NqTAG_END);
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)n)->obj;
            if (w && ((NqOBJECT *)w)->clid == clid) return w;
        }
        return nullptr;
    }
    // The recorded SETs of the interactor: (tag, type) of each.
    std::vector<std::pair<NqINT, NqINT>> sets() const
    {
        std::vector<std::pair<NqINT, NqINT>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT tag = -1, type = -1;
            bool on_interactor = false;
            for (int k = 0; k < r->tagcount; k++) {
                if (r->tags[k].ident == NqMCT_ObjName)
                    on_interactor = !strcmp((const char *)r->tags[k].value, "NqCurrentInteractor");
                if (r->tags[k].ident == NqMCT_ExecTag) tag = (NqINT)NqWordToInt(r->tags[k].value);
                if (r->tags[k].ident == NqMCT_ExecType) type = (NqINT)NqWordToInt(r->tags[k].value);
            }
            if (on_interactor) out.push_back({tag, type});
        }
        return out;
    }
};

using Sets = std::vector<std::pair<NqINT, NqINT>>;

TEST_F(FinstGadget, AChosenFileIsOneRecordedStringSetAndTheGadgetFollows)
{
    ASSERT_NE(gadget(), nullptr);
    NqOBJ *field = widget(NqCLID_BROWSEGADGET);
    ASSERT_NE(field, nullptr);
    NqHostAnswerRequester(path("c.nqd").c_str());
    ASSERT_TRUE(NqSendMsgA3(field, NqBRGM_OPENBROWSEWINDOW, NULL, NULL, NULL));
    EXPECT_EQ(sets(), (Sets{{NqIAFINSTA_FileName, NqMCTP_STRING}}));
    EXPECT_EQ(text(ia, NqIAFINSTA_FileName), path("c.nqd"));
    const NqHOSTREQUEST *req = NqHostLastRequest();
    ASSERT_NE(req, nullptr);
    EXPECT_STREQ(req->directory, "models");
    EXPECT_STREQ(req->pattern, "*");
    // A name set on the interactor elsewhere is shown.
    NqSetAttrs(ia, NqIAFINSTA_FileName, "other.nqd", NqTAG_END);
    EXPECT_EQ(text(field, NqFLA_File), "other.nqd");
    // A cancelled requester records nothing.
    NqMacroRecorderClear(recorder);
    EXPECT_EQ(NqSendMsgA3(field, NqBRGM_OPENBROWSEWINDOW, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(sets().empty());
}

TEST_F(FinstGadget, TheCheckBoxIsOneRecordedIntegerSetAndAPressRecordsNothing)
{
    NqOBJ *box = widget(NqCLID_CHECKBOX);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box, NqGA_Text), "Load Geometry");
    for (NqOBJ *w : {box, widget(NqCLID_BROWSEGADGET)}) {
        NqHostGadPress(w);
        NqHostGadLeave(w);
    }
    EXPECT_TRUE(sets().empty());
    ASSERT_TRUE(NqHostGadChooseInt(box, 1));
    EXPECT_EQ(sets(), (Sets{{NqIAFINSTA_FullGeometry, NqMCTP_INT}}));
    EXPECT_EQ(num(ia, NqIAFINSTA_FullGeometry), 1);
    EXPECT_TRUE(NqSendMsgA3(gadget(), NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqIAFINSTA_FullGeometry)));
}

TEST_F(FinstGadget, TheClassAttributesAreKeptInTheClassAndRefusedWhenTheyDoNotFit)
{
    // A folder or pattern longer than the buffer is refused whole (a cut one would start the
    // requester somewhere else); one that fits exactly is taken.
    const std::string fits(255, 'f'), long_dir(256, 'd'), long_pat(400, 'p');
    NqSetClassAttrs(NqCLID_IAFILEINSTANCEGADGET, NqIAFILEINSTGADCA_Directory, fits.c_str(), NqTAG_END);
    NqSetClassAttrs(NqCLID_IAFILEINSTANCEGADGET, NqIAFILEINSTGADCA_Directory, long_dir.c_str(),
                    NqIAFILEINSTGADCA_Pattern, "*.nqd", NqTAG_END);
    EXPECT_NE(NqSetClassAttrs(NqCLID_IAFILEINSTANCEGADGET, NqIAFILEINSTGADCA_Pattern, long_pat.c_str(), NqTAG_END), 0);
    char *dir = nullptr, *pat = nullptr;
    NqGetClassAttrs(NqCLID_IAFILEINSTANCEGADGET, NqIAFILEINSTGADCA_Directory, &dir, NqIAFILEINSTGADCA_Pattern, &pat,
                    NqTAG_END);
    ASSERT_TRUE(dir && pat);
    EXPECT_EQ(std::string(dir), fits);
    EXPECT_STREQ(pat, "*.nqd");
    // Kept with the user's class defaults, as the host writes them at its end and reads them at its start.
    NqCLASS *cl = NqClassFind(NqCLID_IAFILEINSTANCEGADGET);
    EXPECT_EQ(NqClassWrite(cl), 0);
    NqSetClassAttrs(NqCLID_IAFILEINSTANCEGADGET, NqIAFILEINSTGADCA_Pattern, "*", NqTAG_END);
    NqClassRead(cl);
    EXPECT_STREQ(pat, "*.nqd");
    // A gadget made now starts its requester there.
    NqIaBarStop(bar);
    ASSERT_GE(NqIaBarStart(bar, ia, layer, prims, NULL), 1);
    NqSendMsgA3(widget(NqCLID_BROWSEGADGET), NqBRGM_OPENBROWSEWINDOW, NULL, NULL, NULL);
    ASSERT_NE(NqHostLastRequest(), nullptr);
    EXPECT_STREQ(NqHostLastRequest()->pattern, "*.nqd");
}

} // namespace
