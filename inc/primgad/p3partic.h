/*
 * The particle property gadget "p3partic" (class 302, derived from the level gadget 653): what
 * every particle system has (count, maximum count, creation rate, age definition, renderers,
 * constructor, emission channel, property curves) and the properties the particle classes
 * register, on four tabs: "Rendering", "Geometry", "Constructor" and "Curves".
 *
 * The gadgets of the 1D, 2D and 3D particle systems derive from it; they put widgets on a tab
 * with NqPAPGM_GETTABPACKER and add their class's properties to the list by answering
 * NqPAPGM_ENUMPROPERTIES after the particle gadget did.
 */
#ifndef NQ_PRIMGAD_P3PARTIC_H
#define NQ_PRIMGAD_P3PARTIC_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"
#include "primgad/p3level.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLEPROPGADGET 302u

/* Class attribute (NqRM_SETCLATTR / NqRM_GETCLATTR): the tab last chosen in any particle
   gadget (0 "Rendering" ... 3 "Curves"); a new gadget opens on it. */
#define NqPAPGCA_CurrentTab 302500

/* The tabs, in order. */
#define NqPAPG_TAB_RENDERING 0
#define NqPAPG_TAB_GEOMETRY 1
#define NqPAPG_TAB_CONSTRUCTOR 2
#define NqPAPG_TAB_CURVES 3
#define NqPAPG_TABCOUNT 4

/* Methods the widgets are mapped to (p1 event, p2 widget, p3 value) and messages to the gadget. */
#define NqPAPGM_SETCHANNELVALUE 302000 /* common float or colour value of the selected property */
#define NqPAPGM_SETRENDERER 302001     /* renderer checkboxes 1 to 5: 302001 ... 302005 */
#define NqPAPGM_SETRENDERER2 302002
#define NqPAPGM_SETRENDERER3 302003
#define NqPAPGM_SETRENDERER4 302004
#define NqPAPGM_SETRENDERER5 302005
#define NqPAPGM_SELECTATTRIBUTE 302011 /* p3 the position in the property list */
#define NqPAPGM_SETCOUNT 302012
#define NqPAPGM_SETTAB 302013
#define NqPAPGM_SETPOINTWISE 302014
#define NqPAPGM_SETCONSTRUCTOR 302015
#define NqPAPGM_INSTALLCONSTRUCTOR 302016 /* not handled: reaches the superclass */
#define NqPAPGM_ADDVSLCHANNEL 302017      /* not handled: reaches the superclass */
/* p1 the object to call back, p2 its method: every registered property arrives as that method
   with p3 = the property's tags (NqPAA_PropTagId ... in nqobj/nqparticles.h). */
#define NqPAPGM_ENUMPROPERTIES 302018
#define NqPAPGM_ADDPROPERTY 302019 /* p3 the property's tags */
#define NqPAPGM_SETMAXCOUNT 302020
#define NqPAPGM_ADDUSERTAG 302021 /* p3 tags: NqRA_SenderObject = a user channel */
#define NqPAPGM_SETRENDERTOCHANNEL 302022
/* Class method (to the class object of 302): p1 the constructor id (a text kept, not copied),
   p2 the gadget class of its settings (0 for none), p3 the label (kept). 1 when added, 0 when
   the registry is full (99 entries). */
#define NqPAPGCM_REGISTERCONSTRUCTORGADGET 302023
#define NqPAPGM_SETVECTORCHANNELVALUE 302024
/* p1 NqOBJ ** where the tabbed widget is stored, p3 the tab: answers the tab's packer. */
#define NqPAPGM_GETTABPACKER 302025
#define NqPAPGM_SETCRERATE 302026
#define NqPAPGM_LTCONVERSION 302027
#define NqPAPGM_SETPWVECTORCHANNELVALUE 302028
#define NqPAPGM_SETPWCHANNELVALUE 302029
#define NqPAPGM_SETCURVECHANNEL 302030
#define NqPAPGM_SETCURVE 302031 /* the curve gadget's method: reaches the superclass */
#define NqPAPGM_ENABLECURVE 302032
#define NqPAPGM_ADDPOINTWISEPROPERTY 302033 /* p3 the property's tags */
#define NqPAPGM_SETEMITCHANNEL 302034

/* Positions of the "Age Definition" cycle: the values of NqPAA_LifeTimeConversion. */
#define NqPAPG_RELATIVEAGE 0
#define NqPAPG_AGE 1
#define NqPAPG_REMAININGLIFE 2

/* Nonzero when the class exists after the call. */
int NqRegisterParticlePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
