// The attribute panels of the inverse-kinematics gadgets (plug-in private): the page's panel
// (position, radius, weight, snap-to) and the selection bar's panel (the weight alone).
#ifndef NQ_PLUGINS_OBJECTS_INVKIN_NQINVKINGAD_H
#define NQ_PLUGINS_OBJECTS_INVKIN_NQINVKINGAD_H

#include "selgad/s3cgad.h"

#define NqCLID_INVKINPANEL 2471u       /* "nqginvkin" */
#define NqCLID_INVKINWEIGHTPANEL 2472u /* "nqgikweight" */

/* the panels' own attributes and methods */
#define NqGINVKINA_Position 2471500
#define NqGINVKINA_Radius 2471501
#define NqGINVKINA_Weight 2471502
#define NqGINVKINA_Snapto 2471503
#define NqGINVKINA_UnitConverter 2471504
#define NqGIKWEIGHTA_Weight 2472500
#define NqGIKWEIGHTM_WEIGHT 2472000

/* the page's method the panel's changes come to */
#define NqINVKINGADM_EDIT 2468010

namespace nqinvkin {
extern s3cgad::Panel panel; // nqpginvkin.cpp
} // namespace nqinvkin

#endif
