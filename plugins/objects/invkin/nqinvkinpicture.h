// The inverse-kinematics handle's picture (plug-in private), 24 pixels wide and 16 high: the
// object's icon (nqinvkin.cpp) shows it as it is, the tool's (nqtoinvkin.cpp) 32 wide with four
// blank columns on either side. `width` is the picture's width as text, `pad` the blanks.
#ifndef NQ_PLUGINS_OBJECTS_INVKIN_NQINVKINPICTURE_H
#define NQ_PLUGINS_OBJECTS_INVKIN_NQINVKINPICTURE_H

// clang-format off
#define NQINVKIN_PICTURE(width, pad) \
    width " 16 17 1", \
    "  c None", \
    ". c #000000", \
    "a c #202020", \
    "b c #404040", \
    "c c #606060", \
    "d c #808080", \
    "e c #a0a0a0", \
    "f c #c0c0c0", \
    "g c #e0e0e0", \
    "h c #ffffff", \
    "i c #c00000", \
    "j c #e04040", \
    "k c #00c000", \
    "l c #0000c0", \
    "m c #c0c000", \
    "n c #00c0c0", \
    "o c #c000c0", \
    pad "                        " pad, \
    pad "        ........        " pad, \
    pad "      ..mmmmmmmm..      " pad, \
    pad "     .mm        mm.     " pad, \
    pad "    .m     ii     m.    " pad, \
    pad "   .m     iiii     m.   " pad, \
    pad "   .m      ii      m.   " pad, \
    pad "   .m      ..      m.   " pad, \
    pad "   .m      ..      m.   " pad, \
    pad "   .m     .ll.     m.   " pad, \
    pad "    .m   .l  l.   m.    " pad, \
    pad "     .mm.l    l.mm.     " pad, \
    pad "      ..mmmmmmmm..      " pad, \
    pad "        ........        " pad, \
    pad "                        " pad, \
    pad "                        " pad
// clang-format on

#endif
