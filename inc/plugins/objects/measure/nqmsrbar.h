/*
 * The tool bars of the measuring plug-in, shown by the host's selection window for selected
 * measures: distance 2661 ("s3measure", a length field), angle 2662 ("s3anglemeasure", an
 * angle field), position mark 2663 ("s3posmark", a position field and a style choice) and
 * volume measure 2722 ("s3volmeasure", read-only volume and area, accuracy and three
 * switches). All derive from the base tool bar 609 without its standard buttons; their fields
 * write straight into every selected measure.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MEASURETOOLGADGET 2661u
#define NqCLID_ANGLEMEASURETOOLGADGET 2662u
#define NqCLID_POSMARKTOOLGADGET 2663u
#define NqCLID_VOLUMEMEASURETOOLGADGET 2722u

/* The methods the fields are mapped to (p1 event code, p2 widget, p3 value). */
#define NqMEASURETGM_Length 2661000
#define NqAMEATGM_Angle 2662000
#define NqPOSMATGM_POSITION 2663000
#define NqPOSMATGM_STYLE 2663001
#define NqVOLMEASTGM_Resolution 2722000
#define NqVOLMEASTGM_MeasureVolume 2722001
#define NqVOLMEASTGM_MeasureArea 2722002
#define NqVOLMEASTGM_Fused 2722003

/* Instance records: the fields' window, the base's packer (one reference held), the widgets
   the bar made, the primitive layer and the current layer. */
typedef struct nqmeasuretooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_Length;
    NqOBJ *prims, *layer;
} NqMEASURETOOLDATA;

typedef struct nqanglemeasuretooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_Angle;
    NqOBJ *prims, *layer;
} NqANGLEMEASURETOOLDATA;

typedef struct nqposmarktooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_Position, *gad_style;
    NqOBJ *prims, *layer;
} NqPOSMARKTOOLDATA;

typedef struct nqvolmeasuretooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_Volume, *gad_Area, *gad_Resol, *MeasureArea, *MeasureVolume, *Fused;
    NqOBJ *prims, *layer;
} NqVOLMEASURETOOLDATA;

int NqRegisterMeasureToolGadgetClass(NqAPP *app);
int NqRegisterAngleMeasureToolGadgetClass(NqAPP *app);
int NqRegisterPosMarkToolGadgetClass(NqAPP *app);
int NqRegisterVolMeasureToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
