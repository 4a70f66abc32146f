// The RealFlow options model, its gadgets in the requesters, and the plug-in's entry in a host
// without the filer and requesters.
#include <string.h>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqpersist.h"
#include "oops/nqwidget.h"
#include "rftest_support.h"

namespace {

using rftest::RealFlowTest;
using OptionsTest = RealFlowTest;

// The result starts at -1, a value that no caller here expects, so an attribute the call leaves
// unwritten fails the comparison instead of passing as 0.
NqINT get_int(NqOBJ *obj, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

TEST_F(OptionsTest, AFreshModelIsOffWithTypeAndVersionZero)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWMODEL, NqTAG_END);
    ASSERT_NE(m, nullptr);
    for (NqINT tag : {NqRFMA_Anim, NqRFMA_Camera, NqRFMA_Type, NqRFMA_Version}) EXPECT_EQ(get_int(m, tag), 0) << tag;
    // Only one flag is set, and the next two checks show that the other flag does not change with
    // it.
    NqSetAttrs(m, NqRFMA_Camera, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(get_int(m, NqRFMA_Camera), 1);
    EXPECT_EQ(get_int(m, NqRFMA_Anim), 0);
    clearErrors();
    // The getter still gives the 0 of the fresh model afterwards, so an unknown type is neither
    // stored nor moved to some other nonzero type.
    NqSetAttrs(m, NqRFMA_Type, NqIntToWord(7), NqTAG_END);
    EXPECT_EQ(get_int(m, NqRFMA_Type), 0) << "there is no type 7";
    NqObjectDelete(m);
}

// Saved and loaded through a chunk file: the flags and the type come back, the version is the
// next import's to give.
TEST_F(OptionsTest, SavedAndLoadedTheFlagsAndTypeComeBackTheVersionDoesNot)
{
    // Version 6 is given here so that the 0 read after loading proves it was not kept. Camera is
    // left unset, so that Anim 1 beside Camera 0 also shows that the two flags do not trade
    // places.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWMODEL, NqRFMA_Anim, NqIntToWord(1), NqRFMA_Type,
                                       NqIntToWord(NqRFT_PARTICLE), NqRFMA_Version, NqIntToWord(6), NqTAG_END);
    ASSERT_NE(m, nullptr);
    const std::string file = path("model.rec");
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nullptr);
    // The writer goes before the same path is opened for reading, and the model goes too, so the
    // loaded object can get its values from the file alone.
    NqObjectDelete(w);
    NqObjectDelete(m);
    NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(r, nullptr);
    NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END);
    NqObjectDelete(r);
    ASSERT_NE(back, nullptr) << (errors().empty() ? "" : errors().back());
    EXPECT_EQ(get_int(back, NqRFMA_Anim), 1);
    EXPECT_EQ(get_int(back, NqRFMA_Camera), 0);
    EXPECT_EQ(get_int(back, NqRFMA_Type), NqRFT_PARTICLE);
    EXPECT_EQ(get_int(back, NqRFMA_Version), 0);
    NqObjectDelete(back);
}

// The widgets a gadget put into its window, by their texts.
struct Shown {
    // All three objects belong to this struct. A test that deletes one of them itself must set the
    // pointer to null, as the destructor deletes whatever is still set.
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    // A model passed in is taken over: the destructor deletes it like one created here, so the
    // caller must not delete it as well. Without one, the gadget gets a fresh model with
    // everything at 0.
    explicit Shown(NqCLID gadget_class, NqOBJ *given = nullptr)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = given ? given : (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWMODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(gadget_class, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        // The gadget was created with the model and the window as attributes, so it goes first,
        // while both still exist.
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    NqOBJ *widget(const char *text) const { return widget_in(window, text); }
    // Static, so that a test can also search a window other than the struct's own, as it must
    // after the gadget has moved. Returns the first child whose text matches exactly, or null when
    // none does.
    static NqOBJ *widget_in(NqOBJ *window, const char *text)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        // The list ends in a node whose next is null and which is no widget, so the loop stops at
        // that node and does not look inside it.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *t = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &t, NqTAG_END);
            // The pointer stays null for a child that gives no text, and strcmp must not see a
            // null.
            if (t && !strcmp(t, text)) return (NqOBJ *)c;
        }
        return nullptr;
    }
};

// The model's changes reach the gadget and the boxes' changes reach the model; a press writes
// nothing, and a box set to the value the model has already writes nothing either.
TEST_F(OptionsTest, TheSceneGadgetShowsAndSetsTheOptions)
{
    Shown s(NqCLID_REALFLOWSDGADGET);
    ASSERT_NE(s.gadget, nullptr) << (errors().empty() ? "" : errors().back());
    NqOBJ *anim = s.widget("Animation"), *camera = s.widget("Camera"), *version = s.widget("Version");
    ASSERT_TRUE(anim && camera && version);
    EXPECT_EQ(get_int(version, NqGA_Disabled), 1) << "the version is shown, not edited";
    EXPECT_EQ(get_int(anim, NqGCBA_Checked), 0);
    // Both values are set on the model alone, after the gadget was built, so the box and the
    // number can have them only through the model's notice to the gadget.
    NqSetAttrs(s.model, NqRFMA_Camera, NqIntToWord(1), NqRFMA_Version, NqIntToWord(4), NqTAG_END);
    EXPECT_EQ(get_int(camera, NqGCBA_Checked), 1);
    EXPECT_EQ(get_int(version, NqGIA_Number), 4);
    NqHostGadPress(anim);
    EXPECT_EQ(get_int(s.model, NqRFMA_Anim), 0) << "a press writes nothing";
    // Unlike the press above, choosing a value is what carries the box's state to the model.
    ASSERT_TRUE(NqHostGadChooseInt(anim, 1));
    EXPECT_EQ(get_int(s.model, NqRFMA_Anim), 1);
    // Camera has been 1 since the model was set above, so choosing 0 is a real change and shows
    // that a box can clear an option as well as set it.
    ASSERT_TRUE(NqHostGadChooseInt(camera, 0));
    EXPECT_EQ(get_int(s.model, NqRFMA_Camera), 0);
    NqSendMsgA3(s.gadget, NqWGM_REFRESH, NULL, NULL, NULL);
    EXPECT_EQ(get_int(s.model, NqRFMA_Anim), 1) << "a refresh writes nothing";
}

// A new window takes every widget along, the shown version too; Disabled reaches the boxes and
// leaves the version display only.
TEST_F(OptionsTest, TheSceneGadgetMovesWholeAndPassesItsFlagsToTheBoxes)
{
    Shown s(NqCLID_REALFLOWSDGADGET);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(other, nullptr);
    // Only the gadget's parent changes; the loop below then expects each widget in the new window
    // and none of them left in the old one.
    NqSetAttrs(s.gadget, NqWGA_Parent, other, NqTAG_END);
    for (const char *text : {"Animation", "Camera", "Version"}) {
        EXPECT_NE(Shown::widget_in(other, text), nullptr) << text;
        EXPECT_EQ(s.widget(text), nullptr) << text << " stayed in the old window";
    }
    NqSetAttrs(s.gadget, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(get_int(Shown::widget_in(other, "Animation"), NqGA_Disabled), 1);
    EXPECT_EQ(get_int(Shown::widget_in(other, "Camera"), NqGA_Disabled), 1);
    EXPECT_EQ(get_int(s.gadget, NqGA_Disabled), 1);
    // Turning Disabled off again must free the boxes without freeing the version, which stays at 1
    // through both changes.
    NqSetAttrs(s.gadget, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_int(Shown::widget_in(other, "Camera"), NqGA_Disabled), 0);
    EXPECT_EQ(get_int(Shown::widget_in(other, "Version"), NqGA_Disabled), 1) << "the version is never edited";
    // The widgets now sit in the other window, so the gadget is deleted before it. The null keeps
    // the destructor from deleting the gadget a second time.
    NqObjectDelete(s.gadget);
    s.gadget = nullptr;
    NqObjectDelete(other);
}

// Opening a version 6 scene for import shows 6 in the scene gadget of the same model.
TEST_F(OptionsTest, TheSceneGadgetShowsTheFilesVersion)
{
    rftest::Bytes f;
    // A complete header without objects: 30 + 4 for the version + 4 + 4 for the two sizes + 1 + 4
    // + 24 + three counts of 4 make 83 bytes, the header size it states. The frame size of 4 is a
    // bare frame number.
    f.chars("x", 30).f32(6.0f).i32(83).i32(4).c8(0).i32(1).zeros(24).i32(0).i32(0).i32(0);
    ASSERT_TRUE(f.save(path("six.sd")));
    NqOBJ *m = model(0, 0);
    // Opening alone puts the version into the model; no import is run. The gadget is built
    // afterwards, so it has to pick up a value that is already there.
    NqOBJ *io = open(NqCLID_REALFLOWSD, path("six.sd"), m);
    ASSERT_NE(io, nullptr);
    Shown s(NqCLID_REALFLOWSDGADGET, m);
    ASSERT_NE(s.widget("Version"), nullptr);
    EXPECT_EQ(get_int(s.widget("Version"), NqGIA_Number), 6);
    NqObjectDelete(io);
}

TEST_F(OptionsTest, TheRequestersShowEveryFormatsOptions)
{
    for (NqCLID format : {NqCLID_REALFLOWPARTICLE, NqCLID_REALFLOWMESH, NqCLID_REALFLOWSD})
        EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, format)) << format;
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_REALFLOWSD));
    // Asking to save particles must fail, while loading them is accepted above; the scene format
    // is the one asked for in both directions.
    EXPECT_FALSE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_REALFLOWPARTICLE)) << "particles are not saved";
    clearErrors();
    // The name gadgets carry their format's text.
    struct Case {
        NqCLID gadget;
        const char *text;
    };
    for (const Case &c : {Case{NqCLID_REALFLOWPARTICLEGADGET, "RealFlow BIN Particl file"},
                          Case{NqCLID_REALFLOWMESHGADGET, "RealFlow BIN Mesh file"}}) {
        Shown s(c.gadget);
        ASSERT_NE(s.gadget, nullptr);
        char *text = nullptr;
        NqGetAttrs(s.gadget, NqFIFOGAA_Text, &text, NqTAG_END);
        EXPECT_STREQ(text, c.text);
    }
}

// The filer lists the three formats, and loads a particle file by its extension.
TEST_F(OptionsTest, TheFilerKnowsTheFormats)
{
    NqLIST *names = nullptr;
    NqGetAttrs(scene->filer, NqFIRA_SaverNames, &names, NqTAG_END);
    bool sd = false;
    // The list may be missing, hence the null start, and its last node is an end mark, so the walk
    // stops where next is null.
    for (NqNODE *n = names ? names->head : nullptr; n && n->next; n = n->next)
        if (n->name && !strcmp(n->name, "RealFlow .SD")) sd = true;
    EXPECT_TRUE(sd);
    // The two files differ in the first argument only: 9 is loaded and gives one particle object,
    // 10 makes the filer's load return null.
    ASSERT_TRUE(rftest::particle_file(9, "drops", 2, 2).save(path("load.bin")));
    EXPECT_NE(NqSendMsg(scene->filer, NqFIRM_LOAD, NqFIRA_FileName, path("load.bin").c_str(), NqTAG_END), nullptr);
    EXPECT_EQ(of_kind(NqCLID_PARTICLE1D).size(), 1u);
    ASSERT_TRUE(rftest::particle_file(10, "drops", 2, 2).save(path("bad.bin")));
    EXPECT_EQ(NqSendMsg(scene->filer, NqFIRM_LOAD, NqFIRA_FileName, path("bad.bin").c_str(), NqTAG_END), nullptr)
        << "a failed import is no load";
}

// Without the filer and the requesters the entry loads and registers nothing.
struct BareHost : AppFixture {};
TEST_F(BareHost, TheEntryWithoutFilerOrRequestersRegistersNothing)
{
    const std::string file = std::string(nqtest::plugin_dir()) + "/libnqrealflow.so";
    // RTLD_NOW resolves the symbols at once, so a missing one fails here with a dlerror text and
    // not later, inside the entry.
    void *module = dlopen(file.c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = (int (*)(NqAPP *))dlsym(module, "NqLibraryInit");
    ASSERT_NE(init, nullptr);
    // The entry still answers 1, so finding nothing to register with does not count as a failure;
    // the class lookups below show that nothing was added.
    EXPECT_EQ(init(app), 1);
    for (NqCLID clid : {NqCLID_REALFLOWPARTICLE, NqCLID_REALFLOWMESH, NqCLID_REALFLOWSD, NqCLID_REALFLOWMODEL,
                        NqCLID_REALFLOWSDGADGET})
        EXPECT_EQ(NqClassFind(clid), nullptr) << clid;
    // The module is unloaded last, since init points into it.
    dlclose(module);
}

} // namespace
