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

/* Nonzero when the class exists after the call. */
int NqRegisterTaggedValueClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
