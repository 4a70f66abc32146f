// A wire class's own colour (nqwire/nqwirecolor.h) read back: while the class defines none the
// wire base's colour answers, once defined its own; either way a class whose base answers in its
// place refuses nothing; the define switch reads as it was set.
#ifndef NQ_TESTS_SUPPORT_WIRE_COLOUR_H
#define NQ_TESTS_SUPPORT_WIRE_COLOUR_H

#include <gtest/gtest.h>

#include "core/nqcolor.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"

namespace wirecolour {

// Defines and undefines the colour of `clid` in turn and reads it back, the wire base's colour
// being `host` meanwhile; the class is left defining none.
inline void expect_answered_by_base(NqCLID clid)
{
    SCOPED_TRACE(testing::Message() << "wire class " << clid);
    const NqFLOATCOLOR3 host = {0.25, 0.5, 0.75}, own = {1, 0, 0};
    NqSetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &host, NqTAG_END);
    NqSetClassAttrs(clid, NqWIRECA_Color, &own, NqTAG_END);
    struct Case {
        NqINT define;
        NqFLOATCOLOR3 answered;
    } cases[] = {{0, host}, {1, own}, {0, host}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.define);
        NqSetClassAttrs(clid, NqWIRECA_DefineColor, NqIntToWord(c.define), NqTAG_END);
        NqFLOATCOLOR3 color = {-1, -1, -1};
        NqTAG tags[] = {{NqWIRECA_Color, &color}, {NqTAG_END, NULL}};
        EXPECT_EQ(NqSendClassMsgA3(clid, NqRM_GETCLATTR, NULL, NULL, tags), nullptr) << "nothing refused";
        EXPECT_EQ(color.red, c.answered.red);
        EXPECT_EQ(color.green, c.answered.green);
        EXPECT_EQ(color.blue, c.answered.blue);
    }
}

// The switch keeps the number it was given, and any number but 0 makes the class's own colour
// apply; the class is left defining none.
inline void expect_define_kept(NqCLID clid)
{
    SCOPED_TRACE(testing::Message() << "wire class " << clid);
    const NqFLOATCOLOR3 own = {1, 0, 0};
    NqSetClassAttrs(clid, NqWIRECA_Color, &own, NqTAG_END);
    for (NqINT define : {2, 1, 0}) {
        SCOPED_TRACE(define);
        NqSetClassAttrs(clid, NqWIRECA_DefineColor, NqIntToWord(define), NqTAG_END);
        NqINT kept = -1;
        NqFLOATCOLOR3 color = {-1, -1, -1};
        NqGetClassAttrs(clid, NqWIRECA_DefineColor, &kept, NqWIRECA_Color, &color, NqTAG_END);
        EXPECT_EQ(kept, define);
        EXPECT_EQ(color.red == own.red && color.blue == own.blue, define != 0);
    }
}

} // namespace wirecolour

#endif
