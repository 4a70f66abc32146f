/*
 * The host's settings panels of data types and render outputs (headless widgets):
 *
 * "dtypegadget" (554, a widget 41): the panel of a data type's settings. Made with NqWGA_Parent,
 * it owns the layout manager (a vertical packer under that parent, NqDTYPEGA_GManager) that its
 * subclasses insert their widgets into, and keeps the layer edits are announced to
 * (NqDTYPEGA_Layer). The model it shows is NqWGA_Model.
 *
 * "outputgadget" (547, a data-type gadget): the panel of a render output's settings. Image formats
 * announce their panels with the class message NqOUTPGADCM_REGISTERFORMAT (p1 the gadget class,
 * p2 the output class, p3 the display name, copied); an output class announced again keeps its
 * first panel. Nonzero when listed.
 *
 * "animsetgadget" (571, an output gadget): the panel of animation output settings (569).
 */
#ifndef NQ_NQDTYPE_NQDTYPEGADGET_H
#define NQ_NQDTYPE_NQDTYPEGADGET_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DTYPEGADGET 554u
#define NqDTYPEGA_GManager 554500 /* NqOBJ *, GET: the layout manager of the panel's widgets */
#define NqDTYPEGA_Layer 554503    /* NqOBJ *: the layer edits are announced to */

#define NqCLID_OUTPUTGADGET 547u
#define NqOUTPGADCM_REGISTERFORMAT 547000

#define NqCLID_ANIMSETTINGSGADGET 571u

int NqRegisterDtypeGadgetClass(NqAPP *app);
int NqRegisterOutputGadgetClass(NqAPP *app);
int NqRegisterAnimSettingsGadgetClass(NqAPP *app);

/* The panel class announced for output class `output` and its display name (valid until the
   class is freed); 0 and NULL when none. */
NqCLID NqOutputGadgetFor(NqCLID output, const char **name);

NQ_EXTERN_C_END

#endif
