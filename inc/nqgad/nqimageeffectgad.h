/*
 * The host's image-effect editing: the post-image effect model gadget 380 (the effect editor,
 * where image-effect plug-ins announce their model and gadget classes), the image-effect
 * gadget 845 (the base of an effect's property gadget) and the user-image gadget 1566 (the
 * editor of a frame sequence, a user image 538).
 */
#ifndef NQ_NQGAD_NQIMAGEEFFECTGAD_H
#define NQ_NQGAD_NQIMAGEEFFECTGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_POSTIMAGEEFFECTMODELGADGET 380u
/* Class message: p1 the effect's model class, p2 its display name (copied), p3 its gadget
   class: the effect is offered; nonzero when listed (a model class listed again keeps its
   first entry). */
#define NqPIEMGCM_REGISTEREFFECT 380000

#define NqCLID_IMAGEEFFECTGADGET 845u
#define NqIMGEFFGA_Channels 845501      /* NqOBJ *: the post image's channel list (an object layer) */
#define NqIMGEFFGA_UnitConverter 845502 /* NqOBJ *: the unit converter of the value fields */

#define NqCLID_USERIMAGEGADGET 1566u
#define NqUIMGDA_Layer 1566500    /* NqOBJ *: the layer whose undo the edits join */
#define NqUIMGDCA_FitCode 1566501 /* int, creation: how the gadget fits its window (0: to its content) */

/* The effects listed (model class, name, gadget class), in the order announced; the name is
   NULL past the end. */
const char *NqImageEffectName(int index, NqCLID *model, NqCLID *gadget);

int NqRegisterPostImageEffectModelGadgetClass(NqAPP *app);
int NqRegisterImageEffectGadgetClass(NqAPP *app);
int NqRegisterUserImageGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
