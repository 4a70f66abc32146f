/*
 * The host's primitive attributes, flags and messages that the building classes send or
 * answer, as the host numbers them (where its headers do not declare them).
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLPRIM_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLPRIM_H

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqttag.h"
#include "plugins/objects/measure/nqmsrprim.h"

#ifndef NqPRIMA_MatrixTranslate
#define NqPRIMA_MatrixTranslate 140503
#endif
#ifndef NqPRIMA_SelectiveVisibility
#define NqPRIMA_SelectiveVisibility 141246
#endif
#ifndef NqPRIMA_DrawOnlySelected
#define NqPRIMA_DrawOnlySelected 141258
#endif
#ifndef NqPRIMA_RtInvisible
#define NqPRIMA_RtInvisible 140761
#endif

#endif
