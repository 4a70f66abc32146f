// The Link's property gadget "CHRlinkGad" (2015, a level gadget 653): seven tab pages on the
// selected links. "Constraints " shows the type (a cycle over the switchable types, or its
// label for the other kinds), the degrees of freedom, the markers and their picture; "Rel.coords "
// and "Reactions " the relative motion and the forces; "Motion ", "Limits " and "Int.forces "
// the imposed laws, limits and link forces of the coordinates the mask leaves to them; "Custom "
// the section of the selection's kind (wheel, engine, brake, gear, spring, screw, actuators,
// trajectory), shown only while every selected link is of that kind. Every edit goes to every
// selected link; the class makes the Link's wire.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_LINKGAD 2015u

#define ChLINKGADM_WIREFOROBJECT 2015001 /* class message: p3 the Link; answers a new wire 2024 */
#define ChLINKGADM_TYPE 2015002          /* the type cycle: p3 the position among the switchable types */
#define ChLINKGADM_MAINTAB 2015010       /* the main tabs: p3 the tab */
#define ChLINKGADM_LIMITSTAB 2015011     /* the limits tabs */
#define ChLINKGADM_FORCESTAB 2015012     /* the forces tabs */

#define ChLINKGADA_MainTabs 2015500   /* NqOBJ *, GET: the main tab widget */
#define ChLINKGADA_CustomPage 2015501 /* NqOBJ *, GET: the packer of the "Custom " page */

// The link types the type cycle switches between, in cycle order, ended by -1.
extern int switchable_link_types[];

// Registers the gadget with every class it is made of and binds it to the Link; 1 when it
// exists afterwards, 0 when a class it needs cannot be registered.
NQ_EXPORT int ChrRegisterLinkGadClass(NqAPP *app);
