/*
 * The tool bar of the extrusion objects (2982, "s3extrude", base tool bar 609) of libnqselgad.
 * Behind the base's reset and visibility buttons it shows the bevelling of the selected
 * extrusions (radius, depth, type), and four switches: the back lid bevelled outwards, the
 * curves expanded for bevelling, independent targets and reconstruction. A change writes its
 * attribute to every selected object of the primitive layer; a drag of the radius or depth
 * field is one undo step.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record for the two fields, an int for the choice and the check boxes).
 */
#ifndef NQ_SELGAD_S3EXTRUDE_H
#define NQ_SELGAD_S3EXTRUDE_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EXTRUDETOOLGADGET 2982u

#define NqEXTRUDETGM_SETRADIUS 2982000
#define NqEXTRUDETGM_SETBEVELTYPE 2982001
#define NqEXTRUDETGM_SETDEPTH 2982002
#define NqEXTRUDETGM_SETBEVELDIR 2982003
#define NqEXTRUDETGM_INDEPENDENT 2982004
#define NqEXTRUDETGM_SETBACKOUT 2982005
#define NqEXTRUDETGM_CONSTRUCT 2982006

/* Instance data. The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqextrudetooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's */
    NqOBJ *radius;
    NqOBJ *beveltype;
    NqOBJ *depth;
    NqOBJ *independent;
    NqOBJ *gad_beveldir;
    NqOBJ *gad_backout;
    NqOBJ *construct;
    NqINT orientation; /* stays 0: the orientation read at creation is used only then */
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* a drag of the radius or depth field holds an open undo step */
} NqEXTRUDETOOLDATA;

int NqRegisterExtrudeSelectGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
