/*
 * The weld interactor (690, "nqiaweld"): started on the current layer to make a weld surface
 * through two selected curves.
 */
#ifndef NQ_NQIA_NQIAWELD_H
#define NQ_NQIA_NQIAWELD_H

#ifndef NqCLID_IAWELD
#define NqCLID_IAWELD 690u
#endif

#endif
