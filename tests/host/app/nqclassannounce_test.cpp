// Every class nqhost registers (its libraries and the plug-ins of the build) that announces
// changes to dependents: each attribute of its descriptors set once, with a dependent that, on
// the first announcement, deletes the object, has its level delete it, takes it out of its level
// or removes itself and the dependent after it. AddressSanitizer reports anything read after it
// was freed; the object is gone exactly when it was deleted, and the other dependent is told of
// a change at most once. The classes come from the application's class table, so a class
// registered later is covered the day it is.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "support/async_pump.h"
#include "support/host_classes.h"
#include "support/hostile_dependent.h"

namespace {

using ClassAnnouncements = HostClassesFixture;
using hostile::Act;

bool is_model(NqCLASS *cl)
{
    for (NqCLASS *c = cl; c; c = c->super)
        if (c->object.clid == NqCLID_MODEL) return true;
    return false;
}

// Attributes given as one record or one value.
bool settable(const NqTAGNAME &d)
{
    const NqUWORD other = NqTNF_ARRAY | NqTNF_LIST | NqTNF_INDEXED | NqTNF_PERPOINT | NqTNF_READONLY;
    if (d.flags & other) return false;
    if (hostclasses::float_record_attr(d)) return true;
    return d.type == NqTID_INTEGER || d.type == NqTID_BOOLEAN || d.type == NqTID_ENUM;
}

// A value other than the one the object has.
struct Value {
    double floats[32] = {};
    intptr_t word = 0;
    bool by_address = false;
};

Value changed_value(NqOBJ *obj, const NqTAGNAME &d)
{
    Value v;
    if (hostclasses::float_record_attr(d)) {
        v.by_address = true;
        NqGetAttrs(obj, d.tag, v.floats, NqTAG_END);
        for (int i = 0; i < NqTypeFloatChannels(d.type); i++) v.floats[i] += 0.25;
        return v;
    }
    NqINT old = 0;
    NqGetAttrs(obj, d.tag, &old, NqTAG_END);
    if (d.type == NqTID_BOOLEAN) {
        v.word = !old;
    } else if (d.maxmin_defined) {
        v.word = old + 1 <= d.maxval ? old + 1 : old - 1;
    } else
        v.word = old + 1;
    return v;
}

void set(NqOBJ *obj, NqINT tag, const Value &v)
{
    if (v.by_address)
        NqSetAttrs(obj, tag, v.floats, NqTAG_END);
    else
        NqSetAttrs(obj, tag, (void *)v.word, NqTAG_END);
}

TEST_F(ClassAnnouncements, ADependentMayDeleteOrDropTheObjectOrItselfWhenTold)
{
    // What the host does between events: rebuilds until quiet, then the idle queue until empty (a
    // request waiting there holds its receiver), and the asynchronous calls still out to their end
    // (a call holds what it works on until its notification is delivered).
    auto settle = [&] {
        NqHostRunReconstructsUntilQuiet(8);
        for (int i = 0; i < 64 && NqAppDoIdle(app); i++) {}
        if (NqHostAsyncOutstanding() > 0) nqtest::pump_until_drained(app);
    };
    const Act acts[] = {Act::DeleteModel, Act::LevelDeletesModel, Act::LevelDropsModel, Act::RemoveSelfAndNext};
    int classes = 0, announced = 0;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        if (!is_model(cl)) continue;
        const NqCLID clid = cl->object.clid;
        NqOBJ *probe = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        if (!probe) continue; // a class that needs creation tags of its own
        const std::vector<NqTAGNAME> descriptors = hostclasses::chain_descriptors(probe);
        NqObjectDelete(probe);
        NqHostRunReconstructs();
        const std::string name = cl->object.name ? cl->object.name : std::to_string(clid);
        SCOPED_TRACE(name);
        classes++;
        for (const NqTAGNAME &d : descriptors) {
            if (!settable(d)) continue;
            SCOPED_TRACE(d.name);
            for (Act act : acts) {
                SCOPED_TRACE((int)act);
                NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
                NqOBJ *obj = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
                ASSERT_TRUE(level && obj);
                const bool in_level = NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, obj) != NULL;
                if (!in_level && (act == Act::LevelDeletesModel || act == Act::LevelDropsModel)) {
                    NqObjectDelete(obj);
                    NqObjectDelete(level);
                    continue;
                }
                NqHostRunReconstructs();
                const int live = cl->instances;
                NqOBJ *first = hostile::watch(obj, act, level);
                NqOBJ *second = hostile::watch(obj, Act::Nothing, level);
                ASSERT_TRUE(first && second);
                hostile::data(first)->next = second;
                const Value v = changed_value(obj, d);
                set(obj, d.tag, v);
                settle();
                const bool acted = hostile::data(first)->acted;
                announced += acted;
                if (acted) {
                    EXPECT_EQ(hostile::updates(first), 1);
                    if (act == Act::RemoveSelfAndNext)
                        EXPECT_EQ(hostile::updates(second), 0);
                    else
                        EXPECT_LE(hostile::updates(second), 1);
                }
                // A level's drop releases the level's reference, the only one: the object goes.
                const bool deleted = acted && act != Act::RemoveSelfAndNext;
                EXPECT_EQ(cl->instances, deleted ? live - 1 : live);
                if (!deleted) {
                    set(obj, d.tag, v); // once more: the removed dependents hear nothing
                    settle();
                    if (acted && act == Act::RemoveSelfAndNext) {
                        EXPECT_EQ(hostile::updates(first), 1);
                        EXPECT_EQ(hostile::updates(second), 0);
                    }
                }
                if (!deleted && !in_level) NqObjectDelete(obj);
                NqObjectDelete(level);
                settle();
                hostile::release(first);
                hostile::release(second);
                EXPECT_EQ(cl->instances, live - 1 - (clid == NqCLID_LEVEL ? 1 : 0)); // the level too
            }
        }
    }
    EXPECT_GT(classes, 20);
    EXPECT_GT(announced, 100);
    RecordProperty("classes", classes);
    RecordProperty("announced", announced);
}

} // namespace
