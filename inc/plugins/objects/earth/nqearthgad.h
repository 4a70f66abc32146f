/*
 * The earth plug-in's wire and gadgets: the geoid wire 3033 ("nqwigeoid", a shaded wire of the
 * geoid with its class colour), the geoid's property page 3031 ("nqgeoidgd": Level 0 .. 2 and
 * the box) and tool bar 3032 ("nqgeoidtb": Level 0 .. 10), the earth's property page 3025
 * ("nqearthgd": every setting) and tool bar 3029 ("nqearthtb": the settings changed most
 * often). The pages refresh for the changes their tables list: the earth's page not for the
 * latitude and longitude alone, the geoid's page not for the box alone.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQEARTHGAD_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQEARTHGAD_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIGEOID 3033u
#define NqWIGEOIDM_NEWWIRE 3033000 /* class method: p3 the geoid: a new shaded wire bound to it */

#define NqCLID_GEOIDGADGET 3031u
#define NqGEOIDGM_LEVEL 3031000
#define NqGEOIDGM_MINLON 3031001
#define NqGEOIDGM_MAXLON 3031002
#define NqGEOIDGM_MINLAT 3031003
#define NqGEOIDGM_MAXLAT 3031004

#define NqCLID_GEOIDTOOLGADGET 3032u
#define NqGEOIDTGM_LEVEL 3032000

#define NqCLID_EARTHGADGET 3025u
#define NqEARTHGM_ACTIVE 3025000
#define NqEARTHGM_COLOR 3025002
#define NqEARTHGM_ELEVATION 3025003
#define NqEARTHGM_ORDERLON 3025004
#define NqEARTHGM_ORDERLAT 3025005
#define NqEARTHGM_RESOLLON 3025006
#define NqEARTHGM_RESOLLAT 3025007
#define NqEARTHGM_SERVER 3025008
#define NqEARTHGM_ELEVSERVER 3025009
#define NqEARTHGM_LATITUDE 3025010
#define NqEARTHGM_LONGITUDE 3025011
#define NqEARTHGM_NUMTHREADS 3025012

#define NqCLID_EARTHTOOLGADGET 3029u
#define NqEARTHTGM_QUALITY 3029000
#define NqEARTHTGM_ACTIVE 3029001
#define NqEARTHTGM_SERVER 3029002
#define NqEARTHTGM_ELEVSERVER 3029003
#define NqEARTHTGM_LATITUDE 3029005
#define NqEARTHTGM_LONGITUDE 3029006
#define NqEARTHTGM_ELEVATION 3029007

int NqRegisterWiGeoidClass(NqAPP *app);
int NqRegisterGeoidGadgetClass(NqAPP *app);
int NqRegisterGeoidToolGadgetClass(NqAPP *app);
int NqRegisterEarthGadgetClass(NqAPP *app);
int NqRegisterEarthToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
