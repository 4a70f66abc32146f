// A bare object system for the object-system tests: an application record made by
// hand, the root class, captured error texts, and a small class "shape" (id 3000)
// with a subclass "box" (id 3001) that use the SET/GET handler pattern of every class.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

enum : NqCLID { CLID_SHAPE = 3000, CLID_BOX = 3001 };

enum {
    SHA_Size = CLID_SHAPE * 1000 + 500, // int
    SHA_Position,                       // vector: SET takes a pointer, GET copies 3 doubles
    SHA_Color,                          // rgba colour, as the position
    SHA_Points,                         // int array: pointer, item size, count
    SHA_PointSize,
    SHA_PointCount,
    SHA_Kind,                           // enum
    SHA_Child,                          // object
    BOXA_Depth = CLID_BOX * 1000 + 500, // float: SET takes a pointer
};

struct ShapeData {
    int size;
    double position[3];
    double color[4];
    int points[3];
    int kind;
    NqOBJ *child;
};

struct BoxData {
    double depth;
};

// Counts of what the test classes saw.
struct ClassCounters {
    int shape_setclattr = 0;
    int shape_sets = 0;
    int shape_gets = 0;
    int shape_deletes = 0;
};
extern ClassCounters g_counters;

int RegisterShapeClass();
int RegisterBoxClass();

class OopsTest : public ::testing::Test {
  protected:
    NqAPP app{};
    static std::vector<std::string> errors;

    static int capture_error(char *, int, char *text, void *)
    {
        errors.push_back(text);
        return 0;
    }

    void SetUp() override
    {
        errors.clear();
        g_counters = ClassCounters();
        memset(&app, 0, sizeof app);
        app.appname = (char *)"objtest";
        app.nqerror = capture_error;
        ASSERT_TRUE(NqOopsInit(&app));
        ASSERT_TRUE(NqRegisterRootClass(&app));
    }

    void TearDown() override
    {
        NqOopsFree(&app);
        NqRegisterClient(NULL);
    }

    bool error_contains(const std::string &needle) const { return error_count(needle) > 0; }

    int error_count(const std::string &needle) const
    {
        int n = 0;
        for (auto &e : errors)
            if (e.find(needle) != std::string::npos) n++;
        return n;
    }
};
