// The Readme page of the loaded plug-in over two selected Readme objects: the address typed in its
// field reaches both, the button opens each one's document once, and over a layer with nothing
// selected it opens none.
#include <set>
#include <string>

#include "nqgad/nqbrowsegad.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqbutton.h"
#include "page_fixture.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "plugins/objects/movira/CHRreadmeGad.h"

namespace {

class ReadmeGad : public PageTest {
  protected:
    void TearDown() override
    {
        NqHostShownHtmlClear();
        PageTest::TearDown();
    }
};

TEST_F(ReadmeGad, TheAddressReachesEverySelectedReadmeAndTheButtonOpensEachOnce)
{
    NqOBJ *a = selected(make(ChCLID_README)), *b = selected(make(ChCLID_README));
    ASSERT_TRUE(a && b);
    NqOBJ *page = open_page(ChCLID_READMEGAD);
    ASSERT_NE(page, nullptr);
    NqOBJ *address = widget("URL:", NqCLID_BROWSEGADGET);
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(NqHostGadType(address, "http://one"));
    NqHostGadRelease(address);
    for (NqOBJ *o : {a, b}) {
        char *text = nullptr;
        NqGetAttrs(o, ChREADMEA_Address, &text, NqTAG_END);
        EXPECT_STREQ(text, "http://one");
    }
    const char *two = "http://two";
    NqSetAttrs(b, ChREADMEA_Address, two, NqTAG_END);
    NqHostShownHtmlClear();
    ASSERT_TRUE(NqHostClickGadget(widget("Open readme URL", NqCLID_BUTTON), 0));
    ASSERT_EQ(NqHostShownHtmlCount(), 2);
    const std::set<std::string> shown = {NqHostShownHtml(0), NqHostShownHtml(1)};
    EXPECT_EQ(shown, (std::set<std::string>{"http://one", "http://two"}));

    // A page over a layer with nothing selected opens nothing.
    NqHostShownHtmlClear();
    click_over_none(ChCLID_READMEGAD, CHRREADMEGADM_OPEN);
    EXPECT_EQ(NqHostShownHtmlCount(), 0);
}

} // namespace
