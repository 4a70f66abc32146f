/*
 * The default mapping gadget "p3defmap" (class 816, a subclass of the mapping gadget 241), the
 * property gadget of default mappings (NqCLID_DEFAULTMAPPING 815): below the mapping gadget's
 * widgets it shows the mapping type (which property gives the coordinates) and the channel of
 * the custom type, which is editable only when every selected mapping is custom. The channel
 * widget lists the properties window's channel list (NqPRPGADA_Channels).
 */
#ifndef NQ_PRIMGAD_P3DEFMAP_H
#define NQ_PRIMGAD_P3DEFMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DEFAULTMAPPROPGADGET 816u

#define NqPDEFMAPGM_TYPE 816000    /* the type cycle: p3 the chosen position (NqDEFMAPTYPE_) */
#define NqPDEFMAPGM_CHANNEL 816001 /* the channel widget: p3 an NqTAG whose value is the channel's name */

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterDefaultMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
