// The image viewer driven as its menus drive it, with its jobs on the executor's worker: boxes
// of different sizes assemble pixel for pixel into the image composed here, hostile box names
// are ignored, the channel menu is bounded, saved images read back equal, and closing during a
// long assembly stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nqdtype/nqbmp.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqgadstandin.h"
#include "nqdtype/nqrawimage.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqabout.h"
#include "nqwin/nqhelp.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqidle.h"
#include "support/host_classes.h"
#include "support/write_path_cases.h"
#include "utils/nqshowimg.h"

namespace showimg_test {

// The colour of pixel (i, j) of box (x, y).
unsigned char value(long x, long y, int i, int j, int c)
{
    return (unsigned char)(c == 0 ? (x * 31 + i) : c == 1 ? (y * 17 + j) : (x * 10 + y + 1));
}

class ViewerTest : public AppFixture {
  protected:
    std::string dir;

    void SetUp() override
    {
        AppFixture::SetUp();
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                             NqRegisterWinClasses, NqRegisterGadClasses};
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        ASSERT_TRUE(NqRegisterShowImageWindowClass(app));
        dir = home.path() + "/boxes";
        std::filesystem::create_directories(dir);
        app->stay = 1;
    }

    // The viewer held as its program holds it (the idle queue references and releases it).
    static NqOBJ *open_viewer()
    {
        NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_SHOWIMAGEWINDOW, NqTAG_END);
        if (win) NqSendMsgA(win, NqRM_REF, NULL);
        return win;
    }
    static void close_viewer(NqOBJ *win)
    {
        NqObjectDelete(win);
        NqSendMsgA(win, NqRM_UNREF, NULL);
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    // A box file of w x h pixels: its colour channel holds value(x, y, ...).
    void write_box(const std::string &name, long x, long y, int w, int h)
    {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path(name).c_str(), NqDTFA_Mode,
                                           NqIntToWord(NqDTMODE_WRITE), NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height,
                                           NqIntToWord(h), NqTAG_END);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(NqSendMsg3(f, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name,
                               NqRAW_COLORNAME, NqDTYPEA_SubCount, NqIntToWord(3), NqTAG_END));
        ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_BEGIN, NULL));
        std::vector<unsigned char> row(size_t(w) * 3);
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++)
                for (int c = 0; c < 3; c++) row[size_t(i) * 3 + c] = value(x, y, i, j, c);
            ASSERT_TRUE(NqSendMsgA3(f, NqDTYPEM_SETROWRAW, NqIntToWord(j), NULL, row.data()));
        }
        ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_END, NULL));
        NqObjectDelete(f);
    }

    // Runs the idle queue until the window's jobs and their results are done.
    void settle(NqOBJ *win)
    {
        for (int i = 0; i < 3000; i++) {
            while (NqAppDoIdle(app)) {}
            NqINT busy = 1;
            NqGetAttrs(win, NqSHOWIMGWA_Busy, &busy, NqTAG_END);
            if (!busy) return;
            NqSleepMs(2);
        }
        FAIL() << "the viewer's jobs did not end";
    }

    static NqOBJ *display_of(NqOBJ *win)
    {
        for (NqNODE *n = nqwin::widget_of(win)->children.head; n && n->next; n = n->next)
            for (NqNODE *m = nqwin::widget_of((NqOBJ *)n)->children.head; m && m->next; m = m->next)
                if (NqObjectIsOfKind(m, NqCLID_IMAGEDISPLAYWINDOW)) return (NqOBJ *)m;
        return NULL;
    }
    static NqOBJ *shown(NqOBJ *win)
    {
        NqOBJ *image = NULL;
        NqGetAttrs(display_of(win), NqIMGDISPWA_Image, &image, NqTAG_END);
        return image;
    }
    static std::vector<unsigned char> rows(NqOBJ *image, int w, int h)
    {
        std::vector<unsigned char> all(size_t(w) * h * 3);
        NqSendMsgA(image, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME);
        for (int j = 0; j < h; j++)
            EXPECT_TRUE(NqSendMsgA3(image, NqDTYPEM_GETROWRAW, NqIntToWord(j), NULL, all.data() + size_t(j) * w * 3));
        return all;
    }
};

TEST_F(ViewerTest, BoxesOfDifferentSizesAssemblePixelForPixelAndHostileNamesAreIgnored)
{
    write_box("frame_box_0_0.nqi", 0, 0, 100, 100);
    write_box("frame_box_1_0.nqi", 1, 0, 64, 100);
    write_box("frame_box_0_1.nqi", 0, 1, 100, 30);
    write_box("frame_box_1_1.nqi", 1, 1, 64, 30);
    // Names that are no boxes of this rendering, and a box that does not fit its place.
    for (const char *other : {"frame_box_a_b.nqi", "frame_box_-1_0.nqi", "frame_box_99999999999_0.nqi",
                              "frame_box_0.nqi", "other_box_0_0.nqi", "frame.nqi"})
        write_box(other, 5, 5, 300, 300);
    NqOBJ *win = open_viewer();
    ASSERT_NE(win, nullptr);
    NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)path("frame_box_0_0.nqi").c_str());
    settle(win);
    NqOBJ *image = shown(win);
    ASSERT_NE(image, nullptr);
    NqINT w = 0, h = 0;
    NqGetAttrs(image, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
    ASSERT_EQ(w, 164);
    ASSERT_EQ(h, 130);
    std::vector<unsigned char> want(size_t(w) * h * 3);
    for (int Y = 0; Y < h; Y++)
        for (int X = 0; X < w; X++) {
            const long x = X < 100 ? 0 : 1, y = Y < 100 ? 0 : 1;
            for (int c = 0; c < 3; c++)
                want[(size_t(Y) * w + X) * 3 + c] = value(x, y, X - int(x) * 100, Y - int(y) * 100, c);
        }
    EXPECT_TRUE(rows(image, w, h) == want);
    NqINT channels = 0;
    NqGetAttrs(win, NqSHOWIMGWA_ChannelCount, &channels, NqTAG_END);
    EXPECT_EQ(channels, 1);

    // A name without "_box" assembles nothing and shows nothing.
    NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)path("frame.nqi").c_str());
    settle(win);
    EXPECT_EQ(shown(win), nullptr);
    close_viewer(win);
}

TEST_F(ViewerTest, ABoxThatDoesNotFitItsPlaceIsLeftOut)
{
    write_box("fit_box_0_0.nqi", 0, 0, 10, 10);
    write_box("fit_box_1_0.nqi", 1, 0, 5, 10);
    write_box("fit_box_0_1.nqi", 0, 1, 8, 4); // its column is 10 wide
    write_box("fit_box_1_1.nqi", 1, 1, 5, 4);
    NqOBJ *win = open_viewer();
    NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)path("fit_box_1_1.nqi").c_str());
    settle(win);
    EXPECT_TRUE(reported("does not fit its place"));
    NqOBJ *image = shown(win);
    ASSERT_NE(image, nullptr);
    const std::vector<unsigned char> got = rows(image, 15, 14);
    EXPECT_EQ(got[(size_t(12) * 15 + 3) * 3 + 2], 0);                     // the refused box's place stays black
    EXPECT_EQ(got[(size_t(12) * 15 + 12) * 3 + 2], value(1, 1, 2, 2, 2)); // the box beside it is there
    close_viewer(win);
}

TEST_F(ViewerTest, TheChannelMenuListsAtMost100Channels)
{
    NqOBJ *win = open_viewer();
    int refused = 0;
    for (int i = 0; i < 120; i++) {
        const std::string name = "channel" + std::to_string(i);
        NqTAG tags[] = {{NqRAWA_Name, (void *)name.c_str()}, {NqTAG_END, NULL}};
        if (!NqSendMsgA3(win, NqSHOWIMGWM_ADDCHANNEL, NULL, NULL, tags)) refused++;
    }
    EXPECT_EQ(refused, 20);
    EXPECT_TRUE(reported("only the first 100 are listed"));
    NqINT channels = 0;
    NqGetAttrs(win, NqSHOWIMGWA_ChannelCount, &channels, NqTAG_END);
    EXPECT_EQ(channels, 100);
    close_viewer(win);
}

TEST_F(ViewerTest, SavedImagesReadBackEqualAndLeaveNoOtherFile)
{
    write_box("shot_box_0_0.nqi", 0, 0, 20, 10);
    NqOBJ *win = open_viewer();
    // Saving with nothing shown reports it and writes nothing.
    NqSendMsgA(win, NqSHOWIMGWM_BROWSESAVECURRENT, NULL);
    NqSendMsgA(win, NqSHOWIMGWM_SAVE, (void *)path("none").c_str());
    settle(win);
    EXPECT_TRUE(reported("Cannot save image"));
    EXPECT_FALSE(std::filesystem::exists(path("none.bmp")));

    NqSendMsgA(win, NqSHOWIMGWM_LOAD, (void *)path("shot_box_0_0.nqi").c_str());
    settle(win);
    ASSERT_NE(shown(win), nullptr);
    const std::vector<unsigned char> want = rows(shown(win), 20, 10);
    NqSendMsgA(win, NqSHOWIMGWM_SAVE, (void *)path("pic").c_str());
    NqSendMsgA(win, NqSHOWIMGWM_BROWSESAVEALL, NULL);
    NqSendMsgA(win, NqSHOWIMGWM_SAVE, (void *)path("all").c_str());
    settle(win);
    NqOBJ *bmp = (NqOBJ *)NqObjectCreate(NqCLID_BMP, NqDTFA_FileName, path("pic.bmp").c_str(), NqDTFA_Mode,
                                         NqIntToWord(NqDTMODE_READ), NqTAG_END);
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(rows(bmp, 20, 10) == want);
    NqObjectDelete(bmp);
    NqOBJ *all = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path("all.nqi").c_str(), NqDTFA_Mode,
                                         NqIntToWord(NqDTMODE_READ), NqTAG_END);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(rows(all, 20, 10) == want);
    NqObjectDelete(all);
    size_t files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 3u); // the box and the two saved images, no temporary file
    close_viewer(win);
}

// The viewer's saves write through the kernel's write path: the user's mode, an existing
// file's mode kept, a closed folder or a full disk leaving the old image whole.
TEST_F(ViewerTest, SavesGoThroughTheWritePath)
{
    write_box("shot_box_0_0.nqi", 0, 0, 20, 10);
    NqOBJ *win = open_viewer();
    NqSendMsgA(win, NqSHOWIMGWM_LOAD, (void *)path("shot_box_0_0.nqi").c_str());
    settle(win);
    ASSERT_NE(shown(win), nullptr);
    const std::string saved = home.path() + "/saved";
    std::filesystem::create_directories(saved);
    // A save of the shown channel (BMP) or of all channels (".nqi") under the name without its
    // extension; it wrote when it reported nothing.
    auto save = [this, win](int browse, const std::string &target) {
        clearErrors();
        NqSendMsgA(win, browse, NULL);
        const std::string stem = target.substr(0, target.rfind('.'));
        NqSendMsgA(win, NqSHOWIMGWM_SAVE, (void *)stem.c_str());
        settle(win);
        return errors().empty();
    };
    const nqtest::WriterCase savers[] = {
        {"the shown channel as BMP", [saved] { return saved + "/pic.bmp"; },
         [save](const std::string &t, uid_t) { return save(NqSHOWIMGWM_BROWSESAVECURRENT, t); }},
        {"all channels as .nqi", [saved] { return saved + "/all.nqi"; },
         [save](const std::string &t, uid_t) { return save(NqSHOWIMGWM_BROWSESAVEALL, t); }},
    };
    for (const nqtest::WriterCase &w : savers)
        nqtest::check_writer(w, {[] { clearErrors(); }, [] { return !errors().empty(); }});
    close_viewer(win);
}

TEST_F(ViewerTest, ClosingDuringALongAssemblyStopsItAndEndsTheApplication)
{
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 12; x++)
            write_box("long_box_" + std::to_string(x) + "_" + std::to_string(y) + ".nqi", x, y, 48, 48);
    NqOBJ *win = open_viewer();
    NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)path("long_box_0_0.nqi").c_str());
    NqSleepMs(20);
    EXPECT_TRUE(NqSendMsgA(win, NqWM_CLOSEWINDOW, NULL));
    EXPECT_EQ(app->stay, 0);
    settle(win);
    close_viewer(win);
}

// The open and save requesters as the menus open them: a confirmed name is shown or saved, a
// cancelled requester changes nothing, and each requester says what it asks for.
TEST_F(ViewerTest, TheOpenAndSaveRequestersShowAndSaveWhatTheUserConfirms)
{
    NqHostClearRequests();
    write_box("req_box_0_0.nqi", 0, 0, 12, 8);
    NqOBJ *win = open_viewer();
    EXPECT_EQ(NqSendMsgA(win, NqSHOWIMGWM_BROWSEFILE, NqIntToWord(0)), nullptr); // nothing answered: cancelled
    settle(win);
    EXPECT_EQ(shown(win), nullptr);
    const NqHOSTREQUEST *r = NqHostLastRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->prompt, "Open Image");
    EXPECT_EQ(r->action, NqFLACTION_OPEN);
    EXPECT_EQ(r->count, 1);

    NqHostAnswerRequester(path("req_box_0_0.nqi").c_str());
    EXPECT_TRUE(NqSendMsgA(win, NqSHOWIMGWM_BROWSEFILE, NqIntToWord(0)));
    settle(win);
    ASSERT_NE(shown(win), nullptr);
    EXPECT_TRUE(rows(shown(win), 12, 8)[size_t(3) * 3 + 0] == value(0, 0, 3, 0, 0));

    NqHostAnswerRequester(path("saved").c_str());
    EXPECT_TRUE(NqSendMsgA(win, NqSHOWIMGWM_BROWSESAVECURRENT, NULL));
    settle(win);
    r = NqHostLastRequest();
    EXPECT_STREQ(r->prompt, "Save Image");
    EXPECT_EQ(r->action, NqFLACTION_SAVE);
    EXPECT_TRUE(std::filesystem::exists(path("saved.bmp")));
    NqHostAnswerRequester(NULL); // cancelled: nothing more is written
    EXPECT_EQ(NqSendMsgA(win, NqSHOWIMGWM_BROWSESAVEALL, NULL), nullptr);
    settle(win);
    EXPECT_FALSE(std::filesystem::exists(path("saved.nqi")));
    EXPECT_EQ(NqHostLastRequest()->count, 4);
    close_viewer(win);
    NqHostClearRequests();
}

// The menus carry the catalogue's texts; picking About and User Manual reaches the host's about
// box and help as the menus pick them.
TEST_F(ViewerTest, HelpAndAboutAreReachedThroughTheLocalisedMenus)
{
    NqOBJ *win = open_viewer();
    NqOBJ *menu = NULL;
    NqGetAttrs(win, NqWGA_Menu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    const NqNewMenu *items = NULL;
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    ASSERT_NE(items, nullptr);
    std::vector<std::string> texts;
    int about = -1, manual = -1, index = 0; // pick indices count items and sub-items only
    for (int i = 0; items[i].type != NqNM_END; i++) {
        texts.push_back(items[i].text == NqNM_BAR ? "-" : items[i].text ? items[i].text : "");
        if (items[i].type != NqNM_ITEM) continue;
        if (items[i].mth == NqSHOWIMGWM_ABOUT) about = index;
        if (items[i].mth == NqSHOWIMGWM_MANUAL) manual = index;
        index++;
    }
    const std::vector<std::string> want = {
        "File",  "&Open..", "Open Rendering &Boxes..", "-",          "Save Current Channel", "Save All Channels", "-",
        "E&xit", "Help",    "&About Showimg",          "User Manual"};
    EXPECT_EQ(texts, want);
    ASSERT_GE(about, 0);
    ASSERT_GE(manual, 0);

    NqOBJ *help = NqHostLastHelp();
    ASSERT_NE(help, nullptr);
    const char *document = NULL, *root = NULL;
    NqINT native = 0;
    NqGetAttrs(help, NqHELPA_Document, &document, NqHELPA_Root, &root, NqHELPA_Native, &native, NqTAG_END);
    EXPECT_STREQ(document, "nordquil");
    EXPECT_STREQ(root, "reference/showimg");
    EXPECT_EQ(native, 1);
    EXPECT_TRUE(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(manual)));
    NqINT count = 0;
    const char *topic = NULL;
    NqGetAttrs(help, NqHELPA_TopicCount, &count, NqHELPA_Topic, &topic, NqTAG_END);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(topic, "showimg");
    // Context help without a gadget asks for the manual's start.
    NqSendMsgA(win, NqWGM_CONTEXTSENSITIVEHELP, NULL);
    NqGetAttrs(help, NqHELPA_TopicCount, &count, NqHELPA_Topic, &topic, NqTAG_END);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(topic, "");

    EXPECT_TRUE(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(about)));
    NqOBJ *box = NqHostLastAbout();
    ASSERT_NE(box, nullptr);
    NqOBJ *parent = NULL;
    const char *file = NULL, *copyright = NULL;
    NqINT left = 0, top = 0, realized = 0;
    NqGetAttrs(box, NqWGA_Parent, &parent, NqREQUESTA_FileName, &file, NqABOUTA_Copyright, &copyright, NqWGA_Left,
               &left, NqWGA_Top, &top, NqABOUTA_RealizeCount, &realized, NqTAG_END);
    EXPECT_EQ(parent, win);
    EXPECT_STREQ(file, "icons/showimg.bmp");
    EXPECT_EQ(std::string(copyright).rfind("Copyright", 0), 0u);
    EXPECT_LT(strlen(copyright), 256u);
    EXPECT_EQ(left, 320);
    EXPECT_EQ(top, 200);
    EXPECT_EQ(realized, 1);
    close_viewer(win);
    // The window gave back its help and about box.
    EXPECT_EQ(NqHostLastHelp(), nullptr);
    EXPECT_EQ(NqHostLastAbout(), nullptr);
}

} // namespace showimg_test
