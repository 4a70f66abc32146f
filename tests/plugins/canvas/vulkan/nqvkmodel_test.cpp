// The Vulkan view's settings model and its page: names, saved records of every version, the
// settings set on a window, and the page's edits recorded on the view and on the settings model
// with the widgets following both.
#include <string.h>
#include <unistd.h>

#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "support/record_bytes.h"
#include "vkview_fixture.h"

namespace {

using vkview::VulkanView;

// An object that answers no name gives an empty string, so callers can compare and print the
// result without a null check.
std::string name_of(NqOBJ *o)
{
    char *name = nullptr;
    NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// The record of `o` written to a file and read back into a new object.
NqOBJ *saved_and_loaded(NqOBJ *o)
{
    // mkstemp overwrites the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/nqvkmodelXXXXXX";
    // Only the unique name is wanted here. The file object below opens the path again in its own
    // mode, so the descriptor is closed at once.
    close(mkstemp(path));
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    const bool saved = f && NqObjectSave(o, NqRA_FileObject, f, NqTAG_END);
    // The writing file object is gone before the reading one opens the same path, so the load
    // never runs beside an open writer.
    if (f) NqObjectDelete(f);
    NqOBJ *back = nullptr;
    // A failed save skips the load and leaves the result NULL, which callers catch with their own
    // assertion. The object returned otherwise belongs to the caller.
    if (saved && (f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "rb", NqTAG_END))) {
        back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
    }
    remove(path);
    return back;
}

// The object a record's bytes load into, NULL when the load refuses them.
NqOBJ *loaded_from(const std::string &bytes)
{
    char path[] = "/tmp/nqvkrecordXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return nullptr;
    // A short write counts as a failure: no file object is made and the result is NULL, just as
    // for a refused load. A test that expects a refusal therefore also has to look at the reported
    // error.
    const bool written = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
    close(fd);
    NqOBJ *back = nullptr;
    if (NqOBJ *f = written ? (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "rb", NqTAG_END)
                           : nullptr) {
        back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
    }
    remove(path);
    return back;
}

// Fixture for tests of the settings model. The settings object is looked up on the fixture's view
// model and not created here, so tests change it freely but never delete it; objects they create
// or load themselves they delete.
class VulkanSettings : public VulkanView {
  protected:
    NqOBJ *settings = nullptr;
    void SetUp() override
    {
        VulkanView::SetUp();
        // The view model is asked for its extension by class id. If none is found, the fatal
        // assertion keeps the test body from running, so the tests use the pointer unchecked.
        settings = (NqOBJ *)NqSendMsgA3(vmod, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL));
        ASSERT_NE(settings, nullptr) << "the entry made the model the view's extension";
    }
};

// Only the difference between two names is tested, because the view's own settings model and
// earlier tests may already have used up numbers.
TEST_F(VulkanSettings, ModelsAreNumberedInTheOrderTheyAreMade)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_VULKANMODEL, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_VULKANMODEL, NqTAG_END);
    ASSERT_TRUE(a && b);
    const std::string na = name_of(a), nb = name_of(b);
    ASSERT_EQ(na.rfind("Vulkan", 0), 0u) << na;
    // The number starts after the six letters of "Vulkan": if the first name were "Vulkan4", atoi
    // would read 4 and the second would have to be "Vulkan5".
    EXPECT_EQ(atoi(nb.c_str() + 6), atoi(na.c_str() + 6) + 1) << na << " " << nb;
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(VulkanSettings, TheDefaultsAndWhatIsAccepted)
{
    NqFLOATCOLOR c = {};
    NqGetAttrs(settings, NqVKMODA_FogColor, &c, NqTAG_END);
    EXPECT_DOUBLE_EQ(c.red, 0.55);
    EXPECT_DOUBLE_EQ(c.alpha, 1.0);
    EXPECT_DOUBLE_EQ(float_of(settings, NqVKMODA_FogStart), 0.5);
    EXPECT_DOUBLE_EQ(float_of(settings, NqVKMODA_FogEnd), 2.0);
    EXPECT_DOUBLE_EQ(float_of(settings, NqVKMODA_LineWidth), 1.0);
    // Of these three classes only the Vulkan canvas is accepted. The general canvas class and the
    // draw-context class are both answered with 0.
    const struct {
        NqINT clid, answer;
    } cases[] = {{(NqINT)NqCLID_VULKANCANVAS, 1}, {(NqINT)NqCLID_DCVULKAN, 0}, {(NqINT)NqCLID_CANVAS, 0}};
    for (const auto &c2 : cases)
        EXPECT_EQ(NqSendMsgA3(settings, NqCOPTM_ACCEPTS, NULL, NULL, NqIntToWord(c2.clid)), NqIntToWord(c2.answer));
}

// A record keeps every setting but face culling, which a read record never turns on.
TEST_F(VulkanSettings, ARecordReadsBackWithoutFaceCulling)
{
    // Each value differs from its default (fog start 0.5, fog end 2.0, line width 1.0), so a
    // setting lost from the record would show up as the default.
    NqFLOAT start = 1.25, end = 7.5, width = 3;
    NqFLOATCOLOR c = {0.1, 0.2, 0.3, 0.4};
    NqSetAttrs(settings, NqVKMODA_Fog, NqIntToWord(1), NqVKMODA_CullFace, NqIntToWord(1), NqVKMODA_TwoSided,
               NqIntToWord(1), NqVKMODA_FogStart, &start, NqVKMODA_FogEnd, &end, NqVKMODA_LineWidth, &width,
               NqVKMODA_FogColor, &c, NqTAG_END);
    NqOBJ *back = saved_and_loaded(settings);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(int_of(back, NqVKMODA_Fog), 1);
    EXPECT_EQ(int_of(back, NqVKMODA_TwoSided), 1);
    EXPECT_EQ(int_of(back, NqVKMODA_CullFace), 0);
    EXPECT_DOUBLE_EQ(float_of(back, NqVKMODA_FogStart), 1.25);
    EXPECT_DOUBLE_EQ(float_of(back, NqVKMODA_FogEnd), 7.5);
    EXPECT_DOUBLE_EQ(float_of(back, NqVKMODA_LineWidth), 3);
    NqFLOATCOLOR got = {};
    NqGetAttrs(back, NqVKMODA_FogColor, &got, NqTAG_END);
    // The colour is compared byte for byte. Components such as 0.1 have no exact binary form, so a
    // record that rounded them would fail here.
    EXPECT_EQ(memcmp(&got, &c, sizeof c), 0);
    NqObjectDelete(back);
}

// Records of older versions hold less: what they lack keeps its default.
TEST_F(VulkanSettings, OlderRecordsKeepTheDefaultsOfWhatTheyLack)
{
    NqFLOAT start = 1.25, end = 7.5;
    NqSetAttrs(settings, NqVKMODA_Fog, NqIntToWord(1), NqVKMODA_FogStart, &start, NqVKMODA_FogEnd, &end, NqTAG_END);
    NqCLASS *cl = NqClassFind(NqCLID_VULKANMODEL);
    // The loop below puts back a literal 3, so this check must hold first; when the class version
    // is raised, both places and the case table need another look.
    ASSERT_EQ(cl->version, 3);
    struct Case {
        NqINT version;
        NqFLOAT fogstart, fogend;
    };
    // A version 2 record has the fog end but no fog start, so 7.5 returns beside the default 0.5.
    // A version 1 record has neither and gives 0.5 and 2.0. The fog switch is in both.
    for (const Case &c : {Case{2, 0.5, 7.5}, Case{1, 0.5, 2.0}}) {
        SCOPED_TRACE(c.version);
        // Lowering the version on the class makes the save write an older record, and the load
        // runs under the same number.
        cl->version = c.version;
        NqOBJ *back = saved_and_loaded(settings);
        // The class is shared by everything in the process, so its version is restored before the
        // assertion, which could leave the test early.
        cl->version = 3;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(int_of(back, NqVKMODA_Fog), 1);
        EXPECT_DOUBLE_EQ(float_of(back, NqVKMODA_FogStart), c.fogstart);
        EXPECT_DOUBLE_EQ(float_of(back, NqVKMODA_FogEnd), c.fogend);
        NqObjectDelete(back);
    }
}

// A view's Vulkan settings are saved with its view model: what the page shows of both comes
// back, and the record read saves the same bytes again.
TEST_F(VulkanSettings, TheViewModelKeepsItsVulkanSettingsThroughSaveLoadAndSave)
{
    NqFLOAT start = 1.25, end = 7.5, width = 3;
    NqFLOATCOLOR c = {0.1, 0.2, 0.3, 0.4};
    NqSetAttrs(settings, NqVKMODA_Fog, NqIntToWord(1), NqVKMODA_FlatShaded, NqIntToWord(1), NqVKMODA_SmoothEdges,
               NqIntToWord(1), NqVKMODA_FogStart, &start, NqVKMODA_FogEnd, &end, NqVKMODA_LineWidth, &width,
               NqVKMODA_FogColor, &c, NqTAG_END);
    // These attributes live on the view model itself, while those set above live on its extension.
    // The one record has to carry both.
    NqSetAttrs(vmod, NqVMODA_CanvasFlags, NqIntToWord(12), NqVMODA_ShadingMode, NqIntToWord(NqVMS_HIDDENLINE),
               NqVMODA_Shaded, NqIntToWord(1), NqVMODA_UseDisplayLists, NqIntToWord(1), NqVMODA_HiddenVisibility,
               NqIntToWord(1), NqVMODA_NoMaterialUpdates, NqIntToWord(1), NqVMODA_Projection,
               NqIntToWord(NqVC_ORTHOGRAPHIC), NqTAG_END);
    const std::string first = rtest::record_of(vmod);
    ASSERT_FALSE(first.empty());
    NqOBJ *back = loaded_from(first);
    ASSERT_NE(back, nullptr);
    // The loaded model is compared with the live one and not with literals, so attributes this
    // test never set, such as the canvas class, are covered too.
    for (NqINT tag : {NqVMODA_CanvasFlags, NqVMODA_ShadingMode, NqVMODA_Shaded, NqVMODA_UseDisplayLists,
                      NqVMODA_HiddenVisibility, NqVMODA_NoMaterialUpdates, NqVMODA_Projection, NqVMODA_CanvasClass})
        EXPECT_EQ(int_of(back, tag), int_of(vmod, tag)) << tag;
    NqOBJ *kept = (NqOBJ *)NqSendMsgA3(back, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL));
    ASSERT_NE(kept, nullptr);
    // The load must make a settings object of its own. Were it the live one, the comparisons below
    // would prove nothing.
    EXPECT_NE(kept, settings);
    EXPECT_EQ(NqViewModelCanvasExtension(back), kept) << "the settings read serve the view's Vulkan canvas";
    // Two-sidedness was not set above, so for that tag this checks that an untouched setting also
    // comes back unchanged.
    for (NqINT tag : {NqVKMODA_Fog, NqVKMODA_FlatShaded, NqVKMODA_SmoothEdges, NqVKMODA_TwoSided})
        EXPECT_EQ(int_of(kept, tag), int_of(settings, tag)) << tag;
    EXPECT_DOUBLE_EQ(float_of(kept, NqVKMODA_FogStart), 1.25);
    EXPECT_DOUBLE_EQ(float_of(kept, NqVKMODA_FogEnd), 7.5);
    EXPECT_DOUBLE_EQ(float_of(kept, NqVKMODA_LineWidth), 3);
    NqFLOATCOLOR got = {};
    NqGetAttrs(kept, NqVKMODA_FogColor, &got, NqTAG_END);
    EXPECT_EQ(memcmp(&got, &c, sizeof c), 0);
    // New models get the next number in their name, so equal names show that the name came from
    // the record.
    EXPECT_EQ(name_of(kept), name_of(settings));
    // Comparing inside EXPECT_TRUE keeps the raw record bytes out of the failure output.
    EXPECT_TRUE(rtest::record_of(back) == first) << "save, load, save gives the same bytes";
    // Face culling is the one setting a read record never turns on.
    NqSetAttrs(kept, NqVKMODA_CullFace, NqIntToWord(1), NqTAG_END);
    // This record is written while culling is on. Fog still reading 1 afterwards shows that the
    // settings were really loaded and not replaced by defaults, which would also have culling off.
    NqOBJ *again = loaded_from(rtest::record_of(back));
    ASSERT_NE(again, nullptr);
    NqOBJ *culled = (NqOBJ *)NqSendMsgA3(again, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL));
    EXPECT_EQ(int_of(culled, NqVKMODA_CullFace), 0);
    EXPECT_EQ(int_of(culled, NqVKMODA_Fog), 1);
    NqObjectDelete(again);
    NqObjectDelete(back);
}

// A view model saved before it kept settings reads with its defaults; one whose settings name
// a class that is no canvas extension here is refused before anything of that class is made.
TEST_F(VulkanSettings, OlderAndForeignViewModelRecords)
{
    // The mode is moved off wire, the value expected after the load, so that a record which did
    // carry the mode would be noticed.
    NqSetAttrs(vmod, NqVMODA_ShadingMode, NqIntToWord(NqVMS_SHADED), NqTAG_END);
    NqCLASS *cl = NqClassFind(NqCLID_VMODEL);
    ASSERT_EQ(cl->version, 1);
    // Version 0 applies only while the record is written. It is back at 1 before the load, so here
    // the current class reads an old record.
    cl->version = 0;
    const std::string old = rtest::record_of(vmod);
    cl->version = 1;
    NqOBJ *back = loaded_from(old);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(int_of(back, NqVMODA_ShadingMode), NqVMS_WIRE);
    // A view model read from an old record still has a settings extension, holding defaults such
    // as the fog start of 0.5.
    NqOBJ *fresh = (NqOBJ *)NqSendMsgA3(back, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL));
    ASSERT_NE(fresh, nullptr);
    EXPECT_DOUBLE_EQ(float_of(fresh, NqVKMODA_FogStart), 0.5);
    NqObjectDelete(back);

    const std::string record = rtest::record_of(vmod);
    const NqINT own = (NqINT)NqCLID_VULKANMODEL;
    // The class id is searched for as its raw bytes in the machine's own order, and the first
    // match is taken as the place where the record names the settings' class.
    const size_t at = record.find(std::string((const char *)&own, sizeof own));
    ASSERT_NE(at, std::string::npos);
    // One id is the canvas class that the settings accept, the other simply the largest signed
    // 32-bit number. Being a known canvas class does not make an id a canvas extension.
    for (NqINT foreign : {(NqINT)NqCLID_VULKANCANVAS, (NqINT)0x7fffffff}) {
        SCOPED_TRACE(foreign);
        std::string bytes = record;
        // The replacement is exactly as long as the original id, so everything after it stays at
        // its offset and only the class differs.
        bytes.replace(at, sizeof foreign, (const char *)&foreign, sizeof foreign);
        // Errors are cleared in each round; otherwise the message from the first id would satisfy
        // the check for the second.
        clearErrors();
        EXPECT_EQ(loaded_from(bytes), nullptr);
        EXPECT_TRUE(reported("no canvas extension"));
    }
}

// The context is made before the settings change, so the values read from it at the end cannot be
// those it was created with.
TEST_F(VulkanSettings, ApplyingSetsTheSettingsOnTheWindowsContexts)
{
    NQ_NEEDS_LAVAPIPE();
    NqOBJ *w = window(32, 32);
    ASSERT_NE(w, nullptr);
    NqOBJ *dc = (NqOBJ *)NqSendMsgA3(w, NqCVM_NEWDRAWCONTEXT, NULL, NULL, NULL);
    ASSERT_NE(dc, nullptr);
    NqFLOAT end = 9, width = 2;
    NqSetAttrs(settings, NqVKMODA_FlatShaded, NqIntToWord(1), NqVKMODA_Fog, NqIntToWord(1), NqVKMODA_FogEnd, &end,
               NqVKMODA_LineWidth, &width, NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(settings, NqCOPTM_APPLY, NULL, NULL, w), NqIntToWord(1));
    NqDCVULKANSTATE s;
    ASSERT_TRUE(NqDcVulkanState(dc, &s));
    // The mask 0xe looks at bits 0x2, 0x4 and 0x8 only. Flat shading and fog give 0x2 | 0x8 = 0xa,
    // so 0x4, culling, must be clear; other shading bits are ignored.
    EXPECT_EQ(s.shading & 0xe, 0x2 | 0x8) << "flat shaded and fog, no culling";
    EXPECT_DOUBLE_EQ(s.fogend, 9);
    EXPECT_DOUBLE_EQ(s.linewidth, 2);
    // The fog colour was never set here, so this is the model's default red passed on by the
    // apply. The context's value is compared in single precision.
    EXPECT_FLOAT_EQ(s.fogcolor[0], 0.55f);
    NqObjectDelete(w);
}

// Fixture for the settings page, built on the view model inside a plain parent window. Tests
// either change a model and read the widgets after idle(), or send the page a gadget event and
// read the recorder and the models.
class VulkanPage : public VulkanSettings {
  protected:
    NqOBJ *parent = nullptr, *page = nullptr;
    NqVULKANGADWIDGETS w = {};
    void SetUp() override
    {
        VulkanSettings::SetUp();
        parent = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(parent, nullptr);
        page = (NqOBJ *)NqObjectCreate(NqCLID_VULKANGADGET, NqWGA_Parent, parent, NqWGA_Model, vmod, NqTAG_END);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(NqVulkanGadgetWidgets(page, &w));
        // The page must edit the very object the tests inspect, not a settings model of its own.
        ASSERT_EQ(w.settings, settings);
        // Whatever was recorded during the setup is dropped, so tests count only their own
        // actions.
        NqMacroRecorderClear(recorder);
    }
    void TearDown() override
    {
        // The page goes before the window it was made in, and both before the base fixture is torn
        // down. The null checks matter because this also runs after a setup that stopped at an
        // assertion.
        if (page) NqObjectDelete(page);
        if (parent) NqObjectDelete(parent);
        VulkanSettings::TearDown();
    }
    static bool disabled(NqOBJ *widget)
    {
        // Starting from -1 gives a defined result when the widget does not answer the attribute:
        // it then reads as not disabled.
        NqINT d = -1;
        NqGetAttrs(widget, NqGA_Disabled, &d, NqTAG_END);
        return d == 1;
    }
    static bool checked(NqOBJ *widget)
    {
        NqINT d = -1;
        NqGetAttrs(widget, NqGCBA_Checked, &d, NqTAG_END);
        return d == 1;
    }
    // Sends the page what one of its gadgets would send. The code defaults to a release, the event
    // that commits an edit; pass NqOGM_GADGETDOWN for a press.
    void *event(int method, void *value, int code = NqOGM_GADGETUP)
    {
        return NqSendMsgA3(page, method, NqIntToWord(code), NULL, value);
    }
};

// A feature the window class does not offer leaves its widget pointer NULL, so code using these
// pointers has to allow for that.
TEST_F(VulkanPage, TheWidgetsMadeFollowTheWindowsFeatures)
{
    EXPECT_EQ(w.truecolor, nullptr) << "the window class offers no true colour";
    EXPECT_EQ(w.doublebuffer, nullptr);
    EXPECT_EQ(w.cullface, nullptr);
    EXPECT_EQ(w.smoothedges, nullptr);
    for (NqOBJ *o : {w.shadingmode, w.displaylists, w.twosided, w.flatshaded, w.updatetextures, w.transparency,
                     w.antialiasedlines, w.fog, w.fogstart, w.fogend, w.fogcolor, w.linewidth})
        EXPECT_NE(o, nullptr);
}

TEST_F(VulkanPage, TheWireModeGreysTheShadingCheckBoxes)
{
    // Wire comes first and the other modes after it, so the boxes are also seen to be enabled
    // again. Hidden line counts as a shading mode here, and fog stays available in all three.
    for (NqINT mode : {NqVMS_WIRE, NqVMS_SHADED, NqVMS_HIDDENLINE}) {
        SCOPED_TRACE(mode);
        NqSetAttrs(vmod, NqVMODA_ShadingMode, NqIntToWord(mode), NqTAG_END);
        idle();
        for (NqOBJ *o : {w.flatshaded, w.updatetextures, w.transparency, w.twosided})
            EXPECT_EQ(disabled(o), mode == NqVMS_WIRE);
        EXPECT_FALSE(disabled(w.fog));
        EXPECT_EQ(int_of(w.shadingmode, NqMXGA_Active), mode);
    }
}

// A change of the fog reaches the page as its own tag: the fog widgets follow.
TEST_F(VulkanPage, TheFogSwitchEnablesTheFogFields)
{
    // Fog is off by default, so its fields start out greyed.
    EXPECT_TRUE(disabled(w.fogstart));
    NqSetAttrs(settings, NqVKMODA_Fog, NqIntToWord(1), NqTAG_END);
    idle();
    EXPECT_TRUE(checked(w.fog));
    for (NqOBJ *o : {w.fogstart, w.fogend, w.fogcolor}) EXPECT_FALSE(disabled(o));
}

TEST_F(VulkanPage, TrueColorTogglesItsBitOfTheCanvasFlags)
{
    // The flags start at 4 so that a neighbouring bit is at stake. Switching on gives 4 | 8 = 12
    // and switching off returns to 4; a page that wrote only its own bit would give 8 and 0.
    NqSetAttrs(vmod, NqVMODA_CanvasFlags, NqIntToWord(4), NqTAG_END);
    for (NqINT on : {1, 0}) {
        NqMacroRecorderClear(recorder);
        // The page handles this event although the window class offers no true colour and the
        // check box itself was not made.
        event(NqVKGADM_TRUECOLOR, NqIntToWord(on));
        const auto recorded = actions();
        // This has to be fatal, since the lines below index the first action.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_STREQ((const char *)tag_of(recorded[0], NqMCT_ObjName), "NqCurrentView");
        EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecTag)), NqVMODA_CanvasFlags);
        EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecParam)), on ? 12 : 4);
        EXPECT_EQ(int_of(vmod, NqVMODA_CanvasFlags), on ? 12 : 4);
    }
}

// Each edit is one recorded action of its type on its model; a press writes nothing.
TEST_F(VulkanPage, EditsAreRecordedWithTheirTypes)
{
    NqFLOATGVAL start = {1.5, 0};
    NqFLOATCOLOR3 colour = {0.25, 0.5, 0.75};
    NqFLOATGVAL width = {2.5, 0};
    struct Case {
        int method;
        void *value;
        NqINT tag, type;
        const char *target;
    };
    // Settings of the Vulkan model are recorded against "NqCurrentCanvas", those of the view model
    // against "NqCurrentView". The texture box is inverted: update textures 0 is stored as no
    // material updates 1.
    const Case cases[] = {
        {NqVKGADM_FOGCOLOR, &colour, NqVKMODA_FogColor, NqMCTP_COLOR, "NqCurrentCanvas"},
        {NqVKGADM_FOGSTART, &start, NqVKMODA_FogStart, NqMCTP_FLOAT, "NqCurrentCanvas"},
        {NqVKGADM_LINEWIDTH, &width, NqVKMODA_LineWidth, NqMCTP_FLOAT, "NqCurrentCanvas"},
        {NqVKGADM_FLATSHADED, NqIntToWord(1), NqVKMODA_FlatShaded, NqMCTP_INT, "NqCurrentCanvas"},
        {NqVKGADM_UPDATETEXTURES, NqIntToWord(0), NqVMODA_NoMaterialUpdates, NqMCTP_INT, "NqCurrentView"},
        {NqVKGADM_DISPLAYLISTS, NqIntToWord(1), NqVMODA_UseDisplayLists, NqMCTP_INT, "NqCurrentView"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        NqMacroRecorderClear(recorder);
        // The press carries the same value as the release that follows, so only the event code
        // decides whether an action is recorded.
        event(c.method, c.value, NqOGM_GADGETDOWN);
        EXPECT_TRUE(actions().empty()) << "a press writes nothing";
        event(c.method, c.value);
        const auto recorded = actions();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_STREQ((const char *)tag_of(recorded[0], NqMCT_ObjName), c.target);
        EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecTag)), c.tag);
        EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecType)), c.type);
    }
    NqFLOATCOLOR got = {};
    NqGetAttrs(settings, NqVKMODA_FogColor, &got, NqTAG_END);
    EXPECT_DOUBLE_EQ(got.blue, 0.75);
    // The page sends three components while the model holds four, so the alpha must come from the
    // colour already set, 1.0 by default.
    EXPECT_DOUBLE_EQ(got.alpha, 1.0) << "the colour keeps its alpha";
    EXPECT_DOUBLE_EQ(float_of(settings, NqVKMODA_FogStart), 1.5);
    EXPECT_DOUBLE_EQ(float_of(settings, NqVKMODA_LineWidth), 2.5);
    EXPECT_EQ(int_of(vmod, NqVMODA_NoMaterialUpdates), 1);
    EXPECT_EQ(int_of(vmod, NqVMODA_UseDisplayLists), 1);
}

// The recorded edit on "NqCurrentCanvas" replays on the settings of the current view.
TEST_F(VulkanPage, ARecordedCanvasEditReplaysOnTheCurrentView)
{
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    event(NqVKGADM_TWOSIDED, NqIntToWord(1));
    NqSetAttrs(recorder, NqMCT_MacroName, "twosided", NqTAG_END);
    // The event already set the value to 1. Resetting it on the model means that only the replay
    // can bring the 1 back.
    NqSetAttrs(settings, NqVKMODA_TwoSided, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(NqMacroRecorderPlay(recorder, "twosided"), 1);
    EXPECT_EQ(int_of(settings, NqVKMODA_TwoSided), 1);
}

} // namespace
