/*
 * The property gadgets of the measuring plug-in: the measure base gadget 2828 ("p3msrbase",
 * text size, thickness and the render switches every measure shares) and, derived from it, the
 * gadgets of the distance measure 2573, the angle measure 2580, the position mark 2592 and the
 * volume measure 2721, each installed for its object class in the host's properties window.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MEASUREBASEGADGET 2828u
#define NqCLID_MEASUREGADGET 2573u
#define NqCLID_ANGLEMEASUREGADGET 2580u
#define NqCLID_POSITIONMARKGADGET 2592u
#define NqCLID_VOLUMEMEASUREGADGET 2721u

#define NqMSRBASEGM_TextSize 2828000
#define NqMSRBASEGM_Radius 2828001
#define NqMSRBASEGM_RenderRaytrace 2828002
#define NqMSRBASEGM_RenderScanline 2828003
#define NqMSRBASEGM_RenderPostProc 2828004
#define NqMSRBASEGM_Pseudo3D 2828005

#define NqMEASUREGM_Length 2573000
#define NqMEASUREGM_ArrowSize 2573001
#define NqMEASUREGM_Threshold 2573002

#define NqAMEGM_Angle 2580000
#define NqAMEGM_Threshold 2580001

#define NqPOSMAGM_Pos 2592000
#define NqPOSMAGM_STYLE 2592001

#define NqVOLMEASGM_ShowOnView 2721000
#define NqVOLMEASGM_MeasureVolume 2721001
#define NqVOLMEASGM_MeasureArea 2721002
#define NqVOLMEASGM_Fused 2721003
#define NqVOLMEASGM_Resolution 2721004

int NqRegisterMeasureBaseGadgetClass(NqAPP *app);
int NqRegisterMeasureGadgetClass(NqAPP *app);
int NqRegisterAngleMeasureGadgetClass(NqAPP *app);
int NqRegisterPositionMarkGadgetClass(NqAPP *app);
int NqRegisterVolumeMeasureGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
