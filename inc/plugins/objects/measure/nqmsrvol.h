/*
 * The volume and area measure 2719 ("nqvolmeasure") of the measuring plug-in: a level that
 * measures what it holds. At every rebuild (NqTTM_EXECUTE, asked for with NqTTM_RECONSTRUCT
 * when a switch, its matrix or a child changes) it computes the total volume and surface area
 * of its children with the host's geometry and keeps both as read-only attributes; renderings
 * label it with the result. It keeps its own copy of the measure base's text size, line
 * radius and render switches and answers their tags (nqmsrbase.h).
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRVOL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRVOL_H

#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrprim.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VOLUMEMEASURE 2719u

#define NqVOLMEASA_Volume 2719500        /* GET NqFLOAT: total volume of the last rebuild; SET ignored */
#define NqVOLMEASA_Area 2719501          /* GET NqFLOAT: total area of the last rebuild; SET ignored */
#define NqVOLMEASA_ShowOnView 2719502    /* boolean; GET 1 or 0 */
#define NqVOLMEASA_Resolution 2719503    /* int: accuracy of the host's computation */
#define NqVOLMEASA_MeasureVolume 2719504 /* boolean; GET 4 when set, else 0 */
#define NqVOLMEASA_MeasureArea 2719505   /* boolean; GET 8 when set, else 0 */
#define NqVOLMEASA_Fused 2719506         /* boolean; GET 16 when set, else 0 */

/* Bits of the measure switches. */
#define NqVOLMEASF_SHOWONVIEW 1    /* rendered, with its label */
#define NqVOLMEASF_BUSY 2          /* a rebuild runs: matrix and child changes ask for none */
#define NqVOLMEASF_MEASUREVOLUME 4 /* compute the volume */
#define NqVOLMEASF_MEASUREAREA 8   /* compute the area */
#define NqVOLMEASF_FUSED 16        /* the group is measured as one body */

/* Instance record of the class (40 bytes). */
typedef struct nqvolmeasuredata {
    NqFLOAT volume;      /* 0 */
    NqFLOAT area;        /* 0 */
    NqFLOAT textsize;    /* 15.0 */
    NqFLOAT radius;      /* 1.0 */
    NqINT resolution;    /* 100 */
    NqUBYTE flags;       /* NqVOLMEASF_SHOWONVIEW | NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_FUSED */
    NqUBYTE renderflags; /* NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D */
} nqvolmeasuredata;

/* The host messages and attributes the measure answers or sends. */
#ifndef NqPRIMM_MATRIXCHANGED
#define NqPRIMM_MATRIXCHANGED 140012
#endif
#ifndef NqPRIMM_CHILDCHANGED
#define NqPRIMM_CHILDCHANGED 140031
#endif
#ifndef NqPRIMM_COMPUTEVOLUME
#define NqPRIMM_COMPUTEVOLUME 140254 /* p1 resolution, p3 NqFLOAT * volume out */
#endif
#ifndef NqPRIMM_COMPUTEAREA
#define NqPRIMM_COMPUTEAREA 140255 /* p1 resolution, p3 NqFLOAT * area out */
#endif
#ifndef NqTTM_RECONSTRUCTOPTIMIZED
#define NqTTM_RECONSTRUCTOPTIMIZED 70075
#endif
#ifndef NqLEVA_HasRenderGeometry
#define NqLEVA_HasRenderGeometry 143503
#endif

int NqRegisterVolumeMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
