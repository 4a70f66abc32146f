// The host's type mapper of the programming-language class, over every class nqhost registers:
// each attribute a class describes answers its descriptor's type and flags, through the
// language class's own lookup; tags nobody describes answer nothing, and the names the root
// reports with stay as they were.
#include <gtest/gtest.h>

#include <vector>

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
    ASSERT_TRUE(NqHostRegisterTypeMappers(app));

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

    // Type mappers name nothing: the root's reports keep their numbers.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, NqIntToWord(NqITS_MTH), NqIntToWord(4444001)),
              nullptr);
    EXPECT_EQ(
        NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, NqIntToWord(NqITS_CLID), NqIntToWord(NqCLID_LEVEL)),
        nullptr);
}

} // namespace
