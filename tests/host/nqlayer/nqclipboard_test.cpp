// The clipboard and the paste handlers of the object layers: what a paste hands to each
// handler and in which order, a paste that a handler refuses, and the clipboard's walk when a
// hook changes the clipboard.
#include <string>
#include <vector>

#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqprimlayer.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

const NqINT KEY = (NqINT)1230989684; // an int tagged value the handlers below keep unique

class Clip : public LayerTest {
  protected:
    NqOBJ *clip = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        clip = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(clip);
        LayerTest::TearDown();
    }
    NqOBJ *keyed(NqCLID clid, NqINT key)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqSetAttrs(o, KEY, W(key), NqTAG_END);
        return o;
    }
};

// ---- the walk ----

struct ClipWalk {
    NqOBJ *clip;
    std::vector<NqOBJ *> objects;
    std::vector<NqOBJ *> seen;
    std::string action; // done at the first object: "stop", "remove next", "remove self", "delete"
};

int note(NqOBJ *o, NqCLPBHOOK *record)
{
    ClipWalk *w = (ClipWalk *)record->data;
    w->seen.push_back(o);
    if (w->seen.size() > 1) return 1;
    if (w->action == "stop") return 0;
    if (w->action == "remove next") NqSendMsgA3(w->clip, NqCLPBM_REMOVE, NULL, NULL, w->objects[1]);
    if (w->action == "remove self") NqSendMsgA3(w->clip, NqCLPBM_REMOVE, NULL, NULL, o);
    if (w->action == "delete") {
        NqObjectDelete(w->clip);
        w->clip = nullptr;
    }
    return 1;
}

TEST_F(Clip, WalksItsObjectsInOrderWhateverTheHookDoes)
{
    struct Case {
        const char *action;
        std::vector<int> seen; // indexes of the objects visited
        bool completed;
        int left; // objects the clipboard holds afterwards (-1: it is gone)
    } cases[] = {
        {"", {0, 1, 2}, true, 3},         {"stop", {0}, false, 3},
        {"remove next", {0, 2}, true, 2}, {"remove self", {0, 1, 2}, true, 2},
        {"delete", {0}, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        ClipWalk w;
        w.clip = c.left < 0 ? (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END) : clip;
        w.action = c.action;
        for (int i = 0; i < 3; i++) {
            w.objects.push_back((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
            ASSERT_EQ(NqSendMsgA3(w.clip, NqCLPBM_INSERT, NULL, NULL, w.objects.back()), w.objects.back());
        }
        EXPECT_EQ(NqSendMsgA3(w.clip, NqCLPBM_INSERT, NULL, NULL, w.objects[0]), nullptr) << "held twice";
        NqCLPBHOOK record = {note, &w};
        EXPECT_EQ(NqSendMsgA3(w.clip, NqCLPBM_ENUM, NULL, NULL, &record) != NULL, c.completed);
        ASSERT_EQ(w.seen.size(), c.seen.size());
        for (size_t k = 0; k < c.seen.size(); k++) EXPECT_EQ(w.seen[k], w.objects[(size_t)c.seen[k]]) << k;
        if (c.left < 0) continue; // the clipboard let go of its objects as it went
        int left = 0;
        for (NqOBJ *o : w.objects)
            if (NqSendMsgA3(clip, NqCLPBM_REMOVE, NULL, NULL, o)) left++; // the last reference: freed
        EXPECT_EQ(left, c.left);
    }
    NqCLPBHOOK none = {nullptr, nullptr};
    EXPECT_EQ(NqSendMsgA3(clip, NqCLPBM_ENUM, NULL, NULL, &none), nullptr);
}

// ---- paste handlers ----

std::vector<std::string> paste_log;
bool refuse_begin = false;

struct PasteContext {
    NqOBJ *layer, *clipboard;
};

std::string name_of(NqOBJ *o)
{
    const char *name = nullptr;
    NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    return name ? name : "?";
}

void *begin_paste(NqOBJ *layer, NqOBJ *clipboard)
{
    paste_log.push_back("begin");
    if (refuse_begin) return NULL;
    return new PasteContext{layer, clipboard};
}

// A key that the layer uses already is renewed, as a handler keeping keys unique does.
int make_unique(NqOBJ *object, void *context)
{
    PasteContext *c = (PasteContext *)context;
    paste_log.push_back(name_of(object));
    NqINT key = 0;
    NqGetAttrs(object, KEY, &key, NqTAG_END);
    if (key && NqSendMsgA3(c->layer, NqOLAYM_FINDTAGCLOSE, W(KEY), W(key), NULL))
        NqSetAttrs(object, KEY, W(key + 100), NqTAG_END);
    return 1;
}

void end_paste(void *context)
{
    paste_log.push_back("end");
    delete (PasteContext *)context;
}

// Another handler, to see the order the two run in.
void *begin_other(NqOBJ *, NqOBJ *)
{
    paste_log.push_back("begin other");
    return &paste_log;
}
int unique_other(NqOBJ *, void *) { return 1; }
void end_other(void *) { paste_log.push_back("end other"); }

void *install(NqCLID clid, void *begin, void *end, void *unique)
{
    return NqSendClassMsgA3(clid, NqOLAYCM_REGISTERPASTEHANDLER, begin, end, unique);
}

class Paste : public Clip {
  protected:
    NqOBJ *prims = nullptr;
    NqOBJ *used = nullptr; // in the layer, holding key 7
    void SetUp() override
    {
        Clip::SetUp();
        paste_log.clear();
        refuse_begin = false;
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        used = keyed(NqCLID_PRIMITIVE, 7);
        NqSendMsgA(prims, NqOLAYM_INSERT, used);
        // The clipboard: a level "group" holding "inside" (key 7, used) and "free" (key 8).
        NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "group", NqTAG_END);
        NqOBJ *inside = keyed(NqCLID_PRIMITIVE, 7), *free_key = keyed(NqCLID_PRIMITIVE, 8);
        NqSetAttrs(inside, NqRA_Name, "inside", NqTAG_END);
        NqSetAttrs(free_key, NqRA_Name, "free", NqTAG_END);
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, inside);
        NqSendMsgA3(clip, NqCLPBM_INSERT, NULL, NULL, group);
        NqSendMsgA3(clip, NqCLPBM_INSERT, NULL, NULL, free_key);
    }
    void TearDown() override
    {
        NqObjectDelete(prims);
        Clip::TearDown();
    }
    // The key of the pasted object named `name` (searched in the layer's scene), -1 when none.
    NqINT pasted_key(const char *name)
    {
        struct Search {
            std::string name;
            NqOBJ *skip, *found;
        } search = {name, used, nullptr};
        NqPRIMENUMHOOK match = [](NqOBJ *o, void *data) {
            Search *s = (Search *)data;
            if (o == s->skip || name_of(o) != s->name) return 1;
            s->found = o;
            return 0;
        };
        for (int i = 0; i < NqObjectLayerCount(prims) && !search.found; i++)
            NqSendMsg(NqObjectLayerGet(prims, i), NqPRIMM_ENUM, NqRA_Hook, (void *)match, NqRA_HookData, &search,
                      NqTAG_END);
        return search.found ? get_int(search.found, KEY) : -1;
    }
};

TEST_F(Paste, APasteRunsEachHandlerOnEveryObjectBetweenBeginAndEnd)
{
    ASSERT_TRUE(install(NqCLID_OBJECTLAYER, (void *)begin_paste, (void *)end_paste, (void *)make_unique));
    ASSERT_TRUE(install(NqCLID_OBJECTLAYER, (void *)begin_paste, (void *)end_paste, (void *)make_unique)); // once
    ASSERT_TRUE(install(NqCLID_PRIMLAYER, (void *)begin_other, (void *)end_other, (void *)unique_other));

    const int steps = get_int(prims, NqOLAYA_UndoSteps);
    EXPECT_EQ(NqHostPaste(prims, clip), 2);
    const std::vector<std::string> expected = {"begin", "begin other", "group", "inside", "free", "end", "end other"};
    EXPECT_EQ(paste_log, expected);
    EXPECT_EQ(NqObjectLayerCount(prims), 3);
    EXPECT_EQ(pasted_key("inside"), 107) << "a key the layer used was kept";
    EXPECT_EQ(pasted_key("free"), 8);
    EXPECT_EQ(get_int(used, KEY), 7);

    // A second paste of the same clipboard gets keys of its own again; one undo step each.
    EXPECT_EQ(NqHostPaste(prims, clip), 2);
    EXPECT_EQ(NqObjectLayerCount(prims), 5);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps + 2);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqObjectLayerCount(prims), 3);

    // A layer of the base class runs only the handlers installed there.
    paste_log.clear();
    EXPECT_TRUE(NqSendMsgA3(layer, NqOLAYM_DOPASTEHANDLERS, NULL, NULL, clip));
    EXPECT_EQ(paste_log.front(), "begin");
    EXPECT_EQ(std::count(paste_log.begin(), paste_log.end(), "begin other"), 0);
}

TEST_F(Paste, APasteWithoutAContextOrAClipboardIsRefusedAndPastesNothing)
{
    ASSERT_TRUE(install(NqCLID_PRIMLAYER, (void *)begin_other, (void *)end_other, (void *)unique_other));
    ASSERT_TRUE(install(NqCLID_OBJECTLAYER, (void *)begin_paste, (void *)end_paste, (void *)make_unique));
    errors().clear();
    EXPECT_EQ(install(NqCLID_OBJECTLAYER, (void *)begin_paste, NULL, (void *)make_unique), nullptr);
    EXPECT_FALSE(errors().empty());

    refuse_begin = true;
    errors().clear();
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_DOPASTEHANDLERS, NULL, NULL, clip), nullptr);
    const std::vector<std::string> expected = {"begin other", "begin", "end other"};
    EXPECT_EQ(paste_log, expected) << "an object reached a handler without a context, or a begun one was not ended";
    EXPECT_FALSE(errors().empty());

    paste_log.clear();
    EXPECT_EQ(NqHostPaste(prims, clip), -1);
    EXPECT_EQ(NqObjectLayerCount(prims), 1);
    EXPECT_EQ(std::count(paste_log.begin(), paste_log.end(), "end"), 0);

    refuse_begin = false;
    paste_log.clear();
    errors().clear();
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_DOPASTEHANDLERS, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqHostPaste(prims, layer), -1) << "a layer taken for a clipboard";
    EXPECT_TRUE(paste_log.empty());
    EXPECT_FALSE(errors().empty());
}

} // namespace
