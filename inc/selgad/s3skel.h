/*
 * The skeleton tool bar (348, "s3skel", a constructor tool bar 1918) of libnqselgad, shown while
 * skeletons (133) are selected. Behind the constructor bar's controls it shows a delete button,
 * toggles of the selected joints' flags (rigid, anchor, head and tail IK stops, attach, animate
 * as IK target or in angle space), buttons that start the host's skeleton interactors (IK, FK,
 * length, add joint, adjust radius), the mapping-volume toggle, a mirror-duplicate button with a
 * pop-up menu, native-pose store and restore, the three binding buttons, binding-set creation
 * and deletion and an integer field that picks the current binding set.
 *
 * No button edits the scene: a button records (and so runs) one of the skeleton operations on
 * the primitive layer ("NqCurrentPrims": lock, operation, release) or on the current layer
 * ("NqCurrentLayer"). The operations are added by the registration to the primitive layer
 * class 73 and the layer class 63 under names that begin with "NqSkel"; ten of them and the
 * base's point deletion are installed as tools of skeletons.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 its value. The toggles and
 * buttons act on the release (NqOGM_GADGETUP); the mirror button acts on a pick of its menu
 * (p3 NqSKA_AngleA or NqSKA_AngleB); the current-binding field on every change (p3 its
 * NqINTGVAL).
 */
#ifndef NQ_SELGAD_S3SKEL_H
#define NQ_SELGAD_S3SKEL_H

#include "selgad/s3constructor.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SKELETONTOOLGADGET 348u

/* Widget methods and the query class methods */
#define NqSKTGM_ADDPOINT 348000
#define NqSKTGM_RIGID 348001
#define NqSKTGM_ANCHOR 348002
#define NqSKTGM_ATTACH 348003
#define NqSKTGM_QUERYENABLED 348004 /* p1 count, p2 query id, p3 list of NqSELECTED nodes: 0 or 1 */
#define NqSKTGM_IK 348005
#define NqSKTGCM_QUERYIK 348006 /* answers p1 */
#define NqSKTGM_FK 348007
#define NqSKTGCM_QUERYFK 348008 /* answers p1 */
#define NqSKTGM_ANIMJOINTASIK 348009
#define NqSKTGM_ANIMJOINTASANGLE 348010
#define NqSKTGM_LENGTH 348011
#define NqSKTGM_NOHEADIK 348012
#define NqSKTGM_NOTAILIK 348013
#define NqSKTGM_USEMAPVOL 348014
#define NqSKTGM_ADJRAD 348015
#define NqSKTGM_DUPMIR 348016
#define NqSKTGM_SETNATIVE 348017
#define NqSKTGM_RESTORENATIVE 348018
#define NqSKTGM_LINKNEAREST 348019
#define NqSKTGM_LINKVOLUME 348020
#define NqSKTGM_UNLINK 348021
#define NqSKTGM_ABSANCHOR 348022 /* no handler: goes to the superclass */
#define NqSKTGM_NEWBIND 348023
#define NqSKTGM_DELBIND 348024
#define NqSKTGM_CURRENTBINDING 348025

/* Query identifiers (not attributes) */
#define NqSKTGA_QueryDelJointsId 348500
#define NqSKTGA_QueryAnchorId 348501
#define NqSKTGA_QueryRigidId 348502
#define NqSKTGA_QueryAttachId 348503
#define NqSKTGCA_QueryIkId 348504
#define NqSKTGCA_QueryFkId 348505
#define NqSKTGA_QueryAnimJointId 348506
#define NqSKTGA_QueryShowMapVolId 348507
#define NqSKTGA_QueryDupMirId 348508
#define NqSKTGA_QuerySetNativeId 348509
#define NqSKTGA_QueryRestoreNativeId 348510
#define NqSKTGA_QueryNewBindId 348511
#define NqSKTGA_QueryDelBindId 348512

#define NqSKTG_SEPARATORS 5

/* Instance data. The widgets belong to the window; the record keeps plain pointers. The delete
   button is the base's (NqPRIMTOOLDATA). */
typedef struct nqs3skidata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *prims;
    NqOBJ *gad_mapvol;
    NqOBJ *gad_rigid;
    NqOBJ *gad_anchor;
    NqOBJ *gad_noheadik;
    NqOBJ *gad_notailik;
    NqOBJ *gad_attach;
    NqOBJ *gad_ik;
    NqOBJ *gad_fk;
    NqOBJ *gad_animjoint;
    NqOBJ *gad_animangle;
    NqOBJ *gad_length;
    NqOBJ *gad_addpoint;
    NqOBJ *gad_adjrad;
    NqOBJ *gad_dupmir;
    NqOBJ *gad_setnative;
    NqOBJ *gad_linknearest;
    NqOBJ *gad_linkvolume;
    NqOBJ *gad_unlink;
    NqOBJ *gad_newmap; /* never made */
    NqOBJ *gad_restorenative;
    NqOBJ *gad_separators[NqSKTG_SEPARATORS];
    NqOBJ *gad_newbind;
    NqOBJ *gad_delbind;
    NqOBJ *gad_curbind;
    NqINT sepcount;
    NqOBJ *layer;
} NqSKELETONTOOLDATA;

/* Registers the constructor tool bar, the skeleton and the skeleton interactors first; adds the
   skeleton operations and installs the skeleton tools. 1 when the class exists. */
int NqRegisterSkeletonToolGadgetClass(NqAPP *app);

/* Shows on `jointgad` (NqGA_Selected) whether the selected skeletons' selected joints have the
   joint flag `flag`; answers 1 (and shows conflict) when they disagree. */
int NqUpdateJointFlagGad(NqOBJ *select_list, NqOBJ *jointgad, int flag);
/* Shows the selected skeletons' current binding set on the integer field `gad`, its range 0 to
   the largest map count - 1; answers 1 (and shows conflict) when they disagree. */
int NqUpdateBindSetGad(NqOBJ *select_list, NqOBJ *gad);

NQ_EXTERN_C_END

#endif
