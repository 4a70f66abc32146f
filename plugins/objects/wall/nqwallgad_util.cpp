// The registration the building plug-in's property pages share (see nqwallgad_util.h).
#include "nqwallgad_util.h"

#include "nqgad/nqprpgad.h"

namespace wallgad {

int register_page(NqAPP *app, const p3page::Page &page)
{
    if (page.reg->cl) return 1;
    if (!NqRegisterPropertiesGadgetsClass(app)) return 0;
    if (!p3page::page_register(page, app)) return 0;
    NqSetClassAttrs(page.clid, NqRCA_Description, NqClassRegText(page.reg, 0), NqTAG_END);
    return 1;
}

} // namespace wallgad
