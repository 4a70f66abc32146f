/*
 * The host's value widgets (OS gadgets of the toolkit): string 27, checkbox 28, slider 29,
 * cycle 32, radio buttons 33, integer 35, axis 40, float 68, vector 69, knot 116, colour 607, channel value
 * 633, time 1355 and int value 2704. (The text 30 and the frame 37 are in nqwin.)
 *
 * Each widget keeps its value. A programmatic SET of the value never reports anything; what the
 * user does is reported through the widget's mappings (NqWGM_DOMAP, value type) with p1 the
 * event code: NqOGM_GADGETDOWN when the user presses, 0 for each change while held,
 * NqOGM_GADGETUP when the user releases (or a click/choice is made), NqOGM_INACTIVE when the
 * widget loses the focus after typing. p3 is the value: an int for string-less integer kinds
 * (checkbox, slider, cycle, integer), a pointer to the widget's NqFLOATGVAL / NqVECTGVAL /
 * NqINTGVAL record for float, vector, time and int value, an NqFLOATCOLOR3 * for the colour (NULL
 * on its press, at the end of a drag and on a loss of focus), the text for the string.
 *
 * The float, vector, channel and int value widgets report changes: the press, and the release or
 * loss of focus that ends a drag (also a drag whose moves came without a press), carry a
 * relative record of no change (f 0, relative TRUE); each move carries its step as a relative
 * record, or the new value as an absolute one; a typed value (a release or loss of focus without
 * a press) is absolute. A loss of focus without typing carries no change, and so does typed
 * text the field refuses: NaN, infinite or huge numbers (oops/nqvalcheck.h) and numbers outside
 * the field's minimum and maximum. A SET of the shown value during a drag leaves the drag as it
 * is. Each selected object thus keeps its own value unless the user moved it or typed one; what
 * a report writes is decided by the one write guard (oops/nqwriteguard.h).
 *
 * GET writes an NqINT for integer attributes, an NqFLOAT / NqVECTOR for the record ones marked
 * below, and a pointer for texts, label arrays, unit converters, animators and lists.
 */
#ifndef NQ_NQGAD_NQVALGAD_H
#define NQ_NQGAD_NQVALGAD_H

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqframe.h"
#include "oops/nqmx.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_STRING 27u
#define NqCLID_CHECKBOX 28u
#define NqCLID_SLIDER 29u
#define NqCLID_CYCLE 32u
#define NqCLID_RADIO 33u
#define NqCLID_INTEGER 35u
#define NqCLID_AXIS 40u
#define NqCLID_FLOATGADGET 68u
#define NqCLID_VECTORGADGET 69u
#define NqCLID_KNOTGADGET 116u
#define NqCLID_CHANNELVALUEGADGET 633u
#define NqCLID_TIMEGADGET 1355u
#define NqCLID_INTGADGET 2704u
#define NqCLID_COLORGADGET 607u

/* list-layer cycle 246, a cycle 32 whose entries are the named objects of the object layer in
   NqWGA_UserData (in the layer's order), an entry "None" first when NqLLCA_AddNoneSelection is
   TRUE. With NqLLCA_FilterObject and NqLLCA_FilterMethod, the filter object is sent the method
   once per candidate with p3 = the candidate, which is listed only on a nonzero answer. The
   entries are read again whenever one of these four attributes or NqLLCA_ActiveByLabel is set.
   NqLLCA_ActiveByLabel: GET the chosen entry's label (NULL for the None entry; valid until the
   entries are read again); SET selects the entry with that label, or the None entry (the first
   entry without one) for NULL or a label that is not listed. */
#define NqCLID_LISTLAYERCYCLE 246u
#define NqLLCA_ActiveByLabel 246501    /* const char * */
#define NqLLCA_AddNoneSelection 246502 /* boolean */
#define NqLLCA_FilterObject 246503     /* NqOBJ *, not referenced */
#define NqLLCA_FilterMethod 246504     /* method id */

/* colour 607: the colour shown, an NqFLOATCOLOR3 * (copied both ways) */
#define NqCOLGADA_Color 46500
#define NqCOLGDA_AlphaEnabled 607502  /* boolean */
#define NqCOLGDA_UnitConverter 607510 /* NqOBJ *, kept */

/* Value records handed to the mapped methods (and to the NqOWu write functions). */
typedef struct nqfloatgval {
    NqFLOAT f;       /* the edited value */
    NqBOOL relative; /* TRUE: f is relative to each object's current value */
} NqFLOATGVAL;

typedef struct nqintgval {
    NqINT i;
    NqBOOL relative;
} NqINTGVAL;

typedef struct nqvectgval {
    NqVECTOR value;
    NqINT ordnum;       /* ordinal number delivered with the value */
    NqBYTE relative[3]; /* per component */
} NqVECTGVAL;

/* string 27 */
#define NqGSA_String 27500 /* char *, copied */
#define NqGSA_Columns 27501
#define NqGSA_ReadOnly 27503
/* checkbox 28 */
#define NqGCBA_Checked 28500
/* slider 29 */
#define NqGSLA_Min 29500
#define NqGSLA_Max 29501
#define NqGSLA_Level 29502
/* cycle 32 and radio 33: NqMXGA_Active (position) and NqMXILTGA_Labels (NULL-terminated, caller's) */
/* radio 33 also takes at creation and SET: its labels and one tip per button as NqGRBA_Labels and
   NqGRBA_ToolTips (the same arrays as NqMXILTGA_Labels and NqMXILTGA_ToolTips), and
   NqGRBA_AlwaysOne (one button always on) and NqGRBA_Layout (0: a column), which it always is. */
#define NqGRBA_Labels 33500
#define NqGRBA_AlwaysOne 33501
#define NqGRBA_Layout 33502
#define NqGRBA_ToolTips 33503
/* integer 35 */
#define NqGIA_Number 35500
#define NqGIA_Min 35501
#define NqGIA_Max 35502
/* axis 40 */
#define NqAXISA_MaxChangeTag 40503 /* the tag (an int, e.g. NqARA_Seconds) whose changes the axis follows */
#define NqAXISA_UnitConverter 40516
#define NqAXISA_UnitType 40517
#define NqAXISA_Animator 40530
/* float 68 */
#define NqFLGA_Float 68500  /* NqFLOAT * on SET and GET */
#define NqFLGA_Float2 68501 /* NqFLOAT *: the second value of a two-value field */
#define NqFLGA_Display2Floats                                                                                          \
    68502 /* boolean, at creation: the field edits two values; its change
                                       event's p3 is then the address of two NqFLOATGVALs */
#define NqFLGA_UnitConverter 68503
#define NqFLGA_UnitType 68504
/* unit types of the value widgets (NqFLGA_UnitType, NqAXISA_UnitType) */
#define NqUNIU_DISTANCE 0
#define NqUNIU_ANGLE 1
#define NqUNIU_TIME 3
#define NqUNIU_ABSOLUTE 4
#define NqFLGA_Min 68508 /* NqFLOAT * */
#define NqFLGA_Max 68509 /* NqFLOAT * */
#define NqFLGA_NoSlider 68510
#define NqFLGA_ReadOnly 68511
#define NqFLGA_UseFixedUnit 68512
#define NqFLGA_FixedUnit 68513
#define NqFLGA_UseScaleCanvas 68514
#define NqFLGA_NumDecimals 68515 /* NqINT: the decimals the field shows, 0 to 9; -1: its unit converter's */
/* vector 69 */
#define NqVCGA_Vector 69500 /* NqVECTOR * on SET and GET */
#define NqVCGA_UnitConverter 69501
#define NqVCGA_ConflictX 69502
#define NqVCGA_ConflictY 69503
#define NqVCGA_UnitType 69504
#define NqVCGA_ReadOnly 69505
#define NqVCGA_ConflictZ 69506
/* knot 116 */
#define NqKGA_Min 116500 /* NqFLOAT * */
#define NqKGA_Max 116501 /* NqFLOAT * */
#define NqKGA_KnotCnt 116502
#define NqKGA_Knots 116503 /* NqFLOAT * array of NqKGA_KnotCnt values (copied on SET) */
#define NqKGA_AxisMinMax 116512
#define NqKGM_SETKNOTS                                                                                                 \
    116003                    /* p1 count, p3 NqFLOAT * values (copied); also the event code with which
                                 a knot drag is reported, p3 the row (NqKGA_KnotCnt values) */
#define NqKGM_ISACTIVE 116004 /* 1 while the user drags a knot */
/* channel value 633 */
#define NqCHVALGA_Value 633501 /* NqFLOAT * */
#define NqCHVALGA_Type 633502
#define NqCHVALGA_UnitConverter 633503
#define NqCHVALGA_UnitType 633504
#define NqCHVALGA_Channels 633505
#define NqCHVALGA_ShowChannels 633506
#define NqCHVALGA_SelectedChannel 633507
#define NqCHVALGA_UseFixedUnit 633508
#define NqCHVALGA_FixedUnit 633509
#define NqCHVALGA_SelectList 633511
#define NqCHVALGA_ChannelNameTag 633512
#define NqCHVALGA_ValueText 633513
#define NqCHVALGA_ValueToolTip 633514
#define NqCHVALGA_Animator 633515
#define NqCHVALGA_ConflictX 633516
#define NqCHVALGA_ConflictY 633517
#define NqCHVALGA_ConflictZ 633518
#define NqCHVALGM_SETBYSELECTLIST 633003 /* p3 tags NqCHVALGA_ChannelNameTag, NqCHVALGA_SelectList */
/* The channel value gadget reports a change of its value with the event code NqCHVALGA_Value
   (p3 its NqFLOATGVAL) and a chosen channel with NqCHVALGA_SelectedChannel (p3 this record). */
typedef struct NqCHANNELSELECTION {
    NqINT clid;
    char *name;
} NqCHANNELSELECTION;
/* time 1355 */
#define NqTIMEGA_Seconds 1355501 /* NqFLOAT * */
#define NqTIMEGA_UnitConverter 1355502
#define NqTIMEGA_Animator 1355507
/* The time gadget 1355; nonzero when the class exists after the call. */
int NqRegisterTimeGadgetClass(NqAPP *app);
/* int value 2704 */
#define NqINTGA_Int 2704500
#define NqINTGA_UnitConverter 2704501
#define NqINTGA_Min 2704504
#define NqINTGA_Max 2704505

/* Event code of a change reported while the user still holds the widget. */
#define NqVALGAD_DRAG 0

/* Registrations the gadget library calls on: nonzero when the class exists after the call. */
int NqRegisterRadioButtonClass(NqAPP *app);
int NqRegisterKnotGadgetClass(NqAPP *app);

/* The vector gadget 69; nonzero when the class exists after the call. */
int NqRegisterVectorGadgetClass(NqAPP *app);
/* The int value gadget 2704. */
int NqRegisterIntGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
