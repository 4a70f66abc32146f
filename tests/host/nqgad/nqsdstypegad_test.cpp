// The subdivision-type gadget: a cycle whose entries are the subdivision types, so that the type
// set is the entry shown and a type outside the list shows the first.
#include "nqgad/nqsdstypegad.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqmx.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class SDSTypeGadget : public LayerTest {};

TEST_F(SDSTypeGadget, TheTypeIsTheEntryShown)
{
    NqOBJ *win = window();
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SDSTYPEGADGET, NqWGA_Parent, win, NqSDSTYPEGA_Type,
                                       NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(geti(g, NqSDSTYPEGA_Type), NqSUBDIVTYPE_POLYGONAL);
    const std::pair<NqINT, NqINT> cases[] = {{NqSUBDIVTYPE_SMOOTHTRIANGLE, NqSUBDIVTYPE_SMOOTHTRIANGLE},
                                             {NqSUBDIVTYPE_SMOOTH, NqSUBDIVTYPE_SMOOTH},
                                             {9, NqSUBDIVTYPE_SMOOTH},
                                             {-1, NqSUBDIVTYPE_SMOOTH}};
    for (const auto &c : cases) {
        NqSetAttrs(g, NqSDSTYPEGA_Type, NqIntToWord(c.first), NqTAG_END);
        EXPECT_EQ(geti(g, NqSDSTYPEGA_Type), c.second) << c.first;
        EXPECT_EQ(geti(g, NqMXGA_Active), c.second) << c.first;
    }
    const char **labels = nullptr;
    NqGetAttrs(g, NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    int n = 0;
    while (labels[n]) n++;
    EXPECT_EQ(n, 4);
    NqObjectDelete(win);
}

} // namespace
