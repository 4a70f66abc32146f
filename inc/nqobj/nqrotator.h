/*
 * The host's rotator object (313): a constructor repeating its children in two directions,
 * U and V, each with a count, an angle (between copies or in total) and a translation along
 * the axis (between copies or in total); the copy method says whether the copies are
 * instances (0) or duplicates (1). Angles and translations are NqFLOAT * attributes (copied),
 * counts and the copy method are words.
 */
#ifndef NQ_NQOBJ_NQROTATOR_H
#define NQ_NQOBJ_NQROTATOR_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ROTATOR 313u

#define NqRTRA_AngleU 313500
#define NqRTRA_AngleV 313501
#define NqRTRA_CountU 313502
#define NqRTRA_CountV 313503
#define NqRTRA_TotalAngleU 313504
#define NqRTRA_TotalAngleV 313505
#define NqRTRA_CopyMethod 313506
#define NqRTRA_TranslationU 313507
#define NqRTRA_TranslationV 313508
#define NqRTRA_TotalTranslationU 313509
#define NqRTRA_TotalTranslationV 313510

NQ_EXTERN_C_END

#endif
