// The programming-language class: paths, navigation, listings, output, the
// language registry and the id mappers.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqattrib.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"

namespace {

// Sends messages to a language object and checks its answers, its current path, its error code and
// the text it prints. tree_dispatch plays the model in which names are looked up, and notes each
// path it is asked for in last_path. Printed text reaches output_dispatch once an output object is
// set, while the application's error hook feeds collect_error; both append to file-level vectors
// that SetUp clears. SetUp builds the list items before the tree, output and language objects, and
// TearDown takes everything down in the opposite order, the application last.
const NqCLID TREE_CLASS = 9300;   // a model that resolves a few fixed names
const NqCLID OUTPUT_CLASS = 9301; // collects printed text
const int OUTPUT = 9301000;
const int ENUMERATED = 9301001; // p1 name, p2 class id, p3 data

std::string last_path;
// The three attribute objects are linked here in the order a, b, c, which is the order NqPLM_NEXT
// and NqPLM_PREV step through.
NqLIST items;
NqOBJ *item[3];
std::vector<std::string> printed;
std::vector<std::string> errors;

// Answers a public attribute request for the path in p1: NULL for an unknown name, otherwise a
// non-null result with the type stored through p2 and, for objects, the object through p3. Both
// pointers may be null.
void *tree_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_GETPUBATTR && method != NqRM_SETPUBATTR) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // Noted before the lookup, so tests can check how a path was put together even when the tree
    // does not know it.
    last_path = (const char *)p1;
    NqTAGNAME found = NqTAGNAME();
    void *answer = obj;
    if (last_path == "size") {
        found.type = NqTID_FLOAT;
    } else if (last_path == "pos") {
        found.type = NqTID_VECTOR;
    } else if (last_path == "count") {
        found.type = NqTID_INTEGER;
    } else if (last_path.size() == 7 && last_path.compare(0, 6, "items.") == 0 && last_path[6] >= 'a' &&
               last_path[6] <= 'c') {
        found.type = NqTID_OBJECT;
        // The last letter selects the entry: for items.b, 'b' - 'a' is 1. The length test above
        // keeps longer names and the bare prefix out.
        answer = item[last_path[6] - 'a'];
        if (p3) *(NqOBJ **)p3 = (NqOBJ *)answer;
    } else {
        return NULL;
    }
    if (p2) *(NqTAGNAME *)p2 = found;
    return answer;
}

void *output_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == ENUMERATED) {
        // Builds name, class id and data into one text, for example lang0=3000/d.
        printed.push_back(std::string((const char *)p1) + "=" + std::to_string((intptr_t)p2) + "/" + (const char *)p3);
        return obj;
    }
    if (method != OUTPUT) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The text arrives already formatted in p3, with a plain %s as format in p1.
    EXPECT_STREQ((const char *)p1, "%s");
    printed.push_back((const char *)p3);
    return obj;
}

// Copies the text, so a test can compare it after the hook has returned.
int collect_error(char *, int, char *text, void *)
{
    errors.push_back(text);
    return 0;
}

class ProgLangTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        printed.clear();
        errors.clear();
        // The hook is passed at creation, so errors reported during the registrations below are
        // collected too.
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqAA_ErrorHook, collect_error, NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_TRUE(NqRegisterPrgLngClass(app_));
        ASSERT_TRUE(NqRegisterAttributeClass(app_));
        NqClassCreate(NqCLID_ROOT, TREE_CLASS, tree_dispatch, 0, NqRCA_Name, "tree", NqTAG_END);
        NqClassCreate(NqCLID_ROOT, OUTPUT_CLASS, output_dispatch, 0, NqRCA_Name, "output", NqTAG_END);
        NqNewList(&items);
        const char *names[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; i++)
            item[i] = NqObjectCreate(NqCLID_ATTRIBUTE, NqRA_Name, names[i], NqRA_List, &items, NqTAG_END);
        tree_ = NqObjectCreate(TREE_CLASS, NqTAG_END);
        output_ = NqObjectCreate(OUTPUT_CLASS, NqTAG_END);
        lang_ = NqObjectCreate(NqCLID_PRGLNG, NqPLA_Model, tree_, NqTAG_END);
        ASSERT_NE(lang_, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(lang_);
        NqObjectDelete(output_);
        NqObjectDelete(tree_);
        for (NqOBJ *i : item) {
            // The list outlives the objects, so each one is unlinked before it is deleted.
            NqSendMsgA(i, NqRM_REMOVE, NULL);
            NqObjectDelete(i);
        }
        NqAppDelete(app_);
    }
    // Turns a null path into an empty string, since a std::string must not be built from a null
    // pointer. No path and an empty path therefore look the same to the tests.
    std::string current()
    {
        char *path = NULL;
        NqGetAttrs(lang_, NqPLA_Current, &path, NqTAG_END);
        return path ? path : "";
    }
    int error_code()
    {
        // Stays -1 if the attribute is not answered, which keeps that case apart from a reported
        // code.
        int code = -1;
        NqGetAttrs(lang_, NqPLA_ErrorCode, &code, NqTAG_END);
        return code;
    }
    // Passes the name as p3, where the navigation and listing messages expect it. NqPLM_GETPUBATTR
    // takes its name in p1 and is sent directly instead.
    void *send(int method, const char *name) { return NqSendMsgA3(lang_, method, NULL, NULL, (void *)name); }

    NqTestHome home_;
    NqAPP *app_ = nullptr;
    NqOBJ *tree_ = nullptr, *output_ = nullptr, *lang_ = nullptr;
};

} // namespace

// A name is appended to the current path with a dot, unless the path already ends in one. A name
// with a leading dot is used as it stands, an empty name means the current path, and without a
// current path the name stands alone.
TEST_F(ProgLangTest, NamesResolveAgainstTheCurrentPath)
{
    struct Case {
        const char *current, *name, *path;
    } cases[] = {
        {"root.a", "b", "root.a.b"}, {"root.a", ".x", ".x"}, {"root.a", "", "root.a"},
        {"root.", "b", "root.b"},    {NULL, "q", "q"},
    };
    for (const Case &c : cases) {
        NqSetAttrs(lang_, NqPLA_Current, c.current, NqTAG_END);
        NqTAGNAME d;
        NqOBJ *out = NULL;
        // The answer is not checked, as the tree knows none of these paths; only the path it was
        // asked for matters.
        NqSendMsgA3(lang_, NqPLM_GETPUBATTR, (void *)c.name, &d, &out);
        EXPECT_EQ(last_path, c.path) << c.name;
    }
    // No current path and no name: the model itself.
    NqSetAttrs(lang_, NqPLA_Current, NULL, NqTAG_END);
    NqTAGNAME d;
    NqOBJ *out = NULL;
    EXPECT_EQ(NqSendMsgA3(lang_, NqPLM_GETPUBATTR, (void *)"", &d, &out), (void *)1);
    EXPECT_EQ(out, tree_);
    EXPECT_EQ(d.type, NqTID_OBJECT);
}

// Walks from b to c, fails to go further, returns to b and climbs to items. A failed step leaves
// the current path as it was.
TEST_F(ProgLangTest, NavigationThroughTheTree)
{
    EXPECT_EQ(send(NqPLM_MAKECURRENT, "items.b"), (void *)1);
    EXPECT_EQ(current(), "items.b");
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_NEXT, NULL), (void *)1);
    EXPECT_EQ(current(), "items.c");
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_NEXT, NULL), nullptr); // no neighbour
    EXPECT_EQ(error_code(), NqPLE_NONEIGHBOUR);
    EXPECT_EQ(current(), "items.c");
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_PREV, NULL), (void *)1);
    EXPECT_EQ(current(), "items.b");
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_PARENT, NULL), (void *)1);
    EXPECT_EQ(current(), "items");
    // The path items has no dot left, so there is no parent to cut back to.
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_PARENT, NULL), nullptr);

    NqSetAttrs(lang_, NqPLA_Current, NULL, NqTAG_END);
    EXPECT_EQ(send(NqPLM_MAKECURRENT, "size"), nullptr);
    EXPECT_EQ(error_code(), NqPLE_NOTOBJECT);
    // Puts a different value in first, so the code checked next must come from the failed lookup.
    NqSetAttrs(lang_, NqPLA_ErrorCode, 9, NqTAG_END);
    EXPECT_EQ(send(NqPLM_MAKECURRENT, "nothing"), nullptr);
    EXPECT_EQ(error_code(), NqPLE_NOTFOUND);
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_NEXT, NULL), nullptr);
    EXPECT_EQ(error_code(), NqPLE_NONEIGHBOUR);
}

// What is listed depends on the type found: a vector yields its three components, an integer
// succeeds without printing, and an object yields its attributes.
TEST_F(ProgLangTest, ListingsAndClassDescriptions)
{
    NqSetAttrs(lang_, NqPLA_OutputObj, output_, NqPLA_OutputMth, OUTPUT, NqTAG_END);
    EXPECT_EQ(send(NqPLM_LISTPUBATTRS, "pos"), (void *)1);
    EXPECT_EQ(printed, (std::vector<std::string>{"float x\n", "float y\n", "float z\n"}));
    printed.clear();
    EXPECT_EQ(send(NqPLM_LISTPUBATTRS, "count"), (void *)1);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(send(NqPLM_LISTPUBATTRS, "items.a"), (void *)1);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[0], "string Name\n");
    EXPECT_EQ(printed[1], "object Next (read only) \n");

    printed.clear();
    EXPECT_EQ(send(NqPLM_PRINTCLASS, "items.a"), (void *)1);
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed[0], "ID: 1682\n");
    EXPECT_EQ(printed[1], "Name: nqattrib\n");
    EXPECT_EQ(printed.back(), "Super class: 0, nqroot, Root\n\n");
    printed.clear();
    EXPECT_EQ(send(NqPLM_PRINTCLASS, "size"), (void *)1);
    EXPECT_EQ(printed, std::vector<std::string>{"float \n"});
}

// Without an output object, an error goes to the application's hook. With one set, errors and
// prints both go there as finished text, and the hook's count stays at one.
TEST_F(ProgLangTest, OutputAndErrorsGoWhereTheyAreSent)
{
    NqSendMsgA3(lang_, NqPLM_ERROR, (void *)"bad %s", NULL, (void *)"thing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "bad thing");

    NqSetAttrs(lang_, NqPLA_OutputObj, output_, NqPLA_OutputMth, OUTPUT, NqTAG_END);
    NqSendMsgA3(lang_, NqPLM_ERROR, (void *)"code %d", NULL, (void *)(intptr_t)7);
    NqSendMsgA3(lang_, NqPLM_PRINT, (void *)"%s!", NULL, (void *)"hello");
    EXPECT_EQ(printed, (std::vector<std::string>{"code 7", "hello!"}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(NqSendMsgA(lang_, NqPLM_LOAD, NULL), nullptr);
    // Unlike NqPLM_ERROR, the failed load reports to the hook although an output object is set.
    EXPECT_EQ(errors.size(), 2u);
}

// The table takes 19 languages. When it is full, registering a known class id again still
// succeeds, while a new id is refused with an error.
TEST_F(ProgLangTest, LanguageRegistryHoldsNineteen)
{
    // Static storage keeps the texts valid even if the registry holds on to the pointers. The
    // longest name, lang18, needs seven bytes with its terminator.
    static char names[20][8], exts[20][8];
    for (int i = 0; i < 19; i++) {
        snprintf(names[i], sizeof names[i], "lang%d", i);
        snprintf(exts[i], sizeof exts[i], ".l%d", i);
        ASSERT_EQ(
            NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_REGISTERLANGUAGE, (void *)(intptr_t)(3000 + i), names[i], exts[i]),
            (void *)1);
    }
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_REGISTERLANGUAGE, (void *)3003, names[0], exts[0]), (void *)1);
    errors.clear();
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_REGISTERLANGUAGE, (void *)3019, names[0], exts[0]), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot Install Extension: 3019");

    // The extension is found regardless of case: .L7 matches the registered .l7.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_FINDCLASSBYEXTENSION, NULL, NULL, (void *)".L7"), (void *)3007);
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_FINDCLASSBYEXTENSION, NULL, NULL, (void *)".zz"), nullptr);

    // The enumeration sends (method, name, class id, data) in registration order.
    NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_ENUMLANGUAGES, output_, (void *)(intptr_t)ENUMERATED, (void *)"d");
    // Still 19, so registering 3003 a second time added no entry.
    ASSERT_EQ(printed.size(), 19u);
    EXPECT_EQ(printed[0], "lang0=3000/d");
    EXPECT_EQ(printed[18], "lang18=3018/d");

    ASSERT_NE(NqClassCreate(NqCLID_PRGLNG, 3005, NULL, 0, NqRCA_Name, "lang5", NqTAG_END), nullptr);
    NqOBJ *script = NqObjectCreate(3005, NqTAG_END);
    // The object is asked without naming a language; its class id 3005 leads to the extension
    // registered for that id.
    EXPECT_STREQ((char *)NqSendMsgA(script, NqPLCM_GETEXTENSION, NULL), ".l5");
    NqObjectDelete(script);
}

namespace {
// Records which mappers were consulted, and in which order, by the class number in their function
// names.
std::vector<int> asked;
char *name_of_6(int id, int) { return asked.push_back(6), id == 6001 ? (char *)"six" : nullptr; }
char *name_of_0(int, int)
{
    asked.push_back(0);
    return nullptr;
}
// Knows a type for every id: it stores the type in the first result slot and answers 1 for found.
int type_of_0(int, int, void *a, void *, void *, void *)
{
    *(void **)a = (void *)NqTID_FLOAT;
    return 1;
}
} // namespace

TEST_F(ProgLangTest, IdMappersFollowTheClassChain)
{
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, (void *)NqITS_ATTR, (void *)6502), nullptr);
    intptr_t service = 0;
    NqGetClassAttrs(NqCLID_ROOT, NqRCA_IdToStringClid, &service, NqTAG_END);
    EXPECT_EQ((int)service, (int)NqCLID_PRGLNG);

    ASSERT_TRUE(NqRegisterModelClass(app_));
    NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_REGISTERMAPPER, (void *)name_of_0, (void *)type_of_0, (void *)0);
    NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_REGISTERMAPPER, (void *)name_of_6, NULL, (void *)6);
    asked.clear();
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, (void *)NqITS_ATTR, (void *)6502), nullptr);
    // The mapper of class 6 is asked first; as it knows only 6001, the search for 6502 goes on to
    // the root's mapper, which has no name either.
    EXPECT_EQ(asked, (std::vector<int>{6, 0}));
    EXPECT_STREQ((char *)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, (void *)NqITS_MTH, (void *)6001),
                 "six");
    // An id whose class is not known gets this fixed text instead of null.
    EXPECT_STREQ((char *)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, (void *)NqITS_MTH, (void *)4444001),
                 "(from Unknown author)");

    // Class 6 has a mapper without type function: its search ends there and
    // goes on with the root's mappers.
    void *out[4] = {};
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETTYPEFORID, (void *)NqITS_ATTR, (void *)6502, out), (void *)1);
    EXPECT_EQ(out[0], (void *)NqTID_FLOAT);

    // Many mappers: the table grows and keeps its entries.
    for (int i = 0; i < 700; i++)
        ASSERT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_REGISTERMAPPER, (void *)name_of_6, NULL, (void *)7000),
                  (void *)1);
    // Registered before the 700 further entries, this mapper must still be found after the table
    // has grown.
    EXPECT_STREQ((char *)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, (void *)NqITS_MTH, (void *)6001),
                 "six");
}
