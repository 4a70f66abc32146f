/*
 * The layer 63 ("nqlayer", a model: the current layer, which starts interactors) and the
 * primitive layer 73 ("nqprimlayer", an object layer: the selection of primitives that tool
 * bars edit), with the primitive methods and attributes the primitive layer hands on.
 *
 * NqLAYM_NEWINTERACTOR creates an object of the class given (p3; p1 a replace flag that the
 * (class) form leaves out), deletes the layer's previous interactor and answers the new one;
 * an interactor is given the layer's primitive layer as its NqIAA_Layer, the material layer as
 * its NqIAA_MaterialLayer, and its interactive layer the layer's unit converter.
 * NqPLAYM_DELETECONDITIONAL sends itself to every selected primitive that answers
 * NqPRIMM_EDITING nonzero (the primitive deletes its deletable selected points); what it
 * changes is journalled as NqOLAYM_PERFORMONSELECTED journals.
 */
#ifndef NQ_NQLAYER_NQPRIMLAYER_H
#define NQ_NQLAYER_NQPRIMLAYER_H

#include "nqlayer/nqobjlayer.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LAYER 63u
#define NqCLID_PRIMLAYER 73u

#define NqLAYM_NEWINTERACTOR 63000 /* p1 replace, p3 class id: the interactor or NULL */
#define NqLAYA_Prims 63500         /* the layer's primitive layer (not referenced): SET, GET */
/* The scene's material layer, an object layer: SET, GET. The layer makes one of its own at
   creation unless given one there, and deletes its own one when it is deleted or given another;
   one it was given it never deletes. */
#define NqLAYA_Materials 63502
#define NqLAYA_UnitConverter 63518     /* the scene's unit converter (not referenced): SET, GET */
#define NqLAYA_Interactor 63510        /* GET: the interactor the layer runs (NULL: none) */
#define NqLAYA_Animator 63508          /* the scene's animator 87 (not referenced): SET, GET */
#define NqLAYA_UserChannels 63530      /* the object layer of the scene's user channels (not referenced): SET, GET */
#define NqLAYA_ProgressIndicator 63513 /* the layer's progress indicator (not referenced): SET, GET */
/* p3 a file name: the objects selected in the layer's primitive layer are saved as a scene file
   of their own under that name, with the default extension added unless it ends in a dot and
   three characters. 1, or NULL (reported, no file left) when nothing could be saved. */
#define NqLAYM_SAVESELECTEDGEOMETRY 63044
/* The scene's effects layer, an object layer (not referenced; NULL unless given): SET, GET. */
#define NqLAYA_PostParticleEffects 63505
/* The number of undo steps the primitive layer keeps; 0 keeps none (a private scene): SET, GET. */
#define NqLAYA_UndoDepth 63528
/* p1 the new name (char *), p3 a material or effect of the scene, still under its old name
   (NqRA_Name): every mapping in the primitive layer's scene that names it (NqMAPA_MaterialName,
   NqMAPA_EffectName for an effect 296, NqMAPA_Name when its NqMAPA_SourceBaseClid is of the same
   kind) takes the new name. 1; NULL without a new name or an object. */
#define NqLAYM_RENAMEREFERENCES 63048
/* An atomic-undo bracket of the layer (brackets nest): the outermost one opens a bracket on its
   primitive layer, its effects layer and its material layer, in that order, and closes them in
   the reverse one; the steps it closes form one undo step: an NqOLAYM_UNDO (or a redo) of any of
   those layers takes the others' steps back with it. The layer, or NULL without a primitive
   layer. */
#define NqLAYM_BEGINATOMARYUNDO 63028
#define NqLAYM_ENDATOMARYUNDO 63029

/* Placing objects. An object placed or moved under a level keeps its absolute placement (its
   matrix is changed to match the new parent). Inside an atomic-undo bracket a placement is
   journalled; a move is always journalled (outside a bracket it is a step of its own). Every
   object layer answers these. */
/* p1 level (NULL: the layer's top), p3 an object that lies nowhere yet: placed there; the
   object, or NULL (refused) when p1 is no level or lies inside the object. */
#define NqPLAYM_INSERTTO 73030
/* p3 level: every selected object moves into it, in selection order. Refused (NULL, nothing
   moved) when the target is no level or a selected object is the target or holds it. Answers
   the number moved. */
#define NqPLAYM_CUTPASTE2 73002
/* p3 a level: it is opened (NqLEVA_Open 1) so that its children show; answers the level. */
#define NqPLAYM_OPENLEVEL 73000
#define NqPLAYM_GETPARENTOFSELECTED 73042 /* the level holding the first selected object (NULL: the top) */
#define NqPLAYM_DELETECONDITIONAL 73011   /* answers the number of primitives asked */
#define NqPLAYM_EDITOBJECTS 73005         /* every selected object to edit mode (NqPRIMM_SETEDIT 1) */
#define NqPLAYM_DELETEROOT 73003          /* every object at the layer's top is removed (and freed when unheld) */
#define NqPLAYM_RAWINSERT 73015           /* p3 object: inserted as NqOLAYM_INSERT does */
/* The level NqOLAYM_INSERT puts new objects into (not referenced; NULL: the layer's top). */
#ifndef NqPLAYA_CurrentLevel
#define NqPLAYA_CurrentLevel 73501
#endif
/* p1 NqSUBDIVM_MERGEOBJECTS (every face) or NqSUBDIVM_MERGEOBJECTSSELECTED (the selected faces),
   p2 1: the selected subdivision surfaces are joined into the first of them, their points kept
   in place in space; a surface left without faces is emptied, and then the first becomes the only
   selected object. One undo step. Answers the
   surface joined into, or NULL (fewer than two selected surfaces, or another method).
   p1 NqNUM_CONCATENATE: the other selected curves' points are appended to the first selected
   curve (the others are kept); one undo step; answers the first curve, or NULL (fewer than two
   selected curves). A method the layer cannot join by is reported. */
#define NqPLAYM_CONCATENATE 73016
#define NqPLAYM_TOGGLEEDITOBJECTS 73019 /* every selected object in or out of edit mode */
/* Nonzero while the layer edits points: a selected object is in edit mode (NqPRIMM_EDITING). */
#define NqPLAYM_EDITING 73006
/* p1 a method: sent, inside one atomic-undo bracket, for every pair of selected objects in
   selection order (each object with every object selected after it) to the earlier one with
   p3 = the later one. A pair whose object left the selection meanwhile is skipped. Answers the
   number of pairs called. */
#define NqPLAYM_CALLSELECTEDINPAIRS 73021
/* The scene's root level (SET, GET; NULL until set): a level the layer holds at its top, under
   which a loaded scene lies. The layer keeps a reference on it while it names it. */
#define NqPLAYA_Root 73500
/* GET: the object above everything the layer holds: the layer itself, which answers
   NqPRIMM_ENUM (nqlevel.h) by walking every object it holds with its descendants. */
#define NqPLAYA_VirtualRoot 73519
/* p3 tags NqOLAYA_PMethod and NqOLAYA_PMsg (and NqOLAYA_PMsg2): the method is sent to every
   object at the layer's top, in order, with p1 NULL, p2 PMsg2 and p3 PMsg (a level hands a
   render on to what it holds). Answers 0 when an object answered 0 (the walk stops there), else
   1, also for an empty layer. */
#define NqPLAYM_PERFORMONROOT 73004
/* p3 a new object of the layer: the layer's rule for the selection of a new object, which here
   makes it the only selected object. The object, or NULL when it does not lie in the layer. */
#define NqPLAYM_CONSIDERSELECT 73045
/* p3 tags NqPLAYA_AutoSelect and NqPLAYA_DuplicateInstances: every selected object gets an
   instance (NqCLID_INSTANCE 132) of it, named as it and placed as it under the same parent, right
   after it; a selected instance gets one of the object it shows unless DuplicateInstances is
   set. With AutoSelect the new instances become the selection. One undo step; answers the
   number of instances made. */
#define NqPLAYM_MAKEINSTANCES 73013
#define NqPLAYA_AutoSelect 73504
#define NqPLAYA_DuplicateInstances 73526

/* primitive methods and attributes the layers and tool bars use */
#define NqPRIMM_SETFLAG 140004
#define NqPRIMM_CLEARFLAG 140005
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007 /* p3 nonzero: edit the points, 0: the object */
#endif
#define NqPRIMM_EDITING 140008
#define NqPRIMM_SELECTCOUNT 140095
#define NqPRIMM_INVERTHANDLES 140122
/* The object's space becomes the one its class gives a new object (NqPRIMM_NORMALIZESPACE
   without a space), its absolute geometry kept. */
#define NqPRIMM_RESTORENATIVESPACE 140182
#define NqPRIMM_DELETABLESELECTCOUNT 140191
#define NqPRIMA_WfInvisible 140760
#define NqPRIMA_RtInvisible 140761
#ifndef NqTTM_ENDANIM
#define NqTTM_ENDANIM 70047
#endif

NQ_EXTERN_C_END

#endif
