/*
 * The tool bars of the force objects and the input plane (base tool bar 609) of libnqselgad:
 * the distant-gravity bar 2693 ("s3dgrav"), the fan bar 2694 ("s3fan") and the input-plane bar
 * 2696 ("s3iplane"). Behind the base's two visibility toggles each bar shows the settings of
 * the selected objects of its kind in value fields, choice lists or a check box. A change
 * writes its attribute to every selected object of the primitive layer, one drag being one
 * undo step; a refresh shows the selection's common values and marks where they differ.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float or
 * vector gadget's value record, an int for choice lists and check boxes).
 */
#ifndef NQ_SELGAD_S3FORCES_H
#define NQ_SELGAD_S3FORCES_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GRAVITYTOOLGADGET 2693u
#define NqCLID_FANTOOLGADGET 2694u
#define NqCLID_IPLANETOOLGADGET 2696u

/* distant gravity */
#define NqDGRAVTGM_STRENGTH 2693000
/* fan */
#define NqFANTGM_SETTURBULENCE 2694000
#define NqFANTGM_SETRADIUS 2694001
#define NqFANTGM_SETRADFALLOFF 2694002
#define NqFANTGM_SETAXFALLOFF 2694003
#define NqFANTGM_SETVELOCITY 2694004
/* input plane */
#define NqIPLTGM_ORIGIN 2696000
#define NqIPLTGM_HEADING 2696001
#define NqIPLTGM_PITCHING 2696002
#define NqIPLTGM_BANKING 2696003
#define NqIPLTGM_CURRENT 2696004

#define NqFORCETOOL_MAXWIDGETS 5

/* Instance data of the three bars: the widgets in the order of the bar (slots a bar does not
   have stay NULL). The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqforcetooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad[NqFORCETOOL_MAXWIDGETS];
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* the undo bracket of the drag under way */
} NqFORCETOOLDATA;

int NqRegisterGravityToolGadgetClass(NqAPP *app);
int NqRegisterFanToolGadgetClass(NqAPP *app);
int NqRegisterInputPlaneToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
