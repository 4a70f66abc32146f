/*
 * The file-instance page "p3fileinst" (1998, a cube page 218), the page the properties window
 * shows for selected file instances (1999): the box's corners and sizes of the cube page, a
 * "File" frame (the file name and the five loading switches) and an "Animation" frame (the
 * numbered-sequence settings). Every field writes to the selected file instances of the page's
 * model (an object layer): a press, a loss of focus and a refresh write nothing, one edit over
 * the whole selection is one undo step, and a relative drag of an integer field moves each file
 * instance from its own value.
 *
 * The widgets' changes come as the methods below: p1 the widget's event code, p3 the value (an
 * int for check boxes, cycles and the slider, an NqINTGVAL * for the integer fields, the text for
 * the name and the format). Choosing Automatic or Key Frame also detects the index range of every
 * selected file instance, recorded as the lock, NqOLAYM_PERFORMONSELECTED with
 * NqFINSTM_DETECTINDEXRANGE and the release on "NqCurrentPrims"; the choice and the detection
 * are one undo step.
 */
#ifndef NQ_PLUGINS_OBJECTS_FILEINST_P3FILEINST_H
#define NQ_PLUGINS_OBJECTS_FILEINST_P3FILEINST_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FILEINSTANCEPROPGADGET 1998u

#define NqFINSTPGM_FILENAME 1998000
#define NqFINSTPGM_PRIMS 1998001
#define NqFINSTPGM_MATS 1998002
#define NqFINSTPGM_EFFS 1998003
#define NqFINSTPGM_FULLGEOMETRY 1998004
#define NqFINSTPGM_RENDERINSTANCE 1998005
#define NqFINSTPGM_FORMAT 1998006
#define NqFINSTPGM_FORMATDIGITS 1998007
#define NqFINSTPGM_FORMATTYPE 1998008
#define NqFINSTPGM_NUMFRAMES 1998009
#define NqFINSTPGM_REVERSE 1998010
#define NqFINSTPGM_FLIP 1998011
#define NqFINSTPGM_TILE 1998012
#define NqFINSTPGM_FRAME 1998013
#define NqFINSTPGM_BASEINDEX 1998014
#define NqFINSTPGM_ANIMATIONTYPE 1998015

/* The largest frame count and base index the integer fields offer (the file instance's own). */
#define NqFINSTPG_MAXINDEX 999999999

/* The methods 1998006-1998015 (class, page, event code, value); each answers the page. */
void *NqFINSTPGM_FORMAT_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_FORMATDIGITS_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_FORMATTYPE_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_NUMFRAMES_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_REVERSE_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_FLIP_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_TILE_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_FRAME_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_BASEINDEX_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);
void *NqFINSTPGM_ANIMATIONTYPE_MTH(NqCLASS *cl, NqOBJ *obj, void *event, void *value);

/* Registers the file instance and the cube page when they are missing, then the page below the
   cube page, installed for the file instance; nonzero when the class exists after the call (a
   failed call may be repeated). The properties-gadget root (167) must exist. */
int NqRegisterFileInstancePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
