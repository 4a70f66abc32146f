// The model class: dependents updated at once or through the idle queue,
// atomic-change brackets, removal during delivery, references, and the
// dependents list used from several threads.
#include <gtest/gtest.h>
#include <stdint.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/nqtesthome.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"

namespace {

const NqCLID VIEW_CLASS = 9200;

struct Update {
    NqOBJ *view;
    intptr_t value, ident, tag;
    bool main_thread;
};

std::mutex updates_lock;
std::vector<Update> updates;
NqOBJ *remove_from = nullptr; // a view updated while this is set removes itself from it
// Called after a view recorded an update (view, tag); what the view does in its handler.
std::function<void(NqOBJ *, intptr_t)> during_update;

void *view_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    {
        std::lock_guard<std::mutex> lock(updates_lock);
        updates.push_back({obj, (intptr_t)p1, (intptr_t)p2, (intptr_t)p3, NqIsMainThread() != 0});
    }
    if (remove_from) NqSendMsgA(remove_from, NqMM_REMOVEDEPENDENT, obj);
    if (during_update) during_update(obj, (intptr_t)p3);
    return obj;
}

// A model subclass that counts how often its own part of DELETE runs.
const NqCLID COUNTED_MODEL_CLASS = 9201;
int counted_model_deletes = 0;

void *counted_model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_DELETE) counted_model_deletes++;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        updates.clear();
        remove_from = nullptr;
        during_update = nullptr;
        counted_model_deletes = 0;
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_TRUE(NqRegisterModelClass(app_));
        EXPECT_TRUE(NqRegisterModelClass(app_));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, VIEW_CLASS, view_dispatch, 0, NqRCA_Name, "testview", NqTAG_END), nullptr);
        ASSERT_NE(NqClassCreate(NqCLID_MODEL, COUNTED_MODEL_CLASS, counted_model_dispatch, 0, NqRCA_Name,
                                "testcountedmodel", NqTAG_END),
                  nullptr);
        model_ = NqObjectCreate(NqCLID_MODEL, NqTAG_END);
        ASSERT_NE(model_, nullptr);
    }
    void TearDown() override
    {
        during_update = nullptr;
        if (model_) NqObjectDelete(model_);
        while (NqAppDoIdle(app_)) {}
        NqAppDelete(app_);
    }
    NqOBJ *add_view(int flags, int ident)
    {
        NqOBJ *view = NqObjectCreate(VIEW_CLASS, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(model_, NqMM_ADDDEPENDENT, (void *)(intptr_t)flags, (void *)(intptr_t)ident, view),
                  model_);
        return view;
    }
    void *changed(NqINT tag, intptr_t value) { return NqSendMsg(model_, NqMM_CHANGED, tag, (void *)value, NqTAG_END); }
    void run_idle()
    {
        while (NqAppDoIdle(app_)) {}
    }

    NqTestHome home_;
    NqAPP *app_ = nullptr;
    NqOBJ *model_ = nullptr;
};

std::vector<intptr_t> values_of(NqOBJ *view, intptr_t tag)
{
    std::vector<intptr_t> v;
    for (const Update &u : updates)
        if (u.view == view && u.tag == tag) v.push_back(u.value);
    return v;
}

} // namespace

TEST_F(ModelTest, SyncDependentsAreUpdatedAtOnceOthersThroughTheIdleQueue)
{
    NqOBJ *sync = add_view(NqMF_SYNC, 11);
    NqOBJ *later = add_view(0, 22);
    NqOBJ *deaf = add_view(NqMF_SYNC | NqMF_NOUPDATE, 33);
    EXPECT_EQ(NqSendMsg(model_, NqMM_CHANGED, 6600, (void *)1, 6601, (void *)2, NqTAG_END), model_);

    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].view, sync);
    EXPECT_EQ(updates[0].tag, 6600);
    EXPECT_EQ(updates[0].value, 1);
    EXPECT_EQ(updates[0].ident, 11);
    EXPECT_EQ(updates[1].tag, 6601);
    run_idle();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[2].view, later);
    EXPECT_EQ(updates[2].ident, 22);
    EXPECT_EQ(values_of(deaf, 6600).size(), 0u);
}

TEST_F(ModelTest, ChangesFromAWorkerThread)
{
    NqOBJ *gui = add_view(NqMF_SYNC, 1);
    NqOBJ *nogui = add_view(NqMF_SYNC | NqMF_NOGUI, 2);
    std::thread worker([this] { changed(6600, 5); });
    worker.join();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].view, nogui);
    EXPECT_FALSE(updates[0].main_thread);
    run_idle();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].view, gui);
    EXPECT_TRUE(updates[1].main_thread);
}

TEST_F(ModelTest, ModelWithoutDependentsAnswersNull)
{
    EXPECT_EQ(changed(6600, 1), nullptr);
    EXPECT_EQ(NqSendMsgA3(model_, NqMM_ADDDEPENDENT, NULL, NULL, NULL), nullptr);
}

TEST_F(ModelTest, BracketsCollectAndDeliverWhenTheOutermostCloses)
{
    NqOBJ *sync = add_view(NqMF_SYNC, 1);
    NqOBJ *later = add_view(0, 2);
    ASSERT_TRUE(NqBeginAtomaryChange(model_));
    ASSERT_TRUE(NqBeginAtomaryChange(model_));
    changed(6600, 5);
    changed(6600, 7);
    changed(6600, 5);
    changed(6601, 1);
    changed(6601, 1);
    NqEndAtomaryChange(model_);
    EXPECT_TRUE(updates.empty());
    NqEndAtomaryChange(model_);

    // One change per tag and value; the value given last arrives last.
    EXPECT_EQ(values_of(sync, 6600), (std::vector<intptr_t>{7, 5}));
    EXPECT_EQ(values_of(sync, 6601), (std::vector<intptr_t>{1}));
    EXPECT_TRUE(values_of(later, 6600).empty());
    run_idle();
    EXPECT_EQ(values_of(later, 6600), (std::vector<intptr_t>{7, 5}));

    // Without a change in between, a repeated value is kept once and in place.
    updates.clear();
    NqBeginAtomaryChange(model_);
    changed(6600, 5);
    changed(6601, 2);
    changed(6600, 5);
    NqEndAtomaryChange(model_);
    ASSERT_GE(updates.size(), 2u);
    EXPECT_EQ(updates[0].tag, 6600);
    EXPECT_EQ(updates[1].tag, 6601);

    // An unmatched end does not make the next change collect.
    updates.clear();
    NqEndAtomaryChange(model_);
    changed(6600, 9);
    EXPECT_EQ(values_of(sync, 6600), (std::vector<intptr_t>{9}));
}

TEST_F(ModelTest, DependentRemovingItselfDuringDeliveryGetsNoMoreOfIt)
{
    NqOBJ *first = add_view(NqMF_SYNC, 1);
    NqOBJ *second = add_view(NqMF_SYNC, 2);
    NqSendMsgA(first, NqRM_REF, NULL); // the test keeps it after the model lets go
    remove_from = model_;
    NqSendMsg(model_, NqMM_CHANGED, 6600, (void *)1, 6601, (void *)2, NqTAG_END);
    remove_from = nullptr;
    // Both removed themselves during the first tag; the second tag reaches nobody.
    EXPECT_EQ(values_of(first, 6600).size(), 1u);
    EXPECT_EQ(values_of(second, 6600).size(), 1u);
    EXPECT_TRUE(values_of(first, 6601).empty());
    EXPECT_TRUE(values_of(second, 6601).empty());
    EXPECT_EQ(NqSendMsgA(model_, NqMM_REMOVEDEPENDENT, first), nullptr); // no longer listed
    EXPECT_EQ(changed(6602, 3), nullptr);                                // no dependents left
    EXPECT_EQ(((NqOBJECT *)first)->ref_count, 1u);
    NqObjectDelete(first);
}

TEST_F(ModelTest, ReferencesOfDependentsAndCopies)
{
    NqOBJ *held = add_view(0, 1);
    NqOBJ *noref = NqObjectCreate(VIEW_CLASS, NqTAG_END);
    NqSendMsgA3(model_, NqMM_ADDDEPENDENT, (void *)(intptr_t)NqMF_NOREF, NULL, noref);
    NqSendMsgA(held, NqRM_REF, NULL);
    EXPECT_EQ(((NqOBJECT *)held)->ref_count, 2u);
    EXPECT_EQ(((NqOBJECT *)noref)->ref_count, 0u);

    NqOBJ *copy = NqSendMsgA(model_, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NqSendMsg(copy, NqMM_CHANGED, 6600, (void *)1, NqTAG_END), nullptr);
    NqObjectDelete(copy);

    NqObjectDelete(model_);
    model_ = nullptr;
    EXPECT_EQ(((NqOBJECT *)held)->ref_count, 1u);
    EXPECT_EQ(((NqOBJECT *)noref)->ref_count, 0u);
    NqObjectDelete(held);
    NqObjectDelete(noref);
}

// Dependents come and go on other threads while the main thread notifies.
TEST_F(ModelTest, DependentsListIsSafeAcrossThreads)
{
    NqOBJ *steady = add_view(NqMF_SYNC, 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; w++)
        workers.emplace_back([this, &stop] {
            NqOBJ *view = NqObjectCreate(VIEW_CLASS, NqTAG_END);
            NqSendMsgA(view, NqRM_REF, NULL);
            while (!stop) {
                NqSendMsgA3(model_, NqMM_ADDDEPENDENT, (void *)(intptr_t)(NqMF_SYNC | NqMF_NOGUI), NULL, view);
                NqSendMsgA(model_, NqMM_REMOVEDEPENDENT, view);
            }
            NqObjectDelete(view);
        });
    for (int i = 0; i < 2000; i++) changed(6600, i);
    stop = true;
    for (std::thread &t : workers) t.join();
    EXPECT_EQ(values_of(steady, 6600).size(), 2000u);
}

// What a view may do to the model and its fellows from inside its update: the
// notification goes on safely, and a deleted model notifies nobody more.
TEST_F(ModelTest, DependentChangingTheModelFromItsUpdate)
{
    enum Action { RemoveItself, RemoveTheNext, DeleteTheModel, ReleaseTheModel };
    struct {
        const char *name;
        Action action;
        bool bracketed;              // the changes are delivered by a closing bracket
        size_t first, second, third; // updates each view receives
        bool model_survives;
    } cases[] = {
        {"removes itself", RemoveItself, false, 1, 2, 2, true},
        {"removes the next", RemoveTheNext, false, 2, 0, 2, true},
        {"deletes the model", DeleteTheModel, false, 1, 0, 0, false},
        {"releases the model", ReleaseTheModel, false, 1, 0, 0, false},
        {"removes itself, bracketed", RemoveItself, true, 1, 2, 2, true},
        {"removes the next, bracketed", RemoveTheNext, true, 2, 0, 2, true},
        {"deletes the model, bracketed", DeleteTheModel, true, 1, 0, 0, false},
        {"releases the model, bracketed", ReleaseTheModel, true, 1, 0, 0, false},
    };
    NqObjectDelete(model_);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        updates.clear();
        counted_model_deletes = 0;
        model_ = NqObjectCreate(COUNTED_MODEL_CLASS, NqTAG_END);
        ASSERT_NE(model_, nullptr);
        NqSendMsgA(model_, NqRM_REF, NULL); // the reference a view may release
        NqOBJ *first = add_view(NqMF_SYNC, 1);
        NqOBJ *second = add_view(NqMF_SYNC, 2);
        NqOBJ *third = add_view(NqMF_SYNC, 3);
        for (NqOBJ *view : {first, third}) NqSendMsgA(view, NqRM_REF, NULL); // kept for the checks

        NqOBJ *model = model_;
        bool acted = false;
        during_update = [&](NqOBJ *view, intptr_t) {
            if (view != first || acted) return;
            acted = true;
            switch (c.action) {
            case RemoveItself: NqSendMsgA(model, NqMM_REMOVEDEPENDENT, first); break;
            case RemoveTheNext: NqSendMsgA(model, NqMM_REMOVEDEPENDENT, second); break; // deletes it
            case DeleteTheModel: NqObjectDelete(model); break;
            case ReleaseTheModel: NqSendMsgA(model, NqRM_UNREF, NULL); break;
            }
            // Deleted at once for whoever holds it, though the model finishes later; a second
            // release or delete does not run its DELETE again.
            EXPECT_EQ(NqObjectIsDeleted(model) != 0, !c.model_survives);
            if (!c.model_survives) NqObjectDelete(model);
        };
        if (c.bracketed) NqBeginAtomaryChange(model_);
        NqSendMsg(model_, NqMM_CHANGED, 6600, (void *)1, 6601, (void *)2, NqTAG_END);
        if (c.bracketed) NqEndAtomaryChange(model_);
        during_update = nullptr;

        EXPECT_EQ(values_of(first, 6600).size() + values_of(first, 6601).size(), c.first);
        EXPECT_EQ(values_of(third, 6600).size() + values_of(third, 6601).size(), c.third);
        if (c.action != RemoveTheNext) {
            EXPECT_EQ(values_of(second, 6600).size() + values_of(second, 6601).size(), c.second);
        }
        if (c.model_survives) {
            EXPECT_EQ(counted_model_deletes, 0);
            NqSendMsgA(model_, NqRM_UNREF, NULL);
        }
        model_ = nullptr;
        EXPECT_EQ(counted_model_deletes, 1) << "the model's whole DELETE ran once";
        // The model released its dependents; the test's references are the last.
        EXPECT_EQ(((NqOBJECT *)first)->ref_count, 1u);
        EXPECT_EQ(((NqOBJECT *)third)->ref_count, 1u);
        NqSendMsgA(first, NqRM_UNREF, NULL);
        NqSendMsgA(third, NqRM_UNREF, NULL);
    }
}

// A view that opens a bracket from its update and changes the model there: what it
// collects is delivered by whichever bracket closes last, after what the closing
// bracket had collected before.
TEST_F(ModelTest, BracketOpenedDuringDeliveryOfABracket)
{
    struct {
        const char *name;
        bool closes_in_update;                                // the view's bracket closes before its update returns
        std::vector<intptr_t> at_outer_close, at_inner_close; // tags the first view receives
    } cases[] = {
        {"closed in the update", true, {6600, 6601, 6602}, {}},
        {"still open after the update", false, {6600}, {6601, 6602}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *first = add_view(NqMF_SYNC, 1);
        NqOBJ *second = add_view(NqMF_SYNC, 2);
        bool opened = false;
        during_update = [&](NqOBJ *view, intptr_t tag) {
            if (view != first || tag != 6600 || opened) return;
            opened = true;
            NqBeginAtomaryChange(model_);
            changed(6602, 1);
            if (c.closes_in_update) NqEndAtomaryChange(model_);
        };
        updates.clear();
        NqBeginAtomaryChange(model_);
        changed(6600, 1);
        changed(6601, 1);
        NqEndAtomaryChange(model_);

        auto tags_of = [](NqOBJ *view) {
            std::vector<intptr_t> tags;
            for (const Update &u : updates)
                if (u.view == view) tags.push_back(u.tag);
            return tags;
        };
        EXPECT_EQ(tags_of(first), c.at_outer_close);
        EXPECT_EQ(tags_of(second), c.at_outer_close) << "each change reaches every view before the next";
        ASSERT_GE(updates.size(), 2u);
        EXPECT_EQ(updates[1].view, second);

        updates.clear();
        if (!c.closes_in_update) NqEndAtomaryChange(model_);
        EXPECT_EQ(tags_of(first), c.at_inner_close);
        EXPECT_EQ(tags_of(second), c.at_inner_close);
        during_update = nullptr;
        NqSendMsgA(model_, NqMM_REMOVEDEPENDENT, first);
        NqSendMsgA(model_, NqMM_REMOVEDEPENDENT, second);
    }
}

// Updates through the idle queue outlive neither their dependent nor their model's hold on it:
// a dependent deleted outright while listed (with updates waiting) gets none of them and none of
// the later changes; the model deleted with updates waiting leaves them to the dependents, each
// once; whatever is freed is freed once (AddressSanitizer).
TEST_F(ModelTest, WaitingUpdatesOfADeletedDependentOrModel)
{
    for (bool delete_model : {false, true}) {
        SCOPED_TRACE(delete_model);
        updates.clear();
        NqOBJ *doomed = add_view(0, 1);
        NqOBJ *sync_doomed = add_view(NqMF_SYNC, 2);
        NqOBJ *other = add_view(0, 3);
        NqSendMsgA(other, NqRM_REF, NULL); // kept for the checks
        changed(6600, 1);
        NqObjectDelete(doomed); // the model's reference keeps it, taken apart
        NqObjectDelete(sync_doomed);
        changed(6601, 2);
        if (delete_model) {
            NqObjectDelete(model_);
            model_ = nullptr;
        }
        run_idle();
        EXPECT_TRUE(values_of(doomed, 6600).empty());
        EXPECT_TRUE(values_of(doomed, 6601).empty());
        EXPECT_TRUE(values_of(sync_doomed, 6601).empty());
        EXPECT_EQ(values_of(other, 6600), std::vector<intptr_t>{1});
        EXPECT_EQ(values_of(other, 6601), std::vector<intptr_t>{2});
        if (model_) NqSendMsgA(model_, NqMM_REMOVEDEPENDENT, other);
        NqSendMsgA(other, NqRM_UNREF, NULL);
        if (!model_) model_ = NqObjectCreate(NqCLID_MODEL, NqTAG_END);
    }
}
