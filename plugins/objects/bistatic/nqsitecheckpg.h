// The property gadget of a radar site class whose one field of its own is a check box, on the
// site page 3014: texts 0 the class's description, 1 the box's label, 2 its tool tip; each edit
// recorded on "NqCurrentPrims".
#pragma once

#include "nqradaredit.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace nqradaredit {

class SiteCheckPage {
  public:
    SiteCheckPage(NqCLID clid, const char *name, NqCLID object, const char *help, NqLOCALE (&texts)[3], NqINT attribute,
                  int method, NqCLASSREG *reg)
        : fields_{p3page::with_tip(
              p3page::check_field(1, p3page::WINDOW, p3page::PAGE, attribute, method, p3page::Route::HANDLER), 2)},
          watched_{attribute}, page_(p3page::define(clid, NqCLID_BIBASEPROPGADGET, name, object, help, texts, 3, reg)
                                         .with_fields(fields_)
                                         .watching(watched_)
                                         .handled_by(page_commit)
                                         .registering_super(NqRegisterBibasePropGadgetClass)
                                         .described_by(0)
                                         .from_library("nqbistatic"))
    {
    }
    SiteCheckPage(const SiteCheckPage &) = delete; // the page points at the field and the tag
    int register_class(NqAPP *app) const { return p3page::page_register(page_, app); }

  private:
    p3page::Field fields_[1];
    NqINT watched_[1];
    p3page::Page page_;
};

} // namespace nqradaredit
