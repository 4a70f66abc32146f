// nqList on wrapper objects of native objects, and lists read from native attributes.
#include "nqobj/nqcube.h"
#include "plugins/pl/js/js_script.h"

namespace {

using jstest::ScriptTest;

// A native object holding a list of two cubes, answered by GET as a list attribute.
constexpr NqCLID kHolder = 9701;
constexpr NqINT kHolderList = 9701500;

// The instance data is the NqLIST itself. GET stores the address of that live list, not a copy,
// and CREATE is the one method that does not end in the final superclass call.
void *holder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqLIST *list = (NqLIST *)NqCL_IADDR(cl, obj);
    if (method == NqRM_CREATE) {
        // The superclass must create the instance first: the list to initialise lies in the
        // returned object, so the pointer computed from obj above is not used here.
        NqOBJ *made = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (made) NqNewList((NqLIST *)NqCL_IADDR(cl, made));
        return made;
    }
    if (method == NqRM_GET) {
        NqTAG *tags = (NqTAG *)p3;
        for (NqTAG *t = tags; t && t->ident != NqTAG_END; t++)
            if (t->ident == kHolderList && t->value) *(NqLIST **)t->value = list;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Cubes a and b start unlinked, while c already sits in a native list, so scripts can try both
// kinds of node.
class ListTest : public ScriptTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr, *c = nullptr;
    NqLIST kept; // a native list that holds c, as a level holds its children

    NqOBJ *named_cube(const char *name)
    {
        // EXPECT is used because ASSERT macros need a void function; a failed creation is reported
        // and null is still returned.
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, name, NqTAG_END);
        EXPECT_NE(c, nullptr);
        return c;
    }

    void SetUp() override
    {
        ScriptTest::SetUp();
        a = named_cube("A");
        b = named_cube("B");
        c = named_cube("C");
        NqNewList(&kept);
        NqAddTail(&kept, (NqNODE *)c);
        // Each script object carries its cube's address as a decimal number in nqobj; none carries
        // 0 and so names no object.
        const std::string def = "var a = {nqobj: " + std::to_string((uintptr_t)a) +
                                "}; var b = {nqobj: " + std::to_string((uintptr_t)b) +
                                "}; var linked = {nqobj: " + std::to_string((uintptr_t)c) + "}; var none = {nqobj: 0};";
        ASSERT_EQ(run(def), 1);
    }

    void TearDown() override
    {
        if (lang) NqObjectDelete(lang); // its lists go first
        lang = nullptr;
        if (a) NqObjectDelete(a);
        if (b) NqObjectDelete(b);
        if (c) {
            // c is still linked in kept, so it has to be unlinked before it is deleted.
            NqRemove((NqNODE *)c);
            NqObjectDelete(c);
        }
        ScriptTest::TearDown();
    }

    // Script numbers are doubles, which hold an address exactly up to 2 to the 53rd.
    double handle(NqOBJ *o) { return (double)(uintptr_t)o; }
};

TEST_F(ListTest, MembersComeAndGoInOrder)
{
    // l and e are assigned without var, so they stay global for later calls; e keeps what remhead
    // gives on an empty list.
    ASSERT_EQ(run("l = new nqList(); e = l.remhead(); l.addtail(a); l.addtail(b);"), 1) << errored();
    EXPECT_EQ(eval("e"), 0);
    EXPECT_EQ(eval("l.head"), handle(a));
    EXPECT_EQ(eval("l.tail"), handle(b));
    EXPECT_EQ(eval("l.find('B')"), handle(b));
    EXPECT_EQ(eval("l.find('C')"), 0);
    EXPECT_EQ(eval("l.remhead()"), handle(a));
    // With A gone, B must be both head and tail; -1 would show that the two differ.
    EXPECT_EQ(eval("l.head == l.tail ? l.head : -1"), handle(b));
    ASSERT_EQ(run("l.insert(a, none);"), 1) << "a predecessor naming nothing puts it first";
    EXPECT_EQ(eval("l.head"), handle(a));
    // From A, B the steps give B, then A B, then A, and the insert after a gives A B again.
    ASSERT_EQ(run("l.remove(a); l.addhead(a); l.remtail(); l.insert(b, a);"), 1) << errored();
    EXPECT_EQ(eval("l.tail"), handle(b));
    EXPECT_EQ(run("l.head = 5"), 0);
    EXPECT_NE(errored().find("list head cannot be set"), std::string::npos);
    EXPECT_EQ(eval("l.head"), handle(a));
}

// An object linked in a list (c is a member of a native list) is refused; so is a member twice.
TEST_F(ListTest, ALinkedNodeIsRefused)
{
    // l holds only A here, so b is no member to remove and a is a duplicate. none is refused as
    // the node to add, though it is accepted as a predecessor.
    const char *refused[] = {"l.addtail(linked)", "l.addhead(linked)", "l.insert(linked, none)",
                             "l.addtail(a)",      "l.addhead(5)",      "l.find('A', 2)",
                             "l.remove(b)",       "l.addtail(none)"};
    ASSERT_EQ(run("l = new nqList(); l.addtail(a);"), 1);
    for (const char *s : refused) {
        SCOPED_TRACE(s);
        EXPECT_EQ(run(s), 0);
        EXPECT_NE(errored().find("Illegal parameter"), std::string::npos);
    }
    EXPECT_EQ(eval("l.head == l.tail ? 1 : 0"), 1);
    EXPECT_EQ(NqNodeCount(&kept), 1);
    EXPECT_EQ(kept.head, (NqNODE *)c);
    // After the list went, its former members can be linked again.
    ASSERT_EQ(run("l = null;"), 1);
    // Clearing l only drops the reference; the collection has to finalize the list before m can
    // take a, since a linked node is refused.
    NqJsCollect();
    ASSERT_EQ(run("m = new nqList(); m.addtail(a); m.addtail(b);"), 1) << errored();
}

TEST_F(ListTest, AListReadFromAnObjectIsReadOnly)
{
    NqCLASS *cl =
        NqClassCreate(NqCLID_ROOT, kHolder, holder_dispatch, sizeof(NqLIST), NqRCA_Name, "listholder", NqTAG_END);
    ASSERT_NE(cl, nullptr);
    NqOBJ *holder = (NqOBJ *)NqObjectCreate(kHolder, NqTAG_END);
    ASSERT_NE(holder, nullptr);
    NqLIST *native = (NqLIST *)NqCL_IADDR(cl, holder);
    NqAddTail(native, (NqNODE *)a);
    NqAddTail(native, (NqNODE *)b);
    // A copy of the list header, kept only to compare bytes after the refused changes.
    const NqLIST before = *native;
    {
        // The frame covers v only until the block ends; the global nl keeps the list reachable
        // afterwards.
        NqJsFrame frame(realm());
        NqJsVal v;
        ASSERT_TRUE(fn.read_attr(realm(), holder, kHolderList, -1, NqTID_LIST, 0, &v));
        ASSERT_TRUE(NqJsSetProperty(realm(), NqJsGlobal(realm()), "nl", v));
    }
    EXPECT_EQ(eval("nl.head"), handle(a));
    EXPECT_EQ(eval("nl.tail"), handle(b));
    EXPECT_EQ(eval("nl.find('B')"), handle(b));
    // a is already linked, so the expected message also shows that the read-only refusal comes
    // before the linked-node one.
    for (const char *s : {"nl.remhead()", "nl.remtail()", "nl.addtail(a)", "nl.remove(a)", "nl.insert(a, b)"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(run(s), 0);
        EXPECT_NE(errored().find("cannot be changed"), std::string::npos);
    }
    EXPECT_EQ(memcmp(&before, native, sizeof before), 0);
    EXPECT_EQ(NqNodeCount(native), 2);
    ASSERT_EQ(run("nl = null;"), 1);
    NqJsCollect();
    EXPECT_EQ(NqNodeCount(native), 2) << "the native list keeps its members";
    // The list lies in the holder's instance data, so both cubes leave it before the holder is
    // deleted; TearDown deletes them later.
    NqRemove((NqNODE *)a);
    NqRemove((NqNODE *)b);
    ((NqNODE *)a)->next = ((NqNODE *)a)->prev = nullptr;
    ((NqNODE *)b)->next = ((NqNODE *)b)->prev = nullptr;
    NqObjectDelete(holder);
}

} // namespace
