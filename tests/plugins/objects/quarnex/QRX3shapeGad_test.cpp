// The shape object's page in the properties window: the level page without its boolean and
// simulation settings, the solid's picture (or the message that it is missing), the changes it
// refreshes for, and the wire its class makes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqgad/nqprpgad.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqwidget.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeGad.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "primgad/p3level.h"
#include "support/host_classes.h"
#include "support/image_claims.h"

namespace {

// The fixture registers the wire class and the page class by hand, then gives each test a fresh
// layer to act as the page's model and a window to be its parent. Tests build a page from those
// two, then walk the window's widget tree to see which labels and pictures it put there, or send
// it messages directly. The error list is cleared before a page is made, so a reported message can
// only come from that creation.
class QrxShapeGad : public HostClassesFixture {
  protected:
    NqOBJ *layer = nullptr, *window = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeWireClass(app));
        ASSERT_TRUE(QrxRegisterShapeGadClass(app));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(layer && window);
    }
    void TearDown() override
    {
        // The window goes first because a page still under it has the layer as its model. The null
        // checks matter because gtest runs TearDown even after a failed assertion in SetUp.
        if (window) NqObjectDelete(window);
        if (layer) NqObjectDelete(layer);
        HostClassesFixture::TearDown();
    }
    NqOBJ *page()
    {
        return (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPEGAD, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    }
    // Depth first, a widget before its own children; the starting widget itself is not added. The
    // vector is appended to, never cleared, so callers pass an empty one.
    static void collect(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The list ends in a node whose next is null, and that node is not a child, so the loop
        // stops on it without casting it to an object.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqObjectIsOfKind((NqOBJ *)n, clid)) out.push_back((NqOBJ *)n);
            collect((NqOBJ *)n, clid, out);
        }
    }
    std::vector<std::string> labels()
    {
        std::vector<NqOBJ *> all;
        collect(window, NqCLID_GADGET, all);
        std::vector<std::string> out;
        for (NqOBJ *w : all) {
            // Starting from null lets a gadget that leaves the attribute unanswered drop out,
            // along with those whose text is empty.
            char *t = nullptr;
            NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && *t) out.push_back(t);
        }
        return out;
    }
    int pictures()
    {
        std::vector<NqOBJ *> all;
        collect(window, NqCLID_IMAGEDISPLAYWINDOW, all);
        return (int)all.size();
    }
};

const char *const missing =
    "Attention! QUARNEX cannot find the bitmap picture for the dialog, check that you have the Quarnex directory "
    "correctly installed!";

TEST_F(QrxShapeGad, WithoutAWindowThereIsNoPage)
{
    clearErrors();
    // The model is given, so the parent is the one thing lacking.
    EXPECT_EQ(NqObjectCreate(QRX3CLID_SHAPEGAD, NqWGA_Model, layer, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for Shape property-gadget"));
}

TEST_F(QrxShapeGad, APageWithoutItsPictureIsMadeAndSaysSo)
{
    clearErrors();
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    // A missing picture is reported but does not stop the page from being made.
    EXPECT_TRUE(reported(missing));
    EXPECT_EQ(pictures(), 0);
    for (const std::string &l : labels()) {
        EXPECT_NE(l, "Boolean");
        EXPECT_NE(l, "Simulation");
    }
    NqObjectDelete(g);
}

TEST_F(QrxShapeGad, ThePictureFromTheInstallationStandsInThePage)
{
    // The home directory and the bitmap have to be in place before page(), since the lookup
    // happens during creation and its message is checked straight after.
    NqAppSetHome(app, const_cast<char *>(home.path().c_str()), NULL);
    const std::string dir = home.path() + "/quarnex/icons";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    nqtest::write_bmp_claim(dir + "/ico-shape.bmp", {2, 2});
    clearErrors();
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(reported(missing));
    EXPECT_EQ(pictures(), 1);
    EXPECT_NE(NqSendMsgA3(g, NqWGM_REALIZE, NULL, NULL, NULL), nullptr);
    NqObjectDelete(g);
    EXPECT_EQ(pictures(), 0) << "the picture goes with the page";
}

TEST_F(QrxShapeGad, ItRefreshesForTheShapeTransformsAndTime)
{
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    // The changed tag travels as the last message argument; a non-null answer asks for a refresh,
    // and 0 counts as such a tag too.
    for (NqINT tag : {(NqINT)0, (NqINT)2297500, (NqINT)2297004, (NqINT)NqPRIMM_TRANSFORM, (NqINT)NqPRIMM_MATRIXCHANGED,
                      (NqINT)NqTTM_TIME}) {
        EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
    }
    EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(QRX3SHAPEA_Mass)), nullptr)
        << "the level page's answer for what it does not show";
    NqObjectDelete(g);
}

TEST_F(QrxShapeGad, ItsClassMakesTheShapesWire)
{
    NqOBJ *shape = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    // These are attributes of the class, so they reach the shape made just before. They name a
    // class and a method of it, which lets the shape get its wire without a page existing.
    NqSetClassAttrs(QRX3CLID_SHAPE, NqPRIMCA_WireForObjClass, NqIntToWord(QRX3CLID_SHAPEGAD), NqPRIMCA_WireForObjMth,
                    NqIntToWord(QRX3SHAPEGADM_WIREFOROBJECT), NqTAG_END);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(shape, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, QRX3CLID_SHAPEWIRE));
    // Null and 0 differ from the expected answers, so an attribute the wire leaves unanswered
    // fails the test.
    NqOBJ *drawn = nullptr;
    NqINT shaded = 0;
    NqGetAttrs(wire, NqWIREA_Object, &drawn, NqWIREA_RenderShaded, &shaded, NqTAG_END);
    EXPECT_EQ(drawn, shape);
    EXPECT_EQ(shaded, 1);
    NqObjectDelete(wire);
    NqObjectDelete(shape);
}

} // namespace
