/*
 * The skeleton-map tool bar (1914, "s3skelmap", base tool bar 609) of libnqselgad: for a
 * selection that holds skeletons together with other objects it binds the selected points of
 * the other objects to the selected bones, unbinds them, selects or deselects the points bound
 * to the selected bones, and shows and edits the fidelity and the weight of those bindings.
 *
 * The buttons and fields only record (and so run) operations of the primitive layer, on every
 * pair of a selected skeleton and another selected object: "NqSkelMapBind", "NqSkelMapUnBind",
 * "NqSkelMapSelect", "NqSkelMapDeselect" (also installed as tools for primitives),
 * "NqSkelMapFidelity" and "NqSkelMapWeight" (p3: the float field's NqFLOATGVAL; a relative
 * record moves each pair from its own value). One drag of a field is one undo step.
 *
 * Button methods: p1 the widget's event code. Field methods: p1 the event code, p3 the field's
 * value record. Query methods (class or object): p3 the list of NqSELECTED nodes; 1 when it
 * holds a skeleton and another object.
 */
#ifndef NQ_SELGAD_S3SKELMAP_H
#define NQ_SELGAD_S3SKELMAP_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SKELETONMAPTOOLGADGET 1914u

#define NqSKELMAPTGM_BIND 1914000
#define NqSKELMAPTGCM_QUERYBIND 1914001
#define NqSKELMAPTGM_UNBIND 1914002
#define NqSKELMAPTGCM_QUERYUNBIND 1914003
#define NqSKELMAPTGM_FIDELITY 1914004
#define NqSKELMAPTGCM_QUERYFIDELITY 1914005
#define NqSKELMAPTGM_WEIGHT 1914006
#define NqSKELMAPTGCM_QUERYWEIGHT 1914007
#define NqSKELMAPTGM_SELECT 1914008
#define NqSKELMAPTGCM_QUERYSELECT 1914009
#define NqSKELMAPTGM_DESELECT 1914010
#define NqSKELMAPTGCM_QUERYDESELECT 1914011

/* Query ids of the installed tools (the queries do not look at them). */
#define NqSKELMAPTGCA_QueryBindId 1914501
#define NqSKELMAPTGCA_QueryUnbindId 1914502
#define NqSKELMAPTGCA_QueryFidelityId 1914503
#define NqSKELMAPTGCA_QuerySelectId 1914504
#define NqSKELMAPTGCA_QueryDeselectId 1914505

/* Slots the scratch arrays start with and grow by. */
#define NqSKELMAP_SCRATCHSTEP 500

/* Instance data. The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqskelmaptooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's */
    NqOBJ *prims;
    NqOBJ *gBind, *gUnBind;
    NqOBJ *gBindAll, *gUnBindAll; /* never made */
    NqOBJ *gSelect, *gDeselect;
    NqOBJ *gFidelity, *gWeight;
    unsigned char undo_active; /* a field drag holds an undo bracket open */
    /* Scratch arrays of the selected skeletons and other objects, kept between refreshes;
       the counts are their capacities in slots. */
    NqOBJ **skelobj, **targetobj;
    int skelcount, targetcount;
} NqSKELMAPTOOLDATA;

int NqRegisterSkeletonMapToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
