/*
 * The constructor tool bar (1918, "s3constructor", a level tool bar 1442) of libnqselgad, shown
 * while constructors (1810) are selected: behind the level's controls a Construct toggle, Bind
 * Sibl. and Unbind Sibl. buttons and, when asked for at creation, an Animator button. The
 * buttons record their operation with the application's macro recorder (lock, extension method
 * of the primitive layer, release), which runs it on every selected object.
 *
 * It is the base of every constructor tool bar. What a subclass inherits:
 *  - After CREATE the packer (NqPTGA_Packer) holds the widgets of the base and of the level tool
 *    bar (selgad/s3level.h), then the Construct toggle, the Bind Sibl. and Unbind Sibl. buttons
 *    and the Animator button, each only when its creation tag below is on. A subclass chooses
 *    them by putting the tags in the list it passes up with CREATE, in front of its caller's
 *    tags; its own widgets, made after the superclass's CREATE returns, come behind these.
 *  - The forced base tags (reset handles off, both invisibility toggles on) cannot be changed
 *    from below.
 *  - UPDATE refreshes the base, the level controls and the Construct toggle before a subclass's
 *    own UPDATE code runs, when the subclass calls its superclass first.
 *  - NqPTGM_NEEDSUPDATE answers 1 for 0, NqCONSTRUCTORA_Enabled and NqCONSTRUCTORA_Animator and
 *    for what the level tool bar and the base answer 1 for.
 *  - NqPTGM_DRAG answers a macro object for NqCOTGDM_BIND and NqCOTGDM_UNBIND and NULL for every
 *    other id: a subclass handles its own ids itself.
 *  - NqPTGA_PrimLayer is kept by every class of the chain, as in the level tool bar.
 */
#ifndef NQ_SELGAD_S3CONSTRUCTOR_H
#define NQ_SELGAD_S3CONSTRUCTOR_H

#include "selgad/s3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CONSTRUCTORTOOLGADGET 1918u

/* Methods the widgets send (p1 event code, p2 widget, p3 value); the buttons act on the
   release (NqOGM_GADGETUP) only */
#define NqCOTGDM_CONSTRUCTION 1918000
#define NqCOTGDM_BIND 1918002
#define NqCOTGDM_UNBIND 1918004
#define NqCOTGDM_ANIMATOR 1918006

/* Query class methods: p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqCOTGDCM_QUERYCONSTRUCTION 1918001 /* 1 when count > 0 and the list is given */
#define NqCOTGDCM_QUERYBIND 1918003         /* the number of selected constructors */
#define NqCOTGDCM_QUERYUNBIND 1918005       /* the same */

/* Creation tags (int, first occurrence wins) */
#define NqCOTGDA_ConstructButton 1918500 /* default 1: the Construct toggle */
#define NqCOTGDA_BindButtons 1918501     /* default 1: Bind Sibl. and Unbind Sibl. */
#define NqCOTGDA_AnimatorButton 1918502  /* default 0: the Animator button */

/* Query identifiers of the installed tools */
#define NqCOTGDCA_QueryBindId 1918503
#define NqCOTGDCA_QueryUnBindId 1918504

/* Instance data */
typedef struct nqconstructortooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *gad_construction;
    NqOBJ *gad_bind;
    NqOBJ *gad_unbind;
    NqOBJ *gad_animator;
    NqOBJ *prims;
} NqCONSTRUCTORTOOLDATA;

/* Registers the level tool bar first; adds the primitive layer's extension methods
   "NqConstructorBind", "NqConstructorUnBind" and "NqConstructorAnimator" and installs the first
   two as tools of constructors. */
int NqRegisterConstructorToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
