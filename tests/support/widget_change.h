// A change of a value widget as a user makes it with the host's widget: a relative drag of a
// field, a slider or a count, the other choice of a check box or a cycle (a cycle of any kind),
// one more in an integer field. A drag makes `moves` moves.
#ifndef NQ_TESTS_SUPPORT_WIDGET_CHANGE_H
#define NQ_TESTS_SUPPORT_WIDGET_CHANGE_H

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"

namespace wtest {

inline NqINT int_attr(NqOBJ *w, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(w, tag, &v, NqTAG_END);
    return v;
}

// The widgets a change is made in by dragging (a press, moves, a release).
inline bool drags(NqOBJ *w)
{
    switch (NqCL_ID(w)) {
    case NqCLID_FLOATGADGET:
    case NqCLID_VECTORGADGET:
    case NqCLID_SLIDER:
    case NqCLID_INTGADGET: return true;
    default: return false;
    }
}

inline bool is_value_widget(NqOBJ *w)
{
    return drags(w) || NqObjectIsOfKind(w, NqCLID_CYCLE) || NqCL_ID(w) == NqCLID_CHECKBOX ||
           NqCL_ID(w) == NqCLID_INTEGER;
}

inline void user_change(NqOBJ *w, int moves = 1)
{
    if (NqObjectIsOfKind(w, NqCLID_CYCLE)) {
        NqHostGadChooseInt(w, int_attr(w, NqMXGA_Active) ? 0 : 1);
        return;
    }
    switch (NqCL_ID(w)) {
    case NqCLID_CHECKBOX: NqHostGadChooseInt(w, !int_attr(w, NqGCBA_Checked)); break;
    case NqCLID_INTEGER: NqHostGadChooseInt(w, int_attr(w, NqGIA_Number) + 1); break;
    case NqCLID_FLOATGADGET:
        NqHostGadPress(w);
        for (int i = 0; i < moves; i++) NqHostGadDragFloat(w, 0.25, TRUE);
        NqHostGadRelease(w);
        break;
    case NqCLID_VECTORGADGET: {
        const NqVECTOR step = {0.25, 0.25, 0.25};
        NqHostGadPress(w);
        for (int i = 0; i < moves; i++) NqHostGadDragVector(w, &step, TRUE);
        NqHostGadRelease(w);
        break;
    }
    case NqCLID_SLIDER:
        NqHostGadPress(w);
        for (int i = 0; i < moves; i++) NqHostGadDragInt(w, int_attr(w, NqGSLA_Level) + 1);
        NqHostGadRelease(w);
        break;
    case NqCLID_INTGADGET:
        NqHostGadPress(w);
        for (int i = 0; i < moves; i++) NqHostGadStepInt(w, 1);
        NqHostGadRelease(w);
        break;
    default: break;
    }
}

} // namespace wtest

#endif
