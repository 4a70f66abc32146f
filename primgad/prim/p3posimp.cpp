// The post-image gadget "p3posimp": the level gadget bound to post images. It has no widgets of
// its own; the level gadget shows its boolean type and simulation flag unless the creation tags
// hide them.
#include "primgad/p3posimp.h"

#include "nqobj/nqpostimage.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

NqLOCALE locale[] = {
    {(char *)"", (char *)"", 0},
};

NqCLASSREG posimp_reg;

const p3page::Page page = p3page::define(NqCLID_POSTIMAGEPRIMGADGET, NqCLID_LEVELGADGET, "p3posimp",
                                         NqCLID_POSTIMAGEPRIM, nullptr, locale, 1, &posimp_reg)
                              .registering_super(NqRegisterLevelGadgetClass)
                              .blind_to_transform();

} // namespace

int NqRegisterPostImagePrimGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
