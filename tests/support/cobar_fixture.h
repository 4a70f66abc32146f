// Fixture of the level and constructor tool-bar tests: the selection gadget binds levels,
// constructors and the bend, rotate and move constructors to their bars; helpers read a bar's
// packer, its class's record and the values of the selected objects.
#ifndef NQ_TESTS_SUPPORT_COBAR_FIXTURE_H
#define NQ_TESTS_SUPPORT_COBAR_FIXTURE_H

#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqpacker.h"
#include "selgad/s3bendrotmov.h"
#include "selgad/s3constructor.h"
#include "selgad/s3level.h"
#include "support/selgad_fixture.h"

namespace stest {

class CoBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterConstructorToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterBendToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterRotateConstructorToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterMoveConstructorToolGadgetClass(app));
        const NqCLID bindings[][2] = {{NqCLID_LEVEL, NqCLID_LEVELTOOLGADGET},
                                      {NqCLID_CONSTRUCTOR, NqCLID_CONSTRUCTORTOOLGADGET},
                                      {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDTOOLGADGET},
                                      {NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCOTOOLGADGET},
                                      {NqCLID_MOVECONSTRUCTOR, NqCLID_MOVCOTOOLGADGET}};
        for (const auto &b : bindings)
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(b[0]), W(b[1]), NqTAG_END);
    }

    // The bar the selection gadget shows for the selection, or NULL.
    NqOBJ *show_bar()
    {
        if (NqSelGadShow(selgad) != 1) return nullptr;
        return NqSelGadBar(selgad, 0);
    }

    // The record of class `clid` in `bar`.
    template <typename Data>
    static Data *record(NqCLID clid, NqOBJ *bar)
    {
        return bar ? (Data *)NqCL_IADDR(NqClassFind(clid), bar) : nullptr;
    }
    static NqLEVELTOOLDATA *level_data(NqOBJ *bar) { return record<NqLEVELTOOLDATA>(NqCLID_LEVELTOOLGADGET, bar); }
    static NqCONSTRUCTORTOOLDATA *constructor_data(NqOBJ *bar)
    {
        return record<NqCONSTRUCTORTOOLDATA>(NqCLID_CONSTRUCTORTOOLGADGET, bar);
    }

    // The widgets of a bar's packer, in packing order.
    static std::vector<NqOBJ *> packed(NqOBJ *bar)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
        return packer_slaves(packer);
    }

    // What the base and the level bar pack in front of everything a constructor bar adds.
    static std::vector<NqOBJ *> level_widgets(NqOBJ *bar)
    {
        const NqPRIMTOOLDATA *base = bar_data(bar);
        const NqLEVELTOOLDATA *l = level_data(bar);
        return {base->gad_rtinvisible, base->gad_wfinvisible,   base->gad_separators[0],
                l->gad_simulation,     base->gad_separators[1], l->gad_boolean,
                l->gad_invert};
    }

    NqOBJ *select_list() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }
};

} // namespace stest

#endif
