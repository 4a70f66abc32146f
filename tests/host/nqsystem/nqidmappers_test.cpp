// The host's mappers of the programming-language class, over every class nqhost registers:
// each attribute a class describes answers its descriptor's type and flags, through the
// language class's own lookup; tags nobody describes answer nothing; methods and tags are named
// as the headers name them, and the root's reports of what nobody handled use those names.
#include <gtest/gtest.h>

#include <vector>

#include "nqlayer/nqlayerlist.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqprglng.h"
#include "support/host_classes.h"

namespace {

using IdMappers = HostClassesFixture;

void *type_of(NqINT tag, void **words, int kind = NqITS_ATTR)
{
    return NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETTYPEFORID, NqIntToWord(kind), NqIntToWord(tag), words);
}

TEST_F(IdMappers, AttributeTypesComeFromTheDescriptorTables)
{
    ASSERT_NE(NqClassFind(NqCLID_PRGLNG), nullptr);
    void *words[4] = {};
    EXPECT_EQ(type_of(NqRA_Name, words), nullptr); // no mapper yet
    ASSERT_TRUE(NqHostRegisterIdMappers(app));

    int checked = 0;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        const NqINT base = (NqINT)cl->object.clid * 1000;
        std::vector<NqINT> seen;
        for (const NqTAGNAME &d : hostclasses::class_descriptors(cl)) {
            if (d.tag <= base || d.tag >= base + 1000) continue; // another class's tag
            bool again = false;
            for (NqINT t : seen) again = again || t == d.tag;
            if (again) continue; // the first descriptor of a tag is the one that counts
            seen.push_back(d.tag);
            SCOPED_TRACE(d.name);
            void *out[4] = {};
            ASSERT_NE(type_of(d.tag, out), nullptr) << "class " << cl->object.clid << " tag " << d.tag;
            EXPECT_EQ(NqWordToInt(out[0]), (NqINT)d.type);
            EXPECT_EQ(NqWordToInt(out[1]), (NqINT)d.flags);
            checked++;
        }
    }
    EXPECT_GT(checked, 100);

    struct Case {
        NqINT tag;
        int kind;
    } unknown[] = {
        {(NqINT)NqCLID_LEVEL * 1000 + 999, NqITS_ATTR}, // a class's tag no table describes
        {4444500, NqITS_ATTR},                          // a class nobody registered
        {NqRA_Name, NqITS_MTH},                         // only attributes have types
        {0, NqITS_ATTR},
        {-7, NqITS_ATTR},
    };
    for (const Case &c : unknown) {
        void *out[4] = {};
        EXPECT_EQ(type_of(c.tag, out, c.kind), nullptr) << c.tag;
    }
}

const char *name_of(int kind, NqINT id)
{
    return (const char *)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, NqIntToWord(kind), NqIntToWord(id));
}

TEST_F(IdMappers, IdsAreNamedAsTheHeadersNameThem)
{
    ASSERT_NE(NqClassFind(NqCLID_PRGLNG), nullptr);
    EXPECT_EQ(name_of(NqITS_MTH, NqRM_SET), nullptr); // no mapper yet
    ASSERT_TRUE(NqHostRegisterIdMappers(app));

    struct Case {
        int kind;
        NqINT id;
        const char *name; // nullptr: none
    } cases[] = {
        {NqITS_MTH, NqRM_SET, "NqRM_SET"},
        {NqITS_ATTR, NqRA_Name, "NqRA_Name"},
        {NqITS_ATTR, NqLAYLA_CurrentLayer, "NqLAYLA_CurrentLayer"},
        {NqITS_MTH, NqPLCM_GETNAMEFORID, "NqPLCM_GETNAMEFORID"},
        {NqITS_CLID, (NqINT)NqCLID_LAYERLIST, "nqlayerlist"},
        {NqITS_ATTR, NqRM_SET, nullptr},                        // a method number is no tag
        {NqITS_MTH, (NqINT)NqCLID_LEVEL * 1000 + 499, nullptr}, // a number no header names
        {NqITS_MTH, 4444001, "(from Unknown author)"},          // a class nobody registered
        {NqITS_ERR, 3, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const char *got = name_of(c.kind, c.id);
        if (c.name)
            EXPECT_STREQ(got, c.name);
        else
            EXPECT_EQ(got, nullptr);
    }

    // The root's report of what nobody handled names the class and the id.
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqTAG_END);
    ASSERT_NE(list, nullptr);
    clearErrors();
    NqSendMsgA(list, (NqINT)NqCLID_LAYERLIST * 1000 + 499, NULL);
    NqSendMsgA(list, 4444001, NULL);
    NqSetAttrs(list, NqNORDA_LayerList, NULL, NqTAG_END);
    for (const char *text : {"Undefined Method nqlayerlist:65499", "Undefined Method nqlayerlist:(from Unknown author)",
                             "Undefined Attribute nqlayerlist:NqNORDA_LayerList"})
        EXPECT_TRUE(reported(text)) << text;
    NqObjectDelete(list);
}

} // namespace
