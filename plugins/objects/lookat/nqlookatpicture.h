// The look-at constructor's picture (plug-in private), 24 pixels wide and 16 high: the object's
// icon (nqlookat.cpp) shows it as it is, the tool's (nqtolookat.cpp) 32 wide with four blank
// columns on either side. `width` is the picture's width as text, `pad` the blanks.
#ifndef NQ_PLUGINS_OBJECTS_LOOKAT_NQLOOKATPICTURE_H
#define NQ_PLUGINS_OBJECTS_LOOKAT_NQLOOKATPICTURE_H

// clang-format off
#define NQLOOKAT_PICTURE(width, pad) \
    width " 16 5 1", \
    "  c None", \
    ". c #000000", \
    "a c #c00000", \
    "b c #00a000", \
    "c c #ffff00", \
    pad "                        " pad, \
    pad "          aaaa          " pad, \
    pad "         aaaaaa         " pad, \
    pad "         aa..aa         " pad, \
    pad "         aaaaaa         " pad, \
    pad "          aaaa          " pad, \
    pad "           bb           " pad, \
    pad "           bb           " pad, \
    pad "           bb           " pad, \
    pad "           bb           " pad, \
    pad "    c      bb      c    " pad, \
    pad "     c     bb     c     " pad, \
    pad "      c    bb    c      " pad, \
    pad "       c   bb   c       " pad, \
    pad "        c......c        " pad, \
    pad "                        " pad
// clang-format on

#endif
