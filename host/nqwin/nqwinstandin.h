/*
 * What only the stand-in's window library has: the registration of the
 * classes that only the host itself asks for, and the font its headless
 * widgets measure text with. Host code and tests include it as
 * "nqwin/nqwinstandin.h".
 */
#ifndef NQ_HOST_NQWIN_NQWINSTANDIN_H
#define NQ_HOST_NQWIN_NQWINSTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

int NqRegisterFontClass(NqAPP *app);
int NqRegisterMenuClass(NqAPP *app);
/* The recording draw context, with the draw-context class it builds on. */
int NqRegisterRecDrawContextClass(NqAPP *app);
int NqRegisterSplitterClass(NqAPP *app);

/* The font shared by windows without one of their own (made when the font class is registered). */
NqOBJ *NqDefaultFont(void);

NQ_EXTERN_C_END

#endif
