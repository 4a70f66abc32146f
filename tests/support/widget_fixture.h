// Fixture of the widget and layout tests: an application in a fresh home with
// the widget, layout and host window classes registered, and three small test
// classes: a probe that records what it is sent (and runs a test's hook on its
// own methods), a widget that reports an alignment point and records its
// refreshes and GUI updates (and runs a test's action at the end of a refresh),
// and a packer, the test manager. The test widget and the test manager run a
// test's hook on every message they receive.
#ifndef NQ_TESTS_KERNEL_COMMON_WIDGET_FIXTURE_H
#define NQ_TESTS_KERNEL_COMMON_WIDGET_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "nqwin/nqwinstandin.h"
#include "support/nqtesthome.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqattrpass.h"
#include "oops/nqcanvas.h"
#include "oops/nqcompas.h"
#include "oops/nqdc.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqlists.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqplacer.h"
#include "oops/nqrowcol.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace wtest {

// Short names of the kernel word helpers, kept for the tests written with them.
inline void *W(intptr_t v) { return NqIntToWord(v); }
inline int I(void *v) { return NqWordToInt(v); }

// ---- the probe: records the messages it receives --------------------------
enum : NqCLID { CLID_PROBE = 3200, CLID_TESTWIDGET = 3201, CLID_TESTMANAGER = 3202 };
enum {
    PROBE_M1 = CLID_PROBE * 1000 + 1,
    PROBE_M2,
    PROBE_M3,
    PROBE_UNMAPSELF, // unmaps itself from the widget in p2
    PROBE_A_Value = CLID_PROBE * 1000 + 500,
    TW_A_AlignX = CLID_TESTWIDGET * 1000 + 500,
    TW_A_AlignY,
};

struct Call {
    NqOBJ *to;
    int method;
    void *p1, *p2, *p3;
};

inline std::vector<Call> &calls()
{
    static std::vector<Call> c;
    return c;
}

// Answers of the probes per method (default 1).
inline std::map<int, void *> &answers()
{
    static std::map<int, void *> a;
    return a;
}

inline std::vector<Call> calls_of(int method)
{
    std::vector<Call> out;
    for (const Call &c : calls())
        if (c.method == method) out.push_back(c);
    return out;
}

// What a probe does on a call of its own methods, after recording it (none by default).
inline std::function<void(const Call &)> &probe_hook()
{
    static std::function<void(const Call &)> h;
    return h;
}

struct ProbeData {
    void *value;
};

inline void *probe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    ProbeData *d = (ProbeData *)NqCL_IADDR(cl, obj);
    if (method > (int)CLID_PROBE * 1000 && method < (int)CLID_PROBE * 1000 + 500) {
        calls().push_back({obj, method, p1, p2, p3});
        if (probe_hook()) {
            std::function<void(const Call &)> hook = probe_hook(); // the hook may replace itself
            const Call call = calls().back();                      // and record calls of its own
            hook(call);
        }
        if (method == PROBE_UNMAPSELF)
            NqSendMsg(p2, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, W(PROBE_UNMAPSELF), NqTAG_END);
        auto it = answers().find(method);
        return it == answers().end() ? W(1) : it->second;
    }
    switch (method) {
    case NqRM_SET: {
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL) {
            calls().push_back({obj, NqRM_SET, W(t->ident), NULL, t->value});
            if (t->ident == PROBE_A_Value) d->value = t->value;
        }
        return NULL;
    }
    case NqRM_GET: {
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (t->ident == PROBE_A_Value) *(void **)t->value = d->value;
        return NULL;
    }
    case NqRM_SETINDEXED: calls().push_back({obj, NqRM_SETINDEXED, p1, p2, p3}); return W(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// What a test widget or test manager does on a message it receives, before
// handling it, per object (none by default). The hook may take the object out
// of its owner or delete other objects; it goes with the object.
inline std::map<NqOBJ *, std::function<void(int method, void *p3)>> &on_message()
{
    static std::map<NqOBJ *, std::function<void(int, void *)>> h;
    return h;
}

inline void run_message_hook(NqOBJ *obj, int method, void *p3)
{
    auto it = on_message().find(obj);
    if (it == on_message().end()) return;
    std::function<void(int, void *)> hook = it->second; // the hook may end its own entry
    hook(method, p3);
    if (method == NqRM_DELETE) on_message().erase(obj);
}

// ---- the test widget: an alignment point, refreshes and updates recorded ----
struct TestWidgetData {
    int align_x, align_y;
};

struct Update {
    NqOBJ *widget;
    void *p1, *p2, *p3;
    bool on_main_thread;
};

inline std::vector<Update> &updates()
{
    static std::vector<Update> u;
    return u;
}

inline std::vector<NqOBJ *> &refreshed()
{
    static std::vector<NqOBJ *> r;
    return r;
}

// What a test widget does at the end of its refresh, per widget; the action may delete the widget.
inline std::map<NqOBJ *, std::function<void()>> &on_refresh()
{
    static std::map<NqOBJ *, std::function<void()>> r;
    return r;
}

inline void *testwidget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    TestWidgetData *d = (TestWidgetData *)NqCL_IADDR(cl, obj);
    run_message_hook(obj, method, p3);
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) {
            TestWidgetData *n = (TestWidgetData *)NqCL_IADDR(cl, o);
            n->align_x = I(NqTagVal((NqTAG *)p3, TW_A_AlignX, NULL));
            n->align_y = I(NqTagVal((NqTAG *)p3, TW_A_AlignY, NULL));
        }
        return o;
    }
    case NqRM_GET:
        return NqAttrOwnOrPass(cl, obj, method, (NqTAG *)p3, [&](NqTAG *t) {
            if (t->ident == NqWGA_AlignX)
                *(NqINT *)t->value = d->align_x;
            else if (t->ident == NqWGA_AlignY)
                *(NqINT *)t->value = d->align_y;
            else
                return false;
            return true;
        });
    case NqWGM_REFRESH: {
        refreshed().push_back(obj);
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        auto it = on_refresh().find(obj);
        if (it != on_refresh().end()) {
            std::function<void()> action = it->second; // the action may end the widget and its entry
            action();
        }
        return r;
    }
    case NqWGM_UPDATEGUI: updates().push_back({obj, p1, p2, p3, NqIsMainThread() != 0}); return W(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the test manager: a packer that runs the message hook ----
inline void *testmanager_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    run_message_hook(obj, method, p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

inline bool register_test_classes()
{
    if (!NqClassFind(CLID_PROBE) &&
        !NqClassCreate(NqCLID_ROOT, CLID_PROBE, probe_dispatch, (int)sizeof(ProbeData), NqRCA_Name, "probe", NqTAG_END))
        return false;
    if (!NqClassFind(CLID_TESTWIDGET) &&
        !NqClassCreate(NqCLID_WIDGET, CLID_TESTWIDGET, testwidget_dispatch, (int)sizeof(TestWidgetData), NqRCA_Name,
                       "testwidget", NqTAG_END))
        return false;
    if (!NqClassFind(CLID_TESTMANAGER) &&
        !NqClassCreate(NqCLID_PACKER, CLID_TESTMANAGER, testmanager_dispatch, 0, NqRCA_Name, "testmanager", NqTAG_END))
        return false;
    return true;
}

inline std::vector<std::string> &errors()
{
    static std::vector<std::string> e;
    return e;
}

inline int capture_error(char *, int, char *text, void *)
{
    errors().push_back(text ? text : "");
    return 0;
}

// ---- the fixture ----
class WidgetTest : public ::testing::Test {
  protected:
    NqTestHome home_;
    NqAPP *app = nullptr;

    void SetUp() override
    {
        errors().clear();
        calls().clear();
        answers().clear();
        updates().clear();
        refreshed().clear();
        on_refresh().clear();
        on_message().clear();
        probe_hook() = nullptr;
        app = NqAppCreate(NULL, NULL, NqAA_ErrorHook, (void *)capture_error, NqAA_AppName, "widgettest", NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterPackerClass(app));
        ASSERT_TRUE(NqRegisterPlacerClass(app));
        ASSERT_TRUE(NqRegisterRowColClass(app));
        ASSERT_TRUE(NqRegisterEasyMxClass(app));
        ASSERT_TRUE(NqRegisterMxButtonClass(app));
        ASSERT_TRUE(NqRegisterSeparatorGadgetClass(app));
        ASSERT_TRUE(NqRegisterSPGadgetClass(app));
        ASSERT_TRUE(NqRegisterCanvasClass(app));
        ASSERT_TRUE(NqRegisterCompassClass(app));
        ASSERT_TRUE(register_test_classes());
    }

    void TearDown() override
    {
        on_refresh().clear();
        on_message().clear();
        probe_hook() = nullptr;
        NqAppDelete(app);
    }

    bool error_contains(const std::string &needle) const
    {
        for (const std::string &e : errors())
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }

    static NqOBJ *probe() { return (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END); }

    // A widget of the given minimum size (and alignment point).
    static NqOBJ *widget(int min_w, int min_h, int align_x = 0, int align_y = 0)
    {
        return (NqOBJ *)NqObjectCreate(CLID_TESTWIDGET, NqWGA_MinWidth, W(min_w), NqWGA_MinHeight, W(min_h),
                                       TW_A_AlignX, W(align_x), TW_A_AlignY, W(align_y), NqTAG_END);
    }

    static NqOBJ *window(int w = 400, int h = 300)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, W(w), NqWGA_Height, W(h), NqTAG_END);
    }

    static int geti(NqOBJ *o, NqINT tag)
    {
        int v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    struct Rect {
        int left, top, width, height;
        bool operator==(const Rect &o) const
        {
            return left == o.left && top == o.top && width == o.width && height == o.height;
        }
    };

    static Rect rect(NqOBJ *o)
    {
        return {geti(o, NqWGA_Left), geti(o, NqWGA_Top), geti(o, NqWGA_Width), geti(o, NqWGA_Height)};
    }

    static int refcount(NqOBJ *o) { return (int)((NqOBJECT *)o)->ref_count; }

    static int instances(NqCLID clid)
    {
        int n = -1;
        NqGetClassAttrs(clid, NqRCA_Instances, &n, NqTAG_END);
        return n;
    }

    static void insert(NqOBJ *manager, NqOBJ *slave, int flags = 0, int anchor = 0)
    {
        ASSERT_NE(NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, W(flags), NqPA_Anchor, W(anchor),
                            NqTAG_END),
                  nullptr);
    }

    static void *remove(NqOBJ *manager, NqOBJ *slave)
    {
        return NqSendMsg(manager, NqGMM_REMOVE, NqGMA_Slave, slave, NqTAG_END);
    }

    // Gives the manager its rectangle and lays it out.
    static void layout(NqOBJ *manager, int left, int top, int w, int h)
    {
        NqSetAttrs(manager, NqWGA_Left, W(left), NqWGA_Top, W(top), NqWGA_Width, W(w), NqWGA_Height, W(h), NqTAG_END);
        NqSendMsgA3(manager, NqWGM_REFRESH, NULL, NULL, NULL);
    }

    static NqWIDGET *widget_record(NqOBJ *o) { return (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), o); }

    // A manager of class `clid` lays out three slaves while the middle one, in its
    // own refresh, removes itself or the slave after it, or deletes the manager.
    // Only the slaves the manager still holds are refreshed, and a deleted manager
    // stops at once.
    static void check_slaves_changed_by_a_refresh(NqCLID clid)
    {
        enum Action { RemoveSelf, RemoveNext, DeleteManager };
        struct Case {
            Action action;
            bool last_refreshed;
            int slaves_left; // -1: the manager is gone
        } cases[] = {{RemoveSelf, true, 2}, {RemoveNext, false, 2}, {DeleteManager, false, -1}};
        for (const Case &c : cases) {
            NqOBJ *m = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
            NqOBJ *first = widget(10, 10), *middle = widget(10, 10), *last = widget(10, 10);
            for (NqOBJ *s : {first, middle, last}) {
                NqSendMsgA(s, NqRM_REF, NULL); // the test's own hold: every slave outlives the layout
                insert(m, s);
            }
            on_refresh()[middle] = [&, m, middle, last] {
                on_refresh().erase(middle);
                if (c.action == RemoveSelf) remove(m, middle);
                if (c.action == RemoveNext) remove(m, last);
                if (c.action == DeleteManager) NqObjectDelete(m);
            };
            refreshed().clear();
            layout(m, 0, 0, 100, 100);
            EXPECT_EQ(refreshed().size(), c.last_refreshed ? 3u : 2u) << "case " << c.action;
            EXPECT_EQ(refreshed().back() == last, c.last_refreshed) << "case " << c.action;
            if (c.slaves_left >= 0) {
                NqLIST *slaves = NULL;
                NqGetAttrs(m, clid == NqCLID_PACKER ? NqPA_SlaveList : NqPLA_SlaveList, &slaves, NqTAG_END);
                EXPECT_EQ(NqNodeCount(slaves), c.slaves_left) << "case " << c.action;
                NqObjectDelete(m);
            }
            for (NqOBJ *s : {first, middle, last}) NqSendMsgA(s, NqRM_UNREF, NULL);
        }
    }

    // A walk an owner makes over its members (slaves or children), sending each the same message.
    struct Walk {
        const char *name;
        std::function<void(NqOBJ *owner)> start;
        std::function<bool(int method, void *p3)> is_visit; // the message the walk sends
    };

    // How members join and leave an owner, and how many it lists.
    struct Owner {
        std::function<NqOBJ *()> make, make_member;
        std::function<void(NqOBJ *owner, NqOBJ *member)> add, remove;
        std::function<int(NqOBJ *owner)> count;
    };

    // Each walk runs over three members, which nothing but the owner holds,
    // while the middle one, on its visit, removes itself or the member after it,
    // deletes itself outright or deletes the owner. Only the members still
    // listed are visited, a deleted owner stops at once, and the middle member
    // outlives its own visit (under the address sanitizer a member freed before
    // the walk let go of it fails the test).
    static void check_members_changed_during_walks(const Owner &owner, const std::vector<Walk> &walks)
    {
        enum Action { RemoveSelf, RemoveNext, DeleteOwner, DeleteSelf };
        struct Case {
            Action action;
            int members_left; // -1: the owner is gone
        } cases[] = {{RemoveSelf, 2}, {RemoveNext, 2}, {DeleteOwner, -1}, {DeleteSelf, 2}};
        for (const Walk &walk : walks) {
            for (const Case &c : cases) {
                NqOBJ *o = owner.make();
                NqOBJ *first = owner.make_member(), *middle = owner.make_member(), *last = owner.make_member();
                for (NqOBJ *m : {first, middle, last}) owner.add(o, m);
                std::vector<NqOBJ *> visited;
                for (NqOBJ *m : {first, middle, last}) {
                    on_message()[m] = [&, m](int method, void *p3) {
                        if (!walk.is_visit(method, p3)) return;
                        visited.push_back(m);
                        if (m != middle || visited.size() != 2) return; // the middle one acts once
                        if (c.action == RemoveSelf) owner.remove(o, middle);
                        if (c.action == RemoveNext) owner.remove(o, last);
                        if (c.action == DeleteOwner) NqObjectDelete(o);
                        if (c.action == DeleteSelf) NqObjectDelete(middle);
                    };
                }
                walk.start(o);
                const bool goes_on = c.action == RemoveSelf || c.action == DeleteSelf;
                const std::vector<NqOBJ *> expected =
                    goes_on ? std::vector<NqOBJ *>{first, middle, last} : std::vector<NqOBJ *>{first, middle};
                EXPECT_EQ(visited, expected) << walk.name << ", case " << c.action;
                on_message().clear();
                if (c.members_left >= 0) {
                    EXPECT_EQ(owner.count(o), c.members_left) << walk.name << ", case " << c.action;
                    NqObjectDelete(o);
                }
            }
        }
    }

    // The walks over the slaves of a packer or placer whose slaves are test managers.
    static std::vector<Walk> manager_walks()
    {
        auto is_set_of = [](NqINT tag) {
            return [tag](int method, void *p3) { return method == NqRM_SET && NqTagFind(tag, (NqTAG *)p3); };
        };
        auto is_method = [](int wanted) { return [wanted](int method, void *) { return method == wanted; }; };
        // The insert parameters of an object that is no slave go to every nested manager.
        auto send_params = [](int method) {
            return [method](NqOBJ *m) {
                NqOBJ *stranger = probe();
                int padx = 0;
                NqSendMsg(m, method, NqGMA_Slave, stranger, NqPA_PadX,
                          method == NqGMM_GETINSERTPARAMS ? (void *)&padx : W(1), NqTAG_END);
                NqObjectDelete(stranger);
            };
        };
        return {
            {"hide", [](NqOBJ *m) { NqSetAttrs(m, NqWGA_Visible, W(0), NqTAG_END); }, is_set_of(NqWGA_Visible)},
            {"stealth", [](NqOBJ *m) { NqSetAttrs(m, NqGMA_Stealth, W(1), NqTAG_END); }, is_set_of(NqWGA_Visible)},
            {"set insert parameters", send_params(NqGMM_SETINSERTPARAMS), is_method(NqGMM_SETINSERTPARAMS)},
            {"get insert parameters", send_params(NqGMM_GETINSERTPARAMS), is_method(NqGMM_GETINSERTPARAMS)},
            // Marked, so that the removals the middle slave makes do not count as visits.
            {"remove a stranger",
             [](NqOBJ *m) {
                 NqOBJ *stranger = probe();
                 NqSendMsg(m, NqGMM_REMOVE, NqGMA_Slave, stranger, NqPA_PadX, W(7), NqTAG_END);
                 NqObjectDelete(stranger);
             },
             [](int method, void *p3) { return method == NqGMM_REMOVE && NqTagFind(NqPA_PadX, (NqTAG *)p3); }},
        };
    }

    static Owner manager_owner(NqCLID clid)
    {
        return {[clid] { return (NqOBJ *)NqObjectCreate(clid, NqTAG_END); },
                [] { return (NqOBJ *)NqObjectCreate(CLID_TESTMANAGER, NqTAG_END); },
                [](NqOBJ *m, NqOBJ *s) { insert(m, s); }, [](NqOBJ *m, NqOBJ *s) { remove(m, s); },
                [clid](NqOBJ *m) {
                    NqLIST *slaves = NULL;
                    NqGetAttrs(m, clid == NqCLID_PACKER ? NqPA_SlaveList : NqPLA_SlaveList, &slaves, NqTAG_END);
                    return NqNodeCount(slaves);
                }};
    }
};

// While it lives, no object of the class `clid` can be created (after the first `allowed`): its
// CREATE answers NULL.
class RefusedClass {
  public:
    // `allowed`: how many objects of the class may still be made before the refusals start.
    explicit RefusedClass(NqCLID clid, int allowed = 0) : cl_(NqClassFind(clid))
    {
        original() = NqCL_DISPATCHER(cl_);
        left() = allowed;
        NqCL_DISPATCHER(cl_) = refuse;
    }
    ~RefusedClass() { NqCL_DISPATCHER(cl_) = original(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static int &left()
    {
        static int n;
        return n;
    }
    static void *refuse(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqRM_CREATE && left()-- <= 0) return NULL;
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

} // namespace wtest

#endif
