// The Controls page of the loaded plug-in over two selected Controls objects: a script or panel
// file chosen reaches both, a change of the panel file on an object shows at the next refresh,
// and the button over a layer with nothing selected opens no panel.
#include <string>

#include "nqgad/nqbrowsegad.h"
#include "nqwin/nqbutton.h"
#include "page_fixture.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRcontrolsGad.h"

namespace {

class ControlsGad : public PageTest {
  protected:
    static std::string text(NqOBJ *o, NqINT tag)
    {
        char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "";
    }
};

TEST_F(ControlsGad, FilesReachEverySelectedControlsObjectAndChangesShow)
{
    NqOBJ *a = selected(make(ChCLID_CONTROLS)), *b = selected(make(ChCLID_CONTROLS));
    ASSERT_TRUE(a && b);
    NqOBJ *page = open_page(ChCLID_CONTROLSGAD);
    ASSERT_NE(page, nullptr);
    NqOBJ *step = widget("For each step:", NqCLID_BROWSEGADGET);
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(NqHostGadType(step, "step.js"));
    NqHostGadRelease(step);
    for (NqOBJ *o : {a, b}) EXPECT_EQ(text(o, ChCONTROLSA_JsStep), "step.js");
    NqOBJ *panel = widget("Panel window file:", NqCLID_BROWSEGADGET);
    ASSERT_NE(panel, nullptr);
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, ChCONTROLSA_Panel, "panel.nqd", NqTAG_END);
    refresh(page);
    EXPECT_EQ(text(panel, NqBRGA_String), "panel.nqd");
    EXPECT_NE(widget("Open panel", NqCLID_BUTTON), nullptr);

    // A page over a layer with nothing selected opens no panel.
    listen_to(a, &heard_a);
    click_over_none(ChCLID_CONTROLSGAD, CHRCONTROLSGADM_OPENPANEL);
    EXPECT_TRUE(heard_a.empty());
}

} // namespace
