/*
 * The level tool bar (1442, "s3level", a base tool bar 609) of libnqselgad, shown while levels
 * are selected: a Simulation toggle, the boolean selector that combines a level's children into
 * one solid and an Invert toggle. Each control writes its value to every selected object.
 *
 * It is also the base of every constructor tool bar. What a subclass inherits:
 *  - After CREATE the packer (NqPTGA_Packer) holds the base's render- and wireframe-invisible
 *    toggles and their separator (never a reset-handles button), then the Simulation toggle, a
 *    separator, the boolean selector and the Invert toggle. A subclass that runs its own creation
 *    after the superclass's appends its widgets behind these; it adds a separator by sending
 *    itself NqPTGM_ADDSEPARATOR.
 *  - The forced tags of CREATE (reset handles off, both invisibility toggles on) come before the
 *    caller's tags and the first occurrence of a tag wins: a subclass cannot switch them back.
 *  - UPDATE refreshes the base's widgets, then the three controls: a subclass that sends UPDATE
 *    to its superclass first finds them all current.
 *  - NqPTGM_NEEDSUPDATE answers 1 for NqLEVA_Simulation, NqPRIMA_Flags, NqPRIMA_BoolInvert and
 *    NqTTM_ENDANIM, and for everything the base answers 1 for; a subclass answers for its own
 *    tags and passes the rest up.
 *  - NqPTGA_PrimLayer is kept by every class of the chain on SET and passed on; GET answers from
 *    the lowest class that keeps it.
 */
#ifndef NQ_SELGAD_S3LEVEL_H
#define NQ_SELGAD_S3LEVEL_H

#include "nqlayer/nqprimlayer.h"
#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LEVELTOOLGADGET 1442u

/* Methods the controls send (p1 event code, p2 widget, p3 the control's new value) */
#define NqLEVELTOOLGADM_SIMULATION 1442000
#define NqLEVELTOOLGADM_BOOLEAN 1442002 /* p3: 0 OR, 1 AND, 2 boundary, 3 material average map */
#define NqLEVELTOOLGADM_INVERT 1442003
/* Query class method: p1 count, p2 query id, p3 list; 1 when count > 0 and the list is given */
#define NqLEVELTOOLGADCM_QUERYSIMULATION 1442001

/* Attributes the controls write */
#ifndef NqPRIMA_BoolInvert
#define NqPRIMA_BoolInvert 141276
#endif

/* Instance data */
typedef struct nqleveltooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_simulation;
    NqOBJ *gad_boolean;
    NqOBJ *gad_invert;
    NqOBJ *prims;
} NqLEVELTOOLDATA;

int NqRegisterLevelToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
