/*
 * What only the stand-in's code library has: the registration of its classes,
 * which only the host itself asks for, and the read-back of what its
 * information object and macro recorder received. Host code and tests
 * include it as "nqcode/nqcodestandin.h".
 */
#ifndef NQ_HOST_NQCODE_NQCODESTANDIN_H
#define NQ_HOST_NQCODE_NQCODESTANDIN_H

#include <stddef.h>

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Registers every class of the code library in dependency order; 1 when all of them exist. */
int NqRegisterCodeClasses(NqAPP *app);

int NqRegisterInfoClass(NqAPP *app);
int NqRegisterMacroRecorderClass(NqAPP *app);

/* The information object keeps the most recent messages; older ones are dropped. */
#define NqINFO_KEPT 256

/* The kept messages, oldest first: the text (NULL for an index out of range; valid until the
   next message arrives) and its level. */
int NqInfoMessageCount(NqOBJ *info);
const char *NqInfoMessageText(NqOBJ *info, int index, int *level);

/* The macro recorder keeps every message it is sent (its method, its three parameters and,
   for the tag-list methods, a flat copy of the tags whose by-address parameters point to the
   recorder's own copies) so that the actions can be read back. It executes NqMCM_EXECSNDMSG and
   answers the executed method's answer; other messages answer NULL. One message it received: */
typedef struct nqmacrorecord {
    int method;
    void *p1, *p2, *p3;
    NqTAG *tags;  /* flat copy of a p3 tag list (NqMCM_EXECSNDMSG, NqMCM_ADDMACEVENT, NqRM_SET), ended
                     by NqTAG_END; NULL for other methods */
    int tagcount; /* entries before the end */
} NqMACRORECORD;

/* The messages received so far, oldest first; NULL for an index out of range. The records stay
   valid until NqMacroRecorderClear or the recorder's deletion. */
int NqMacroRecorderCount(NqOBJ *recorder);
const NqMACRORECORD *NqMacroRecorderAt(NqOBJ *recorder, int index);
void NqMacroRecorderClear(NqOBJ *recorder);

/* The scene whose objects "NqCurrentLayer" (a layer 63), "NqCurrentPrims" (a primitive layer)
   and "NqCurrentInteractor" (the layer's interactor) name. */
void NqMacroRecorderSetScene(NqOBJ *recorder, NqOBJ *layer, NqOBJ *prims);
/* The macro monitor (class 2474) the recorder hands each action it records to, as one
   NqMMM_EVENT before executing it; held (NULL: none). */
void NqMacroRecorderSetMonitor(NqOBJ *recorder, NqOBJ *monitor);
/* Runs the actions of the macro recorded under `name` in the current scene; the number run, or
   -1 when there is no such macro. */
int NqMacroRecorderPlay(NqOBJ *recorder, const char *name);

int NqRegisterMacroClass(NqAPP *app);
/* Replays a macro object (826) in the current scene of the application's recorder, as a drop
   of the macro would; NqMacroRecorderPlay's answer. */
int NqMacroPlay(NqOBJ *macro);
/* The same as a message, so that a script drops a dragged macro: NqMACROM_PLAY sent to a macro
   object answers NqMacroPlay's answer. */
#define NqMACROM_PLAY 826001

/* The requesters and what they show, which nqhost registers after every host library (the code
   library's own list leaves them out): the options model (1691) and gadget (1734) bases, the load
   and save requesters (16, 17) and the requester box (1642). 1 when all of them exist. */
int NqRegisterRequesterClasses(NqAPP *app);

/* The load or save requester (16 or 17) headless, as a user picks a format in it: the options
   model and gadget the format registered with that requester are made (the gadget in a window
   of its own with the model, NqWGA_Model), the gadget refreshed, both deleted. 1, or 0 (reported)
   when the requester or the format's options are missing or cannot be made. */
int NqHostShowFormatOptions(NqCLID requester, NqCLID format);

/* The load requester (16) headless, as a user picks the file `file` of the format: as
   NqHostShowFormatOptions with the load requester, and before the gadget is made the format is
   created in read mode on the file with the model (NqIEA_Model) and sent NqIEM_READOPTIONS with
   p3 the model, so that the model knows what the file holds; the format object is deleted again.
   A format that refuses the file only shows its options. 1, or 0 (reported) as
   NqHostShowFormatOptions. */
int NqHostShowLoadOptions(NqCLID format, const char *file);

/* The boxes requesters (1642) showed, oldest first (the newest 256): the text of box `index`
   (NULL outside; valid until the clear or until 256 newer boxes came), its title, type and OK
   flag where the addresses are given. */
int NqHostRequestCount(void);
const char *NqHostRequestShown(int index, const char **title, int *type, int *ok);
void NqHostRequestsClear(void);

int NqRegisterProgressClass(NqAPP *app);
int NqRegisterUnitConversionClass(NqAPP *app);
int NqRegisterFilerClass(NqAPP *app);

/* Test hook of the filer: from now on the top-level records of objects of class `clid` that
   NqFIRM_SAVEAS writes name `version` for that class in their header, and with `fields` the
   record after its header is what `fields` writes (the fields of every class of the chain, in
   the older layout; answer nonzero on success) instead of what the classes write. A negative
   version ends it. */
typedef int (*NqHOSTOLDFIELDS)(NqOBJ *obj, NqOBJ *file, void *data);
void NqHostFilerWriteOlder(NqCLID clid, int version, NqHOSTOLDFIELDS fields, void *data);

/* The animator (class 87): NqANIMA_Time (NqFLOAT *) the time last evaluated; EVALUATEAT
   (p1 the scene's root level, p3 an NqFLOAT * time) evaluates the scene at that time (the
   animation of managed tags, NqHostEvaluateAt); 1, or NULL without a root or for a time that is
   no number. */
#define NqCLID_ANIMATOR 87u
#define NqANIMM_EVALUATEAT 87001
#define NqANIMA_Time 87500
int NqRegisterAnimatorClass(NqAPP *app);

/* How a report names an object: its name, else "an unnamed " and its class's name; written into
   `buffer` (of `size` bytes, cut to fit) and answered. */
const char *NqHostObjectLabel(NqOBJ *obj, char *buffer, size_t size);

NQ_EXTERN_C_END

#endif
