/*
 * The radar pair control gadget 3005 ("nqbistaticradarcg", a level tool bar 1442): the Receiver and
 * Transmitter buttons that start the site interactors, the Status button (enabled while every selected
 * radar pair is ready), the Fresnel check box and the profile cycle of the selected pairs. Its
 * registration adds the primitive layer's extension methods "nqbistaticradar_newtransmitter" and
 * "nqbistaticradar_newreceiver" (each selected pair gets a new site, one undo step) with their tools,
 * and "nqbistaticradar_status", which reports each selected pair's readiness.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADARCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADARCG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICRADARCONTROLGADGET 3005u
#define NqBISTATICRADARCGM_NEWTRANSMITTER 3005000
#define NqBISTATICRADARCGM_NEWRECEIVER 3005001
#define NqBISTATICRADARCGM_QUERYTRANSMITTER 3005002
#define NqBISTATICRADARCGM_QUERYRECEIVER 3005003
#define NqBISTATICRADARCGM_STATUS 3005004
#define NqBISTATICRADARCGM_FRESHNEL 3005005
#define NqBISTATICRADARCGM_PROFILE 3005006

#define NqBISTATICRADAR_NEWTRANSMITTER "nqbistaticradar_newtransmitter"
#define NqBISTATICRADAR_NEWRECEIVER "nqbistaticradar_newreceiver"
#define NqBISTATICRADAR_STATUS "nqbistaticradar_status"

int NqRegisterBistaticRadarControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
