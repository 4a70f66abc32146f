/*
 * The bend, rotate and move constructor tool bars of libnqselgad (each a constructor tool bar
 * 1918): behind the constructor's controls one value field, the bend angle (2923, "s3bend"), the
 * rotation angle (2924, "s3rotcon") or the move delta (2925, "s3movcon"). A change of the field
 * writes the value to every selected constructor as one undoable edit per drag; the field shows
 * the selection's value in the scene's units.
 *
 * Each registration needs the constructor tool bar registered before
 * (NqRegisterConstructorToolGadgetClass) and answers 0 without it.
 */
#ifndef NQ_SELGAD_S3BENDROTMOV_H
#define NQ_SELGAD_S3BENDROTMOV_H

#include "selgad/s3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BENDTOOLGADGET 2923u
#define NqCLID_ROTCOTOOLGADGET 2924u
#define NqCLID_MOVCOTOOLGADGET 2925u

/* The field's method: p1 event code, p3 the field's value record (NqFLOATGVAL * or NqVECTGVAL *) */
#define NqBENDTGM_SETANGLE 2923000  /* NqCOBENDA_Angle of the selected bend constructors */
#define NqROTCOTGM_SETANGLE 2924000 /* NqROTCONSTRUCTORA_Angle of the selected rotate constructors */
#define NqMOVCOTGM_SETDELTA 2925000 /* NqMOVECONSTRUCTORA_Delta of the selected move constructors */

/* Instance data (the same record in the three classes) */
typedef struct nqcovaluetooldata {
    NqOBJ *window;
    NqOBJ *prims;
    NqOBJ *packer; /* referenced from creation to deletion */
    NqOBJ *field;  /* the float (bend, rotate) or vector (move) field */
    NqINT undo_active;
} NqCOVALUETOOLDATA;

int NqRegisterBendToolGadgetClass(NqAPP *app);
int NqRegisterRotateConstructorToolGadgetClass(NqAPP *app);
int NqRegisterMoveConstructorToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
