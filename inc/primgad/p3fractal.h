/*
 * The property gadgets of the host's fractal trees, extrusions and fibers, all derived from the
 * level gadget (class 653). Each registration answers nonzero when the class exists after the
 * call. The fiber gadget registers nothing before itself: the level gadget class must exist.
 */
#ifndef NQ_PRIMGAD_P3FRACTAL_H
#define NQ_PRIMGAD_P3FRACTAL_H

#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRACTALTREEGADGET 341u
#define NqCLID_EXTRUDEGADGET 652u
#define NqCLID_FIBERGADGET 1350u

/* Unit types of the value widgets. */
#ifndef NqUNIU_DISTANCE
#define NqUNIU_DISTANCE 0
#endif
#ifndef NqUNIU_ANGLE
#define NqUNIU_ANGLE 1
#endif
#ifndef NqUNIU_ABSOLUTE
#define NqUNIU_ABSOLUTE 4
#endif
#ifndef NqPRIMM_TRANSFORM
#define NqPRIMM_TRANSFORM 140081
#endif

/* Methods the widgets are mapped to: p1 event or changed tag, p2 widget, p3 value. */
#define NqFRATREGM_SETAGE 341000
#define NqFRATREGM_SETAGERND 341001
#define NqFRATREGM_SETBRANCHCOUNT 341002
#define NqFRATREGM_SETBRANCHANGLE 341003

#define NqEXTRUDEGM_SETRADIUS 652000
#define NqEXTRUDEGM_SETBEVELTYPE 652001
#define NqEXTRUDEGM_SETDEPTH 652002
#define NqEXTRUDEGM_SETBEVELDIR 652003
#define NqEXTRUDEGM_INDEPENDENT 652004
#define NqEXTRUDEGM_SETBACKOUT 652005
#define NqEXTRUDEGM_CONSTRUCT 652006

#define NqFIBERGM_SETDISPLACEMENT 1350000
#define NqFIBERGM_SETORIENTATIONU 1350001
#define NqFIBERGM_SETORIENTATIONV 1350002
#define NqFIBERGM_SETCURVES 1350003
#define NqFIBERGM_SETPOINTS 1350004

/* The channel the fiber's displacement widget reports with NqCHVALGA_SelectedChannel. */
typedef struct NqCHANNELSELECTION {
    NqINT clid;
    char *name;
} NqCHANNELSELECTION;

int NqRegisterFractalTreeGadgetClass(NqAPP *app);
int NqRegisterExtrudeGadgetClass(NqAPP *app);
int NqRegisterFiberGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
