/*
 * The animated-tag base 70 ("nqttag"), the superclass of every primitive: it keeps the
 * object's tagged values. A tagged value is an attribute whose tag carries its type letter in
 * the top byte ('I' an int, 'F' a float, ...; NqTT_TYPE); the primitive's store keeps it as
 * any other attribute (SET, GET, saved with the object, journaled for undo).
 *
 * Keys: an 'I' tagged value can name an object by a number. A dependency key links the
 * objects that carry the same value under its tag; REMOVEDEPENDENTTAGGED takes the object out
 * of its link (the key is removed), CHANGEDEPENDENTTAGGED moves it to the link of another value.
 */
#ifndef NQ_NQOBJ_NQTTAG_H
#define NQ_NQOBJ_NQTTAG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TTAG 70u

/* p3 the tag of a tagged value: the value is removed (a GET reads it as never set); 1, or NULL
   when the object kept no such value or the tag carries no type letter. */
#ifndef NqTTM_DELETETAG
#define NqTTM_DELETETAG 70001
#endif
/* The object's unique id (NqTTA_UniqueId), given one from NqUniqueId when it has none yet:
   answers the id. */
#ifndef NqTTM_ALLOCANDGETUNIQUEID
#define NqTTM_ALLOCANDGETUNIQUEID 70021
#endif
/* p1 the tag of an 'I' key (NqTTA_UniqueId), p3 the key of a dependent: the dependent (a point
   group whose records name the object by its unique id) is announced. The host's objects find
   their dependents by those records and keep nothing more: 1, or NULL for a tag that is no 'I'
   tag. */
#ifndef NqTTA_UniqueId
#define NqTTA_UniqueId (NqTT_IMASK | 70704)
#endif
#ifndef NqTTM_ADDDEPENDENTTAGGED
#define NqTTM_ADDDEPENDENTTAGGED 70022
#endif
/* p1 the tag of an 'I' dependency key: the object's key is removed; 1, or NULL when it had none. */
#ifndef NqTTM_REMOVEDEPENDENTTAGGED
#define NqTTM_REMOVEDEPENDENTTAGGED 70023
#endif
/* p1 the tag of an 'I' dependency key, p3 the new key (an int): the object's key becomes p3;
   1, or NULL for a tag that is no 'I' tag. */
#ifndef NqTTM_CHANGEDEPENDENTTAGGED
#define NqTTM_CHANGEDEPENDENTTAGGED 70051
#endif

/* The keys instances and their sources are linked by: on a source, the key its instances hold
   in NqINSTANCEA_SourceId; and the dependency key of an object. */
#ifndef NqTTA_SourceKey
#define NqTTA_SourceKey 1230989684 /* 'I','_','i','t' */
#endif
#ifndef NqTTA_DependencyKey
#define NqTTA_DependencyKey 1230989668 /* 'I','_','i','d' */
#endif

/* An object's switch for the growth, layout and rebuild work it does for itself (1 on, 0 off);
   the primitive's store keeps it like any other value. */
#ifndef NqTTA_Enabled
#define NqTTA_Enabled 70541
#endif
/* Deferred messages of an object (the application's idle queue, which holds a reference on the
   receiver while the message waits): DOMSGAWHENIDLE queues the method p2 to the object p1 with
   p3 as its p3; FLUSHIDLES (p3 an object) delivers at once what waits for that object and
   answers the number delivered. Both answer 1 / the count, 0 without an application. */
#ifndef NqTTM_DOMSGAWHENIDLE
#define NqTTM_DOMSGAWHENIDLE 70044
#endif
/* Asynchronous calls over the application's executor (oops/nqasync.h): p1 the target, p2 its
   method, p3 the executor's message tags (NqRA_P1 .. NqRA_P3, NqASYNCA_ThreadCount,
   NqASYNCA_NotifyObj / NotifyMth / NotifyContext, NqASYNCA_Synchronize). DOASYNC runs the
   call (or ThreadCount calls in parallel) on worker threads; DOASYNCEXCLUSIVE runs one call
   while it holds the exclusive lock of the scene's primitive layer. The target is referenced
   until its call has run and the notification was sent. 1 when queued (the run's result when
   synchronised), 0 when refused. */
#define NqTTM_DOASYNCEXCLUSIVE 70152
#define NqTTM_DOASYNC 70154
/* The primitive layer whose exclusive lock DOASYNCEXCLUSIVE holds, or NULL when the
   application has no scene: code on the main thread that changes what such calls change
   takes the same lock first. */
#define NqTTM_EXCLUSIVELAYER 70991
#ifndef NqTTM_FLUSHIDLES
#define NqTTM_FLUSHIDLES 70045
#endif
/* The scene's time reaches an object: p2 the frame number (a word), p3 an NqFLOAT * of the time
   in seconds. The host's primitives keep the time (NqTTA_Time answers it); a level passes the
   message on to its children, so a time sent to a scene's root reaches its whole tree. */
#ifndef NqTTM_TIME
#define NqTTM_TIME 70010
#endif
/* Nonzero when the object's look depends on the time: the host's primitives answer 1 while a
   choreography animates them (NqTTM_GETCHORCOUNT above 0), else 0. */
#ifndef NqTTM_ISTIMEBASED
#define NqTTM_ISTIMEBASED 70090
#endif
/* Nonzero for an object that renders with materials of its own; the host's classes answer 0. */
#ifndef NqTTM_USESMATERIAL
#define NqTTM_USESMATERIAL 70029
#endif
/* GET: the object's time (NqFLOAT *, seconds): the last NqTTM_TIME it heard, 0 before any. */
#ifndef NqTTA_Time
#define NqTTA_Time 70560
#endif
/* The number of choreographies animating the object (0 while none does). */
#ifndef NqTTM_GETCHORCOUNT
#define NqTTM_GETCHORCOUNT 70131
#endif

/* p3 a tag: nonzero when the object keeps a value under it. */
/* p3 NqFLOAT *: the factor that turns the times of time messages into seconds (1 in this
   host, whose times are seconds already). */
#ifndef NqTTM_GETENDTIME
#define NqTTM_GETENDTIME 70048
#endif
/* The class's NqRCA_Version: above 12, time messages carry times to be scaled by GETENDTIME. */
#define NqTTAG_VERSION 13
#ifndef NqTTM_FINDTAG
#define NqTTM_FINDTAG 70003
#endif

/* ---- animation: managed tags and choreographies ----
   An object's animated attributes may be routed through choreographies: each choreography has
   a controller class (NqTTA_AniClid: the point controller NqCLID_ACPOINT, the assignment
   NqCLID_ACASSIGN ...), a name, an input object (KiObj) with its methods (KiBeginMth before,
   KiMth for the values, KiEndMth after; 0 for none), a weight (1 at first) and the attributes it
   drives. When the animator evaluates the object at a time, each driven attribute starts from
   its rest value and the choreographies act on it in their order: KiBeginMth (p1 the object,
   p2 the NqFLOAT * weight, p3 the NqANIMATEDTAG), KiMth (p1 the object, p2 the
   NqACPOINTCONTEXT, p3 the values, changed in place), KiEndMth (as KiBeginMth).
   MANAGETAG (tags AniTag, AniClid, AniName, KiObj, KiMth, KiBeginMth, KiEndMth,
   AniForceNewChor): the attribute is driven by a choreography of KiObj; with AniForceNewChor 0
   a choreography of the same input and class takes it on, else (the default) a new one is
   appended. 1, or NULL without an attribute or an input object.
   ISMANAGED (tags AniTag, AniTagIndex, KiObj, AniClid; each optional): nonzero when a
   choreography matching the given ones drives the attribute.
   NEWANIMTAG (p1 the tag, p3 the index): the object's animated-tag record of that attribute
   (kept by the object until it is deleted).
   NEWCHOR (p1 the controller class, p2 the index, p3 the name): a choreography without input is
   put at that index (clamped); 1.
   GETCHORINPUT (p3 the index): its input object, or NULL.
   SETKEYFRAMEINPUTOBJECT (tags KiChoreographyIndex, KiObj, KiBeginMth, KiMth, KiEndMth):
   gives that choreography its input; 1, or NULL for an index out of range.
   NEWCHOROBJ (p1 an NqANIMATEDTAG, p3 the index): the choreography drives that attribute; 1.
   DELCHORBYINPUT (p3 the input): every choreography of that input goes; their number.
   NqTTA_CurrentChor (GET): the index of the last choreography, -1 while there is none.
   CALLUPDATE (p1 a dependent, p2 the model id, p3 a tag): the dependent is sent NqRM_UPDATE with
   (the object, p2, p3); 1.
   BEGINANIM and ENDANIM bracket a pass of the animator on the constructors it evaluates. */
#define NqTTM_SETKEYFRAMEINPUTOBJECT 70013
#ifndef NqTTM_BEGINANIM
#define NqTTM_BEGINANIM 70046
#endif
#ifndef NqTTM_ENDANIM
#define NqTTM_ENDANIM 70047
#endif
#define NqTTM_ISMANAGED 70064
#define NqTTM_NEWANIMTAG 70066
#define NqTTM_GETCHORINPUT 70067
#define NqTTM_NEWCHOROBJ 70068
#ifndef NqTTM_CALLUPDATE
#define NqTTM_CALLUPDATE 70084
#endif
#define NqTTM_MANAGETAG 70107
#define NqTTM_DELCHORBYINPUT 70109
#ifndef NqTTM_NEWCHOR
#define NqTTM_NEWCHOR 70113
#endif
#ifndef NqTTM_DELCHOR
#define NqTTM_DELCHOR 70114
#endif
/* The keyframe curves of an object: REMOVETAGANIMATTION (p1 a tag, p3 its index, -1 every index)
   takes the attribute out of every choreography that drives it and answers how many let it go;
   DELETEKEYFRAMER deletes the object's choreographies that drive nothing any more and answers
   their number. NqTTA_AnimRecord (boolean) is on while a recording writes into the curves. */
#ifndef NqTTM_REMOVETAGANIMATTION
#define NqTTM_REMOVETAGANIMATTION 70007
#endif
#ifndef NqTTM_DELETEKEYFRAMER
#define NqTTM_DELETEKEYFRAMER 70031
#endif
#ifndef NqTTA_AnimRecord
#define NqTTA_AnimRecord 70507
#endif
/* Key recording of values: between NqTTM_BEGINANIM and NqTTM_ENDANIM with NqTTA_AnimRecord on,
   each NqTTM_CHANGEANIMATEDTAGVALUE (p3 the tag) keeps the attribute's value as its key at the
   time the object heard last; NqPRIMA_Matrix (also as MatrixTranslate, MatrixRotate,
   MatrixScale), NqPRIMA_Points and the camera's NqCAMA_Position, NqCAMA_Direction and NqCAMA_Up
   are kept. Out of the bracket, an NqTTM_TIME gives each keyed attribute the value of its last
   key at or before that time (its first key before them), so that a GET reads it back.
   NqTTM_TAGISANIMATED (p1 a tag): nonzero while the object keeps keys of it. NqTTA_AnimIfTarget
   (boolean) is kept for the animator's passes. */
#define NqTTM_TAGISANIMATED 70005
#define NqTTA_AnimIfTarget 70548
#define NqTTA_AniTagIndex 70506
#define NqTTA_KiObj 70508
#define NqTTA_KiChoreographyIndex 70519
#define NqTTA_AniClid 70537
#define NqTTA_AniName 70538
#define NqTTA_KiMth 70539
#define NqTTA_AniForceNewChor 70540
#define NqTTA_CurrentChor 70544
#define NqTTA_KiBeginMth 70546
#define NqTTA_KiEndMth 70547

#define NqCLID_ACASSIGN 2307u /* the assignment controller */
#define NqCLID_ACPOINT 2313u  /* the point controller */

/* An animated attribute of an object. */
typedef struct nqanimatedtag {
    NqINT tag;
    NqINT index;
    NqOBJ *object;
} NqANIMATEDTAG;

/* What a choreography's KiMth is given with the values: their number, the bytes from one to the
   next, their type (NqTID_VECTOR, NqTID_VECTOR4, NqTID_AXIS, NqTID_COORDSYS, NqTID_FLOAT ...),
   the choreography's weight, the attribute, its index, the time, the caller's context and the
   animated-tag record. */
typedef struct nqacpointcontext {
    NqINT numvals;
    NqINT psize;
    NqINT type;
    NqFLOAT weight;
    NqINT tag;
    NqINT index;
    NqFLOAT time;
    void *context;
    NqANIMATEDTAG *attr;
} NqACPOINTCONTEXT;

/* Nonzero when the class exists after the call. */
int NqRegisterTaggedValueClass(NqAPP *app);

/* Recording keys: between NqTTM_RECORD p3 1 and p3 0 the object takes the time of each
   NqTTM_TIME (p3 an NqFLOAT *) as the time of the keys its later SETs of NqPRIMA_MatrixRotate,
   NqPRIMA_MatrixTranslate, NqCAMA_Scale and NqCAMA_FocusingDistance make (the key of a time
   and tag already keyed is replaced); 1. NqTTM_ISANIMATED answers nonzero while the object has
   keys; NqTTM_GETTIMELINE (p3 tags NqTTA_TimeBegin, NqTTA_TimeEnd: NqFLOAT * written) the first
   and last key time, 0 without keys. NqTTM_SETTIMELINE (p1 the choreography index, p3 tags
   NqTTA_TimeBegin, NqTTA_TimeEnd (NqFLOAT *), NqTTA_KiChoreographyIndex) places the keys of
   that choreography between the times given; NqTTM_COPYCHOR (p1 from, p3 to) copies the keys of
   one choreography to another; NqTTM_MIRRORTIMELINE (p3 the index) runs its keys backward;
   NqTTM_GETCHORCLID (p3 an index from 1) answers NqCLID_ACKEYFR for a key-frame choreography
   that exists, else 0. The keys are readable through NqHostTimeKeys (nqobj/nqobjstandin.h). */
#ifndef NqTTM_RECORD
#define NqTTM_RECORD 70024
#endif
#ifndef NqTTM_SETTIMELINE
#define NqTTM_SETTIMELINE 70034
#endif
#ifndef NqTTM_GETTIMELINE
#define NqTTM_GETTIMELINE 70035
#endif
#ifndef NqTTM_COPYCHOR
#define NqTTM_COPYCHOR 70036
#endif
#ifndef NqTTM_MIRRORTIMELINE
#define NqTTM_MIRRORTIMELINE 70037
#endif
#ifndef NqTTM_GETCHORCLID
#define NqTTM_GETCHORCLID 70038
#endif
#ifndef NqTTM_ISANIMATED
#define NqTTM_ISANIMATED 70039
#endif
/* p1 a recorded tag (p2 0, p3 -1): non-NULL while the object has keys of that tag. */
#ifndef NqTTM_GETANIMATIONCURVE
#define NqTTM_GETANIMATIONCURVE 70008
#endif
#ifndef NqTTA_TimeBegin
#define NqTTA_TimeBegin 70520
#endif
#ifndef NqTTA_TimeEnd
#define NqTTA_TimeEnd 70521
#endif
#ifndef NqCLID_ACKEYFR
#define NqCLID_ACKEYFR 2308u
#endif

NQ_EXTERN_C_END

#endif
