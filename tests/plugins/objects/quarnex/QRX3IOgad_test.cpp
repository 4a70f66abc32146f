// The exchange formats' options panels on their models: what the cycles show for values out of
// range, the Quality slider only in save panels, a missing picture, IGES's Sewing box greyed
// while the file would be read as multiple shapes, and the formats' registration with the
// requesters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/quarnex/QRX3IO.h"
#include "support/host_classes.h"

namespace {

constexpr NqCLID kProbe = 2999;
constexpr int kSeen = 2999000;
std::vector<NqOBJ *> &seen()
{
    static std::vector<NqOBJ *> list;
    return list;
}
void *probe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == kSeen) {
        seen().push_back((NqOBJ *)p1);
        return nqw(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class QrxPanels : public HostClassesFixture {
  protected:
    NqOBJ *window = nullptr;
    std::vector<NqOBJ *> made;

    void SetUp() override
    {
        load_plugins = false; // the classes are the test program's own
        HostClassesFixture::SetUp();
        ASSERT_EQ(QrxRegisterFormats(app), 1);
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kProbe, probe_dispatch, 0, NqTAG_END), nullptr);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) NqObjectDelete(*it);
        if (window) NqObjectDelete(window);
        HostClassesFixture::TearDown();
    }
    NqOBJ *keep(NqOBJ *o)
    {
        EXPECT_NE(o, nullptr);
        if (o) made.push_back(o);
        return o;
    }
    NqOBJ *panel(NqCLID clid, NqOBJ *model)
    {
        return keep((NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END));
    }
    // The widgets of a packer and of the packers in it, in packing order.
    static std::vector<NqOBJ *> widgets(NqOBJ *packer)
    {
        seen().clear();
        NqOBJ *probe = (NqOBJ *)NqObjectCreate(kProbe, NqTAG_END);
        NqSendMsgA3(packer, NqGMM_ENUMGADGETS, probe, nqw(kSeen), NULL);
        NqObjectDelete(probe);
        return seen();
    }
    static NqOBJ *first_of(NqOBJ *panel, NqINT packer_tag)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(panel, packer_tag, &packer, NqTAG_END);
        return packer ? (NqOBJ *)NqSendMsgA3(packer, NqPAM_GETFIRSTSLAVE, NULL, NULL, NULL) : nullptr;
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // The Mode cycle: the first cycle of the panel's main packer, which holds the save packer.
    static NqOBJ *mode_cycle(NqOBJ *panel)
    {
        NqOBJ *savep = nullptr, *main = nullptr;
        NqGetAttrs(panel, QRX3IOGA_SavePacker, &savep, NqTAG_END);
        if (savep) NqGetAttrs(savep, NqGMA_ParentManager, &main, NqTAG_END);
        for (NqOBJ *w : main ? widgets(main) : std::vector<NqOBJ *>())
            if (NqObjectIsOfKind(w, NqCLID_CYCLE)) return w;
        return nullptr;
    }
};

// A shape mode of 7 in the model is shown as "Create multiple shapes" and reported; the model
// keeps it. A Mode change of 7 from the cycle is reported and stored as 1.
TEST_F(QrxPanels, AnOutOfRangeShapeModeIsShownAsMultipleShapesAndKept)
{
    NqOBJ *model = keep((NqOBJ *)NqObjectCreate(QRX3CLID_STEPIOMODEL, QRX3IOMA_ShapeMode, nqw(7), NqTAG_END));
    clearErrors();
    NqOBJ *p = panel(QRX3CLID_STEPIOGAD, model);
    ASSERT_NE(p, nullptr);
    NqOBJ *cycle = mode_cycle(p);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(int_of(cycle, NqMXGA_Active), 1);
    EXPECT_TRUE(reported("Invalid shape mode, defaulting to 'multishape'")) << ::testing::PrintToString(errors());
    EXPECT_EQ(int_of(model, QRX3IOMA_ShapeMode), 7);

    clearErrors();
    NqSendMsgA3(p, QRX3IOGM_SETMODE, nqw(NqOGM_GADGETUP), cycle, nqw(7));
    EXPECT_TRUE(reported("Invalid mode, defaulting to 'multishape'"));
    EXPECT_EQ(int_of(model, QRX3IOMA_ShapeMode), 1);
    NqSendMsgA3(p, QRX3IOGM_SETMODE, nqw(NqOGM_GADGETUP), cycle, nqw(0));
    EXPECT_EQ(int_of(model, QRX3IOMA_ShapeMode), 0);
    EXPECT_EQ(int_of(cycle, NqMXGA_Active), 0) << "the panel follows its model";
}

// The Quality slider shows in save panels only; the pictures are not installed in the test's
// home, which each panel reports and is built without.
TEST_F(QrxPanels, QualityShowsOnlyInSavePanelsAndAMissingPictureIsReported)
{
    struct Case {
        NqCLID panel, model;
        bool save;
    };
    const Case cases[] = {
        {QRX3CLID_STEPIOGAD, QRX3CLID_STEPIOMODEL, false}, {QRX3CLID_STEPIOGADS, QRX3CLID_STEPIOMODEL, true},
        {QRX3CLID_IGESIOGAD, QRX3CLID_IGESIOMODEL, false}, {QRX3CLID_IGESIOGADS, QRX3CLID_IGESIOMODEL, true},
        {QRX3CLID_STLIOGAD, QRX3CLID_STLIOMODEL, false},   {QRX3CLID_STLIOGADS, QRX3CLID_STLIOMODEL, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        clearErrors();
        NqOBJ *model = keep((NqOBJ *)NqObjectCreate(c.model, QRX3IOMA_Quality, nqw(3), NqTAG_END));
        NqOBJ *p = panel(c.panel, model);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(reported("cannot find the bitmap picture"));
        EXPECT_EQ(int_of(p, QRX3IOGA_Save), c.save ? 1 : 0);
        NqOBJ *slider = first_of(p, QRX3IOGA_SavePacker);
        ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(slider, NqCLID_SLIDER));
        EXPECT_EQ(int_of(slider, NqWGA_Visible), c.save ? 1 : 0);
        EXPECT_EQ(int_of(slider, NqGSLA_Level), 3);
    }
}

// The Sewing box applies to a file read as one shape: greyed in multiple-shape mode, live in
// single-shape mode, and its change reaches the model.
TEST_F(QrxPanels, IgesSewingIsDisabledInMultipleShapeMode)
{
    NqOBJ *model = keep((NqOBJ *)NqObjectCreate(QRX3CLID_IGESIOMODEL, NqTAG_END));
    NqOBJ *p = panel(QRX3CLID_IGESIOGAD, model);
    ASSERT_NE(p, nullptr);
    NqOBJ *box = first_of(p, QRX3IOGA_LoadPacker);
    ASSERT_TRUE(box && NqObjectIsOfKind(box, NqCLID_CHECKBOX));
    EXPECT_EQ(int_of(box, NqGA_Disabled), 1);
    NqSetAttrs(model, QRX3IOMA_ShapeMode, nqw(0), NqTAG_END);
    EXPECT_EQ(int_of(box, NqGA_Disabled), 0);
    NqSendMsgA3(p, QRX3IGESGM_SETSEWING, nqw(NqOGM_GADGETUP), box, nqw(1));
    EXPECT_EQ(int_of(model, QRX3IGESMA_Sewing), 1);
    EXPECT_EQ(int_of(box, NqGCBA_Checked), 1);
    // A disabled panel greys every option; enabled again, the box follows the shape mode.
    NqSetAttrs(p, NqGA_Disabled, nqw(1), NqTAG_END);
    EXPECT_EQ(int_of(box, NqGA_Disabled), 1);
    EXPECT_EQ(int_of(mode_cycle(p), NqGA_Disabled), 1);
    NqSetAttrs(model, QRX3IOMA_ShapeMode, nqw(1), NqTAG_END);
    NqSetAttrs(p, NqGA_Disabled, nqw(0), NqTAG_END);
    EXPECT_EQ(int_of(mode_cycle(p), NqGA_Disabled), 0);
    EXPECT_EQ(int_of(box, NqGA_Disabled), 1) << "multiple shapes are never sewn";
}

// The panel is laid out as its main packer: its place and size are the packer's, both ways;
// its widgets follow it into another window.
TEST_F(QrxPanels, ThePanelsPlaceAndSizeAreItsMainPackers)
{
    NqOBJ *model = keep((NqOBJ *)NqObjectCreate(QRX3CLID_STLIOMODEL, NqTAG_END));
    NqOBJ *p = panel(QRX3CLID_STLIOGADS, model);
    ASSERT_NE(p, nullptr);
    NqOBJ *savep = nullptr, *main = nullptr;
    NqGetAttrs(p, QRX3IOGA_SavePacker, &savep, NqTAG_END);
    ASSERT_NE(savep, nullptr);
    NqGetAttrs(savep, NqGMA_ParentManager, &main, NqTAG_END);
    ASSERT_NE(main, nullptr);
    NqSetAttrs(p, NqWGA_Left, nqw(12), NqWGA_Width, nqw(240), NqTAG_END);
    EXPECT_EQ(int_of(main, NqWGA_Left), 12);
    EXPECT_EQ(int_of(main, NqWGA_Width), 240);
    NqSetAttrs(main, NqWGA_Height, nqw(90), NqTAG_END);
    EXPECT_EQ(int_of(p, NqWGA_Height), 90);
    // The Tolerance field sits below the Quality slider in the save packer and shows the model's value.
    const std::vector<NqOBJ *> saved = widgets(savep);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(NqObjectIsOfKind(saved[1], NqCLID_FLOATGADGET));
    NqFLOAT shown = 0;
    NqGetAttrs(saved[1], NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 0.01);
    // A new window takes the widgets with it.
    NqOBJ *other = keep((NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END));
    NqSetAttrs(p, NqWGA_Parent, other, NqTAG_END);
    NqOBJ *parent = nullptr;
    NqGetAttrs(saved[1], NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);
    NqGetAttrs(mode_cycle(p), NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);
    NqSetAttrs(p, NqWGA_Parent, window, NqTAG_END); // and back, before that window goes
    NqGetAttrs(saved[1], NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, window);
}

// Each format is the filer's saver and loader by its name and has its options with both
// requesters.
TEST_F(QrxPanels, TheFormatsAreRegisteredWithTheFilerAndBothRequesters)
{
    struct Case {
        NqCLID io, model, load, save;
    };
    const Case cases[] = {
        {QRX3CLID_STEPIO, QRX3CLID_STEPIOMODEL, QRX3CLID_STEPIOGAD, QRX3CLID_STEPIOGADS},
        {QRX3CLID_IGESIO, QRX3CLID_IGESIOMODEL, QRX3CLID_IGESIOGAD, QRX3CLID_IGESIOGADS},
        {QRX3CLID_STLIO, QRX3CLID_STLIOMODEL, QRX3CLID_STLIOGAD, QRX3CLID_STLIOGADS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.io);
        auto find = [&](NqCLID requester, int method, bool gadget) {
            return (NqCLID)NqWordToInt(NqSendClassMsgA3(requester, method, nqw(c.io), gadget ? nqw(1) : NULL, NULL));
        };
        EXPECT_EQ(find(NqCLID_FILELOAD, NqFLOADCM_FINDOPTIONS, false), c.model);
        EXPECT_EQ(find(NqCLID_FILELOAD, NqFLOADCM_FINDOPTIONS, true), c.load);
        EXPECT_EQ(find(NqCLID_FILESAVE, NqCSAVEM_FINDGADGET, false), c.model);
        EXPECT_EQ(find(NqCLID_FILESAVE, NqCSAVEM_FINDGADGET, true), c.save);
    }
    NqLIST *names = nullptr;
    NqGetClassAttrs(NqCLID_FILER, NqFIRA_SaverNames, &names, NqTAG_END);
    ASSERT_NE(names, nullptr);
    std::vector<std::string> listed;
    for (NqNODE *n = names->head; n && n->next; n = n->next) listed.push_back(n->name ? n->name : "");
    for (const char *name : {"STEP format", "IGES format", "STL format"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
}

} // namespace
