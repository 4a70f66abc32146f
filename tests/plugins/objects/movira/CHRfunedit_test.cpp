// The function editor: its owners (a model and a gadget) and their notices, the pop-up menu's
// commands with and without owner, the clipboard, ".chf" files, the plot as recorded draw calls
// (curves, grid steps, zooms, panning, hover, segment pick, values that are no numbers), the
// PostScript file read by ghostscript, the preview viewer, and the plot-settings window.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chrono/chfile_ps.h"
#include "chrono/chfunction.h"
#include "chrono/chstream.h"
#include "nqgad/nqbrowsegad.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqwinhook.h"
#include "nqwin/nqwindow.h"
#include "oops/nqdc.h"
#include "oops/nqgadget.h"
#include "plugins/objects/movira/CHRfunctionGR.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "support/nqtestdirs.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

// A gadget that holds a copy of the function it is given and counts the editor's notices.
struct GadgetOwnerData {
    // Owned by the gadget: each NqRM_SET with a non-null function deletes the old one and stores a
    // duplicate, and NqRM_DELETE frees the last. The first set already deletes f, so the instance
    // data has to start out zeroed.
    ChFunction *f;
    int notices;
    // A marker, not a pointer: it becomes 1 when CHRFUNEDIT_OWNEREDITOR arrives with any value,
    // null included, and is not put back. Compare it with null, but do not follow it.
    void *editor_attr;
};
constexpr NqCLID CLID_GADGET_OWNER = 3395;

void *gadget_owner_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // When the message is for the class itself, obj is the class and has no instance data behind
    // it, so the whole switch is skipped and the superclass answers.
    if ((NqOBJ *)cl != obj) {
        GadgetOwnerData *d = (GadgetOwnerData *)NqCL_IADDR(cl, obj);
        NqTAG *state = (NqTAG *)p3, *t;
        switch (method) {
        case NqRM_SET:
            // NqTagNext moves state along the list, while p3 still points at its start, so the
            // superclass sees the complete tag list after this loop.
            while (state && (t = NqTagNext(&state)) != NULL) {
                if (t->ident == 3393500 && t->value) {
                    delete d->f;
                    d->f = ((ChFunction *)t->value)->new_Duplicate();
                }
                if (t->ident == CHRFUNEDIT_OWNEREDITOR) d->editor_attr = (void *)1;
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqRM_GET:
            while (state && (t = NqTagNext(&state)) != NULL)
                if (t->ident == 3393500) *(ChFunction **)t->value = d->f;
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        case NqWGM_DOMAP:
            // The pointer must be the very function the gadget holds now. An editor that sends the
            // notice before it hands over the new function, or sends its own copy, is not counted.
            if (NqWordToInt(p1) == CHRFUNEDIT_OWNERCHANGE && p3 == d->f) d->notices++;
            return (void *)1;
        case NqRM_DELETE:
            // The function goes before the superclass call below, because the superclass ends the
            // object and its instance data with it.
            delete d->f;
            d->f = nullptr;
            break;
        default: break;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A law that gives no number left of 0.5 and a huge value right of it.
class Wild : public ChFunction {
  public:
    ChFunction *new_Duplicate() override { return new Wild(*this); }
    // x = 0.5 itself already belongs to the huge side. Both kinds of value defeat a plain
    // conversion to pixels: a NaN has no pixel, and 1e300 lies outside every integer coordinate.
    double Get_y(double x) override { return x < 0.5 ? std::numeric_limits<double>::quiet_NaN() : 1e300; }
};

class FunctionEditorTest : public FunctionWindowsTest {
  protected:
    // Everything listed here is deleted in TearDown. A test that deletes an owner itself must take
    // it out of the list, or it is deleted twice.
    std::vector<NqOBJ *> editors, owners;

    void SetUp() override
    {
        FunctionWindowsTest::SetUp();
        NqAppSetHome(app, const_cast<char *>(nqtest::binary_dir()), NULL); // where movira/postscript is
        ASSERT_TRUE(ChrRegisterFuncteditClass(app));
        // A registered class outlasts a single test, so it is created once and found again by the
        // tests that follow in the same process.
        if (!NqClassFind(CLID_GADGET_OWNER)) {
            ASSERT_NE(NqClassCreate(NqCLID_GADGET, CLID_GADGET_OWNER, gadget_owner_dispatch,
                                    (int)sizeof(GadgetOwnerData), NqRCA_Name, "gadgetowner", NqTAG_END),
                      nullptr);
        }
        // Tests count requesters and look at the last one, so requests left from earlier work must
        // be gone before the test body starts.
        NqHostClearRequests();
    }
    void TearDown() override
    {
        // Editors go first, while the owners they point to still exist. The idle call then lets
        // pending work run before the owners are deleted too.
        for (NqOBJ *e : editors) NqObjectDelete(e);
        idle();
        for (NqOBJ *o : owners) NqObjectDelete(o);
        NqHostClearRequests();
        FunctionWindowsTest::TearDown();
    }

    NqOBJ *model_owner(ChFunction *f)
    {
        owners.push_back(holder(f));
        return owners.back();
    }
    // A gadget owner in a window of its own.
    NqOBJ *gadget_owner(ChFunction *f)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // The window goes into the list and the gadget does not: as a child of the window, the
        // gadget's end is left to its parent.
        owners.push_back(w);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(CLID_GADGET_OWNER, NqWGA_Parent, w, NqTAG_END);
        // The gadget's dispatcher recognises the literal 3393500, so FUNCTION_TAG must have that
        // value; otherwise f stays unset and the editor finds no function. A null f leaves the
        // gadget without one.
        if (g && f) NqSetAttrs(g, FUNCTION_TAG, f, NqTAG_END);
        return g;
    }
    static GadgetOwnerData *gadget_data(NqOBJ *g)
    {
        return (GadgetOwnerData *)NqCL_IADDR(NqClassFind(CLID_GADGET_OWNER), g);
    }
    // An editor held as its parent window holds it.
    NqOBJ *editor(NqOBJ *owner, NqTAG *more = nullptr)
    {
        // CHRFUNEDITA_FunctionTag tells the editor which attribute of the owner holds the
        // function. With extra tags the list continues through NqTAG_MORE; without them NqTAG_END
        // stops it right there.
        NqOBJ *e = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCEDIT, NqWGA_Model, owner, CHRFUNEDITA_FunctionTag,
                                           NqIntToWord(FUNCTION_TAG), more ? NqTAG_MORE : NqTAG_END, more, NqTAG_END);
        if (e) {
            // The reference is what lets tests go on asking the editor for its attributes after
            // they have sent it NqWM_CLOSEWINDOW. An editor that could not be created is neither
            // referenced nor listed, and the caller gets null.
            NqSendMsgA3(e, NqRM_REF, NULL, NULL, NULL);
            editors.push_back(e);
        }
        return e;
    }
    // Returns a copy taken at the moment of the call. A test that changes the editor afterwards
    // has to call it again to see the new range or labels.
    static ChFile_ps_graph_setting settings(NqOBJ *e)
    {
        ChFile_ps_graph_setting s;
        NqGetAttrs(e, CHRFUNEDITA_GraphSettings, &s, NqTAG_END);
        return s;
    }
    static void set_range(NqOBJ *e, double x0, double x1, double y0, double y1)
    {
        // The limits are passed by address because a tag carries one word, not a double. All four
        // go in a single call, so the editor gets the new range as a whole.
        NqSetAttrs(e, CHRFUNEDITA_XMin, &x0, CHRFUNEDITA_XMax, &x1, CHRFUNEDITA_YMin, &y0, CHRFUNEDITA_YMax, &y1,
                   NqTAG_END);
    }
    // Picks the pop-up menu's item of that text.
    static void *pick(NqOBJ *e, const std::string &text)
    {
        NqOBJ *menu = nullptr;
        NqGetAttrs(chfunedit::PlotArea(e), NqWA_PopupMenu, &menu, NqTAG_END);
        const NqNewMenu *items = nullptr;
        NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        int index = 0;
        for (const NqNewMenu *i = items; i && i->type != NqNM_END; i++) {
            // The index sent to the menu counts plain items and submenu heads; entries of other
            // types, such as titles, do not take a number.
            if (i->type != NqNM_ITEM && i->type != NqNM_SUB) continue;
            // NqNM_BAR is a marker in the text field and not a string, so it is ruled out before
            // the comparison. A bar still takes a number, since the index is raised for it below.
            if (i->text != NqNM_BAR && text == i->text)
                return NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(index));
            index++;
        }
        // A misspelled or renamed item fails the test here, so a command that was not run cannot
        // pass for one that did nothing.
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }
    static bool checked(NqOBJ *e, const std::string &text)
    {
        NqOBJ *menu = nullptr;
        NqGetAttrs(chfunedit::PlotArea(e), NqWA_PopupMenu, &menu, NqTAG_END);
        const NqNewMenu *items = nullptr;
        NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        // Reads the flag from the menu's own item list, so the editor must keep that list up to
        // date. An unknown text gives false without a failure, unlike in pick.
        for (const NqNewMenu *i = items; i && i->type != NqNM_END; i++)
            if (i->text != NqNM_BAR && i->text && text == i->text) return (i->flags & NqMENUF_CHECKED) != 0;
        return false;
    }

    // The recorded drawing of one redraw of the plot at W x H.
    struct Drawing {
        std::vector<NqDRAWCALL> calls;
        // Own copies of each call's points, as the structures in calls keep pointers into the
        // recorder. Tests compare several drawings, and the recorder is cleared at each redraw.
        std::vector<std::vector<Nq2DPOINT>> points;
        std::vector<std::string> texts;
        std::vector<std::array<double, 3>> colors; // the colour in force at each call
    };
    static Drawing redraw(NqOBJ *e, int W = 600, int H = 500, NqINT event = NqWM_REFRESHWINDOW, int x = 0, int y = 0,
                          NqINT qualifier = 0)
    {
        NqOBJ *plot = chfunedit::PlotArea(e);
        // The size is set before the event is sent, since the expected pixels in the tests are
        // worked out from W and H.
        NqSetAttrs(plot, NqWGA_Width, NqIntToWord(W), NqWGA_Height, NqIntToWord(H), NqTAG_END);
        NqOBJ *dc = nullptr;
        NqGetAttrs(plot, NqWA_DrawContext, &dc, NqTAG_END);
        // Drops what opening the editor, setting attributes and resizing have drawn, so that the
        // counts cover this one event.
        NqRecDCClear(dc);
        NqWINDOWEVENT ev{};
        ev.type = event;
        ev.object = plot;
        ev.u.mouse.xy.x = (NqWORD)x;
        ev.u.mouse.xy.y = (NqWORD)y;
        ev.u.mouse.qualifier = qualifier;
        // With the default event this is a plain refresh. With a mouse event the same path
        // delivers the click or move and records whatever the plot draws in answer.
        NqSendMsgA3(plot, event, NULL, NULL, &ev);
        Drawing d;
        // No real colour has negative parts, so calls recorded before the first colour change
        // match none of the colours the tests ask for.
        std::array<double, 3> color{-1, -1, -1};
        for (int i = 0; i < NqRecDCCount(dc); i++) {
            const NqDRAWCALL *c = NqRecDCCall(dc, i);
            if (c->method == NqDCM_SETCOLORRGBA) {
                const NqFLOAT *rgba = (const NqFLOAT *)c->p3;
                color = {rgba[0], rgba[1], rgba[2]};
            }
            d.calls.push_back(*c);
            d.points.emplace_back(c->points, c->points + c->count);
            d.texts.push_back(c->text ? c->text : "");
            d.colors.push_back(color);
        }
        return d;
    }
    static int count(const Drawing &d, NqINT method, std::array<double, 3> color)
    {
        int n = 0;
        // The comparison is exact and ignores alpha. A colour in a test must therefore be the same
        // constant the editor draws with, and changing one there means changing it here.
        for (size_t i = 0; i < d.calls.size(); i++)
            if (d.calls[i].method == method && d.colors[i] == color) n++;
        return n;
    }
};

TEST_F(FunctionEditorTest, EachEditNotifiesItsOwnerOnce)
{
    ChFunction_Ramp ramp(0, 2);
    GLOBAL_VarsNqD->function_clipboard = new ChFunction_Sine;
    // A model owner: one NqMM_CHANGED with the function tag.
    NqOBJ *m = model_owner(&ramp);
    std::vector<NqINT> tags;
    listen_to(m, &tags);
    NqOBJ *e = editor(m);
    ASSERT_NE(e, nullptr);
    // Opening the editor may itself cause notices, so the list is emptied just before the one edit
    // that is measured.
    tags.clear();
    pick(e, "Paste");
    // Comparing with a list of one element fails both for a missing notice and for a second one.
    EXPECT_EQ(tags, std::vector<NqINT>{FUNCTION_TAG});
    EXPECT_EQ(held(m)->Get_Type(), FUNCT_SINE);
    // A gadget owner: one NqWGM_DOMAP with the selector's code and the function.
    NqOBJ *g = gadget_owner(&ramp);
    NqOBJ *ge = editor(g);
    ASSERT_NE(ge, nullptr);
    pick(ge, "Paste");
    // The gadget counts a notice when it carries the function it holds, so this also proves the
    // order: first the new function is set, then the owner is told.
    EXPECT_EQ(gadget_data(g)->notices, 1);
    EXPECT_EQ(gadget_data(g)->f->Get_Type(), FUNCT_SINE);
}

TEST_F(FunctionEditorTest, TheOwnersChangeRefreshesAndItsEndLeavesTheEditorOwnerless)
{
    ChFunction_Ramp ramp(0, 2), steep(0, 10);
    NqOBJ *m = model_owner(&ramp);
    NqOBJ *e = editor(m, nullptr);
    double x = 0.5;
    NqSetAttrs(e, CHRFUNEDITA_CurrentX, &x, NqTAG_END);
    // The ramp starts at 0 with slope 2, so y at x = 0.5 is 1.0; the steep ramp below gives 10 *
    // 0.5 = 5.0 at the same x.
    EXPECT_DOUBLE_EQ(value(e, "y"), 1.0);
    NqSetAttrs(m, FUNCTION_TAG, &steep, NqTAG_END);
    NqSendMsg(m, NqMM_CHANGED, FUNCTION_TAG, NULL, NqTAG_END);
    // The read-out is looked at after the idle step, which gives the refresh asked for by the
    // owner's change a chance to run.
    idle();
    EXPECT_DOUBLE_EQ(value(e, "y"), 5.0);
    // The owner deleted under the open editor: the editor has none and its commands do nothing.
    NqObjectDelete(m);
    // The model is already gone, so TearDown must not find it here.
    owners.clear();
    // Starting from a value that is not null shows that the editor really wrote null and did not
    // just leave the variable alone.
    NqOBJ *model = (NqOBJ *)1;
    NqGetAttrs(e, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, nullptr);
    for (const char *item : {"Copy", "Paste", "Zoom all (y axis)", "Analysis.."}) pick(e, item);
    // No expectation follows: a plot without owner and function has to get through a refresh, and
    // a crash would be the failure.
    redraw(e);
}

TEST_F(FunctionEditorTest, ClosingAModelOwnersEditorLeavesItsDependents)
{
    ChFunction_Ramp ramp;
    NqOBJ *m = model_owner(&ramp);
    NqOBJ *e = editor(m);
    NqSendMsgA3(e, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    NqOBJ *model = (NqOBJ *)1;
    NqGetAttrs(e, NqWGA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, nullptr);
    // The model's change reaches the closed editor no more (it would read the model again).
    NqSendMsg(m, NqMM_CHANGED, FUNCTION_TAG, NULL, NqTAG_END);
    idle();
    ChFunction *shown = (ChFunction *)1;
    NqGetAttrs(e, CHRFUNEDITA_Function, &shown, NqTAG_END);
    EXPECT_EQ(shown, nullptr);
    // A gadget owner forgets its editor.
    NqOBJ *g = gadget_owner(&ramp);
    NqOBJ *ge = editor(g);
    NqSendMsgA3(ge, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    EXPECT_NE(gadget_data(g)->editor_attr, nullptr);
}

TEST_F(FunctionEditorTest, CopyAndPasteGoThroughTheClipboard)
{
    ChFunction_Sine sine(0, 2, 3);
    ChFunction_Ramp ramp;
    NqOBJ *m1 = model_owner(&sine), *m2 = model_owner(&ramp);
    NqOBJ *e1 = editor(m1), *e2 = editor(m2);
    // Paste with an empty clipboard changes nothing.
    ChFunction *before = held(m2);
    pick(e2, "Paste");
    // The same pointer, not merely an equal function: with nothing to paste, the owner's function
    // must not even be replaced by a copy.
    EXPECT_EQ(held(m2), before);
    pick(e1, "Copy");
    ChFunction *clip = GLOBAL_VarsNqD->function_clipboard;
    ASSERT_NE(clip, nullptr);
    // Copy puts a duplicate on the clipboard. Sharing the owner's object would leave a dangling
    // pointer there as soon as that owner dropped its function.
    EXPECT_NE(clip, held(m1));
    pick(e2, "Paste");
    ChFunction *first = held(m2);
    EXPECT_EQ(first->Get_Type(), FUNCT_SINE);
    EXPECT_DOUBLE_EQ(first->Get_y(0.1), sine.Get_y(0.1));
    // Paste duplicates once more, so owner and clipboard each have an object of their own. The
    // second paste below checks the same between two owners.
    EXPECT_NE(first, clip);
    NqOBJ *m3 = model_owner(&ramp);
    NqOBJ *e3 = editor(m3);
    pick(e3, "Paste");
    EXPECT_NE(held(m3), held(m2));
    EXPECT_NE(held(m3), clip);
    // Pasting does not use the clipboard up, which is why one Copy can serve several owners.
    EXPECT_EQ(GLOBAL_VarsNqD->function_clipboard, clip);
}

TEST_F(FunctionEditorTest, MenuItemsWithoutOwnerOrFunctionDoNothing)
{
    GLOBAL_VarsNqD->function_clipboard = new ChFunction_Ramp(1, 1);
    ChFunction *clip = GLOBAL_VarsNqD->function_clipboard;
    NqOBJ *ownerless = editor(nullptr);
    NqOBJ *empty = editor(model_owner(nullptr));
    ASSERT_TRUE(ownerless && empty);
    // The order matters for the editor with the empty owner. The items before Paste run without a
    // function and Copy must leave the clipboard alone; Paste then gives the owner a ramp, and the
    // items after it run with one.
    for (NqOBJ *e : {ownerless, empty})
        for (const char *item : {"File", "&Load .chf", "&Save .chf", "Save as PostScript", "PostScript preview",
                                 "&Import/export..", "Y' -1st deriv.(Speed)", "Plot settings..", "Analysis..", "Copy",
                                 "Paste", "Zoom all (y axis)", "Zoom all (xy axis)", "Auto panning", "Hide controls"})
            pick(e, item);
    EXPECT_EQ(GLOBAL_VarsNqD->function_clipboard, clip);
    ASSERT_NE(held(owners[0]), nullptr); // Paste gives an owner without a function one
    EXPECT_EQ(held(owners[0])->Get_Type(), FUNCT_RAMP);
    // One load requester for each of the two editors. The save and PostScript items must not ask
    // for a name while there is no function to write.
    EXPECT_EQ(NqHostLastRequest() ? NqHostLastRequest()->count : 0, 2); // only the two load requesters
    EXPECT_EQ(errors(), "");
}

TEST_F(FunctionEditorTest, LabelsOfAtMost99CharactersAreTaken)
{
    NqOBJ *e = editor(nullptr);
    const std::string l99(99, 'a'), l100(100, 'b');
    for (NqINT tag : {CHRFUNEDITA_XLabel, CHRFUNEDITA_YLabel, CHRFUNEDITA_Title}) {
        NqSetAttrs(e, tag, l99.c_str(), NqTAG_END);
        // The second, longer label must be refused as a whole. If it were cut to 99 characters,
        // the letters read back would be b and not a.
        NqSetAttrs(e, tag, l100.c_str(), NqTAG_END);
        char *got = nullptr;
        NqGetAttrs(e, tag, &got, NqTAG_END);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got), l99) << tag;
    }
    EXPECT_NE(gadget(e, l99), nullptr); // the read-outs show the axis labels
    reports().clear();
}

TEST_F(FunctionEditorTest, ChfFilesAreSavedAndLoaded)
{
    ChFunction_Sine sine(0.1, 2, 3);
    ChFunction_Ramp ramp;
    NqOBJ *m1 = model_owner(&sine), *m2 = model_owner(&ramp);
    NqOBJ *e1 = editor(m1), *e2 = editor(m2);
    const std::string p = path("law.chf");
    // The answer is laid down before the menu item is picked, because the command opens its
    // requester and uses the reply within that call.
    NqHostAnswerRequester(p.c_str());
    pick(e1, "&Save .chf");
    ASSERT_TRUE(exists(p));
    NqHostAnswerRequester(p.c_str());
    pick(e2, "&Load .chf");
    EXPECT_EQ(held(m2)->Get_Type(), FUNCT_SINE);
    // The type alone would also match a default sine. The value at 0.3 depends on phase, amplitude
    // and frequency, so it shows that these went through the file as well.
    EXPECT_DOUBLE_EQ(held(m2)->Get_y(0.3), sine.Get_y(0.3));
    EXPECT_EQ(errors(), "");
    // The folder of the file is the load requester's folder from then on.
    pick(e2, "&Load .chf");
    // No answer was prepared for this last load, so it ends without a file, but its request can
    // still be inspected for the folder it started in.
    EXPECT_EQ(std::string(NqHostLastRequest()->directory), dir);
}

TEST_F(FunctionEditorTest, BadChfFilesAndPathsAreRefused)
{
    ChFunction_Ramp ramp(0, 3);
    NqOBJ *m = model_owner(&ramp);
    NqOBJ *e = editor(m);
    ChFunction *kept = held(m);
    {
        // The file can be opened and read but holds a bare number, so it reaches the format check
        // instead of failing at the opening. The inner block and Close make sure it is on disk
        // before the load.
        ChStreamOutBinaryFile out(path("sig.chf").c_str());
        out << 1234.5;
        out.Close();
    }
    // The name alone has 204 characters, so the path is over the limit of 199 wherever the test
    // folder lies.
    const std::string long_path = path(std::string(200, 'n') + ".chf");
    const struct {
        std::string path, error;
    } rows[] = {
        {path("sig.chf"), "Cannot load file " + path("sig.chf") + ",  not a valid '.chf' format "},
        {path("missing.chf"), "Cannot load file " + path("missing.chf")},
        {dir, "Cannot load file " + dir},
        {long_path, "the path is longer than 199 characters"},
    };
    for (const auto &r : rows) {
        NqHostAnswerRequester(r.path.c_str());
        pick(e, "&Load .chf");
        EXPECT_NE(errors().find(r.error), std::string::npos) << r.path;
        // A load must not touch the owner's function until the file has been read successfully, so
        // after each refusal the old pointer is still there.
        EXPECT_EQ(held(m), kept);
    }
    NqHostAnswerRequester(long_path.c_str());
    pick(e, "&Save .chf");
    EXPECT_NE(errors().find("the path is longer than 199 characters"), std::string::npos);
    // Usual file systems take names of up to 255 bytes, so a 204 character name could have been
    // created. That it is absent comes from the editor's own check.
    EXPECT_FALSE(exists(long_path));
}

// ---- the plot ----

TEST_F(FunctionEditorTest, EachShownCurveIsOneSegmentPerThreePixels)
{
    ChFunction_Sine sine;
    NqOBJ *e = editor(model_owner(&sine));
    // These items switch a curve on or off. The function's own curve is shown from the start, so
    // picking it at the end hides it.
    pick(e, "Y' -1st deriv.(Speed)");
    pick(e, "Y''-2nd deriv.(Accel.)");
    const int W = 600;
    int samples = 0;
    // At W = 600 i runs 0, 3, ... 594, which gives 199 samples and so 198 connecting segments for
    // each curve.
    for (int i = 0; i < W - 3; i += 3) samples++;
    const Drawing d = redraw(e, W);
    EXPECT_EQ(count(d, NqDCM_LINE, {1, 1, 0}), samples - 1);
    EXPECT_EQ(count(d, NqDCM_LINE, {0, 1, 0}), samples - 1);
    EXPECT_EQ(count(d, NqDCM_LINE, {1, 0, 0}), samples - 1);
    pick(e, "Y  -the function");
    EXPECT_EQ(count(redraw(e, W), NqDCM_LINE, {1, 1, 0}), 0);
}

TEST_F(FunctionEditorTest, GridStepsFollowTheRange)
{
    ChFunction_Ramp ramp;
    NqOBJ *e = editor(model_owner(&ramp));
    // Each row gives the range, whether x is shown in degrees, and the expected step. Plain ranges
    // use round decimal steps, so 0 to 13 gets 2; in degrees the steps are parts or multiples of a
    // turn, so 0 to 6.3 gets a quarter turn, pi / 2.
    const struct {
        double x0, x1;
        int degrees;
        double step;
    } rows[] = {
        {0, 10, 0, 2}, {0, 13, 0, 2}, {0, 1.3, 0, 0.2}, {0, 9.9, 0, 0.5}, {0, 6.3, 1, M_PI / 2}, {0, 100, 1, 20 * M_PI},
    };
    for (const auto &r : rows) {
        NqSetAttrs(e, CHRFUNEDITA_XDegrees, NqIntToWord(r.degrees), NqTAG_END);
        set_range(e, r.x0, r.x1, -1, 1);
        const Drawing d = redraw(e);
        EXPECT_DOUBLE_EQ(settings(e).Xtick, r.step) << r.x1;
        int vertical = 0;
        // Vertical grid lines are told from horizontal ones by equal x at both ends, and from
        // curves and axes by the grid colour.
        for (size_t i = 0; i < d.calls.size(); i++)
            if (d.calls[i].method == NqDCM_LINE && d.colors[i] == std::array<double, 3>{0.42, 0.46, 0.48} &&
                d.points[i][0].x == d.points[i][1].x)
                vertical++;
        int expected = 0;
        // The right end is excluded. For 0 to 10 with step 2 the lines stand at 0, 2, 4, 6 and 8,
        // so five are expected; for 0 to 13 they run up to 12, which makes seven.
        for (double k = trunc(r.x0 / r.step); k * r.step < r.x1; k++) expected++;
        EXPECT_EQ(vertical, expected) << r.x1;
    }
}

TEST_F(FunctionEditorTest, ZoomsOfTheYAndXyAxes)
{
    ChFunction_Const c(2.5);
    NqOBJ *e = editor(model_owner(&c));
    pick(e, "Zoom all (y axis)");
    // A constant has no height to fit, and the zoom starts from -0.5 to 1. The top is widened
    // first, 1 + 0.12 * 1.5 = 1.18; the bottom then uses the height already widened, 1.18 + 0.5 =
    // 1.68, and becomes -0.7016.
    EXPECT_DOUBLE_EQ(settings(e).Ymin, -0.5 - 0.12 * (1.18 + 0.5));
    EXPECT_DOUBLE_EQ(settings(e).Ymax, 1 + 0.12 * 1.5);
    // An empty x range keeps the y range.
    set_range(e, 1, 1, -3, 4);
    pick(e, "Zoom all (y axis)");
    EXPECT_EQ(settings(e).Ymin, -3);
    EXPECT_EQ(settings(e).Ymax, 4);
    // One turn: the xy zoom's range, and drags that never leave it.
    NqSetAttrs(e, CHRFUNEDITA_XOneTurn, NqIntToWord(1), NqTAG_END);
    pick(e, "Zoom all (xy axis)");
    EXPECT_DOUBLE_EQ(settings(e).Xmin, -0.6579256359733385);
    EXPECT_DOUBLE_EQ(settings(e).Xmax, 6.85851271946677);
    for (NqINT drag : {NqWAMD_LMB | NqWAMD_LSHIFT, NqWAMD_LMB | NqWAMD_CONTROL}) {
        // Thirty moves of ten pixels each, from x = 300 down to 10, push far enough to reach a
        // limit if there is one.
        for (int k = 0; k < 30; k++) redraw(e, 600, 500, NqWM_MOUSEMOVE, 300 - 10 * k, 200, drag);
        // Releasing the button ends this drag, so the next kind starts afresh and not from the
        // last mouse position.
        redraw(e, 600, 500, NqWM_LMBUP);
        // The limits are one turn with 0.01 to spare on each side: 2 * pi + 0.01 = 6.2932. The
        // zoom itself left a wider range, about -0.658 to 6.859, so the drags also have to bring
        // it back inside.
        EXPECT_GE(settings(e).Xmin, -0.01);
        EXPECT_LE(settings(e).Xmax, 6.293185307179586);
    }
}

TEST_F(FunctionEditorTest, AutoPanningExtendsOrScrolls)
{
    ChFunction_Ramp ramp(0, 0);
    // With x at 0.99 the right end moves to 0.99 + 0.06 = 1.05. Mode 2 keeps the left end at 0 and
    // so extends the range, mode 1 keeps the width of 1 and scrolls to 0.05, and mode 0 leaves 0
    // to 1 as it was.
    const struct {
        int mode;
        double xmin, xmax;
    } rows[] = {{2, 0, 0.99 + 0.06}, {1, 0.99 + 0.06 - 1, 0.99 + 0.06}, {0, 0, 1}};
    for (const auto &r : rows) {
        NqOBJ *e = editor(model_owner(&ramp));
        double x = 0.5;
        // x is put in the middle before range and mode are set, so that the step to 0.99 is the
        // one change that can cause panning.
        NqSetAttrs(e, CHRFUNEDITA_CurrentX, &x, NqTAG_END);
        set_range(e, 0, 1, -1, 1);
        NqSetAttrs(e, CHRFUNEDITA_AutoPanning, NqIntToWord(r.mode), NqTAG_END);
        x = 0.99;
        NqSetAttrs(e, CHRFUNEDITA_CurrentX, &x, NqTAG_END);
        EXPECT_DOUBLE_EQ(settings(e).Xmin, r.xmin) << r.mode;
        EXPECT_DOUBLE_EQ(settings(e).Xmax, r.xmax) << r.mode;
        EXPECT_EQ(checked(e, "Auto panning"), r.mode != 0);
    }
}

TEST_F(FunctionEditorTest, HoverReadsTheFirstShownCurveOut)
{
    ChFunction_Ramp ramp(0, 1);
    NqOBJ *e = editor(model_owner(&ramp));
    set_range(e, 0, 1, 0, 1);
    // Pixel 300 of 600 is the middle of the range 0 to 1, so x reads 0.5, and the ramp of slope 1
    // gives 0.5 for y as well.
    Drawing d = redraw(e, 600, 500, NqWM_MOUSEMOVE, 300, 250);
    std::vector<std::string> texts;
    for (size_t i = 0; i < d.calls.size(); i++)
        if (d.calls[i].method == NqDCM_TEXT && d.colors[i] == std::array<double, 3>{1, 1, 0})
            texts.push_back(d.texts[i]);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.5", "0.5"}));
    // At the right border: no text but the labels.
    d = redraw(e, 600, 500, NqWM_MOUSEMOVE, 596, 250);
    EXPECT_EQ(count(d, NqDCM_TEXT, {1, 1, 0}), 0);
    EXPECT_EQ(count(d, NqDCM_LINE, {0.2, 0.6, 0.9}), 1);
}

TEST_F(FunctionEditorTest, AClickPicksTheSegmentOfASequence)
{
    ChFunction_Sequence seq;
    seq.InsertFunct(new ChFunction_Ramp(0, 1), 1.0);
    seq.InsertFunct(new ChFunction_Const(1), 1.0);
    // Setup derives the start time of each segment from the durations, so it has to follow the
    // last insertion. Here the ramp covers 0 to 1 and the constant 1 to 2.
    seq.Setup();
    NqOBJ *m = model_owner(&seq);
    std::vector<NqINT> tags;
    listen_to(m, &tags);
    NqOBJ *e = editor(m);
    set_range(e, -1, 3, -1, 2);
    const std::array<double, 3> band{0.35, 0.45, 0.49};
    auto band_of = [&](const Drawing &d) {
        for (size_t i = 0; i < d.calls.size(); i++)
            if (d.calls[i].method == NqDCM_RECTFILL && d.colors[i] == band) return d.calls[i].rect[0];
        // Stands for no band at all; it differs from every expected left edge, so a missing band
        // fails the comparison.
        return (NqWORD)-1;
    };
    // The range -1 to 3 over 600 pixels makes 150 pixels a unit, so the segments begin at pixels
    // 150 and 300. A click at 400 is x = 1.67 and picks the second; a click at 10 is x = -0.93,
    // before the sequence, and picks the first.
    const struct {
        int x;
        NqWORD band_left;
    } rows[] = {{10, 150}, {400, 300}, {160, 150}};
    for (const auto &r : rows) {
        tags.clear();
        redraw(e, 600, 500, NqWM_LMBDOWN, r.x, 100);
        // The click and the band are looked at in separate drawings: the first call delivers the
        // button press, the second repaints the plot with the new choice.
        EXPECT_EQ(band_of(redraw(e)), r.band_left) << r.x;
        EXPECT_EQ(tags, std::vector<NqINT>{FUNCTION_TAG});
    }
}

TEST_F(FunctionEditorTest, ValuesThatAreNoNumbersBreakTheCurve)
{
    Wild wild;
    NqOBJ *e = editor(model_owner(&wild));
    set_range(e, 0, 1, 0, 1);
    const Drawing d = redraw(e);
    int lines = 0;
    for (size_t i = 0; i < d.calls.size(); i++) {
        if (d.calls[i].method != NqDCM_LINE || d.colors[i] != std::array<double, 3>{1, 1, 0}) continue;
        lines++;
        // The huge value is held at the lowest 16-bit coordinate, far above the plot. If a sample
        // without a number were joined to the curve, a segment would have an end at some other
        // height.
        for (const Nq2DPOINT &p : d.points[i]) EXPECT_EQ(p.y, -32768);
    }
    // Without this the loop above would also pass for a plot that draws no curve at all.
    EXPECT_GT(lines, 0);
    // Pixel 500 is x = 0.83, where the value is 1e300, so the hover read-out has to cope with it
    // too. Nothing is compared; getting through is the check.
    redraw(e, 600, 500, NqWM_MOUSEMOVE, 500, 100);
}

// ---- PostScript ----

struct Label {
    double y = 0;
    bool found = false;
};

TEST_F(FunctionEditorTest, PostScriptFileHoldsTheShownCurvesAndTheirLabels)
{
    ChFunction_Sine sine;
    NqOBJ *e = editor(model_owner(&sine));
    // Brackets and the backslash have a meaning inside a PostScript string, so this label breaks
    // the file if it is written without escapes.
    NqSetAttrs(e, CHRFUNEDITA_YLabel, "pos (m) \\", NqTAG_END);
    pick(e, "Y' -1st deriv.(Speed)");
    pick(e, "Y''-2nd deriv.(Accel.)");
    const std::string p = path("plot.eps");
    NqHostAnswerRequester(p.c_str());
    pick(e, "Save as PostScript");
    ASSERT_TRUE(exists(p));
    const ChFile_ps_graph_setting s = settings(e);
    const std::vector<std::string> l = lines(read(p));
    std::vector<double> widths;
    std::vector<std::pair<std::string, double>> labels;
    double width = -1;
    for (size_t i = 0; i < l.size(); i++) {
        double w;
        if (sscanf(l[i].c_str(), "%lf setlinewidth", &w) == 1) width = w;
        if (l[i] == "% curve") widths.push_back(width);
        const size_t show = l[i].find(" show");
        const size_t open = l[i].find(" moveto (");
        // A curve's label is known by a moveto and a show on one line, right after a line that
        // saves the state and starts with black. The test for i > 0 protects the look at the line
        // before.
        if (i > 0 && show != std::string::npos && open != std::string::npos && l[i - 1].find("gsave 0 0 0") == 0) {
            double x, y;
            const size_t font = l[i].find("setfont ");
            // The label's position follows the word setfont and its blank, eight characters in
            // all.
            ASSERT_EQ(sscanf(l[i].c_str() + font + 8, "%lf %lf", &x, &y), 2);
            // The text begins nine characters after open, the length of the searched piece with
            // its bracket. The length takes off one more for the closing bracket in front of show.
            labels.push_back({l[i].substr(open + 9, show - open - 10), y});
        }
    }
    const double w = s.line_width;
    // The order is function, first and second derivative, each thinner than the one before. The
    // comparison is exact, so the widths must come back from the text without loss.
    EXPECT_EQ(widths, (std::vector<double>{w, 0.7 * w, 0.4 * w}));
    ASSERT_EQ(labels.size(), 3u);
    const double top = 21.0 + s.picture_sizeY - 0.5;
    // The file holds the escaped form, and the derivatives reuse the function's label with one or
    // two primes added.
    const char *texts[3] = {"pos \\(m\\) \\\\", "pos \\(m\\) \\\\'", "pos \\(m\\) \\\\''"};
    // The labels stand below one another at a spacing of 0.336, so the third lies 2 * 0.336 =
    // 0.672 under the first.
    const double offsets[3] = {0, -0.336, -0.672};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(labels[k].first, texts[k]);
        EXPECT_NEAR(labels[k].second, top + offsets[k], 1e-9);
    }
    ExpectGhostscriptDrawsWithinTheBox(p);
}

TEST_F(FunctionEditorTest, PostScriptFailuresAreReported)
{
    ChFunction_Sine sine;
    NqOBJ *e = editor(model_owner(&sine));
    const ChFile_ps_graph_setting before = settings(e);
    const std::string missing = path("no/folder/plot.eps");
    // Called directly, without menu and requester, to see the return value 0 that stands for a
    // failed save.
    EXPECT_EQ(chfunedit::SavePostscript(e, missing.c_str()), 0);
    EXPECT_NE(errors().find("Error opening file " + missing + ", "), std::string::npos);
    // A save that fails must still leave the editor's range as the user had it.
    EXPECT_EQ(settings(e).Xmin, before.Xmin);
    const std::string long_name = path(std::string(200, 'p') + ".eps");
    NqHostAnswerRequester(long_name.c_str());
    pick(e, "Save as PostScript");
    EXPECT_NE(errors().find("the path is longer than 199 characters"), std::string::npos);
    EXPECT_FALSE(exists(long_name));
}

TEST_F(FunctionEditorTest, PreviewStartsTheViewerOnATemporaryFile)
{
    ChFunction_Sine sine;
    NqOBJ *e = editor(model_owner(&sine));
    const std::string script = path("viewer.sh"), out = path("viewer.out");
    write(script,
          "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
    chmod(script.c_str(), 0700);
    // A folder name with a blank and both kinds of quote shows whether the path reaches the viewer
    // whole, however the command is started.
    const std::string odd = path("tmp a b'\"c");
    mkdir(odd.c_str(), 0700);
    const char *old = getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string saved = old ? old : "";
    for (const std::string &tmp : {dir, odd}) {
        // The result of the round before must go, or the wait below would end at once on the old
        // file.
        unlink(out.c_str());
        setenv("TMPDIR", tmp.c_str(), 1);
        NqSetClassAttrs(CHRCLID_FUNCEDIT, CHRFUNEDITCA_Viewer, script.c_str(), NqTAG_END);
        pick(e, "PostScript preview");
        // The viewer runs on its own, so the test polls for its result: 500 waits of 10 ms, about
        // five seconds at most.
        for (int i = 0; i < 500 && !exists(out); i++) usleep(10000);
        const std::vector<std::string> got = lines(read(out));
        ASSERT_EQ(got.size(), 2u) << tmp;
        EXPECT_EQ(got[0], "1");
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the path begins with the temporary folder.
        EXPECT_EQ(got[1].rfind(tmp + "/", 0), 0u) << got[1];
        EXPECT_NE(read(got[1]).find("%%BoundingBox:"), std::string::npos);
        // The preview file is still there after the viewer has ended, so the test removes it
        // itself.
        unlink(got[1].c_str());
    }
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // The viewer is an attribute of the class and not of this editor, so the script must not stay
    // set for later tests.
    NqSetClassAttrs(CHRCLID_FUNCEDIT, CHRFUNEDITCA_Viewer, "", NqTAG_END);
    EXPECT_EQ(errors(), "");
}

// In nqhost a script opens the editor on a link's motion along x, turns it into a sine, fits the
// plot and asks for the preview: the file written is a sine curve ghostscript reads.
TEST_F(FunctionEditorTest, NqhostEditsALinksFunctionAndWritesItsPreview)
{
    const std::string script = path("edit.js"), tmp = path("previews");
    // The folder must be new, hence the check: the count of exactly one preview below relies on
    // its being empty at the start.
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    // The script works with plain numbers, so the class, attribute and method codes are pasted in
    // from the headers. CHANGEKIND takes the position of a kind in the editor's list and not its
    // type code, which is why PositionOfKind is asked.
    write(script, "var link = NqNew(" + std::to_string(ChCLID_LINK) +
                      ", []);\n"
                      "var ed = NqNew(" +
                      std::to_string(CHRCLID_FUNCEDIT) + ", [" + std::to_string(NqWGA_Model) + ", link, " +
                      std::to_string(CHRFUNEDITA_FunctionTag) + ", " + std::to_string(ChLINKA_MotionX) +
                      "]);\n"
                      "print(ed ? 'editor open' : 'no editor');\n"
                      "NqDoA3(ed, " +
                      std::to_string(CHRFUNEDITM_CHANGEKIND) + ", " + std::to_string(NqOGM_GADGETUP) + ", 0, " +
                      std::to_string(chfunedit::PositionOfKind(FUNCT_SINE)) +
                      ");\n"
                      "NqDoA3(ed, " +
                      std::to_string(CHRFUNEDITM_AUTOZOOM) +
                      ", 0, 0, 0);\n"
                      "NqDoA3(ed, " +
                      std::to_string(CHRFUNEDITM_PREVIEWPOSTSCRIPT) +
                      ", 0, 0, 0);\n"
                      "NqDispose(ed);\nNqDispose(link);\n");
    // TMPDIR is set for this one command and leaves the test's own environment alone. Error output
    // is joined to the normal output so that a failure message shows both.
    const std::string command = "TMPDIR=" + nqtest::shell_quoted(tmp) + " " +
                                nqtest::shell_quoted(std::string(nqtest::binary_dir()) + "/bin/nqhost") + " -plugins " +
                                nqtest::shell_quoted(nqtest::plugin_dir()) + " -home " +
                                nqtest::shell_quoted(nqtest::binary_dir()) + " " + nqtest::shell_quoted(script) +
                                " 2>&1";
    std::string output;
    FILE *run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, run)) output += buf;
    // The output has been read to its end before this, so the program cannot be stuck on a full
    // pipe. Zero means that it ended normally with exit code 0.
    EXPECT_EQ(pclose(run), 0) << output;
    EXPECT_NE(output.find("editor open"), std::string::npos) << output;
    std::vector<std::string> previews;
    for (const auto &entry : std::filesystem::directory_iterator(tmp)) previews.push_back(entry.path().string());
    ASSERT_EQ(previews.size(), 1u) << output;
    EXPECT_EQ(std::filesystem::path(previews[0]).extension(), ".eps");
    // The curve's points: y changes (a constant, the link's default, would draw one level).
    const std::vector<std::string> l = lines(read(previews[0]));
    // Starting from the opposite infinities lets the first point set both limits. With no point at
    // all the difference below is negative infinity, and the check fails as it should.
    double low = HUGE_VAL, high = -HUGE_VAL;
    size_t points = 0;
    for (size_t i = 0; i < l.size(); i++) {
        if (l[i] != "% curve") continue;
        double x, y;
        // The points are read from the second line after the marker on, and a line that does not
        // begin with two numbers ends the curve.
        for (size_t j = i + 2; j < l.size() && sscanf(l[j].c_str(), "%lf %lf lineto", &x, &y) == 2; j++, points++)
            low = std::min(low, y), high = std::max(high, y);
    }
    EXPECT_GT(points, 100u);
    EXPECT_GT(high - low, 1.0) << "centimetres between the sine's lowest and highest point";
    ExpectGhostscriptDrawsWithinTheBox(previews[0]);
}

// ---- the plot settings window ----

TEST_F(FunctionEditorTest, SettingsWindowWritesItsGadgetsToTheEditor)
{
    ChFunction_Sine sine;
    NqOBJ *e = editor(model_owner(&sine));
    ChFile_ps_graph_setting s = settings(e);
    s.Xmin = -2, s.Xmax = 7;
    ASSERT_TRUE(s.SetXlabel("time"));
    s.tick_size = 0.7; // no gadget shows it
    NqSetAttrs(e, CHRFUNEDITA_GraphSettings, &s, NqTAG_END);
    NqOBJ *w = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCTIONGR, NqWGA_Model, e, NqTAG_END);
    ASSERT_NE(w, nullptr);
    // Read after the window has opened, because opening already writes its gadgets back. What the
    // gadgets show survives, while the tick size set above falls back to its default.
    const ChFile_ps_graph_setting opened = settings(e), defaults;
    EXPECT_EQ(opened.Xmin, -2);
    EXPECT_EQ(opened.Xmax, 7);
    EXPECT_STREQ(opened.Xlabel, "time");
    EXPECT_EQ(opened.tick_size, defaults.tick_size);
    EXPECT_EQ(value(w, "X inf"), -2);
    // The choice is stored as an index into font_labels, so the order of that table is part of the
    // setting; the name at index 6 is checked below for that reason.
    choose(w, "X label font name", 6);
    EXPECT_EQ(settings(e).Xlabel_font, 6);
    EXPECT_STREQ(chfungr::font_labels[6], "Helvetica-Bold");
    type(w, "Title", std::string(99, 't'));
    EXPECT_EQ(std::string(settings(e).title), std::string(99, 't'));
    type(w, "Title", std::string(100, 'u'));
    // A title that is too long gives the default title here and not the one typed before. The
    // editor's own label attributes behave differently and keep the last accepted text.
    EXPECT_STREQ(settings(e).title, defaults.title);
    // The window has the editor as its model, so it goes before TearDown deletes the editor.
    NqObjectDelete(w);
}

} // namespace
