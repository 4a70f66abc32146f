/*
 * The compass (899, "nqcompas"): a mouse-gesture chooser. Opened at the mouse
 * position over its owner's window, it shows a popup with a dial of eight
 * directions and one or more rings, draws a needle from the centre towards
 * the mouse (scaled by the mouse speed), highlights the label under the
 * needle, reports every change of the choice to a target and, on acceptance,
 * reports the final choice and closes.
 *
 * A choice is (ring, direction): ring 0 is the innermost; direction 0 points
 * up and the directions run clockwise (1 up-right ... 7 up-left); (-1, -1) is
 * no choice (the needle in the dead zone). The target receives
 * target_method with p1 = 0 for a change while moving, 1 for the accepted
 * choice, p2 = ring, p3 = direction.
 */
#ifndef NQ_OOPS_NQCOMPAS_H
#define NQ_OOPS_NQCOMPAS_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_COMPASS 899u

/* Instance data */
typedef struct nqcompass {
    NqOBJ *window; /* the owner's window */
    NqOBJ *target; /* receiver of the reports, may be NULL */
    int target_method;
    NqOBJ *dc; /* draw context of the popup, NULL while closed */
    int shown;
    int centre_x, centre_y; /* in the owner window's coordinates */
    int needle_x, needle_y;
    int start_x, start_y; /* the mouse position at opening */
    int circles;          /* number of rings, at least 1 */
    int ring, direction;  /* the current choice; -1 for none */
    NqOBJ *popup;         /* referenced while open */
    int popup_width, popup_height;
    int total_width, total_height;
    int popup_left, popup_top;
    int all_labels; /* 0: only the labels of the current direction are drawn */
    int font_height, font_baseline;
    NqOBJ *font;
    int colors[6]; /* background, foreground, top shadow, bottom shadow, down, down foreground */
    char **labels; /* circles x 8 entries, ring x 8 + direction; "key:text" shows text; not copied */
} NqCOMPASS;

/* Methods (each answers 1) */
#define NqCOMPASSM_OPEN 899000 /* p3 NqWINDOWEVENT *, mouse: position in the owner window */
#define NqCOMPASSM_ACCEPT 899001
#define NqCOMPASSM_CANCEL 899002
#define NqCOMPASSM_MOVE 899003 /* p3 NqWINDOWEVENT *, mouse */
#define NqCOMPASSM_REFRESH 899004

/* Attributes (set only) */
#define NqCOMPASSA_Window 899500
#define NqCOMPASSA_Target 899501
#define NqCOMPASSA_TargetMethod 899502
#define NqCOMPASSA_Circles 899503 /* at least 1 */
#define NqCOMPASSA_Labels 899504

/* Class attributes */
#define NqCOMPASSCA_Radius 899505           /* int, pixels per ring (1 or more), 60 */
#define NqCOMPASSCA_DeadRadius 899506       /* int, pixels of the dead zone (0 or more), 5 */
#define NqCOMPASSCA_MouseSpeed 899507       /* NqFLOAT *, needle movement per mouse pixel, 0.5 */
#define NqCOMPASSCA_CompassInvisible 899508 /* boolean, 0 */
#define NqCOMPASSCA_NeedleInvisible 899509  /* boolean, 0 */
#define NqCOMPASSCA_SimpleNeedle 899510     /* boolean, 1: a line instead of the arrow */

/* Largest ring radius and dead zone accepted. */
#define NqCOMPASS_MAXRADIUS 4096

int NqRegisterCompassClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
