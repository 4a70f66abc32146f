/*
 * Host class of icons (class 80). The headless host draws nothing: an icon
 * keeps the picture description and size it was made with.
 */
#ifndef NQ_NQSYSTEM_NQICON_H
#define NQ_NQSYSTEM_NQICON_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ICON 80u

#define NqICONA_Data 80500   /* void *: the picture description (not copied) */
#define NqICONA_Width 80501  /* int */
#define NqICONA_Height 80502 /* int */
#define NqICONA_Depth 80503  /* int: bits per pixel */
/* int, at creation: NqICONF_XPM says the data is {name, XPM lines} of a picture of one
   character a pixel whose size is the icon's; a picture that is not one is refused (reported;
   the creation answers NULL). */
#define NqICONA_Format 80504
#define NqICONF_XPM 1

int NqRegisterIconClass(NqAPP *app);

NQ_EXTERN_C_END

#ifdef __cplusplus
#include "oops/nqoops.h"

/* A class's icon (Width x Height, depth 8) made from `data` on the first request and held by one
   reference until released. Without the icon class, or when its creation fails, there is none,
   and the next request tries again. */
template <int Width, int Height = 16>
struct NqHeldIcon {
    NqOBJ *icon = NULL;
    NqOBJ *get(const void *const *data)
    {
        if (!icon && NqClassFind(NqCLID_ICON)) {
            icon =
                (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(Width),
                                        NqICONA_Height, NqIntToWord(Height), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
            if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        }
        return icon;
    }
    void release()
    {
        if (icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(icon, NqRM_UNREF, NULL);
        icon = NULL;
    }
};
#endif

#endif
