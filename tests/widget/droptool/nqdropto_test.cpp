// The drop tool: its registries (groups, tool classes, I/O handlers, enumerations), the record of
// a GUI element through real IFF files with a handler chain of two classes (versions 0, 1 and 2,
// SKIP, newer handlers, truncated and corrupt records), GETFREEDOM and unique names.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "support/app_fixture.h"
#include "widget/nqdroptool.h"

namespace droptool_test {

// The test's classes: an element class keeping one value given at creation and one set later,
// a handler chain (BASE_HANDLER under the drop tool, HANDLER under it) and an enumeration target.
const NqCLID ELEMENT = 4901, BASE_HANDLER = 4902, HANDLER = 4903, TARGET = 4904, LONGNAME = 4905;
// Tag and method numbers are built on the number of the class they belong to, 4901 * 1000 + 500
// here and 4904 * 1000 for the target's call, which keeps them apart from each other.
const NqINT ELEMENT_Width = 4901500, ELEMENT_Color = 4901501;
const int TARGET_CALL = 4904000;

// Lives inside each element object; the dispatcher finds it through NqCL_IADDR and is registered
// with its size, so a field added here needs no other size change.
struct ElementData {
    NqINT width, color;
};

// Creation goes to the superclass first, because there is no object to hold the values until that
// call returns one. SET works on the object it was sent to and is answered here without a
// superclass call.
void *element_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Takes the object as an argument instead of using obj, since during creation the new instance
    // is o and obj is not the element yet.
    auto d = [&](NqOBJ *o) { return (ElementData *)NqCL_IADDR(cl, o); };
    if (method == NqRM_CREATE || method == NqRM_SET) {
        NqOBJ *o = method == NqRM_CREATE ? (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3) : obj;
        if (!o) return NULL;
        // NqTagNext moves st along the list, so the loop needs its own cursor. A null p3 means no
        // attributes and skips the loop.
        NqTAG *st = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&st)) != NULL) {
            if (t->ident == ELEMENT_Width) d(o)->width = NqWordToInt(t->value);
            if (t->ident == ELEMENT_Color) d(o)->color = NqWordToInt(t->value);
            if (t->ident == NqRA_Name && method == NqRM_CREATE) NqSetAttrs(o, NqRA_Name, t->value, NqTAG_END);
        }
        return o;
    }
    if (method == NqRM_GET) {
        NqTAG *st = (NqTAG *)p3, *t;
        // Set when the list asks for a tag this class does not hold. The whole list then goes on
        // to the superclass, which is how a query for the name gets its answer; a query for width
        // or colour alone stops here with NULL.
        bool other = false;
        while (p3 && (t = NqTagNext(&st)) != NULL) {
            if (t->ident == ELEMENT_Width)
                *(NqINT *)t->value = d(obj)->width;
            else if (t->ident == ELEMENT_Color)
                *(NqINT *)t->value = d(obj)->color;
            else
                other = true;
        }
        if (!other) return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The versions arrive as a tag list nested in the value of one tag, with class ids as idents and
// versions as values. The result stays -1 if the lookup stores nothing, which tells a class absent
// from the record from one at version 0.
NqINT version_of(NqTAG *tags, NqCLID clid)
{
    NqINT version = -1;
    NqTagGetS((NqTAG *)NqTagVal(tags, NqDROPTOOLA_ClidVersions, NULL), (NqINT)clid, &version, 4, NqTAG_END);
    return version;
}

// The base handler writes the element's width as a create-only field; the handler writes its
// colour as a plain field from its version 1 on.
struct Handlers {
    // Static because the read method links this node into the caller's list and returns: node and
    // tags must still exist when the element is created from them. There is one node, so one
    // record can be in progress at a time.
    static inline NqDROPTOOLCREATENODE node;
    static inline NqTAG node_tags[2];
    // -1 means that no record has been read since SetUp; the read methods overwrite both with what
    // the latest record carried.
    static inline NqINT seen_base_version = -1, seen_handler_version = -1;
    static inline int freed = 0;
};

// The order of superclass call and own field fixes the file layout. Writing and reading both let
// the superclass go first, so the drop tool's part comes before the width, and changing one side
// alone would misread the record.
void *base_handler_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqDROPTOOLCM_WRITECREATEONLYATTRIBUTES: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        NqINT width = 0;
        NqGetAttrs(p1, ELEMENT_Width, &width, NqTAG_END);
        // The answer is only a success flag: obj stands for true and NULL for a failed write.
        return NqSendMsgA(p3, NqFM_WRITELONG, NqIntToWord(width)) ? obj : NULL;
    }
    case NqDROPTOOLCM_READCREATEONLYATTRIBUTES: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        Handlers::seen_base_version = version_of((NqTAG *)p3, BASE_HANDLER);
        NqINT width = 0;
        // A short file ends here with NULL, before the node has been filled or linked.
        if (!NqSendMsgA(p2, NqFM_READLONG, &width)) return NULL;
        // The value becomes a creation attribute. For a stored width of 120 the list is
        // ELEMENT_Width = 120 followed by the end tag, and the new element sees it in its
        // NqRM_CREATE.
        Handlers::node_tags[0] = {ELEMENT_Width, NqIntToWord(width)};
        Handlers::node_tags[1] = {NqTAG_END, NULL};
        Handlers::node.tags = Handlers::node_tags;
        // The list belongs to the caller and travels in the tags. The node is linked by address,
        // not copied, so it has to be unlinked again before its next use.
        NqAddTail((NqLIST *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_CreateAttributeList, NULL), &Handlers::node.node);
        return obj;
    }
    // Undoes the linking done by the read method, so that the next record can use the same node.
    // The counter lets a test see that a load released its create-only fields.
    case NqDROPTOOLCM_FREECREATEONLYATTRIBUTES:
        NqRemove(&Handlers::node.node);
        Handlers::freed++;
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Handles the fields that can be set on a finished element: on reading, p1 is the element already
// created with its width, p2 the file and p3 the tags with the versions. Writing takes the file in
// p3 instead.
void *handler_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqDROPTOOLCM_WRITEATTRIBUTES: {
        // The classes above write first, so this colour follows whatever plain fields they have;
        // if they fail, nothing is added.
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        NqINT color = 0;
        NqGetAttrs(p1, ELEMENT_Color, &color, NqTAG_END);
        return NqSendMsgA(p3, NqFM_WRITELONG, NqIntToWord(color)) ? obj : NULL;
    }
    case NqDROPTOOLCM_READATTRIBUTES: {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        Handlers::seen_handler_version = version_of((NqTAG *)p3, HANDLER);
        NqINT color = 0;
        // The version is tested first, so for a record of version 0 no read takes place and the
        // file stays at the start of whatever follows. The colour is then set to the 0 from the
        // line above.
        if (Handlers::seen_handler_version >= 1 && !NqSendMsgA(p2, NqFM_READLONG, &color)) return NULL;
        NqSetAttrs(p1, ELEMENT_Color, NqIntToWord(color), NqTAG_END);
        return obj;
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Counts its calls, keeps what they passed and answers 0 at the call numbered `stop_at`.
struct Target {
    // Arguments are kept as plain integers, so that ids, indexes and pointers fit in one array and
    // whole call lists can be compared at once.
    static inline std::vector<std::array<intptr_t, 3>> calls;
    // Counts from 1. The size is compared after the call has been stored, so 0 matches no call and
    // the enumeration runs to its end.
    static inline size_t stop_at = 0;
};

// Stands in for the receiver of an enumeration: a non-null answer asks for the next entry, NULL
// ends the enumeration. Other methods, creation among them, go to the superclass.
void *target_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != TARGET_CALL) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Target::calls.push_back({(intptr_t)p1, (intptr_t)p2, (intptr_t)p3});
    return Target::calls.size() == Target::stop_at ? NULL : obj;
}

class DropToolTest : public AppFixture {
  protected:
    std::string dir;

    // Registration order matters: the drop tool has to exist before the base handler derives from
    // it, and the base handler before the handler. The versions given here, 3 and 1, are the ones
    // a saved record carries for these classes.
    void SetUp() override
    {
        AppFixture::SetUp();
        dir = home.path() + "/work";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(NqRegisterIFFClass(app));
        ASSERT_TRUE(NqRegisterPackerClass(app));
        ASSERT_TRUE(NqRegisterDropToolClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, ELEMENT, element_dispatch, sizeof(ElementData), NqRCA_Name,
                                  "testelement", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_DROPTOOL, BASE_HANDLER, base_handler_dispatch, 0, NqRCA_Name,
                                  "testbasehandler", NqRCA_Version, NqIntToWord(3), NqTAG_END));
        ASSERT_TRUE(NqClassCreate(BASE_HANDLER, HANDLER, handler_dispatch, 0, NqRCA_Name, "testhandler", NqRCA_Version,
                                  NqIntToWord(1), NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, TARGET, target_dispatch, 0, NqRCA_Name, "testtarget", NqTAG_END));
        // These are static members that outlive the fixture object, so values from an earlier test
        // would otherwise show up in this one.
        Target::calls.clear();
        Target::stop_at = 0;
        Handlers::seen_base_version = Handlers::seen_handler_version = -1;
        Handlers::freed = 0;
    }

    // Shorthand for methods that take a number in p1 and a pointer or packed number in p3; p2 is
    // always NULL. The const is cast away only to fit the message signature.
    static void *cls(NqINT method, intptr_t p1, const void *p3)
    {
        return NqSendClassMsgA3(NqCLID_DROPTOOL, method, NqIntToWord(p1), NULL, (void *)p3);
    }
    static intptr_t answer(void *word) { return (intptr_t)word; }

    NqOBJ *element(NqINT width, NqINT color, const char *name)
    {
        return (NqOBJ *)NqObjectCreate(ELEMENT, ELEMENT_Width, NqIntToWord(width), ELEMENT_Color, NqIntToWord(color),
                                       NqRA_Name, name, NqTAG_END);
    }

    std::string path(const char *name) const { return dir + "/" + name; }

    // Opens a new file with an outer FORM chunk of type NqGL. The tests delete the writer before
    // they open the same file for reading or look at its size.
    NqOBJ *writer(const char *name)
    {
        NqINT outer = NqIFF_FORM, type = MakeID('N', 'q', 'G', 'L');
        return (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                                       &outer, NqIFFA_SubID, &type, NqTAG_END);
    }
    // Opens the file for reading, with the chunk variables cleared so that nothing from an earlier
    // reader remains in them. The result can be NULL when the outer chunk is refused, as with a
    // file cut too short.
    NqOBJ *reader(const char *name)
    {
        outer = type = 0;
        return (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                                       &outer, NqIFFA_SubID, &type, NqTAG_END);
    }
    NqINT outer = 0, type = 0;

    // With noname set the record is written without the element's name, and it must then be loaded
    // with noname too, since the two layouts differ.
    static bool save(NqOBJ *w, NqOBJ *f, bool noname = false)
    {
        return NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, w, NqIntToWord(noname), f) != NULL;
    }
    // LOAD as the GUI editor sends it: to the class object of the element class's handler.
    static NqOBJ *load(NqOBJ *f, NqINT noname = 0)
    {
        return (NqOBJ *)NqSendClassMsg3(HANDLER, NqDROPTOOLCM_LOAD, NqIntToWord(ELEMENT), f, NqDROPTOOLA_NoName,
                                        NqIntToWord(noname), NqTAG_END);
    }
    // Starts from -1, so an attribute that nobody answers does not look like a stored 0.
    static NqINT get(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // Gives an empty string both for an element without a name and for one whose name is empty.
    static std::string name_of(NqOBJ *o)
    {
        char *n = NULL;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }

    // Writes records by hand: the pairs, then the given fields (LONGs and strings) inside a chunk
    // "NqGO" when `chunk` is set.
    struct Raw {
        // Class id and version for each class, from the element's handler up to the drop tool, as
        // in {HANDLER, 1}, {BASE_HANDLER, 3}, {NqCLID_DROPTOOL, 2}. The drop tool's pair closes
        // the chain.
        std::vector<std::pair<NqINT, NqINT>> chain;
        bool chunk = true;
        NqINT chunk_id = MakeID('N', 'q', 'G', 'O');
        const char *name = nullptr;
        std::vector<NqINT> longs;
    };
    static void write_raw(NqOBJ *f, const Raw &r)
    {
        // The pairs go in front of the chunk, not inside it: a reader learns the versions first
        // and from them whether a chunk follows at all.
        for (auto [id, version] : r.chain) {
            NqSendMsgA(f, NqFM_WRITELONG, NqIntToWord(id));
            NqSendMsgA(f, NqFM_WRITEWORD, NqIntToWord(version));
        }
        if (r.chunk) NqSendMsgA(f, NqIFFM_BEGINWRITE, NqIntToWord(r.chunk_id));
        if (r.name) NqSendMsgA(f, NqFM_WRITESTR, (void *)r.name);
        for (NqINT v : r.longs) NqSendMsgA(f, NqFM_WRITELONG, NqIntToWord(v));
        if (r.chunk) NqSendMsgA(f, NqIFFM_ENDWRITE, NULL);
    }
};

TEST_F(DropToolTest, GroupsAnswerTheirFirstIndexAndAreBounded)
{
    static const char *labels[] = {"Generic", "Other", "Again"};
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 0, labels[0])), 1);
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 77, labels[1])), 1);
    // Installed again: the first index (0 for the first group, not a failure), the first text kept.
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 0, labels[2])), 0);
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 77, labels[2])), 1);
    // Two groups are in the table already, so the loop starts at 2 and fills it exactly; the group
    // after that must be the first one refused.
    for (int g = 2; g < NqDROPTOOL_MAXGROUPCOUNT; g++)
        ASSERT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 1000 + g, "g")), 1);
    EXPECT_FALSE(reported("Too many tool groups"));
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 5000, "late")), 0);
    EXPECT_TRUE(reported("Too many tool groups"));

    NqOBJ *t = (NqOBJ *)NqObjectCreate(TARGET, NqTAG_END);
    // The third call is the group with id 1002; the target's NULL there must end the enumeration
    // although more groups follow, and become its answer.
    Target::stop_at = 3;
    EXPECT_EQ(answer(NqSendClassMsg(NqCLID_DROPTOOL, NqDROPTOOLCM_ENUMTOOLGROUPS, NqRA_TargetObject, t,
                                    NqRA_TargetMethod, NqIntToWord(TARGET_CALL), NqTAG_END)),
              0);
    ASSERT_EQ(Target::calls.size(), 3u); // stopped at the target's 0
    EXPECT_EQ(Target::calls[0][0], 0);
    EXPECT_STREQ((const char *)Target::calls[0][2], "Generic");
    EXPECT_EQ(Target::calls[1][0], 77);
    EXPECT_EQ(Target::calls[1][1], 1);
    EXPECT_STREQ((const char *)Target::calls[1][2], "Other");
    NqObjectDelete(t);
}

TEST_F(DropToolTest, ToolClassesOfUnknownGroupsGoToTheFirstAndTheTableIsBounded)
{
    cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 0, "Generic");
    cls(NqDROPTOOLCM_INSTALLTOOLGROUP, 10, "Ten");
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(10), NULL,
                                      NqIntToWord(HANDLER))),
              1);
    EXPECT_FALSE(reported("Group not installed"));
    // An unknown group is reported but does not stop the installation: the answer is still 1 and
    // the class goes into group index 0.
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(99), NULL,
                                      NqIntToWord(BASE_HANDLER))),
              1);
    EXPECT_TRUE(reported("Group not installed for tool 4902/testbasehandler"));
    // The same class again is a second entry.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(10), NULL, NqIntToWord(HANDLER));

    NqOBJ *t = (NqOBJ *)NqObjectCreate(TARGET, NqTAG_END);
    EXPECT_EQ(answer(NqSendClassMsg(NqCLID_DROPTOOL, NqDROPTOOLCM_ENUMTOOLCLASSES, NqRA_TargetObject, t,
                                    NqRA_TargetMethod, NqIntToWord(TARGET_CALL), NqTAG_END)),
              1);
    // The first number is the index of the group, not its id: group 10 was installed second and
    // shows as 1, while the class sent to the unknown group 99 shows as 0.
    const std::vector<std::array<intptr_t, 3>> want = {{1, 0, HANDLER}, {0, 0, BASE_HANDLER}, {1, 0, HANDLER}};
    EXPECT_EQ(Target::calls, want);
    // Without a target the enumeration calls nothing and answers 1.
    EXPECT_EQ(answer(NqSendClassMsg(NqCLID_DROPTOOL, NqDROPTOOLCM_ENUMTOOLCLASSES, NqRA_TargetMethod,
                                    NqIntToWord(TARGET_CALL), NqTAG_END)),
              1);
    NqObjectDelete(t);

    // Three entries exist at this point, the repeated handler included, so counting from 3 leaves
    // no free place.
    for (int i = 3; i < NqDROPTOOL_MAXTOOLCOUNT; i++)
        ASSERT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(10), NULL,
                                          NqIntToWord(HANDLER))),
                  1);
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(10), NULL,
                                      NqIntToWord(HANDLER))),
              0);
    EXPECT_TRUE(reported("Too many tool classes"));
}

TEST_F(DropToolTest, AnElementClassInstalledTwiceKeepsOneEntryWithTheSecondHandler)
{
    // 0 is the answer for an element class without a handler, which is the state before anything
    // is installed.
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL, NqIntToWord(ELEMENT))),
              0);
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(BASE_HANDLER));
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(ELEMENT), NULL,
                                      NqIntToWord(HANDLER))),
              1);
    // Sent to a subclass's class object, the method reaches the same table.
    EXPECT_EQ(answer(NqSendClassMsgA3(HANDLER, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL, NqIntToWord(ELEMENT))),
              (intptr_t)HANDLER);
    // ELEMENT holds one entry even after two installations, so the loop starts at 1. Had the
    // second call added an entry, the table would be full one step early.
    for (int i = 1; i < NqDROPTOOL_MAXIOCOUNT; i++) cls(NqDROPTOOLCM_INSTALLIO, 100000 + i, NqIntToWord(HANDLER));
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLIO, 300000, NqIntToWord(HANDLER))), 0);
    EXPECT_TRUE(reported("handlers is full"));
    // Replacing still works on a full table.
    EXPECT_EQ(answer(cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(BASE_HANDLER))), 1);
}

// The file holds three records: a, b, and a without its name. Loading, skipping and loading again
// passes over b, so the last load returns the values of a only if SKIP stopped exactly at the end
// of the second record.
TEST_F(DropToolTest, ARecordReadsBackWithItsChainNameAndFieldsAndSkipLandsOnTheNext)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    NqOBJ *a = element(120, 0xff0000, "first"), *b = element(7, 3, "second");
    NqOBJ *w = writer("gui.iff");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(save(a, w));
    EXPECT_TRUE(save(b, w));
    EXPECT_TRUE(save(a, w, true)); // without its name
    NqObjectDelete(w);

    NqOBJ *r = reader("gui.iff");
    ASSERT_NE(r, nullptr);
    NqOBJ *first = load(r);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(name_of(first), "first");
    EXPECT_EQ(get(first, ELEMENT_Width), 120); // given at creation
    EXPECT_EQ(get(first, ELEMENT_Color), 0xff0000);
    EXPECT_EQ(Handlers::seen_base_version, 3);
    EXPECT_EQ(Handlers::seen_handler_version, 1);
    // One load has happened so far, and its create-only fields were released once.
    EXPECT_EQ(Handlers::freed, 1);
    EXPECT_EQ(answer(NqSendClassMsgA3(HANDLER, NqDROPTOOLCM_SKIP, NULL, NULL, r)), 1);
    // The third record was saved without a name, so the load has to be told; otherwise it would
    // look for a name where the width is stored.
    NqOBJ *third = load(r, 1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(get(third, ELEMENT_Width), 120);
    EXPECT_EQ(get(third, ELEMENT_Color), 0xff0000);
    NqINT id = 0;
    EXPECT_FALSE(NqSendMsgA(r, NqIFFM_BEGINREAD, &id)); // nothing left
    NqObjectDelete(r);
    for (NqOBJ *o : {a, b, first, third}) NqObjectDelete(o);
}

TEST_F(DropToolTest, RecordsOfVersionsZeroAndOneHaveNoChunkAndVersionZeroNoName)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    NqOBJ *w = writer("old.iff");
    // The outer form needs a chunk to hold data, and these old records bring none of their own, so
    // both are laid end to end in one made by hand.
    NqSendMsgA(w, NqIFFM_BEGINWRITE, NqIntToWord(MakeID('T', 'E', 'S', 'T')));
    Raw v1;
    v1.chain = {{HANDLER, 1}, {BASE_HANDLER, 3}, {NqCLID_DROPTOOL, 1}};
    v1.chunk = false;
    v1.name = "old one";
    // Width first, then colour: the create-only fields come before the plain ones.
    v1.longs = {40, 9};
    write_raw(w, v1);
    Raw v0;
    // The drop tool's version 0 means there is no name, and the handler's version 0 means there is
    // no colour, which leaves the pairs and the width.
    v0.chain = {{HANDLER, 0}, {BASE_HANDLER, 2}, {NqCLID_DROPTOOL, 0}};
    v0.chunk = false;
    v0.longs = {50}; // a handler of version 0 wrote no colour
    write_raw(w, v0);
    NqSendMsgA(w, NqIFFM_ENDWRITE, NULL);
    NqObjectDelete(w);

    NqOBJ *r = reader("old.iff");
    NqINT id = 0;
    ASSERT_TRUE(NqSendMsgA(r, NqIFFM_BEGINREAD, &id));
    NqOBJ *one = load(r);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(name_of(one), "old one");
    EXPECT_EQ(get(one, ELEMENT_Width), 40);
    EXPECT_EQ(get(one, ELEMENT_Color), 9);
    // Nothing marks the border between the two records. This load starts where the first stopped,
    // so one field read too many or too few there would already spoil the pairs here.
    NqOBJ *zero = load(r);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(get(zero, ELEMENT_Width), 50);
    EXPECT_EQ(get(zero, ELEMENT_Color), 0);
    EXPECT_EQ(Handlers::seen_base_version, 2);
    EXPECT_EQ(Handlers::seen_handler_version, 0);
    EXPECT_TRUE(NqSendMsgA(r, NqIFFM_ENDREAD, NULL)); // the chunk consumed exactly
    NqObjectDelete(r);
    NqObjectDelete(one);
    NqObjectDelete(zero);
}

TEST_F(DropToolTest, RefusedRecordsSkipTheirChunkSoTheNextRecordStillLoads)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    struct Case {
        const char *what;
        Raw bad;
        const char *report;
    };
    std::vector<Case> cases;
    Raw newer; // a newer handler than the one installed
    // The record asks for handler version 5 while version 1 is installed. The drop tool's version
    // 2 gives it a chunk, which is what makes it possible to step over fields that cannot be
    // understood.
    newer.chain = {{HANDLER, 5}, {BASE_HANDLER, 3}, {NqCLID_DROPTOOL, 2}};
    newer.name = "new";
    newer.longs = {1, 2, 3};
    cases.push_back({"newer", newer, "Need newer version"});
    Raw longname;
    longname.chain = {{HANDLER, 1}, {BASE_HANDLER, 3}, {NqCLID_DROPTOOL, 2}};
    // Raw keeps only the pointer, and its copies in the case list share it, so the string has to
    // outlive them. Its 300 characters exceed the limit of 255 named in the report.
    static const std::string too_long(300, 'n');
    longname.name = too_long.c_str();
    longname.longs = {1, 2};
    cases.push_back({"long name", longname, "longer than 255"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a report left by the previous case could satisfy the check below.
        clearErrors();
        NqOBJ *w = writer("bad.iff");
        write_raw(w, c.bad);
        NqOBJ *good = element(5, 6, "good");
        ASSERT_TRUE(save(good, w));
        NqObjectDelete(w);
        NqOBJ *r = reader("bad.iff");
        EXPECT_EQ(load(r), nullptr);
        EXPECT_TRUE(reported(c.report));
        // The good record directly follows the refused one. Had the refused chunk's remaining
        // fields been left unread, they would be taken for the pairs of this record.
        NqOBJ *next = load(r);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(name_of(next), "good");
        EXPECT_EQ(get(next, ELEMENT_Color), 6);
        NqObjectDelete(r);
        NqObjectDelete(next);
        NqObjectDelete(good);
    }
}

TEST_F(DropToolTest, SkipAndLoadReportAChunkOfAnotherIdAsOutOfSync)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    Raw other;
    other.chain = {{HANDLER, 1}, {BASE_HANDLER, 3}, {NqCLID_DROPTOOL, 2}};
    other.chunk_id = MakeID('X', 'X', 'X', 'X');
    other.longs = {1};
    NqOBJ *w = writer("sync.iff");
    write_raw(w, other);
    // Written twice because the skip uses up the first record and the load the second; the last
    // skip then meets the end of the file.
    write_raw(w, other);
    NqObjectDelete(w);
    NqOBJ *r = reader("sync.iff");
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SKIP, NULL, NULL, r), nullptr);
    EXPECT_TRUE(reported("Cannot skip object. Out of sync."));
    EXPECT_EQ(load(r), nullptr);
    EXPECT_TRUE(reported("Cannot read object. Out of sync."));
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SKIP, NULL, NULL, r), nullptr); // at the end
    NqObjectDelete(r);
}

TEST_F(DropToolTest, ChainsThatCannotBeVersionedAreRefused)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    // A record whose 64 pairs never reach the drop tool, and one naming a control ident.
    Raw endless;
    // 70 pairs exceed the limit of 64 and none names the drop tool, so the chain has to be given
    // up on its count.
    for (int i = 0; i < 70; i++) endless.chain.push_back({HANDLER, 1});
    endless.chunk = false;
    Raw control;
    // The versions are kept as a tag list with class ids as idents, so an id equal to NqTAG_MORE
    // would act as an instruction to the list walk instead of an entry.
    control.chain = {{NqTAG_MORE, 1}, {NqCLID_DROPTOOL, 2}};
    for (const Raw &raw : {endless, control}) {
        clearErrors();
        NqOBJ *w = writer("chain.iff");
        write_raw(w, raw);
        NqObjectDelete(w);
        NqOBJ *r = reader("chain.iff");
        EXPECT_EQ(load(r), nullptr);
        EXPECT_FALSE(errors().empty());
        NqObjectDelete(r);
        // Opened again because the load has already moved through the file; SKIP must refuse the
        // same chain from its start.
        r = reader("chain.iff");
        EXPECT_EQ(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SKIP, NULL, NULL, r), nullptr);
        NqObjectDelete(r);
    }
    // SAVE of an element whose class has no handler writes nothing.
    NqOBJ *w = writer("none.iff");
    // A plain target object serves here because no handler was installed for its class.
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(TARGET, NqTAG_END);
    clearErrors();
    EXPECT_FALSE(save(plain, w));
    EXPECT_TRUE(reported("Can not save Gui element (clid 4904/testtarget). Handler class not registered."));
    NqObjectDelete(w);
    EXPECT_EQ(std::filesystem::file_size(path("none.iff")), 16u); // the form's header only
    NqObjectDelete(plain);
}

// Cuts one valid record at every length past the form's header and sends both LOAD and SKIP over
// the rest. The answers are not checked, since what a cut file still yields depends on the
// position; the test is that the calls return and leave objects that can be deleted.
TEST_F(DropToolTest, TruncatedRecordsFailCleanly)
{
    cls(NqDROPTOOLCM_INSTALLIO, ELEMENT, NqIntToWord(HANDLER));
    NqOBJ *a = element(120, 4, "cut");
    NqOBJ *w = writer("full.iff");
    ASSERT_TRUE(save(a, w));
    NqObjectDelete(w);
    NqObjectDelete(a);
    std::ifstream in(path("full.iff"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 16 bytes are the form's header, so 17 is the first length that holds a byte of the record;
    // the full length is left out.
    for (size_t cut = 17; cut < bytes.size(); cut++) {
        SCOPED_TRACE(cut);
        // The stream is a temporary, destroyed at the end of the statement, so the file is written
        // and closed before the reader opens it.
        std::ofstream(path("cut.iff"), std::ios::binary).write(bytes.data(), (std::streamsize)cut);
        NqOBJ *r = reader("cut.iff");
        if (!r) continue; // the outer chunk itself refused
        NqOBJ *made = load(r);
        if (made) NqObjectDelete(made);
        NqObjectDelete(r);
        r = reader("cut.iff");
        if (r) NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SKIP, NULL, NULL, r);
        if (r) NqObjectDelete(r);
    }
}

TEST_F(DropToolTest, FreedomFollowsExpansionAndThePackersOrientation)
{
    // SetUp does not register the widget class, and this is the test that creates plain widgets.
    ASSERT_TRUE(NqRegisterWidgetClass(app));
    struct Case {
        int ex, ey, packer; // packer: -1 none, else its orientation
        intptr_t want;
    };
    // The answer is a set of bits: 1 for expansion in x, 2 for expansion in y, and 4 added when
    // the widget expands in y under orientation 0 or in x under orientation 1. So y alone under
    // orientation 0 gives 2 + 4 = 6, x alone under orientation 1 gives 1 + 4 = 5, and x alone
    // under orientation 0 stays 1.
    const Case cases[] = {{0, 0, -1, 0}, {1, 0, -1, 1}, {0, 1, 0, 6}, {1, 0, 0, 1},
                          {1, 0, 1, 5},  {1, 1, 1, 7},  {0, 1, 1, 2}, {1, 1, 0, 7}};
    // With neither widget nor packer, all three bits are set.
    EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_GETFREEDOM, NULL, NULL, NULL)), 7);
    for (const Case &c : cases) {
        NqOBJ *wgt = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_ExpandX, NqIntToWord(c.ex), NqWGA_ExpandY,
                                             NqIntToWord(c.ey), NqTAG_END);
        ASSERT_NE(wgt, nullptr);
        NqOBJ *m = c.packer < 0
                       ? NULL
                       : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(c.packer), NqTAG_END);
        EXPECT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_GETFREEDOM, wgt, m, NULL)), c.want)
            << c.ex << c.ey << c.packer;
        if (m) NqObjectDelete(m);
        NqObjectDelete(wgt);
    }
}

TEST_F(DropToolTest, UniqueNamesFitTheirBufferOrAreRefused)
{
    // The 8 extra bytes lie behind the size the method may use; filled with 'x', they show whether
    // it wrote too far.
    char buffer[NqDROPTOOL_UNIQUENAMELEN + 8];
    memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(answer(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, NqIntToWord(NqCLID_DROPTOOL),
                                      NULL, buffer)),
              1);
    // Copied, because the next call writes its name into the same buffer.
    std::string first = buffer;
    ASSERT_EQ(first.rfind("nqdropto_", 0), 0u);
    EXPECT_GT(first.size(), 9u);
    // The prefix nqdropto_ has 9 characters, so from position 9 on there must be digits and
    // nothing else.
    EXPECT_EQ(first.find_first_not_of("0123456789", 9), std::string::npos);
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, NqIntToWord(NqCLID_DROPTOOL), NULL, buffer);
    EXPECT_NE(first, buffer);

    // A class name of 250 characters leaves too little room for a name built from it, and the
    // method must refuse with an empty string instead of a shortened name that might not be
    // unique.
    static const std::string long_name(250, 'c');
    ASSERT_TRUE(NqClassCreate(NqCLID_DROPTOOL, LONGNAME, NULL, 0, NqRCA_Name, long_name.c_str(), NqTAG_END));
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, NqIntToWord(LONGNAME), NULL, buffer),
              nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[NqDROPTOOL_UNIQUENAMELEN], 'x'); // nothing written past the stated size
}

TEST_F(DropToolTest, TheGuiClassAttributeHoldsOneReference)
{
    // Neither object is deleted by the test: the class attribute holds the one reference to each,
    // and dropping that reference deletes the object.
    NqOBJ *gui = (NqOBJ *)NqObjectCreate(TARGET, NqTAG_END), *other = (NqOBJ *)NqObjectCreate(TARGET, NqTAG_END);
    NqSetClassAttrs(NqCLID_DROPTOOL, NqDROPTOOLCA_Gui, gui, NqTAG_END);
    EXPECT_EQ(((NqOBJECT *)gui)->ref_count, 1u);
    NqOBJ *got = NULL;
    NqGetClassAttrs(NqCLID_DROPTOOL, NqDROPTOOLCA_Gui, &got, NqTAG_END);
    EXPECT_EQ(got, gui);
    NqSetClassAttrs(NqCLID_DROPTOOL, NqDROPTOOLCA_Gui, other, NqTAG_END); // the first one's reference goes
    EXPECT_FALSE(NqObjectIsLive(gui));
    // The replacement is held by exactly one reference, just as the first object was.
    EXPECT_EQ(((NqOBJECT *)other)->ref_count, 1u);
    // The class's cache release drops it too.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqRCM_FREECACHE, NULL, NULL, NULL);
    EXPECT_FALSE(NqObjectIsLive(other));
    NqINT handler_only = -1;
    // Asked of the handler class, which sets nothing of its own here, so the 0 is the answer a
    // derived handler gets by default.
    NqGetClassAttrs(HANDLER, NqDROPTOOLCA_HandlerOnly, &handler_only, NqTAG_END);
    EXPECT_EQ(handler_only, 0);
}

} // namespace droptool_test
