// Value types: sizes, channels, names.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "oops/nqvaltype.h"

// A size is in bytes and agrees with the channels where a channel type is given: a matrix has 16
// channels of 8-byte floats, hence 128. NqTID_LAST and the number 31 answer 0 to all three
// questions.
TEST(ValueTypes, SizesAndChannels)
{
    struct Case {
        NqTYPEID type;
        int size, channels;
        NqTYPEID channel_type;
    } cases[] = {
        {NqTID_INTEGER, 4, 1, NqTID_INTEGER},   {NqTID_FLOAT, 8, 1, NqTID_FLOAT},
        {NqTID_COLOR_RGBA, 32, 4, NqTID_FLOAT}, {NqTID_BYTECOLOR_RGB, 3, 3, NqTID_BYTE},
        {NqTID_VECTOR, 24, 3, NqTID_FLOAT},     {NqTID_STRING, 1, 1, (NqTYPEID)0},
        {NqTID_INTEGER3, 12, 3, NqTID_INTEGER}, {NqTID_BOOLEAN, 1, 1, NqTID_BYTE},
        {NqTID_COORDSYS, 96, 12, NqTID_FLOAT},  {NqTID_ENUM, 4, 0, (NqTYPEID)0},
        {NqTID_OBJECT, 0, 0, (NqTYPEID)0},      {NqTID_MATRIX, 128, 16, NqTID_FLOAT},
        {NqTID_TAG, 16, 0, (NqTYPEID)0},        {NqTID_SIZE, 8, 1, NqTID_SIZE},
        {NqTID_LAST, 0, 0, (NqTYPEID)0},        {(NqTYPEID)31, 0, 0, (NqTYPEID)0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NqSizeofType(c.type), c.size) << c.type;
        EXPECT_EQ(NqSubChannelCountOfType(c.type), c.channels) << c.type;
        EXPECT_EQ(NqSubTypeOf(c.type), c.channel_type) << c.type;
    }
}

TEST(ValueTypes, AssignCopiesTheTypesSize)
{
    double from[3] = {1, 2, 3}, to[3] = {0, 0, 0};
    EXPECT_EQ(NqAssignType(to, from, NqTID_VECTOR), 24);
    EXPECT_EQ(to[2], 3);
    int i = 5, j = 0;
    // The answer is the number of bytes copied. An object has size 0, so nothing moves and j keeps
    // its 0.
    EXPECT_EQ(NqAssignType(&j, &i, NqTID_OBJECT), 0);
    EXPECT_EQ(j, 0);
}

TEST(ValueTypes, Names)
{
    // The buffer starts with text because NqTidToStr appends to the string it finds; it must hold
    // a terminated string before the call.
    char buf[64] = "list ";
    EXPECT_EQ(NqTidToStr(buf, NqTID_FLOAT), 1);
    EXPECT_STREQ(buf, "list float ");
    strcpy(buf, "");
    EXPECT_EQ(NqTidToStr(buf, NqTID_ENUM), 0);
    EXPECT_STREQ(buf, "??? ");

    struct Case {
        NqTYPEID type;
        int sub;
        const char *before, *after;
        int answer;
    } cases[] = {
        {NqTID_COLOR_RGB, 3, "float ", "float a", 1},
        {NqTID_VECTOR4, 1, "float ", "float y", 1},
        {NqTID_INTEGER3, 7, "v", "v", 1},
        {NqTID_MATRIX, 12, "float ", "12", 1},
        {NqTID_FLOAT, 0, "f", "f", 1},
        {NqTID_SIZE, 0, "s", "s??? ", 0},
        {NqTID_OBJECT, 0, "", "??? ", 0},
        {NqTID_SIZE, -1, "s", "s", 1},
    };
    for (const Case &c : cases) {
        strcpy(buf, c.before);
        EXPECT_EQ(NqSubTidToStr(buf, c.type, c.sub), c.answer) << c.type << "/" << c.sub;
        EXPECT_STREQ(buf, c.after) << c.type << "/" << c.sub;
    }
}
