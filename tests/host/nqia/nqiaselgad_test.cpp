// The selection tool-bar window shows a bound tool bar only when the bar's class says it
// applies to the selection, however the selected objects' classes mix.
#include <algorithm>
#include <vector>

#include "nqia/nqiaselgad.h"
#include "nqiatest.h"
#include "selgad/s3primgd.h"

using namespace iatest;
using wtest::W;

namespace {

// Bar classes that answer the question of applying to a selection each in their own way.
enum : NqCLID { CLID_ALWAYSBAR = 973101, CLID_NEVERBAR = 973102, CLID_MIXEDBAR = 973103 };

// One question put to a bar class: which bar was asked, for which bound object class and with
// which list. The dispatch below records each one and the test reads them after a show, so it can
// tell a bar that was asked and declined from one that was never asked.
struct Question {
    NqCLID bar, objclid;
    NqOBJ *list;
};
// Global because the dispatch has no fixture at hand; emptied in SetUp and again just before each
// show.
std::vector<Question> questions;

// Whether the list holds an object of kind `clid` and another that is not.
bool mixes(NqOBJ *list, NqCLID clid)
{
    // Both have to be found, so an empty list or a single object never mixes. For the constructor
    // class, a constructor with a level does, a constructor alone does not.
    bool of_kind = false, other = false;
    for (int i = 0; i < NqSelectListCount(list); i++)
        (NqObjectIsOfKind(NqSelectListGet(list, i), clid) ? of_kind : other) = true;
    return of_kind && other;
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) return obj;
    // In a message sent to the class, the object is the class itself. Only that form of the
    // question is answered here; messages to a bar instance go to the superclass.
    if ((NqOBJ *)cl != obj || method != NqPTGCM_ISACTIVE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The three classes share this dispatch, so the one asked is found by comparing class
    // pointers.
    NqCLID bar = 0;
    for (NqCLID id : {CLID_ALWAYSBAR, CLID_NEVERBAR, CLID_MIXEDBAR})
        if (NqClassFind(id) == cl) bar = id;
    const NqCLID objclid = (NqCLID)NqWordToInt(p1);
    questions.push_back({bar, objclid, (NqOBJ *)p3});
    switch (bar) {
    case CLID_ALWAYSBAR: return NqIntToWord(1);
    case CLID_MIXEDBAR: return NqIntToWord(mixes((NqOBJ *)p3, objclid));
    default: return NULL;
    }
}

class SelGadActive : public IaTest {
  protected:
    NqOBJ *selgad = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        questions.clear();
        // A class may still be registered from before, and is then used as it is.
        for (NqCLID id : {CLID_ALWAYSBAR, CLID_NEVERBAR, CLID_MIXEDBAR})
            if (!NqClassFind(id)) {
                ASSERT_NE(NqClassCreate(NqCLID_ROOT, id, bar_dispatch, 0, NqTAG_END), nullptr);
            }
        selgad =
            (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqPTGA_PrimLayer, prims, NqPTGA_Layer, current, NqTAG_END);
        ASSERT_NE(selgad, nullptr);
        // The always-shown bar is bound to levels and lattices only, yet the cases expect it for a
        // constructor alone, so a binding has to hold for objects of a kind and not just for the
        // exact class.
        const std::pair<NqCLID, NqCLID> bindings[] = {
            {NqCLID_LEVEL, CLID_ALWAYSBAR},  {NqCLID_LEVEL, CLID_NEVERBAR},    {NqCLID_CONSTRUCTOR, CLID_MIXEDBAR},
            {NqCLID_LATTICE, CLID_MIXEDBAR}, {NqCLID_LATTICE, CLID_ALWAYSBAR},
        };
        for (const auto &b : bindings)
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(b.first), W(b.second), NqTAG_END);
    }
    void TearDown() override
    {
        // Goes first, since the base fixture deletes the two layers this window was given.
        NqObjectDelete(selgad);
        IaTest::TearDown();
    }
    std::vector<NqCLID> shown() const
    {
        std::vector<NqCLID> bars;
        for (int i = 0; i < NqSelGadBarCount(selgad); i++) bars.push_back(((NqOBJECT *)NqSelGadBar(selgad, i))->clid);
        return bars;
    }
};

TEST_F(SelGadActive, ABarIsShownOnlyWhenItsClassSaysItAppliesToTheSelection)
{
    NqOBJ *list = nullptr;
    // Fetched once: the layer is expected to keep the same list object while its selection changes
    // from case to case.
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    struct Case {
        const char *what;
        std::vector<NqCLID> selected;
        std::vector<NqCLID> bars;
    } cases[] = {
        {"nothing selected", {}, {}},
        {"one kind", {NqCLID_LEVEL, NqCLID_LEVEL}, {CLID_ALWAYSBAR}},
        {"a constructor with a level", {NqCLID_CONSTRUCTOR, NqCLID_LEVEL}, {CLID_ALWAYSBAR, CLID_MIXEDBAR}},
        {"a constructor alone", {NqCLID_CONSTRUCTOR}, {CLID_ALWAYSBAR}},
        {"a lattice with a constructor: the bar bound twice shows once",
         {NqCLID_LATTICE, NqCLID_CONSTRUCTOR},
         {CLID_ALWAYSBAR, CLID_MIXEDBAR}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the selection is cleared. Objects of earlier cases stay in the layer and must not
        // influence the bars.
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqCLID clid : c.selected) {
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
            NqSendMsgA(prims, NqOLAYM_INSERT, o);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        }
        questions.clear();
        EXPECT_EQ(NqSelGadShow(selgad), (int)c.bars.size());
        // Compares the order as well as the set of bars.
        EXPECT_EQ(shown(), c.bars);
        for (const Question &q : questions) EXPECT_EQ(q.list, list) << "the question names no select list";
        if (!c.selected.empty()) {
            const bool never_asked = std::none_of(questions.begin(), questions.end(),
                                                  [](const Question &q) { return q.bar == CLID_NEVERBAR; });
            // The bar that always declines is missing from every expected list, so only the
            // recorded questions show that it was considered at all.
            EXPECT_FALSE(never_asked) << "a bound bar class was not asked";
        }
    }
}

} // namespace
