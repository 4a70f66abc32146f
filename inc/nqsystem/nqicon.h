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
/* NqICONF_SVG: the data is a file name ending ".svg" (ignoring case); the icon's loader for such
   names (NqICONCM_REGISTERLOADER) draws it at the icon's size into pixels the icon keeps
   (NqICONA_Pixels). Without a loader, or when it fails, the creation is refused (reported). */
#define NqICONF_SVG 2
/* const unsigned char *, GET: the pixels of an NqICONF_SVG icon, Width x Height of four bytes
   R, G, B, A (NULL for other icons). */
#define NqICONA_Pixels 80505

/* A loader of pictures by name: `name` without its extension, drawn at *w x *h; answers a new
   block of NqAllocMem of offset + *w x *h x 4 bytes (the pixels first, each pixel's R, G, B and
   A at byte ro, go, bo and ao; the offset spare bytes at the end) and sets *w and *h to the size
   delivered, or NULL. */
typedef unsigned char *(*NqICONLOADER)(const char *name, int *w, int *h, int offset, int ro, int go, int bo, int ao);
/* Class method, p3 an NqICONLOADER: the loader of ".svg" names from then on (NULL: none). */
#define NqICONCM_REGISTERLOADER 80000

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
