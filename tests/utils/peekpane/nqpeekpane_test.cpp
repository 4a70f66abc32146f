// The preview window with a computing subclass of the test: rows reach the image, updates
// overlap and stop each other, deletion waits for the computation, the sender's tag list may go
// at once, rows are copied under the semaphore, size changes, bad rows and many tags.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "nqdtype/nqimgrgba.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqsystem.h"
#include "support/host_classes.h"
#include "utils/nqpeekpane.h"

namespace {

const NqCLID COMPUTING = 4911, GADGET = 4912;
const NqINT TEST_Value = 4911500, TEST_Endless = 4911501;

// What the computation saw; written by the task, read after it stopped.
struct Seen {
    static inline std::atomic<int> starts{0}, finished{0}, stops_by_terminate{0};
    static inline std::atomic<intptr_t> value{0};
    static inline std::atomic<bool> running{false};
    static inline double min = 0, max = 0;
};

// Fills row y with (y / height, 0.5, x / width); endless: keeps going until told to stop.
void *computing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != Nq_PREVIEW_START) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Seen::starts++;
    Seen::running = true;
    NqINT w = 0, h = 0;
    NqGetAttrs(obj, Nq_PREVIEW_ImageWidth, &w, Nq_PREVIEW_ImageHeight, &h, NqTAG_END);
    // The window's record: Nq_PREVIEW_Data is not answered by GET, the subclass keeps it when set.
    PREVIEWDATA *pd = *(PREVIEWDATA **)NqCL_IADDR(cl, obj);
    NqSleepMs(20); // the sender has freed its list by now
    Seen::value = (intptr_t)NqTagVal((NqTAG *)p3, TEST_Value, NULL);
    const bool endless = NqTagVal((NqTAG *)p3, TEST_Endless, NULL) != NULL;
    do {
        for (NqINT y = 0; y < h && !__atomic_load_n(&pd->terminate, __ATOMIC_SEQ_CST); y++) {
            NqSendMsgA3(pd->data_sem, NqSEMM_OBTAIN, NULL, NULL, NqIntToWord(NqSEM_EXCLUSIVE));
            for (NqINT x = 0; x < w; x++) pd->image_buffer[y][x] = {double(y) / h, 0.5, double(x) / w};
            NqSendMsgA3(pd->data_sem, NqSEMM_RELEASE, NULL, NULL, NULL);
            NqSendMsgA3(obj, Nq_PREVIEW_IMAGE_ROW, NULL, NULL, NqIntToWord(y));
        }
        if (endless) NqSleepMs(1);
    } while (endless && !__atomic_load_n(&pd->terminate, __ATOMIC_SEQ_CST));
    if (__atomic_load_n(&pd->terminate, __ATOMIC_SEQ_CST)) Seen::stops_by_terminate++;
    pd->min = -1.5;
    pd->max = 2.5;
    NqSendMsgA3(obj, Nq_PREVIEW_RESULT, NULL, NULL, NULL);
    Seen::running = false;
    Seen::finished++;
    return NqIntToWord(1);
}

// The subclass's own data: the shared record's address, handed over at creation.
void *computing_set(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        NqTAG *t = NqTagFind(Nq_PREVIEW_Data, (NqTAG *)p3);
        if (t) *(PREVIEWDATA **)NqCL_IADDR(cl, obj) = (PREVIEWDATA *)t->value;
    }
    return computing_dispatch(cl, obj, method, p1, p2, p3);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == Nq_PREVIEW_RESULT_MIN) Seen::min = *(double *)p3;
    if (method == Nq_PREVIEW_RESULT_MAX) Seen::max = *(double *)p3;
    if (method == Nq_PREVIEW_ADJUST) Seen::min = 99;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class PreviewTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                             NqRegisterWinClasses};
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        ASSERT_TRUE(RegisterNqpeekpanedowClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_PREVIEW_WINDOW, COMPUTING, computing_set, sizeof(void *), NqRCA_Name,
                                  "testcomputing", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, GADGET, gadget_dispatch, 0, NqRCA_Name, "testgadget", NqTAG_END));
        Seen::starts = 0;
        Seen::finished = 0;
        Seen::stops_by_terminate = 0;
        Seen::value = 0;
        Seen::min = Seen::max = 0;
    }

    NqOBJ *window(NqINT w, NqINT h, NqOBJ *gadget = NULL)
    {
        return (NqOBJ *)NqObjectCreate(COMPUTING, Nq_PREVIEW_ImageWidth, NqIntToWord(w), Nq_PREVIEW_ImageHeight,
                                       NqIntToWord(h), Nq_PREVIEW_Gadget, gadget, NqTAG_END);
    }
    static NqOBJ *image_of(NqOBJ *win)
    {
        NqOBJ *image = NULL;
        NqGetAttrs(win, Nq_PREVIEW_Image, &image, NqTAG_END);
        return image;
    }
    static std::vector<double> row(NqOBJ *win, NqINT y, NqINT w)
    {
        std::vector<double> r(size_t(w) * 3, -1);
        EXPECT_TRUE(NqSendMsgA3(image_of(win), NqDTYPEM_GETROWFLOAT, NqIntToWord(y), NqIntToWord(3), r.data()));
        return r;
    }
    // Waits until `n` computations have run to their end.
    // Waits (up to five seconds) until `done` holds; answers whether it does.
    template <class Done>
    static bool eventually(Done done)
    {
        for (int i = 0; i < 500 && !done(); i++) NqSleepMs(10);
        return done();
    }
    static void wait_finished(int n)
    {
        for (int i = 0; i < 500 && Seen::finished < n; i++) NqSleepMs(10);
        ASSERT_EQ(Seen::finished, n);
    }
    // Sends an update whose tag list lives on the heap and is freed at once.
    static void update(NqOBJ *win, intptr_t value, bool endless)
    {
        NqTAG *tags = new NqTAG[3]{
            {TEST_Value, (void *)value}, {endless ? TEST_Endless : NqTAG_IGNORE, (void *)1}, {NqTAG_END, NULL}};
        EXPECT_TRUE(NqSendMsgA3(win, Nq_PREVIEW_UPDATE, NULL, NULL, tags));
        delete[] tags;
    }
};

TEST_F(PreviewTest, AFreshWindowIsBlackAndAnswersItsSize)
{
    NqOBJ *win = window(6, 4);
    ASSERT_NE(win, nullptr);
    NqINT mw = 0, mh = 0;
    NqGetAttrs(win, NqWGA_MinWidth, &mw, NqWGA_MinHeight, &mh, NqTAG_END);
    EXPECT_EQ(mw, 6);
    EXPECT_EQ(mh, 4);
    for (NqINT y = 0; y < 4; y++) EXPECT_EQ(row(win, y, 6), std::vector<double>(18, 0.0));
    EXPECT_EQ(NqSendMsgA(win, Nq_PREVIEW_TERMINATE, NULL), nullptr); // nothing runs: at once
    EXPECT_EQ(NqSendMsgA(win, Nq_PREVIEW_RESULT, NULL), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA(win, Nq_PREVIEW_ADJUST, NULL), NqIntToWord(1));
    NqObjectDelete(win);
}

TEST_F(PreviewTest, AnUpdateFillsTheImageAndHandsTheRangeToTheGadget)
{
    NqOBJ *gadget = (NqOBJ *)NqObjectCreate(GADGET, NqTAG_END);
    NqOBJ *win = window(5, 3, gadget);
    update(win, 42, false);
    wait_finished(1);
    NqSendMsgA(win, Nq_PREVIEW_TERMINATE, NULL); // the task object goes
    EXPECT_EQ(Seen::starts, 1);
    EXPECT_EQ(Seen::value, 42); // read after the sender freed its list
    for (NqINT y = 0; y < 3; y++) {
        const std::vector<double> r = row(win, y, 5);
        for (int x = 0; x < 5; x++) {
            EXPECT_DOUBLE_EQ(r[size_t(x) * 3], double(y) / 3);
            EXPECT_DOUBLE_EQ(r[size_t(x) * 3 + 2], double(x) / 5);
        }
    }
    EXPECT_EQ(Seen::min, -1.5);
    EXPECT_EQ(Seen::max, 2.5);
    NqSendMsgA(win, Nq_PREVIEW_ADJUST, NULL);
    EXPECT_EQ(Seen::min, 99);
    NqObjectDelete(win);
    NqObjectDelete(gadget);
}

TEST_F(PreviewTest, ANewUpdateStopsTheRunningOneAndADeleteWaitsForIt)
{
    NqOBJ *win = window(8, 8);
    update(win, 1, true);
    EXPECT_TRUE(eventually([] { return Seen::running.load(); }));
    update(win, 2, true); // stops the first, starts the second
    EXPECT_EQ(Seen::stops_by_terminate, 1);
    EXPECT_TRUE(eventually([] { return Seen::starts == 2 && Seen::value == 2; }));
    NqObjectDelete(win); // while the second runs
    EXPECT_FALSE(Seen::running);
    EXPECT_EQ(Seen::stops_by_terminate, 2);
}

TEST_F(PreviewTest, RowsAreCopiedUnderTheSemaphore)
{
    NqOBJ *win = window(4, 2);
    PREVIEWDATA *pd = *(PREVIEWDATA **)NqCL_IADDR(NqClassFind(COMPUTING), win);
    ASSERT_NE(pd, nullptr);
    NqSendMsgA3(pd->data_sem, NqSEMM_OBTAIN, NULL, NULL, NqIntToWord(NqSEM_EXCLUSIVE));
    for (int x = 0; x < 4; x++) pd->image_buffer[1][x] = {0.25, 0.25, 0.25};
    std::atomic<bool> copied{false};
    std::thread worker([&] {
        NqSendMsgA3(win, Nq_PREVIEW_IMAGE_ROW, NULL, NULL, NqIntToWord(1));
        copied = true;
    });
    NqSleepMs(50);
    EXPECT_FALSE(copied); // waits for the writer
    for (int x = 0; x < 4; x++) pd->image_buffer[1][x] = {0.75, 0.75, 0.75};
    NqSendMsgA3(pd->data_sem, NqSEMM_RELEASE, NULL, NULL, NULL);
    worker.join();
    EXPECT_TRUE(copied);
    EXPECT_EQ(row(win, 1, 4), std::vector<double>(12, 0.75));
    NqObjectDelete(win);
}

TEST_F(PreviewTest, RowsOutsideTheImageAndBadSizesAreRefusedAndASizeChangeResizesTheBuffers)
{
    NqOBJ *win = window(4, 2);
    for (NqINT y : {-1, 2, 1 << 30}) {
        clearErrors();
        EXPECT_EQ(NqSendMsgA3(win, Nq_PREVIEW_IMAGE_ROW, NULL, NULL, NqIntToWord(y)), nullptr);
        EXPECT_TRUE(reported("outside the image"));
    }
    NqSetAttrs(win, Nq_PREVIEW_ImageWidth, NqIntToWord(16), Nq_PREVIEW_ImageHeight, NqIntToWord(5), NqTAG_END);
    update(win, 3, false);
    wait_finished(1);
    const std::vector<double> last = row(win, 4, 16);
    EXPECT_DOUBLE_EQ(last[15 * 3 + 2], 15.0 / 16);
    EXPECT_EQ(window(-3, 2), nullptr);
    EXPECT_EQ(window(4, Nq_PREVIEW_MAXSIDE + 1), nullptr);
    NqObjectDelete(win);
}

TEST_F(PreviewTest, ASetOfMoreThan255TagsIsPassedOnWhole)
{
    NqOBJ *win = window(2, 2);
    std::vector<NqTAG> tags;
    for (int i = 0; i < 300; i++) tags.push_back({NqWGA_Left, NqIntToWord(i)});
    tags.push_back({NqTAG_END, NULL});
    NqSetAttrsA(win, tags.data());
    NqINT left = -1;
    NqGetAttrs(win, NqWGA_Left, &left, NqTAG_END);
    EXPECT_EQ(left, 299);
    NqObjectDelete(win);
}

} // namespace
