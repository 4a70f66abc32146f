// The Link's property gadget in the properties window: the header (type cycle and text,
// validity, markers), the pages that follow the link's mask (motion laws, limits, link forces),
// the kind sections of the "Custom " page with what their widgets write, and a spring edited
// through it surviving a save and a load of the scene.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chrono/chlinks.h"
#include "nqgad/nqgadstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "movira_fixture.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGlimit.h"
#include "plugins/objects/movira/CHGlinkforce.h"
#include "plugins/objects/movira/CHGvect.h"
#include "nqgad/nqtabbed.h"
#include "plugins/objects/movira/CHRlinkGad.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

namespace {

using namespace chrono;

// Class id for the watching subclass of the primitive layer that the fixture registers; it must
// not collide with the id of another registered class.
constexpr NqCLID CLID_WATCHEDPRIMS = 3392;

// The methods the gadget performed on the selection, in order.
std::vector<NqINT> &performed()
{
    // A static list because the class dispatcher is a plain function with no access to the
    // fixture. It survives from test to test, so users clear it before they look at it.
    static std::vector<NqINT> list;
    return list;
}

// Dispatcher of a primitive layer that behaves like its superclass and keeps a record. When a
// method is to be performed on the selection, it reads the method's id from the tag list in p3 and
// stores it. An absent tag is stored as 0.
void *watched_prims(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqOLAYM_PERFORMONSELECTED)
        performed().push_back((NqINT)NqWordToInt(NqTagVal((NqTAG *)p3, NqOLAYA_PMethod, NULL)));
    // The message goes on to the superclass in every case; without this the layer would stop
    // working and edits would not reach the links.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Fixture for the gadget inside a real properties window. link() puts links in the scene, show()
// selects them and returns the gadget, and the lookups find widgets by their label in the window's
// tree. Tests then edit a widget and read the links, or set the links and call refresh().
class LinkGad : public MoviraTest {
  protected:
    // `win` is made by the first show() and used again by later ones; `system` is the root under
    // which links and bodies are made.
    NqOBJ *win = nullptr, *system = nullptr;
    std::vector<NqINT> changed; // what listen_to heard, kept until the scene goes

    // Makes the scene's primitive layer an instance of the watching class. The record is cleared
    // here because it would otherwise still hold methods from an earlier test.
    NqCLID prims_class() override
    {
        performed().clear();
        NqClassCreate(NqCLID_PRIMLAYER, CLID_WATCHEDPRIMS, watched_prims, 0, NqRCA_Name, "watchedprims", NqTAG_END);
        return CLID_WATCHEDPRIMS;
    }

    void SetUp() override
    {
        MoviraTest::SetUp();
        // Checked before anything is built: without the registered class every test would fail
        // later, with a less clear message.
        ASSERT_NE(NqClassFind(ChCLID_LINKGAD), nullptr) << "the plug-in registers the gadget";
        system = make(ChCLID_SYSTEM);
    }
    void TearDown() override
    {
        // The window works on the layer's selection, so it is deleted before the base class takes
        // the scene down. It stays null in tests that never call show().
        if (win) NqObjectDelete(win);
        MoviraTest::TearDown();
    }

    // A link of `type` between two new bodies' markers; `joined` false leaves it without markers.
    NqOBJ *link(int type, bool joined = true)
    {
        NqOBJ *l = make(ChCLID_LINK, system);
        if (!joined) {
            // Without a join the type is set as an attribute. The link then has its kind but no
            // markers, which is how the tests get an invalid link.
            NqSetAttrs(l, ChLINKA_LinkType, NqIntToWord(type), NqTAG_END);
            return l;
        }
        // Two bodies with one marker each, so the link connects different bodies.
        NqOBJ *b1 = make(ChCLID_BODY, system), *b2 = make(ChCLID_BODY, system);
        NqOBJ *m1 = make(ChCLID_MARKER, b1), *m2 = make(ChCLID_MARKER, b2);
        NqSetAttrs(m1, NqRA_Name, "first marker", NqTAG_END);
        // The type travels in the third pointer argument, widened through intptr_t. EXPECT is used
        // because a GoogleTest ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_NE(NqSendMsgA3(l, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)type), nullptr);
        return l;
    }

    // Read from the layer at each call, so refresh() hands the gadget the current selection.
    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // The gadget of the properties window on the selection of `links`.
    NqOBJ *show(std::initializer_list<NqOBJ *> links)
    {
        // The old selection is dropped first, so the window sees exactly the links passed. They
        // are selected in the order given, which matters because the gadget takes its displayed
        // values from the first link.
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqOBJ *l : links) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, l);
        if (!win) win = NqHostPropWinOpen(prims, NULL, NULL);
        EXPECT_NE(win, nullptr);
        // Opening the window is separate from showing the selection. This message is sent on each
        // call, so a reused window follows the new selection.
        NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        // Looks for the Link page by class id among the window's gadgets. Callers take the pointer
        // returned by the latest call, since a new selection may be shown by another gadget.
        for (int i = 0; i < NqHostPropWinGadgetCount(win); i++)
            if (NqCL_ID(NqHostPropWinGadget(win, i)) == ChCLID_LINKGAD) return NqHostPropWinGadget(win, i);
        ADD_FAILURE() << "no Link gadget";
        return nullptr;
    }
    // Tells the gadget to read the selection again. Tests call it after they change a link
    // directly, and after edits whose effect on other widgets they want to see.
    void refresh(NqOBJ *g) { NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }

    static std::string text_of(NqOBJ *w, NqINT tag = NqGA_Text)
    {
        char *t = nullptr;
        // Only gadgets are asked for text. The walk over the window also meets other widgets, and
        // those yield an empty string, as does a null pointer.
        if (w && NqObjectIsOfKind(w, NqCLID_GADGET)) NqGetAttrs(w, tag, &t, NqTAG_END);
        return t ? t : "";
    }
    // Appends the descendants of `w` in depth-first order, parents before children, without `w`
    // itself. The lookups return the first match, so this order decides which of two equally
    // labelled widgets they find.
    static void collect(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The last node of the list has no successor and is not a child, so the loop ends on
        // reaching it.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            out.push_back((NqOBJ *)n);
            collect((NqOBJ *)n, out);
        }
    }
    // Walks the tree anew at each call, because the gadget may replace the widgets of its pages
    // between two lookups. The result is empty when the properties window has no window object
    // yet.
    std::vector<NqOBJ *> all() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect(window, out);
        return out;
    }
    // The widget labelled `label` (of class `clid` when given), NULL with a failure when none is.
    NqOBJ *labelled(const std::string &label, NqCLID clid = 0) const
    {
        // The class id separates widgets that share a label, such as the cycle and the text both
        // labelled "Type:". Visibility plays no part: a hidden widget is found as well.
        for (NqOBJ *w : all())
            if (text_of(w) == label && (!clid || NqCL_ID(w) == clid)) return w;
        ADD_FAILURE() << "no widget labelled \"" << label << "\"";
        return nullptr;
    }
    // Unlike labelled(), absence is an answer here and not a failure, so this is the one to use
    // for a widget that may rightly be missing.
    bool exists(const std::string &label) const
    {
        for (NqOBJ *w : all())
            if (text_of(w) == label) return true;
        return false;
    }
    // A null widget counts as not shown, so a check that something is hidden also passes when it
    // does not exist.
    static bool shown(NqOBJ *w) { return w && NqSendMsgA3(w, NqWGM_ISVISIBLE, NULL, NULL, NULL) != NULL; }
    static NqINT geti(NqOBJ *o, NqINT tag)
    {
        // An unlikely start value: when the object does not answer the attribute, the comparison
        // in the test fails instead of finding a plausible 0.
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static double getd(NqOBJ *o, NqINT tag)
    {
        double v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqOBJ *geto(NqOBJ *o, NqINT tag)
    {
        NqOBJ *v = nullptr;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    NqOBJ *type_cycle() const { return labelled("Type:", NqCLID_CYCLE); }
    NqOBJ *type_text() const { return labelled("Type:", NqCLID_TEXT); }
    // Chooses tab `tab` of the tab widget `tabs` as the user does.
    static void tab(NqOBJ *tabs, int tab) { ASSERT_NE(NqHostClickGadget(tabs, tab), nullptr); }
    // The tests use the main tabs by position: 0 holds the status and markers, 1 the constraints,
    // 2 the motion laws, 3 the "Custom " page, 4 the limits and 5 the link forces.
    NqOBJ *main_tabs(NqOBJ *g) const { return geto(g, ChLINKGADA_MainTabs); }
    // Tab 0 is x and tabs 3 to 5 are rot.x, rot.y and rot.z.
    NqOBJ *limits_tabs() const { return labelled("Limits ", NqCLID_TABBED); }
    NqOBJ *forces_tabs() const { return labelled("Int.forces ", NqCLID_TABBED); }
    // Found by class, as the editor is identified by no label here. Null when the window has none,
    // which shown() treats as hidden.
    NqOBJ *limit_editor() const
    {
        for (NqOBJ *w : all())
            if (NqCL_ID(w) == ChCLID_CHGLIMIT) return w;
        return nullptr;
    }
    NqOBJ *force_editor() const
    {
        for (NqOBJ *w : all())
            if (NqCL_ID(w) == ChCLID_CHGLINKFORCE) return w;
        return nullptr;
    }
    // Types `value` into a float field and leaves it, as the user enters a value.
    static void enter(NqOBJ *w, const char *value)
    {
        ASSERT_TRUE(NqHostGadType(w, value));
        NqHostGadLeave(w);
    }
    static void click(NqOBJ *w) { ASSERT_TRUE(NqHostGadRelease(w)); }
    NqULONG closed() const
    {
        // The number of undo steps closed so far. Tests compare it with an earlier reading, since
        // building the scene may have closed steps already.
        NqULONG n = 0;
        NqGetAttrs(prims, NqOLAYA_UndoClosed, &n, NqTAG_END);
        return n;
    }
};

// ---- the header ----

TEST_F(LinkGad, ARecordedCyclePositionPastTheListWritesNothing)
{
    NqOBJ *l = link(LNK_LOCK);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    const std::string tip = text_of(type_cycle(), NqGA_ToolTip);
    for (int position : {21, 1000, -1}) {
        SCOPED_TRACE(position);
        // The method is sent directly with a position, because the cycle itself would not offer
        // one outside its list. Values on both sides are tried: past the end and below zero.
        NqSendMsgA3(g, ChLINKGADM_TYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(position));
        EXPECT_EQ(geti(l, ChLINKA_LinkType), LNK_LOCK);
        EXPECT_EQ(text_of(type_cycle(), NqGA_ToolTip), tip) << "the tool tips stay";
    }
}

// Positions and type codes are different numberings. Position 0 is free, 1 is lock and 4 is
// revolute, and the link must receive the code. Both widgets labelled "Type:" get the tool tip of
// the new type, including the one that is hidden.
TEST_F(LinkGad, TheCycleWritesTheTypeCodeNotItsPosition)
{
    NqOBJ *l = link(LNK_LOCK);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(geti(type_cycle(), NqMXGA_Active), 1) << "lock is second in the cycle";
    ASSERT_TRUE(NqHostGadChooseInt(type_cycle(), 0));
    EXPECT_EQ(geti(l, ChLINKA_LinkType), LNK_FREE);
    EXPECT_EQ(text_of(type_cycle(), NqGA_ToolTip), LinkNqD_FromTypeToTooltip(LNK_FREE));
    EXPECT_EQ(text_of(type_text(), NqGA_ToolTip), LinkNqD_FromTypeToTooltip(LNK_FREE));
    ASSERT_TRUE(NqHostGadChooseInt(type_cycle(), 4));
    EXPECT_EQ(geti(l, ChLINKA_LinkType), LNK_REVOLUTE);
}

// An engine is not among the types a user can switch to. The gadget shows its label as text and
// leaves the cycle hidden at -1, so no wrong type appears as chosen.
TEST_F(LinkGad, ATypeOutsideTheCycleIsShownAsText)
{
    NqOBJ *g = show({link(LNK_ENGINE)});
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(shown(type_text()));
    EXPECT_EQ(text_of(type_text(), NqGTA_Text), LinkNqD_FromTypeToLabel(LNK_ENGINE));
    EXPECT_FALSE(shown(type_cycle()));
    EXPECT_EQ(geti(type_cycle(), NqMXGA_Active), -1);
    // Back on a switchable type the cycle shows it and the text goes.
    g = show({link(LNK_SPHERICAL)});
    // Checks the way back too: the visibility of the two widgets has to be set in both directions,
    // not only when a special type appears.
    EXPECT_TRUE(shown(type_cycle()));
    EXPECT_FALSE(shown(type_text()));
    EXPECT_EQ(geti(type_cycle(), NqMXGA_Active), 2);
}

// The valid link comes first, so the second half also shows that fields filled for it are cleared
// and its pages hidden. For the unjoined link the type and the DOC and DOF fields are disabled.
TEST_F(LinkGad, AnInvalidLinkShowsOnlyItsConstraints)
{
    NqOBJ *valid = link(LNK_REVOLUTE);
    NqOBJ *g = show({valid});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(text_of(labelled("status:"), NqGTA_Text), "valid");
    EXPECT_EQ(text_of(labelled("M1 marker:"), NqGTA_Text), "first marker");
    tab(main_tabs(g), 1);
    EXPECT_TRUE(shown(labelled("Position")));

    g = show({link(LNK_REVOLUTE, false)});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(text_of(labelled("status:"), NqGTA_Text), "not valid");
    for (const char *name : {"DOC", "DOF"}) EXPECT_EQ(geti(labelled(name), NqGA_Disabled), 1) << name;
    EXPECT_EQ(geti(type_cycle(), NqGA_Disabled), 1);
    EXPECT_EQ(text_of(labelled("M1 marker:"), NqGTA_Text), "-no marker!-");
    EXPECT_EQ(text_of(labelled("M2 marker:"), NqGTA_Text), "-no marker!-");
    for (int t = 1; t < 7; t++) {
        tab(main_tabs(g), t);
        // labelled() records a failure when the widget is missing, so this asks for "Position" to
        // exist and be hidden, on each of the tabs 1 to 6.
        EXPECT_FALSE(shown(labelled("Position"))) << "tab " << t;
        EXPECT_FALSE(shown(limit_editor())) << "tab " << t;
    }
    tab(main_tabs(g), 0);
    EXPECT_TRUE(shown(labelled("status:")));
}

// An update is skipped while the gadget is invisible. The type changes from lock, position 1, to
// spherical, position 2, and the cycle catches up on the first refresh after the gadget is visible
// again.
TEST_F(LinkGad, AHiddenGadgetChangesNothing)
{
    NqOBJ *l = link(LNK_LOCK);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(l, ChLINKA_LinkType, NqIntToWord(LNK_SPHERICAL), NqTAG_END);
    refresh(g);
    EXPECT_EQ(geti(type_cycle(), NqMXGA_Active), 1) << "still lock";
    NqSetAttrs(g, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    refresh(g);
    EXPECT_EQ(geti(type_cycle(), NqMXGA_Active), 2);
}

// Neither lock nor revolute, the two types selected, brings a section of its own, so the page must
// be present and have no child.
TEST_F(LinkGad, ALockSelectionShowsAnEmptyCustomPage)
{
    NqOBJ *g = show({link(LNK_LOCK), link(LNK_REVOLUTE)});
    ASSERT_NE(g, nullptr);
    NqOBJ *custom = geto(g, ChLINKGADA_CustomPage);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(NqSendMsgA3(custom, NqPAM_GETFIRSTSLAVE, NULL, NULL, NULL), nullptr);
}

// The wire is asked of the link, not of the gadget, and must be of the plug-in's wire class. The
// test deletes the object it receives.
TEST_F(LinkGad, ItsClassMakesTheLinksWire)
{
    NqOBJ *l = link(LNK_LOCK);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(l, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(NqCL_ID(wire), ChCLID_LINKWIRE);
    NqObjectDelete(wire);
}

// ---- the pictures ----

// The pictures the build writes into its home: every link type's, the panels and the icon, each
// read by the image loader.
TEST_F(LinkGad, EveryPictureOfThePageIsReadFromTheBuildsHome)
{
    // The icon path is resolved against the application's home, so the home is pointed at the
    // build's output directory first.
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
    std::vector<std::string> names = {"panel_engine.iff", "panel_pneumatic.iff", "ico-link.bmp"};
    // The names come from the table of registered link builders, so a newly registered type is
    // covered without a change here.
    for (ChBuilder_BASE *b : chstatic_register_link) names.push_back(b->pic);
    for (const std::string &name : names) {
        char path[NqAPP_FILENAME_SIZE] = "";
        NqAppConfigFileName(app, path, (char *)"movira/icons", (char *)name.c_str());
        NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END);
        ASSERT_NE(image, nullptr) << name;
        // Creating the loader is not enough to prove that the file can be read. The begin message
        // has to succeed, and the width check then shows that a picture was really found.
        EXPECT_NE(NqSendMsgA3(image, NqDTYPEM_BEGIN, NULL, NULL, NULL), nullptr) << name;
        EXPECT_GT(geti(image, NqDTYPEA_Width), 0) << name;
        NqObjectDelete(image);
    }
}

// The type picture is the first link's; a refresh of the same type keeps the image it shows.
TEST_F(LinkGad, TheTypePictureIsLoadedAgainOnlyWhenTheFirstLinksTypeChanges)
{
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
    NqOBJ *l = link(LNK_REVOLUTE);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    // Finds the type picture by its size of 64 by 40, which tells it apart from the other images
    // in the window. A picture of another size would have to be reflected here.
    auto type_picture = [&]() -> NqOBJ * {
        for (NqOBJ *w : all()) {
            NqOBJ *image = NqCL_ID(w) == NqCLID_IMAGEDISPLAYWINDOW ? geto(w, NqIMGDISPWA_Image) : nullptr;
            if (image && geti(image, NqDTYPEA_Width) == 64 && geti(image, NqDTYPEA_Height) == 40) return image;
        }
        return nullptr;
    };
    // This local hides the fixture's shown() for the rest of the test; the addresses are what is
    // compared.
    NqOBJ *shown = type_picture();
    ASSERT_NE(shown, nullptr) << "the type picture is shown";
    refresh(g);
    // The same address after a refresh means that the image was kept and not loaded a second time.
    EXPECT_EQ(type_picture(), shown) << "the same type keeps its picture";
    NqSetAttrs(l, ChLINKA_LinkType, NqIntToWord(LNK_LOCK), NqTAG_END);
    refresh(g);
    NqOBJ *other = type_picture();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, shown) << "a new type shows its own picture";
}

// ---- motion, limits and forces ----

TEST_F(LinkGad, ARevoluteShowsTheLawsOfItsConstrainedCoordinatesAndTheLimitOfItsFreeOne)
{
    NqOBJ *g = show({link(LNK_REVOLUTE)});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 2);
    // A revolute leaves the rotation about z free. The three translations still have laws, and so
    // does the rotation angle. The labels are matched character by character, including their
    // uneven spelling.
    for (const char *law : {"Motion of marker1 about marker2'X-axis", "Motion of marker1 about marker2'Y-axis",
                            "Motion of marker1 about marker2 Z-axis", "Rotation angle of marker1 about marker2"})
        EXPECT_TRUE(shown(labelled(law))) << law;
    EXPECT_TRUE(shown(labelled("Angular motion")));
    tab(main_tabs(g), 4);
    // Limits work the other way round from motion laws: tab 5, the free rot.z, offers an editor,
    // and tab 0, the constrained x, does not.
    tab(limits_tabs(), 5);
    EXPECT_TRUE(shown(limit_editor())) << "rot.z is free";
    tab(limits_tabs(), 0);
    EXPECT_FALSE(shown(limit_editor())) << "x is constrained";
}

// Sets 3 and 1 describe a rotation by three angles; set 0 uses one angle and an axis. The order 3,
// 0, 1 makes the second and third angles disappear and come back, so both directions of the switch
// are covered.
TEST_F(LinkGad, TheAngleSetChoosesTheRotationWidgets)
{
    NqOBJ *l = link(LNK_LOCK);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 2);
    const struct {
        int set;
        bool three, axis;
    } cases[] = {{3, true, false}, {0, false, true}, {1, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(NqHostGadChooseInt(labelled("Angular motion"), c.set));
        EXPECT_EQ(geti(l, ChLINKA_AngleSet), c.set);
        // The first angle belongs to the three sets tried and stays visible.
        EXPECT_TRUE(shown(labelled("Rotation angle of marker1 about marker2")));
        EXPECT_EQ(shown(labelled("2nd rotation angle of marker1 about marker2")), c.three);
        EXPECT_EQ(shown(labelled("3rd rotation angle of marker1 about marker2")), c.three);
        EXPECT_EQ(shown(labelled("Rotat.axis")), c.axis);
    }
}

// Lock and spring have no common page for these values. The widgets still exist and are hidden,
// and the limit editor must be hidden on each of the seven tabs.
TEST_F(LinkGad, AMixedSelectionHidesTheMotionAndTheLimits)
{
    NqOBJ *g = show({link(LNK_LOCK), link(LNK_SPRING)});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 2);
    for (const char *law : {"Motion of marker1 about marker2'X-axis", "Rotation angle of marker1 about marker2"})
        EXPECT_FALSE(shown(labelled(law))) << law;
    EXPECT_FALSE(shown(labelled("Angular motion")));
    tab(main_tabs(g), 4);
    for (int t = 0; t < 7; t++) {
        tab(limits_tabs(), t);
        EXPECT_FALSE(shown(limit_editor())) << "tab " << t;
    }
}

// In modes 0 and 3 the engine leaves one rotation to limit, rot.z. In mode 4 all three rotations
// are offered. The mode is set on the link itself, so show() is called for each case to make the
// gadget read it.
TEST_F(LinkGad, AKeyframedEngineOffersTheLimitsOfItsRotations)
{
    NqOBJ *l = link(LNK_ENGINE);
    const struct {
        NqINT mode;
        bool shown[3]; // limits tabs rot.x, rot.y, rot.z
    } cases[] = {{0, {false, false, true}}, {3, {false, false, true}}, {4, {true, true, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        NqSetAttrs(l, ChLINKA_EngMode, NqIntToWord(c.mode), NqTAG_END);
        NqOBJ *g = show({l});
        ASSERT_NE(g, nullptr);
        tab(main_tabs(g), 4);
        for (int k = 0; k < 3; k++) {
            // The rotations start at tab 3, so k = 0, 1, 2 opens rot.x, rot.y and rot.z.
            tab(limits_tabs(), 3 + k);
            EXPECT_EQ(shown(limit_editor()), c.shown[k]) << "tab " << 3 + k;
        }
    }
}

// Tab 0 serves the distance as well as x, so it has a group that tab 1 lacks, while the force
// editor appears on both for a free link. With a lock, x is constrained and tab 0 shows neither.
TEST_F(LinkGad, TheDistanceGroupStandsOnTheDistanceTabWhenXIsFree)
{
    NqOBJ *g = show({link(LNK_FREE)});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 5);
    tab(forces_tabs(), 0);
    EXPECT_TRUE(shown(labelled("Distance (m1-m2)")));
    EXPECT_TRUE(shown(force_editor()));
    tab(forces_tabs(), 1);
    EXPECT_FALSE(shown(labelled("Distance (m1-m2)")));
    EXPECT_TRUE(shown(force_editor()));

    g = show({link(LNK_LOCK)});
    tab(main_tabs(g), 5);
    tab(forces_tabs(), 0);
    EXPECT_FALSE(shown(labelled("Distance (m1-m2)")));
    EXPECT_FALSE(shown(force_editor())) << "x is constrained";
}

// ---- the kind sections ----

TEST_F(LinkGad, EachSectionWritesItsTagsToEverySelectedLink)
{
    const struct {
        int type;
        const char *widget;
        const char *value; // typed, or the position chosen for a cycle or check box
        NqINT tag;
        // Held as a double for all rows; integer tags are compared after a cast back.
        double written;
        bool markers; // the links re-initialise their markers
    } cases[] = {
        {LNK_WHEEL, "f friction", "0.75", ChLINKA_WheelFriction, 0.75, false},
        {LNK_WHEEL, "fast model", "2", ChLINKA_WheelFast, 2, false},
        {LNK_WHEEL, "radial stiffness", "1200", ChLINKA_WheelRadK, 1200, false},
        {LNK_ENGINE, "Mode", "2", ChLINKA_EngMode, 2, false},
        {LNK_ENGINE, "Impose before reducer", "1", ChLINKA_EngBefore, 1, false},
        {LNK_BRAKE, "Braking torque", "4", ChLINKA_BrakeTorque, 4, false},
        {LNK_SPRING, "K, stiffness", "350", ChLINKA_SpringK, 350, false},
        {LNK_SCREW, "Screw thread", "0.05", ChLINKA_ScrewThread, 0.05, false},
        {LNK_GEAR, "alpha", "22", ChLINKA_GearAlpha, 22, true},
        {LNK_GEAR, "transmission ratio", "1.5", ChLINKA_GearTau, 1.5, true},
        {LNK_GEAR, "r1 inner teeth", "1", ChLINKA_GearInner, 1, true},
        {LNK_GEAR, "phase", "30", ChLINKA_GearPhase, 30, false},
        {LNK_GEAR, "check phase", "1", ChLINKA_GearCheckPhase, 1, false},
        {LNK_LINACTUATOR, "d0 offset", "0.3", ChLINKA_LinOffset, 0.3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget);
        // Two new links for each row, so both start from their defaults and a value written to one
        // of them alone is noticed.
        NqOBJ *a = link(c.type), *b = link(c.type);
        NqOBJ *g = show({a, b});
        ASSERT_NE(g, nullptr);
        NqOBJ *w = labelled(c.widget);
        ASSERT_NE(w, nullptr);
        // Cleared after show() and before the edit, so the record contains what the edit caused
        // and nothing from building the page.
        performed().clear();
        // The class of the widget decides how the value is given: float fields are typed into and
        // left, cycles and check boxes take `value` as a position. A row therefore needs no flag
        // of its own for this.
        if (NqCL_ID(w) == NqCLID_FLOATGADGET)
            enter(w, c.value);
        else
            ASSERT_TRUE(NqHostGadChooseInt(w, atoi(c.value)));
        for (NqOBJ *l : {a, b}) {
            if (NqCL_ID(w) == NqCLID_FLOATGADGET)
                EXPECT_NEAR(getd(l, c.tag), c.written, 1e-9);
            else
                EXPECT_EQ(geti(l, c.tag), (NqINT)c.written);
        }
        // Looks in the record kept by the watching layer. Of the gear's rows, alpha, the ratio and
        // the inner teeth ask for the markers to be set up again; phase and its check do not, and
        // neither do the other kinds in the table.
        const bool refreshed_markers =
            std::find(performed().begin(), performed().end(), ChLINKM_REFRESH) != performed().end();
        EXPECT_EQ(refreshed_markers, c.markers);
    }
}

// The ranges are properties of the fields, while the visibility follows two switches of the wheel.
// Fast model 0 with sticking allowed shows static friction and hides the rotation law; fast model
// 2 without sticking does the reverse.
TEST_F(LinkGad, TheWheelOffersItsRangesAndFollowsItsSwitches)
{
    NqOBJ *l = link(LNK_WHEEL);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    const struct {
        const char *widget;
        double lo, hi;
    } ranges[] = {{"f friction", 0, 1.8}, {"fs, static friction", 0, 2}, {"slip treshold", 0, 0.01}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.widget);
        EXPECT_DOUBLE_EQ(getd(labelled(r.widget), NqFLGA_Min), r.lo);
        EXPECT_DOUBLE_EQ(getd(labelled(r.widget), NqFLGA_Max), r.hi);
    }
    tab(main_tabs(g), 3);
    NqSetAttrs(l, ChLINKA_WheelFast, NqIntToWord(0), ChLINKA_WheelSticking, NqIntToWord(1), NqTAG_END);
    // The link was changed behind the gadget's back, so the page must be told to read it again.
    refresh(g);
    EXPECT_FALSE(shown(labelled("rotation(time) function")));
    EXPECT_TRUE(shown(labelled("fs, static friction")));
    ASSERT_TRUE(NqHostGadChooseInt(labelled("fast model"), 2));
    EXPECT_EQ(geti(l, ChLINKA_WheelFast), 2);
    ASSERT_TRUE(NqHostGadChooseInt(labelled("allow sticking constraint"), 0));
    // The choices above go to the link; the refresh then applies what they mean for the other
    // widgets.
    refresh(g);
    EXPECT_TRUE(shown(labelled("rotation(time) function")));
    EXPECT_FALSE(shown(labelled("fs, static friction")));
    EXPECT_FALSE(shown(labelled("slip treshold")));
}

// The engine's schematic names its values; the one its mode imposes stands out in its colour.
TEST_F(LinkGad, TheEngineSchematicHighlightsTheImposedValue)
{
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
    NqOBJ *l = link(LNK_ENGINE);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 3);
    NqOBJ *dc = nullptr;
    for (NqOBJ *w : all()) {
        NqOBJ *image = NqCL_ID(w) == NqCLID_IMAGEDISPLAYWINDOW ? geto(w, NqIMGDISPWA_Image) : nullptr;
        // The panel picture is recognised by its width of 160. What is kept is the draw context of
        // the window showing it, since the names are drawn over the picture and are not part of
        // it.
        if (image && geti(image, NqDTYPEA_Width) == 160) dc = geto(w, NqWA_DrawContext);
    }
    ASSERT_NE(dc, nullptr) << "the panel picture is shown with a draw context";
    ASSERT_TRUE(NqHostGadChooseInt(labelled("Mode"), 2)); // "Impose torque(w)"
    // The recording is emptied after the mode is chosen, so the calls read below come from the
    // refresh alone.
    NqRecDCClear(dc);
    refresh(g);
    // The colour each name is drawn in.
    std::map<std::string, std::vector<NqFLOAT>> drawn;
    std::vector<NqFLOAT> colour;
    for (int i = 0; i < NqRecDCCount(dc); i++) {
        const NqDRAWCALL *c = NqRecDCCall(dc, i);
        // A colour call sets the state for the texts after it. Replaying the calls in order and
        // remembering the last four components gives the colour each text was drawn with.
        if (c->method == NqDCM_SETCOLORRGBA) colour.assign((NqFLOAT *)c->p3, (NqFLOAT *)c->p3 + 4);
        // Keyed by text: a name drawn twice would keep the later colour and still count once.
        if (c->method == NqDCM_TEXT && c->text) drawn[c->text] = colour;
    }
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn["M"], (std::vector<NqFLOAT>{1, 1, 0, 0})) << "the imposed torque";
    // Only the side the engine imposes on is highlighted. M' is the torque on the other side of
    // the reducer and keeps the ordinary colour.
    EXPECT_EQ(drawn["M'"], (std::vector<NqFLOAT>{0, 1, 1, 0}));
    EXPECT_EQ(drawn["J"], (std::vector<NqFLOAT>{0.3, 1, 1, 0}));
}

// The mode picks which laws are visible, and the side changes their labels. In the first mode the
// rotation law is shown and learn mode is available; imposing a torque shows M(t) and M(w), hides
// rotation and speed, and disables learn mode.
TEST_F(LinkGad, TheEngineShowsTheLawOfItsModeAndTheNamesOfItsSide)
{
    NqOBJ *l = link(LNK_ENGINE);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 3);
    EXPECT_TRUE(shown(labelled("a(t) rotation  ")));
    EXPECT_EQ(geti(labelled("Learn mode"), NqGA_Disabled), 0);
    ASSERT_TRUE(NqHostGadChooseInt(labelled("Mode"), 2)); // "Impose torque(w)"
    refresh(g);
    EXPECT_FALSE(shown(labelled("a(t) rotation  ")));
    EXPECT_FALSE(shown(labelled("w(t) speed  ")));
    EXPECT_TRUE(shown(labelled("M(t) torque   ")));
    EXPECT_TRUE(shown(labelled("M(w) torque ")));
    EXPECT_EQ(geti(labelled("Learn mode"), NqGA_Disabled), 1);
    ASSERT_TRUE(NqHostGadChooseInt(labelled("Impose before reducer"), 1));
    refresh(g);
    // Imposing before the reducer renames the widgets with primes. The trailing spaces are part of
    // the labels, so a lookup without them finds nothing.
    for (const char *primed : {"a'(t) rotation ", "w'(t) speed ", "M'(t) torque ", "M'(w') torque "})
        EXPECT_TRUE(exists(primed)) << primed;
    // The old label is gone because the widget was renamed, so exists() is used: labelled() would
    // record a failure.
    EXPECT_FALSE(exists("M(t) torque   "));
}

TEST_F(LinkGad, AGroupEditWritesEveryValueOfTheGroup)
{
    // The second link differs in every other value of the group: after the edit both hold what
    // the gadgets show, the first link's.
    const struct {
        // `edited` is the tag behind the widget typed into. `others` are the remaining values of
        // its group, with the values given to the second link beforehand. The tags with + 1
        // address the second element of a pair.
        int type;
        const char *widget;
        NqINT edited;
        std::vector<std::pair<NqINT, double>> others;
    } cases[] = {
        {LNK_ENGINE, "transm. ratio  t=", ChLINKA_EngTau, {{ChLINKA_EngEta, 0.8}, {ChLINKA_EngInertia, 0.05}}},
        {LNK_PNEUMATIC,
         "Valve A",
         ChLINKA_PneuValveA,
         {{ChLINKA_PneuValveA + 1, 7},
          {ChLINKA_PneuSupply, 300000},
          {ChLINKA_PneuSupply + 1, 310000},
          {ChLINKA_PneuExhaust, 150000},
          {ChLINKA_PneuL, 1.5},
          {ChLINKA_PneuRadius, 0.2},
          {ChLINKA_PneuOffset, 0.7}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget);
        NqOBJ *a = link(c.type), *b = link(c.type);
        for (const auto &o : c.others) {
            double v = o.second;
            NqSetAttrs(b, o.first, &v, NqTAG_END);
            // Guards the test itself: if the two links already agreed on a value, the comparison
            // after the edit would prove nothing.
            ASSERT_NE(getd(a, o.first), getd(b, o.first)) << o.first;
        }
        NqOBJ *g = show({a, b});
        ASSERT_NE(g, nullptr);
        const NqULONG steps = closed();
        enter(labelled(c.widget), "0.5");
        for (NqOBJ *l : {a, b}) EXPECT_NEAR(getd(l, c.edited), 0.5, 1e-9);
        // Compared with the first link and not with a literal, as the group edit spreads whatever
        // the gadgets show. For the engine, b's 0.8 for ChLINKA_EngEta must have given way to a's
        // value.
        for (const auto &o : c.others)
            EXPECT_DOUBLE_EQ(getd(b, o.first), getd(a, o.first)) << o.first << " written too";
        // Several values on two links are written, yet the user undoes them in one go. A step
        // closed per value or per link would make this count larger.
        EXPECT_EQ(closed(), steps + 1) << "one undo step";
    }
}

TEST_F(LinkGad, AMixedSelectionHidesEverySection)
{
    NqOBJ *spring = link(LNK_SPRING), *gear = link(LNK_GEAR);
    NqOBJ *g = show({spring});
    ASSERT_NE(g, nullptr);
    tab(main_tabs(g), 3);
    EXPECT_TRUE(shown(labelled("K, stiffness")));
    g = show({spring, gear});
    tab(main_tabs(g), 3);
    // A section that does not apply may be absent or hidden, and both are accepted. exists() is
    // asked first because labelled() would fail the test for an absent widget.
    EXPECT_FALSE(exists("K, stiffness") && shown(labelled("K, stiffness")));
    EXPECT_FALSE(exists("alpha") && shown(labelled("alpha")));
}

// Touching a field without changing its value must leave no trace, neither a change on the link
// nor an undo step. A drag may write many times on its way but closes a single step when the
// button is released.
TEST_F(LinkGad, APressOrAFocusLossWritesNothingAndADragIsOneStep)
{
    NqOBJ *l = link(LNK_SPRING);
    NqOBJ *g = show({l, link(LNK_SPRING)});
    ASSERT_NE(g, nullptr);
    NqOBJ *k = labelled("K, stiffness");
    // Listening starts after the gadget is shown, so anything set while building the page is not
    // counted as an edit.
    listen_to(l, &changed);
    const NqULONG steps = closed();
    NqHostGadPress(k);
    NqHostGadLeave(k);
    NqHostGadLeave(k);
    NqHostGadPress(k);
    NqHostGadRelease(k);
    refresh(g);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(closed(), steps);
    const double before = getd(l, ChLINKA_SpringK);
    NqHostGadPress(k);
    NqHostGadDragFloat(k, 10, TRUE);
    NqHostGadDragFloat(k, 5, TRUE);
    NqHostGadRelease(k);
    // The two drags are steps that add up: 10 and then 5 raise the stiffness by 15.
    EXPECT_NEAR(getd(l, ChLINKA_SpringK), before + 15, 1e-9);
    EXPECT_EQ(closed(), steps + 1);
}

// Follows the value the whole way: typed into the widget, written to the link, saved with the
// scene and loaded again. The stiffness 432.5 has an exact binary form, so the strict comparison
// does not depend on rounding in the file.
TEST_F(LinkGad, ASpringEditedThroughTheGadgetKeepsItsStiffnessInTheSavedScene)
{
    NqOBJ *l = link(LNK_SPRING);
    NqSetAttrs(l, NqRA_Name, "the spring", NqTAG_END);
    NqOBJ *g = show({l});
    ASSERT_NE(g, nullptr);
    enter(labelled("K, stiffness"), "432.5");
    NqOBJ *back = reread(system);
    ASSERT_NE(back, nullptr);
    // The loaded scene is a separate set of objects, so the spring is found by the name given
    // above and not through the old pointer.
    NqOBJ *spring = ChFindByName(back, "the spring");
    ASSERT_NE(spring, nullptr);
    EXPECT_DOUBLE_EQ(getd(spring, ChLINKA_SpringK), 432.5);
    // The loaded system belongs to the test and is not part of the scene that TearDown removes.
    NqObjectDelete(back);
}

} // namespace
