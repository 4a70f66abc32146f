/*
 * The object utility tools (nqprimplus2): nine buttons of the host's tool class (187) that act on
 * the objects selected in the current layer through the macro recorder, so that every use can be
 * replayed, and the conversion of a selection into a file instance (its interactor and control
 * gadget).
 *
 * The toggle tools (wireframe invisible, ray-tracing invisible, boolean invert) show the common
 * value of their attribute over the selection (a conflict when it differs) and set its negation
 * on every selected object; the others start one operation on the primitive layer or the layer.
 * Only the button's release acts. A tool watches its layer's primitive layer as a dependent and
 * stops doing so when it is deleted or given another layer.
 */
#ifndef NQ_PLUGINS_TOOLS_PRIMPLUS2_NQPRIMPLUS2_H
#define NQ_PLUGINS_TOOLS_PRIMPLUS2_NQPRIMPLUS2_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WFINVTOOL 2604u
#define NqCLID_RTINVTOOL 2605u
#define NqCLID_NSPACETOOL 2606u
#define NqCLID_RSPACETOOL 2607u
#define NqCLID_INSTANCEREPLACETOOL 2609u
#define NqCLID_INSTANCETOOL 2611u
#define NqCLID_TOFILEINSTANCE 2612u
#define NqCLID_IATOFILEINSTANCE 2614u
#define NqCLID_IATOFILEINSTANCEGADGET 2615u
#define NqCLID_PIVOTTOCOGTOOL 2698u
#define NqCLID_BOOLEANINVERTTOOL 2890u

/* p3 a normalize code: the normalize-space tool runs it on the selection (one recorded action). */
#define NqNSPACETOOLM_NORMALIZE 2606000

/* Normalize codes of "nqprimm_normalizespace" and NqNSPACETOOLM_NORMALIZE. */
#define NqNORM_ALL 0
#define NqNORM_TRANSLATE 1
#define NqNORM_SCALE 2
#define NqNORM_ROTATE 3
#define NqNORM_SKEW 4

/* Entries of the normalize-space tool's catalogue. */
enum { NqS_TOOL, NqS_LONGDESCR, NqS_DESCR, NqS_TRANSLATE, NqS_SCALE, NqS_ROTATE, NqS_SKEW };

/* The conversion interactor (126): the file name (a copy, NULL allowed) and the Show Geometry
   choice, both announced with NqMM_CHANGED when set outside creation; the saver object and its
   method (set only). */
#define NqIATOFIA_FileName 2614500
#define NqIATOFIA_FullGeometry 2614501
#define NqIATOFIA_SaverObj 2614502
#define NqIATOFIA_SaverMth 2614503

/* The conversion gadget's mapped methods: p3 the file-name field's text, the check box's state. */
#define NqIATOFIGADM_SETIMAGENAME 2615000
#define NqIATOFIGADM_SETFULL 2615001

int NqRegisterWFInvisibleToolClass(NqAPP *app);
int NqRegisterRTInvisibleToolClass(NqAPP *app);
int NqRegisterNSpaceToolClass(NqAPP *app);
int NqRegisterRSpaceToolClass(NqAPP *app);
int NqRegisterPivotToCOGToolClass(NqAPP *app);
int NqRegisterInstanceToolClass(NqAPP *app);
int NqRegisterToFileInstanceToolClass(NqAPP *app);
int NqRegisterInstanceReplaceToolClass(NqAPP *app);
int NqRegisterBooleanInvertToolClass(NqAPP *app);
int NqRegisterIaToFileInstanceClass(NqAPP *app);
int NqRegisterIaToFileInstanceGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
