// The choreography gadget "p3choreo": the animated-object gadget's widgets for choreographers;
// it adds none of its own.
#include "primgad/p3choreo.h"

#include "nqobj/nqaniobj.h"
#include "primgad/p3aniobj.h"
#include "primgad/p3page.h"

namespace {

NqLOCALE locale[] = {
    {(char *)"Foo", (char *)"Foo", 0},
};

NqCLASSREG choreo_reg;

// What it shows, the transform too, is the animated-object gadget's.
const p3page::Page page = p3page::define(NqCLID_CHOREOGADGET, NqCLID_ANIMOBJECTGADGET, "p3choreo", NqCLID_CHOREOGRAPHER,
                                         nullptr, locale, 1, &choreo_reg)
                              .blind_to_transform()
                              .registering_super(NqRegisterAnimObjectGadgetClass);

} // namespace

int NqRegisterChoreographyGadgetClass(NqAPP *app)
{
    if (choreo_reg.cl) return 1;
    if (!NqRegisterChoreographerClass(app)) return 0;
    return p3page::page_register(page, app);
}
