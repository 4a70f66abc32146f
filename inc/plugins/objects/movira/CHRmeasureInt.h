// The probe tool's interactor (2088, "CHRmeasureInt", on the host's two-point interactor 124):
// one click makes a Probe under the selected physics object; and its control-bar gadget (2089,
// "CHRmeasureToolGad"): the probe type, the expression recorded and whether the monitor window
// opens at once, each choice recorded as a set of the running interactor.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MEASUREINT 2088u
#define ChMEASUREINTA_Type 2088500       /* integer: the type of the probe made, as the probe's 2051500 */
#define ChMEASUREINTA_Index 2088501      /* integer: the recorded variable, as the probe's 2051501 */
#define ChMEASUREINTA_Kind 2088502       /* integer: the kind of the selected object, as 2051502 */
#define ChMEASUREINTA_Stored 2088503     /* integer: kept only */
#define ChMEASUREINTA_Monitor 2088504    /* integer: nonzero opens the new probe's monitor window */
#define ChMEASUREINTA_Expression 2088505 /* char *: the expression fetched, at most 151 characters */
#define ChMEASUREINT_EXPRESSION_SIZE 152

#define ChCLID_MEASURETOOLGAD 2089u
#define ChMEASURETOOLGADM_TYPE 2089000
#define ChMEASURETOOLGADM_MONITOR 2089002
#define ChMEASURETOOLGADM_VARIABLE 2089003
#define ChMEASURETOOLGADM_CHOOSE 2089004
#define ChMEASURETOOLGADM_PICKED 2089005

extern "C" {
NQ_EXPORT int ChrRegisterMeasureInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMeasureToolGadgetClass(NqAPP *app);
}
