/*
 * The light-source gadget "p3lights" (class 377), the property gadget of every light source and
 * of the distant light: intensity, volumetric and diffuse-only switches, falloff mode and radius,
 * shadow casting with the shadow-map resolution and the static map. A subclass of the level
 * gadget; the spot, point and special light gadgets are its subclasses.
 *
 * Contract for subclasses: CREATE passed to this class builds its three frames ("General",
 * "Falloff", "Shadow casting") into the geometry manager (GET NqPRPGADA_Gmanager) and answers the
 * object (NULL when it could not, having deleted what it made and the half-built gadget, which a
 * subclass then no longer touches); a subclass then packs its own widgets after them. SET, NEEDSUPDATE and DOUPDATE not handled by a subclass are
 * passed to this class, which passes them on to the level gadget.
 */
#ifndef NQ_PRIMGAD_P3LIGHTS_H
#define NQ_PRIMGAD_P3LIGHTS_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LIGHTSOURCEGADGET 377u

/* The methods the widgets are mapped to: p1 the event code, p2 the widget, p3 the value. */
#define NqLSGM_SETINTENSITY 377000    /* float record: NqLSA_Intensity, one undo step per drag */
#define NqLSGM_SETFALLOFF 377001      /* int: NqLSA_Falloff */
#define NqLSGM_SETMATSENSITIVE 377002 /* reserved: passed to the superclass */
#define NqLSGM_SETCASTSHADOW 377003   /* int: NqLSA_CastShadow */
#define NqLSGM_SETFALLOFFRAD 377004   /* float record: NqLSA_FalloffRadius, one undo step per drag */
#define NqLSGM_VOLUMETRIC 377005      /* int: NqLSA_VolumeLighting */
#define NqLSGM_SETRESOL 377006        /* int: NqLSA_MapResolution */
#define NqLSGM_DIFFUSE 377007         /* int: NqLSA_DiffuseOnly */
#define NqLSGM_STATICMAP 377008       /* int: NqLSA_StaticMap */

/* Nonzero when the class exists after the call; it is installed as the page of the light source
   and of the distant light. */
int NqRegisterLightSourceGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
