/*
 * The cylinder mapping gadget "p3cylmap" (class 812, a subclass of the mapping gadget 241), the
 * property gadget of cylinder mappings (NqCLID_CYLINDERMAPPING 520). Below the mapping gadget's
 * widgets it shows two columns: on the left Center, B, P1, N1, M1, AS3D, the Sector switch, the
 * Start and End Angle, Radius1, Radius2 and Depth; on the right A, C, P2, N2, M2 and AE3D. Every
 * field writes through NqSetModelAttributeFromGadgetEvent, so a drag is one undo step.
 */
#ifndef NQ_PRIMGAD_P3CYLMAP_H
#define NQ_PRIMGAD_P3CYLMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CYLINDERMAPPROPGADGET 812u

/* The methods the fields are mapped to (p1 the event code, p3 the field's value). */
#define NqPCYLMAPGM_CCENTER 812000 /* NqVECTGVAL *: NqCYLMAPA_Center */
#define NqPCYLMAPGM_CA 812001      /* NqVECTGVAL *: NqCYLMAPA_A */
#define NqPCYLMAPGM_CB 812002      /* NqVECTGVAL *: NqCYLMAPA_B */
#define NqPCYLMAPGM_CC 812003      /* NqVECTGVAL *: NqCYLMAPA_C */
#define NqPCYLMAPGM_CP1 812004     /* NqVECTGVAL *: NqCYLMAPA_P1 */
#define NqPCYLMAPGM_CN1 812005     /* NqVECTGVAL *: NqCYLMAPA_N1 */
#define NqPCYLMAPGM_CM1 812006     /* NqVECTGVAL *: NqCYLMAPA_M1 */
#define NqPCYLMAPGM_CAS 812007     /* NqFLOATGVAL *: NqCYLMAPA_AS */
#define NqPCYLMAPGM_CAE 812008     /* NqFLOATGVAL *: NqCYLMAPA_AE */
#define NqPCYLMAPGM_CAS3D 812009   /* NqVECTGVAL *: NqCYLMAPA_AS3D */
#define NqPCYLMAPGM_CAE3D 812010   /* NqVECTGVAL *: NqCYLMAPA_AE3D */
#define NqPCYLMAPGM_CP2 812011     /* NqVECTGVAL *: NqCYLMAPA_P2 */
#define NqPCYLMAPGM_CN2 812012     /* NqVECTGVAL *: NqCYLMAPA_N2 */
#define NqPCYLMAPGM_CM2 812013     /* NqVECTGVAL *: NqCYLMAPA_M2 */
#define NqPCYLMAPGM_SECTOR 812014  /* int: NqCYLMAPA_Sector */
#define NqPCYLMAPGM_LEN 812015     /* NqFLOATGVAL *: NqCYLMAPA_Len (Depth) */
#define NqPCYLMAPGM_ALEN 812016    /* NqFLOATGVAL *: NqCYLMAPA_ALen (Radius1) */
#define NqPCYLMAPGM_BLEN 812017    /* NqFLOATGVAL *: NqCYLMAPA_BLen (Radius2) */

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterCylinderMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
