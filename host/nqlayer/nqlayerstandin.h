/*
 * What only the stand-in host has of its layer library: the registrations the host makes
 * itself, the select list's readers and the channel value refresh its value widget uses.
 */
#ifndef NQ_HOST_NQLAYER_NQLAYERSTANDIN_H
#define NQ_HOST_NQLAYER_NQLAYERSTANDIN_H

#include "nqlayer/nqobjlayer.h"

NQ_EXTERN_C_BEGIN

/* The select list 66, the object layer 75, the layer 63, the primitive layer 73 and the
   clipboard 64 (nqlayerclasses.cpp); nonzero when all exist. */
int NqRegisterLayerClasses(NqAPP *app);
int NqRegisterSelectListClass(NqAPP *app);
int NqRegisterObjectLayerClass(NqAPP *app);
int NqRegisterLayerClass(NqAPP *app);
int NqRegisterPrimLayerClass(NqAPP *app);
int NqRegisterClipboardClass(NqAPP *app);
/* The primitive layer's extension method "NqPrimEvalToSDS" (u, v, object): a new polygonal
   subdivision surface of u by v faces sampled from the object's evaluation, points in absolute
   space; NULL for an object that does not evaluate (nqprimeval.cpp). */
int NqRegisterPrimEvalMethod(NqAPP *app);
/* The layer list 65 and the application's root object 316 (nqlayerlist.cpp). */
int NqRegisterLayerListClass(NqAPP *app);
int NqRegisterNordClass(NqAPP *app);

/* A paste as the host's Edit menu makes it: inside one atomic-undo bracket of the layer, the
   layer's paste handlers run on the clipboard (NqOLAYM_DOPASTEHANDLERS) and a copy of each
   object the clipboard holds is inserted at the layer's top, in the clipboard's order. Answers
   the number of objects pasted, or -1 (reported) when the handlers refused the paste or an
   object could not be copied: then nothing is pasted. */
int NqHostPaste(NqOBJ *layer, NqOBJ *clipboard);

/* Makes `level` the scene root of the primitive layer `prims` (NqPLAYA_Root), as the host does
   wherever it makes or loads a scene: a level that has no parent and is not yet one of the
   layer's objects is inserted at the layer's top first, so that the scene's objects lie in the
   layer. Answers 1, or 0 (reported) without a layer or for an object that is not a level. */
int NqHostSetSceneRoot(NqOBJ *prims, NqOBJ *level);

/* The interactor a layer 63 started last (NULL-safe). */
NqOBJ *NqHostLayerInteractor(NqOBJ *layer);

/* An object about to change its attribute `tag` of its own accord (not through a write of the
   layer): while the calling thread is inside an atomic-undo bracket of an object layer, the
   old value is kept in that bracket's undo step, so that the layer's UNDO restores it; a
   primitive lying in the layer has its whole state kept too (as its first message would), for a
   change that reaches it without a message to it (a class method over several objects). */
void NqHostJournalChange(NqOBJ *obj, NqINT tag);

/* An object just placed under a level by another object of its own accord (not through the
   layer's INSERTTO): while the calling thread is inside an atomic-undo bracket of an object
   layer, that bracket's undo step takes it out again. */
void NqHostJournalInsert(NqOBJ *obj);

/* The dispatcher every primitive is given at its creation: inside an atomic-undo bracket of
   an object layer (or that layer's exclusive lock taken by message), the first message that may
   change an object lying in the layer keeps a state copy of it (NqHostStateCopy) in the open
   undo step, whatever the message: an attribute SET, a method, a GET of an array or of the
   matrix that the caller may change in place. The step keeps the copy when the object announced
   a change (NqMM_CHANGED) or its children changed; undo exchanges the object's state with the
   copy, so that the same entry serves the redo. Then the class's own dispatcher runs. */
void *NqHostJournalDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

/* An atomic-undo bracket of the layer opened and closed by the host itself (no message is
   sent): the macro recorder brackets what an executed exclusive lock of a layer covers. */
void NqHostLayerBeginStep(NqOBJ *layer);
void NqHostLayerEndStep(NqOBJ *layer);

/* Redoes the step the last NqOLAYM_UNDO of the layer took back: nonzero when it restored
   anything. A new undo step drops what could be redone. */
int NqHostLayerRedo(NqOBJ *layer);

/* The steps NqHostLayerRedo could redo (0 for anything but an object layer). */
int NqHostLayerRedoSteps(NqOBJ *layer);

/* The layer keeps no undo steps from now on: what a bracket journals is dropped when it closes
   (an interactor's preview layer, which nobody undoes). NULL-safe. */
void NqHostLayerKeepNoUndo(NqOBJ *layer);

/* The progress indicator of the first object layer that holds `obj` (as a top object, below its
   scene root or selected) and has one; NULL for none. */
NqOBJ *NqHostProgressIndicatorOf(NqOBJ *obj);

/* The object layer that holds `obj` (a primitive layer before any other), or NULL. */
NqOBJ *NqHostObjectLayerOf(NqOBJ *obj);

/* The top objects of an object layer, in insertion order (NULL-safe). */
int NqObjectLayerCount(NqOBJ *layer);
NqOBJ *NqObjectLayerGet(NqOBJ *layer, int index);

/* Selected objects of a select list, in selection order (NULL-safe). */
int NqSelectListCount(NqOBJ *list);
NqOBJ *NqSelectListGet(NqOBJ *list, int index);

/* NqOWuSetFloatGad for a channel value gadget (its NqCHVALGA_Value); NqCHVALGM_SETBYSELECTLIST
   uses it. */
int NqOWuSetChannelValueGad(NqOBJ *list, NqOBJ *widget, NqINT attribute);

NQ_EXTERN_C_END

#endif
