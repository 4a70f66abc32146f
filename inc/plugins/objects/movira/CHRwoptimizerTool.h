// The optimizer tool "Optimization" (2223), a construction tool that tunes script variables so
// that a script objective becomes as small (or as large) as possible, with the library's hybrid
// optimizer (a genetic stage, then a local refinement) run in a task of its own. The task only
// computes: every script evaluation, every write to the controls and the scripts before and
// after the run happen on the main thread, asked for through the idle queue.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_WOPTIMIZERTOOL 2223u

// Methods of the tool (the controls' changes come back as these).
#define ChOPTM_SELECTVAR 2223000 /* the variables list selected another entry */
#define ChOPTM_EDITVAR 2223001   /* "Var 1", "Up" or "Low" edited */
#define ChOPTM_EDITVALUE 2223002 /* "value" edited */
#define ChOPTM_PRESCRIPT 2223003 /* "Pre optim." changed: the import from the pre-script */
#define ChOPTM_ADDVAR 2223010    /* the list's menu: "Add a variable" */
#define ChOPTM_DELETEVAR 2223011 /* the list's menu: "Delete selected" */

// The longest variable name (longer names are cut) and script file name.
#define CH_OPT_NAMEMAX 100
#define CH_OPT_FILEMAX 400

extern "C" {
// Registers the tool; 1, or 0 when the host's construction tool or the class cannot be had.
NQ_EXPORT int ChrRegisterWoptimizerToolClass(NqAPP *app);
}

// Whether an optimization runs in the plug-in (at most one does).
NQ_EXPORT int ChOptimizerRunning(void);
