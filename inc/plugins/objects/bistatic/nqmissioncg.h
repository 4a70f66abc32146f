/*
 * The mission control gadget 2997 ("nqmissioncg", a level tool bar 1442): the selection tool bar
 * of missions. Its buttons "Radar" (a radar pair in each selected mission, the new pairs then
 * selected and the first made the current level), "Target" (starts the target interactor 3043),
 * "Surveillance" (starts the NURBS interactor 120 drawing an open polygon) and "Status" (enabled
 * while every selected object can run), and its cycles "Track color" (NqMISSIONA_ColorBy) and
 * "Auto" (NqMISSIONA_AutoSelect) of the selection. Every change goes through the recorder. Its
 * registration adds the primitive layer's extension methods below and installs them as mission
 * tools.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONCG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONCG_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MISSIONCONTROLGADGET 2997u

/* The widgets' methods, and the availability queries of the installed tools (each answers 1). */
#define NqMISSIONCGM_RADAR 2997000
#define NqMISSIONCGM_QUERYRADAR 2997001
#define NqMISSIONCGM_TARGET 2997002
#define NqMISSIONCGM_QUERYTARGET 2997003
#define NqMISSIONCGM_SURVEILLANCE 2997004
#define NqMISSIONCGM_QUERYSURVEILLANCE 2997005
#define NqMISSIONCGM_QUERYSTATUS 2997006
#define NqMISSIONCGM_STATUS 2997007
#define NqMISSIONCGM_COLORBY 2997008
#define NqMISSIONCGM_AUTOSELECT 2997009
#define NqMISSIONCGM_QUERYAUTO 2997010

/* On the primitive layer (locked by the recorded bracket), each one undo step:
 *   NqMISSION_NEWBISTATICRADAR  each of the first 19 selected objects is asked for a new radar
 *                               pair; the answers become the selection, the first the current
 *                               level (no answer: the current level stays);
 *   NqMISSION_NEWTARGET, NqMISSION_NEWSURVEILLANCE, NqMISSION_STATUS
 *                               NqMISSIONM_NEWTARGET, NEWSURVEILLANCE, STATUS to each selected object;
 *   NqMISSION_AUTO              nothing; answers 1. */
#define NqMISSION_NEWBISTATICRADAR "nqmission_newbistaticradar"
#define NqMISSION_NEWTARGET "nqmission_newtarget"
#define NqMISSION_NEWSURVEILLANCE "nqmission_newsurveillance"
#define NqMISSION_STATUS "nqmission_status"
#define NqMISSION_AUTO "nqmission_auto"

/* The most selected missions "Radar" gives a radar pair. */
#define NqMISSION_MAXNEWRADARS 19

/* Registers the level tool gadget and the target interactor first; 1 when the class exists. */
int NqRegisterMissionControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
