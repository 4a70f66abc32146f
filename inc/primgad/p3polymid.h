/*
 * The polymid page "p3polymid" (class 1664), the property page of polymids (1658): below the
 * polygon page's fields the apex, the depth and the switches Infinite and No floor. It derives
 * from the polygon page, which must be registered first.
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3POLYMID_H
#define NQ_PRIMGAD_P3POLYMID_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POLYMIDPROPGADGET 1664u

#define NqPOLYMIDGDM_SETAPEX 1664000
#define NqPOLYMIDGDM_NOFLOOR 1664001
#define NqPOLYMIDGDM_INFINITE 1664002
#define NqPOLYMIDGDM_SETDEPTH 1664003

/* Nonzero when the class exists after the call; 0 while the polygon page is not registered. */
int NqRegisterPolymidPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
