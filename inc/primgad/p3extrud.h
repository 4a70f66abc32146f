/*
 * The extrusion gadget "p3extrud" (class 652), derived from the level gadget (653): bevelling
 * (radius, type, depth, direction, back lid), independent extrusion and reconstruction of
 * extrusion objects.
 */
#ifndef NQ_PRIMGAD_P3EXTRUD_H
#define NQ_PRIMGAD_P3EXTRUD_H

#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EXTRUDEGADGET 652u

/* Methods the widgets are mapped to: p1 event or changed tag, p2 widget, p3 value. */
#define NqEXTRUDEGM_SETRADIUS 652000
#define NqEXTRUDEGM_SETBEVELTYPE 652001
#define NqEXTRUDEGM_SETDEPTH 652002
#define NqEXTRUDEGM_SETBEVELDIR 652003
#define NqEXTRUDEGM_INDEPENDENT 652004
#define NqEXTRUDEGM_SETBACKOUT 652005
#define NqEXTRUDEGM_CONSTRUCT 652006

/* Nonzero when the class exists after the call. */
int NqRegisterExtrudeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
