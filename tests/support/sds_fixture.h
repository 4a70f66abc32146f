// Fixture of the subdivision-surface bar's tests: the tool-bar fixture with the host's
// subdivision surfaces, the bar (1237) bound to them in the selection gadget, two selected cubes,
// and a spy that logs, in order, the messages chosen objects receive.
#ifndef NQ_TESTS_SUPPORT_SDS_FIXTURE_H
#define NQ_TESTS_SUPPORT_SDS_FIXTURE_H

#include <functional>
#include <map>
#include <vector>

#include "nqia/nqiastandin.h"
#include "nqobj/nqsubdiv.h"
#include "sdsgad/s3subdiv.h"
#include "support/selgad_fixture.h"

namespace sdstest {

using namespace stest;

// One message an object received.
struct Sent {
    NqOBJ *to;
    int method;
    intptr_t p1, p2, p3;
    bool operator==(const Sent &o) const
    {
        return to == o.to && method == o.method && p1 == o.p1 && p2 == o.p2 && p3 == o.p3;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Sent &s)
{
    return os << "{" << s.to << " " << s.method << " (" << s.p1 << ", " << s.p2 << ", " << s.p3 << ")}";
}

// While it lives, every message of `methods` that one of `objects` receives is appended to the
// one log all spies share. The objects must outlive the spy.
class MessageSpy {
  public:
    MessageSpy(std::vector<NqOBJ *> objects, std::vector<int> methods) : objects_(std::move(objects))
    {
        for (NqOBJ *o : objects_) {
            spies()[o] = {NqCL_DISPATCHER(o), methods};
            NqCL_DISPATCHER(o) = spy;
        }
    }
    ~MessageSpy()
    {
        for (NqOBJ *o : objects_) {
            NqCL_DISPATCHER(o) = spies()[o].original;
            spies().erase(o);
        }
    }
    MessageSpy(const MessageSpy &) = delete;
    MessageSpy &operator=(const MessageSpy &) = delete;

    static std::vector<Sent> &log()
    {
        static std::vector<Sent> sent;
        return sent;
    }
    // What runs after a logged message has been handled (a receiver that calls out), if set.
    static std::function<void(const Sent &)> &then()
    {
        static std::function<void(const Sent &)> f;
        return f;
    }

  private:
    struct State {
        NqDISPATCHER original;
        std::vector<int> methods;
    };
    static std::map<NqOBJ *, State> &spies()
    {
        static std::map<NqOBJ *, State> s;
        return s;
    }
    static void *spy(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        const State &s = spies()[obj];
        bool logged = false;
        for (int m : s.methods)
            if (m == method) logged = true;
        const Sent sent = {obj, method, NqWordToInt(p1), NqWordToInt(p2), NqWordToInt(p3)};
        if (logged) log().push_back(sent);
        void *answer = s.original(cl, obj, method, p1, p2, p3);
        if (logged && then()) then()(sent);
        return answer;
    }
    std::vector<NqOBJ *> objects_;
};

// While it lives, `obj` answers `method` with `answer` itself, its class never seeing the message
// (a state the host's object does not model). The object must outlive it.
class FixedAnswer {
  public:
    FixedAnswer(NqOBJ *obj, int method, void *answer) : obj_(obj)
    {
        fixed()[obj_] = {NqCL_DISPATCHER(obj_), method, answer};
        NqCL_DISPATCHER(obj_) = answer_for;
    }
    ~FixedAnswer()
    {
        NqCL_DISPATCHER(obj_) = fixed()[obj_].original;
        fixed().erase(obj_);
    }
    FixedAnswer(const FixedAnswer &) = delete;
    FixedAnswer &operator=(const FixedAnswer &) = delete;

  private:
    struct State {
        NqDISPATCHER original;
        int method;
        void *answer;
    };
    static std::map<NqOBJ *, State> &fixed()
    {
        static std::map<NqOBJ *, State> f;
        return f;
    }
    static void *answer_for(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        const State &s = fixed()[obj];
        return method == s.method ? s.answer : s.original(cl, obj, method, p1, p2, p3);
    }
    NqOBJ *obj_;
};

class SdsTest : public SelGadTest {
  protected:
    NqOBJ *cube_a = nullptr, *cube_b = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSubdivisionClass(app));
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_SUBDIVISION),
                        NqIntToWord(NqCLID_SUBDIVISIONTOOLGADGET), NqTAG_END);
        cube_a = add_cube(0);
        cube_b = add_cube(3);
        ASSERT_TRUE(cube_a && cube_b);
        MessageSpy::log().clear();
    }

    // A selected unit cube of six quads in the primitive layer, its corner at (x, 0, 0).
    NqOBJ *add_cube(double x)
    {
        NqVECTOR points[8];
        for (int i = 0; i < 8; i++) points[i] = NqVECTOR{x + (i & 1), (double)((i >> 1) & 1), (double)((i >> 2) & 1)};
        static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        NqSUBDIVFACE faces[6] = {};
        for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                    NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqTAG_END);
        if (!o) return nullptr;
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    // The bar the selection gadget shows for the selected surfaces.
    NqOBJ *show_bar()
    {
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }

    // What the recorder runs on the current layer when the tool list starts extension method `name`.
    void *run_on_layer(const char *name)
    {
        return NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecEMth, name,
                         NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    }
};

} // namespace sdstest

#endif
