// Every class the host registers (its libraries and the plug-ins of the build) that describes
// float attributes in a descriptor table: each such attribute, given NaN, an infinity or a
// value far too large, keeps a finite value, the old one; a finite value afterwards is taken.
// The classes are read from the application's class table, so a class added later is covered
// the day it is registered.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/host_classes.h"

namespace {

using ClassValues = HostClassesFixture;
using hostclasses::chain_descriptors;
using hostclasses::float_record_attr;

// The classes whose own tables (or their superclasses') describe float attributes.
std::vector<NqCLID> classes_with_float_attrs(NqAPP *app)
{
    std::vector<NqCLID> out;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        bool floats = false;
        for (const NqTAGNAME &d : hostclasses::class_descriptors(cl)) floats |= float_record_attr(d);
        if (floats) out.push_back(cl->object.clid);
    }
    return out;
}

struct FloatRecord {
    double v[32] = {};
};

FloatRecord value_of(NqOBJ *obj, NqINT tag)
{
    FloatRecord out;
    NqGetAttrs(obj, tag, out.v, NqTAG_END);
    return out;
}

bool same_channels(const FloatRecord &a, const FloatRecord &b, int n)
{
    return memcmp(a.v, b.v, sizeof(double) * (size_t)n) == 0;
}

TEST_F(ClassValues, NoDescribedFloatAttributeTakesANonFiniteOrHugeValue)
{
    const std::vector<NqCLID> classes = classes_with_float_attrs(app);
    ASSERT_GT(classes.size(), 20u); // the scene classes at least
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300};
    int objects = 0, attributes = 0;
    for (NqCLID clid : classes) {
        NqOBJ *obj = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        if (!obj) continue; // a class that needs creation tags of its own
        objects++;
        NqCLASS *cl = NqClassFind(clid);
        SCOPED_TRACE(cl && cl->object.name ? cl->object.name : std::to_string(clid));
        for (const NqTAGNAME &d : chain_descriptors(obj)) {
            if (!float_record_attr(d)) continue;
            SCOPED_TRACE(d.name);
            attributes++;
            const int n = NqTypeFloatChannels(d.type);
            const FloatRecord old = value_of(obj, d.tag);
            for (double b : bad) {
                SCOPED_TRACE(b);
                FloatRecord given;
                for (int i = 0; i < n; i++) given.v[i] = b;
                NqSetAttrs(obj, d.tag, given.v, NqTAG_END);
                const FloatRecord now = value_of(obj, d.tag);
                EXPECT_TRUE(NqValuesOk(now.v, n));
                EXPECT_TRUE(same_channels(now, old, n));
            }
            // A finite value inside any range a class keeps: taken (a value the class derives, up
            // to rounding), or refused by a rule of the class's own.
            FloatRecord fine;
            for (int i = 0; i < n; i++) fine.v[i] = 0.5;
            NqSetAttrs(obj, d.tag, fine.v, NqTAG_END);
            const FloatRecord now = value_of(obj, d.tag);
            EXPECT_TRUE(NqValuesOk(now.v, n));
            if (d.type == NqTID_FLOAT) {
                // A row that clamps to a bound of its own keeps 0.5 to that bound.
                double taken = fine.v[0];
                if ((d.bound & NqAB_LOW) && !(d.bound & NqAB_REFUSE) && taken < d.low) taken = d.low;
                if ((d.bound & NqAB_HIGH) && !(d.bound & NqAB_REFUSE) && taken > d.high) taken = d.high;
                EXPECT_TRUE(fabs(now.v[0] - taken) < 1e-12 || same_channels(now, old, n)) << now.v[0];
            }
        }
        NqObjectDelete(obj);
    }
    EXPECT_GT(objects, 20);
    EXPECT_GT(attributes, 100);
    RecordProperty("objects", objects);
    RecordProperty("attributes", attributes);
}

// Float arrays whose descriptor names the tag of their count, set as a script or the undo does
// (the array with its count).
bool float_array_attr(const NqTAGNAME &d)
{
    const NqUWORD other = NqTNF_LIST | NqTNF_INDEXED | NqTNF_BYVALUE | NqTNF_READONLY;
    return (d.flags & NqTNF_ARRAY) && !(d.flags & other) && d.arraysize_tag && !d.itemsize_tag &&
           NqTypeFloatChannels(d.type) > 0;
}

std::vector<double> array_of(NqOBJ *obj, const NqTAGNAME &d, NqINT count)
{
    const NqFLOAT *at = NULL;
    NqGetAttrs(obj, d.tag, &at, NqTAG_END);
    const size_t n = (size_t)count * (size_t)NqTypeFloatChannels(d.type);
    return at ? std::vector<double>(at, at + n) : std::vector<double>(n, 0.0);
}

TEST_F(ClassValues, NoDescribedFloatArrayTakesANonFiniteOrHugeElement)
{
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300};
    int arrays = 0;
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (!cl || cl->object.clid != id) continue;
        NqOBJ *obj = (NqOBJ *)NqObjectCreate(id, NqTAG_END);
        if (!obj) continue;
        SCOPED_TRACE(cl->object.name ? cl->object.name : std::to_string(id));
        for (const NqTAGNAME &d : chain_descriptors(obj)) {
            if (!float_array_attr(d)) continue;
            SCOPED_TRACE(d.name);
            NqINT count = 0;
            NqGetAttrs(obj, d.arraysize_tag, &count, NqTAG_END);
            if (count <= 0) {
                NqSetAttrs(obj, d.arraysize_tag, NqIntToWord(4), NqTAG_END);
                NqGetAttrs(obj, d.arraysize_tag, &count, NqTAG_END);
            }
            if (count <= 0 || count > 100000) continue; // an array the class sizes otherwise
            arrays++;
            const int n = NqTypeFloatChannels(d.type);
            const std::vector<double> old = array_of(obj, d, count);
            for (double b : bad) {
                SCOPED_TRACE(b);
                std::vector<double> given(old.size(), 0.25);
                given[(size_t)(count - 1) * (size_t)n] = b; // one channel of the last element
                // With its count (as the undo gives it) and alone (the class reads its own count).
                NqSetAttrs(obj, d.tag, given.data(), d.arraysize_tag, NqIntToWord(count), NqTAG_END);
                std::vector<double> now = array_of(obj, d, count);
                EXPECT_TRUE(NqValuesOk(now.data(), (int)now.size()));
                EXPECT_EQ(now, old);
                NqSetAttrs(obj, d.tag, given.data(), NqTAG_END);
                now = array_of(obj, d, count);
                EXPECT_TRUE(NqValuesOk(now.data(), (int)now.size()));
                EXPECT_EQ(now, old) << "alone";
            }
        }
        NqObjectDelete(obj);
    }
    EXPECT_GE(arrays, 5); // particles, triangle set, subdivision surface, polygon, NURBS at least
    RecordProperty("arrays", arrays);
}

} // namespace
