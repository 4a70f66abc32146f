// The wire classes of walls and rooms: their binding to buildings, roofs and rooms, what each
// draws (handle line, room symbol, colours), their class colours, hit tests, views that see
// the handle line edge-on, and hosts that offer no boolean wire.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/nqcolor.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwallwire.h"
#include "support/app_fixture.h"
#include "support/wall_fixture.h"
#include "support/wire_colour.h"
#include "support/nqtestdirs.h"

namespace {

// A draw context that refuses every polyline.
const NqCLID NqCLID_REFUSINGDC = 90687;
// The test that refuses polylines fills this record through NqClassRegister, and refusing_dispatch
// releases it. It sits at namespace scope because the dispatcher, a plain function, has to reach
// it and the class outlives the statement that registers it.
NqCLASSREG refusing_reg;

// Overrides a single drawing message. Everything else goes to the superclass, so a colour change
// still succeeds and only the polyline is answered with NULL.
void *refusing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqWFDCM_DRAWPOLY) return NULL;
    // The registration is released only when the message is addressed to this class itself, not
    // when some other object passes through the dispatcher.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&refusing_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

const NqFLOATCOLOR HANDLE_COLOR = {0.3, 1.0, 0.7, 1.0}, SYMBOL_COLOR = {0.0, 0.5, 1.0, 1.0};
// Compared element by element with what the draw context recorded, so the leading 6, the closing 0
// and the total length of 14 must match as well.
const std::vector<NqINT> SYMBOL = {6, -2, -5, -5, -5, -5, 5, 5, 5, 5, -5, 2, -5, 0};

// Sets up a host, loads the plug-in into it and creates a camera with a recording draw context. A
// test typically creates an object, asks it for its wire with wire_for(), sends a message with
// draw() and reads the recorded calls back through calls(). Objects passed through keep() belong
// to the fixture.
class WallWireTest : public AppFixture {
  protected:
    NqOBJ *cam = nullptr, *dc = nullptr;
    // Deleted in the order they were added. In wire_for(object(...)) the object is added first, so
    // it is deleted before the wire that draws it.
    std::vector<NqOBJ *> owned;
    // SetUp reads this, so a derived fixture has to change it in its constructor; a test body
    // would be too late.
    bool host_has_booleans = true;

    void SetUp() override
    {
        AppFixture::SetUp();
        // The host's classes come before the plug-in is loaded, because the plug-in registers its
        // wires according to the classes it finds at that moment.
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        if (host_has_booleans) {
            ASSERT_TRUE(NqRegisterWireClasses(app));
        } else {
            // Registers the wire base and the draw context one by one, leaving out the boolean
            // wire. The context created below therefore still works on such a host.
            ASSERT_TRUE(NqRegisterWireClass(app) && NqRegisterWireDrawContextClass(app));
        }
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqWFDCA_VCam, cam, NqTAG_END);
        ASSERT_TRUE(cam && dc);
    }

    void TearDown() override
    {
        // Kept objects go first, as one of them may be a draw context that uses the camera. Then
        // the fixture's own context goes, then the camera it was created with, and the application
        // last.
        for (NqOBJ *o : owned) NqObjectDelete(o);
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so either pointer may
        // still be null here.
        for (NqOBJ *o : {dc, cam})
            if (o) NqObjectDelete(o);
        AppFixture::TearDown();
    }

    // Passes its argument through, null included, so a caller can still test the result. Null is
    // not recorded.
    NqOBJ *keep(NqOBJ *o)
    {
        if (o) owned.push_back(o);
        return o;
    }

    // An object of `clid` whose first two points are `a` and `b`.
    NqOBJ *object(NqCLID clid, NqVECTOR a, NqVECTOR b)
    {
        NqOBJ *o = keep((NqOBJ *)NqObjectCreate(clid, NqTAG_END));
        NqVECTOR two[2] = {a, b};
        NqSetAttrs(o, NqPRIMA_Points, two, NqTAG_END);
        return o;
    }

    // Asks the object rather than creating a wire class directly, so the binding held by the
    // object's class is exercised too. The result is null when no wire is bound.
    NqOBJ *wire_for(NqOBJ *o) { return keep((NqOBJ *)NqSendMsgA3(o, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL)); }

    // Sends a drawing message to the wire afresh; the wire's answer.
    int draw(NqOBJ *wire, int method, NqOBJ *into = nullptr)
    {
        into = into ? into : dc;
        // Without the clearing, calls() would also return what earlier messages recorded, and the
        // exact counts in the tests would fail.
        NqWireDCClear(into);
        // The messages take the draw context in different places: icons and geometry as the second
        // parameter, edit handles as the third. For NqWIREM_RENDER both stay NULL.
        void *p2 = method == NqWIREM_RENDERICONS || method == NqWIREM_RENDERGEOMETRY ? into : NULL;
        void *p3 = method == NqWIREM_RENDEREDITHANDLES ? into : NULL;
        return NqWordToInt(NqSendMsgA3(wire, method, NULL, p2, p3));
    }

    // Collects pointers to the context's records, not copies, so read them before the next draw(),
    // which clears that context.
    std::vector<const NqWIREDRAWCALL *> calls(NqOBJ *from = nullptr) const
    {
        from = from ? from : dc;
        std::vector<const NqWIREDRAWCALL *> out;
        for (int i = 0; i < NqWireDCCount(from); i++) out.push_back(NqWireDCCall(from, i));
        return out;
    }
};

void expect_color(const NqFLOATCOLOR &a, const NqFLOATCOLOR &b)
{
    EXPECT_DOUBLE_EQ(a.red, b.red);
    EXPECT_DOUBLE_EQ(a.green, b.green);
    EXPECT_DOUBLE_EQ(a.blue, b.blue);
    EXPECT_DOUBLE_EQ(a.alpha, b.alpha);
}

void expect_vec(const NqVECTOR &a, const NqVECTOR &b)
{
    EXPECT_DOUBLE_EQ(a.r, b.r);
    EXPECT_DOUBLE_EQ(a.s, b.s);
    EXPECT_DOUBLE_EQ(a.t, b.t);
}

// The points differ only in s, which makes the line vertical and 3 long. Neither is the origin, so
// a wire that ignored its object's points and used zeros would be noticed.
const NqVECTOR BASE = {1, 0, 2}, TOP = {1, 3, 2};

} // namespace

TEST_F(WallWireTest, BothWiresAreBooleanWiresOfThePlugIn)
{
    struct Case {
        NqCLID clid;
        const char *name, *description;
    } cases[] = {{NqCLID_WIWALL, "nqwiwall", "Wall Wire"}, {NqCLID_WIROOM, "nqwiroom", "Room Wire"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char *name = nullptr, *description = nullptr, *library = nullptr, *organization = nullptr;
        // Starts at a value no class should report, so a query that writes nothing fails the
        // comparison below.
        NqINT super = -1;
        ASSERT_NE(NqClassFind(c.clid), nullptr);
        NqGetClassAttrs(c.clid, NqRCA_Name, &name, NqRCA_Description, &description, NqRCA_Library, &library,
                        NqRCA_Organization, &organization, NqRCA_SuperID, &super, NqTAG_END);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(description, c.description);
        EXPECT_STREQ(library, "nqwall");
        EXPECT_STREQ(organization, "Nordquil");
        EXPECT_EQ(super, (NqINT)NqCLID_WIBOOLEAN);
    }
}

// The wall wire binds rooms too, but the room wire comes after it and keeps them.
TEST_F(WallWireTest, EachObjectClassIsBoundToItsWire)
{
    struct Case {
        NqCLID object, wire;
        NqINT method;
    } cases[] = {{NqCLID_WALL, NqCLID_WIWALL, NqWIWALLM_WIREFOROBJECT},
                 {NqCLID_ROOF, NqCLID_WIWALL, NqWIWALLM_WIREFOROBJECT},
                 {NqCLID_ROOM, NqCLID_WIROOM, NqWIROOMM_WIREFOROBJECT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        NqINT clid = 0, method = 0;
        NqGetClassAttrs(c.object, NqPRIMCA_WireForObjClass, &clid, NqPRIMCA_WireForObjMth, &method, NqTAG_END);
        EXPECT_EQ(clid, (NqINT)c.wire);
        EXPECT_EQ(method, c.method);
        NqOBJ *o = keep((NqOBJ *)NqObjectCreate(c.object, NqTAG_END));
        NqOBJ *w = wire_for(o);
        ASSERT_NE(w, nullptr);
        // Compares the exact class id; a test by kind would also accept a wire of a derived class.
        EXPECT_EQ(((NqOBJECT *)w)->clid, c.wire);
        NqOBJ *drawn = nullptr;
        NqINT noownwire = -1;
        NqGetAttrs(w, NqWIREA_Object, &drawn, NqWIBOOLA_NoOwnWire, &noownwire, NqTAG_END);
        EXPECT_EQ(drawn, o);
        EXPECT_EQ(noownwire, 1);
    }
}

// Both draw their object's handle line in the handle colour and nothing of the object itself;
// only the room wire adds the room symbol at the floor point.
TEST_F(WallWireTest, WhatEachWireDraws)
{
    struct Case {
        const char *what;
        NqCLID object;
        bool symbol;
    } cases[] = {{"building", NqCLID_WALL, false}, {"roof", NqCLID_ROOF, false}, {"room", NqCLID_ROOM, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *w = wire_for(object(c.object, BASE, TOP));
        ASSERT_NE(w, nullptr);
        for (int method : {NqWIREM_RENDER, NqWIREM_RENDERGEOMETRY}) {
            // The answer is still 1: drawing nothing counts as success here, not as a refusal.
            EXPECT_EQ(draw(w, method), 1);
            EXPECT_EQ(NqWireDCCount(dc), 0) << method;
        }

        EXPECT_EQ(draw(w, NqWIREM_RENDEREDITHANDLES), 1);
        auto handles = calls();
        // One call sets the colour and one draws the line. The count is fatal on failure because
        // the next lines index both records.
        ASSERT_EQ(handles.size(), 2u);
        EXPECT_EQ(handles[0]->method, NqWFDCM_SETCOLOR);
        EXPECT_EQ(handles[1]->method, NqWFDCM_DRAWPOLY);
        // The colour is taken from the polyline's own record, so this checks what the line was
        // drawn with and not merely that some colour was set.
        expect_color(handles[1]->color, HANDLE_COLOR);
        ASSERT_EQ(handles[1]->count, 2);
        expect_vec(handles[1]->points[0], BASE);
        expect_vec(handles[1]->points[1], TOP);

        EXPECT_EQ(draw(w, NqWIREM_RENDERICONS), 1);
        auto icons = calls();
        // A room records two calls, the second being the symbol. Buildings and roofs record none,
        // so their case ends at the next line.
        ASSERT_EQ(icons.size(), c.symbol ? 2u : 0u);
        if (!c.symbol) continue;
        EXPECT_EQ(icons[1]->method, NqWFDCM_DRAWFIXEDELEMENT);
        expect_color(icons[1]->color, SYMBOL_COLOR);
        expect_vec(icons[1]->points[0], BASE);
        EXPECT_EQ(std::vector<NqINT>(icons[1]->element, icons[1]->element + icons[1]->elementcount), SYMBOL);
    }
}

TEST_F(WallWireTest, AWireWithoutAnObjectDrawsNoHandleAndNoSymbol)
{
    for (NqCLID clid : {NqCLID_WIWALL, NqCLID_WIROOM}) {
        SCOPED_TRACE(clid);
        // Created directly instead of through an object, so NqWIREA_Object has never been set.
        NqOBJ *w = keep((NqOBJ *)NqObjectCreate(clid, NqTAG_END));
        ASSERT_NE(w, nullptr);
        for (int method : {NqWIREM_RENDEREDITHANDLES, NqWIREM_RENDERICONS}) {
            EXPECT_EQ(draw(w, method), 1) << method; // the superclass's handles are drawn
            EXPECT_EQ(NqWireDCCount(dc), 0) << method;
        }
    }
}

TEST_F(WallWireTest, ARefusedHandleLineEndsTheHandlesWith0)
{
    // Derived from the recording wireframe context, which is therefore where NqDoSuperA3 in the
    // dispatcher leads.
    static const NqCLASSDEF def = {NqCLID_WIREFRAMEDRAWCONTEXT,
                                   NqCLID_REFUSINGDC,
                                   refusing_dispatch,
                                   0,
                                   "refusingdc",
                                   "test",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    ASSERT_TRUE(NqClassRegister(app, &def, &refusing_reg));
    NqOBJ *refusing = keep((NqOBJ *)NqObjectCreate(NqCLID_REFUSINGDC, NqWFDCA_VCam, cam, NqTAG_END));
    ASSERT_NE(refusing, nullptr);
    for (NqCLID object_class : {NqCLID_WALL, NqCLID_ROOM}) {
        SCOPED_TRACE(object_class);
        NqOBJ *w = wire_for(object(object_class, BASE, TOP));
        // The same message answers 1 with the ordinary context, so the 0 comes from the refused
        // polyline.
        EXPECT_EQ(draw(w, NqWIREM_RENDEREDITHANDLES, refusing), 0);
    }
}

// A view that looks along the handle line (the top view, for a vertical line) still gets both
// points: the handle is the draw context's to show as a dot. The room symbol keeps its size.
TEST_F(WallWireTest, EdgeOnViewsGetTheSameHandleAndSymbol)
{
    NqCOORDSYS front = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, top;
    // The top view is the camera's coordinate system as created, so it has to be read before the
    // loop overwrites it.
    NqGetAttrs(cam, NqVCA_CoordSys, &top, NqTAG_END);
    // One wire serves both views, so anything it kept from the first view would show up in the
    // second.
    NqOBJ *w = wire_for(object(NqCLID_ROOM, BASE, TOP));
    for (NqCOORDSYS *view : {&top, &front}) {
        NqSetAttrs(cam, NqVCA_CoordSys, view, NqTAG_END);
        EXPECT_EQ(draw(w, NqWIREM_RENDEREDITHANDLES), 1);
        ASSERT_EQ(calls().size(), 2u);
        expect_vec(calls()[1]->points[0], BASE);
        expect_vec(calls()[1]->points[1], TOP);
        EXPECT_EQ(draw(w, NqWIREM_RENDERICONS), 1);
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[1]->answer, 1);
        EXPECT_EQ(calls()[1]->elementcount, (NqINT)SYMBOL.size());
    }
}

// Each class keeps its own colour; while none is defined the colour is the host's and reported
// as refused.
TEST_F(WallWireTest, TheClassColourAppliesOnceDefinedAndIsPerClass)
{
    // Sends the raw message instead of using NqGetClassAttrs because the answer matters: it is
    // non-null when a tag was refused. The result is thus true for a refusal, not for success.
    auto read = [](NqCLID clid, NqFLOATCOLOR3 *color, NqINT *defined) {
        NqTAG tags[] = {{NqWIRECA_DefineColor, defined}, {NqWIRECA_Color, color}, {NqTAG_END, NULL}};
        return NqSendClassMsgA3(clid, NqRM_GETCLATTR, NULL, NULL, tags) != nullptr;
    };
    // The two colours differ in every component, so no single comparison can pass with the wrong
    // one.
    const NqFLOATCOLOR3 host = {0.25, 0.5, 0.75}, red = {1, 0, 0};
    NqSetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &host, NqTAG_END);
    for (NqCLID clid : {NqCLID_WIWALL, NqCLID_WIROOM}) {
        SCOPED_TRACE(clid);
        NqFLOATCOLOR3 color = {-1, -1, -1};
        NqINT defined = -1;
        EXPECT_TRUE(read(clid, &color, &defined));
        EXPECT_EQ(defined, 0);
        EXPECT_DOUBLE_EQ(color.blue, host.blue);
    }
    // Only the wall wire gets a colour. The room wire must go on reporting the host's 0.25, 0.5,
    // 0.75 as refused, which shows that the two classes share no state.
    NqSetClassAttrs(NqCLID_WIWALL, NqWIRECA_DefineColor, NqIntToWord(1), NqWIRECA_Color, &red, NqTAG_END);
    struct Case {
        NqCLID clid;
        bool refused;
        NqINT defined;
        NqFLOATCOLOR3 color;
    } cases[] = {{NqCLID_WIWALL, false, 1, red}, {NqCLID_WIROOM, true, 0, host}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        NqFLOATCOLOR3 color = {-1, -1, -1};
        NqINT defined = -1;
        EXPECT_EQ(read(c.clid, &color, &defined), c.refused);
        EXPECT_EQ(defined, c.defined);
        EXPECT_DOUBLE_EQ(color.red, c.color.red);
        EXPECT_DOUBLE_EQ(color.green, c.color.green);
        EXPECT_DOUBLE_EQ(color.blue, c.color.blue);
    }
    // Tags the wire does not know go to the superclass, which refuses them.
    NqTAG unknown[] = {{NqWIREA_DensityU, NqIntToWord(3)}, {NqTAG_END, NULL}};
    // The answer points at the refused tag itself, here the first in the list.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_WIWALL, NqRM_SETCLATTR, NULL, NULL, unknown), &unknown[0]);
}

// The define switch of both classes reads back the number it was given.
TEST_F(WallWireTest, TheDefineSwitchKeepsItsNumber)
{
    for (NqCLID clid : {NqCLID_WIWALL, NqCLID_WIROOM}) wirecolour::expect_define_kept(clid);
}

// The plug-in's initialisation registered both; a second call answers 1 and keeps the bindings
// and the colour the user set.
TEST_F(WallWireTest, ASecondRegistrationAnswers1AndChangesNothing)
{
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the functions
    // found below belong to the copy the plug-in loader opened.
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqwall.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto *wall_wire = (int (*)(NqAPP *))dlsym(lib, "NqRegisterWiWallClass");
    auto *room_wire = (int (*)(NqAPP *))dlsym(lib, "NqRegisterWiRoomClass");
    dlclose(lib); // the loader's handle keeps it open
    ASSERT_TRUE(wall_wire && room_wire);
    const NqFLOATCOLOR3 red = {1, 0, 0};
    NqSetClassAttrs(NqCLID_WIWALL, NqWIRECA_DefineColor, NqIntToWord(1), NqWIRECA_Color, &red, NqTAG_END);
    NqCLASS *before[] = {NqClassFind(NqCLID_WIWALL), NqClassFind(NqCLID_WIROOM)};
    EXPECT_EQ(wall_wire(app), 1);
    EXPECT_EQ(room_wire(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_WIWALL), before[0]);
    EXPECT_EQ(NqClassFind(NqCLID_WIROOM), before[1]);
    NqINT room = 0, defined = 0;
    NqFLOATCOLOR3 color = {-1, -1, -1};
    // Rooms are the binding worth checking, since the wall wire's registration binds them as well
    // and a repeat could take them from the room wire.
    NqGetClassAttrs(NqCLID_ROOM, NqPRIMCA_WireForObjClass, &room, NqTAG_END);
    NqGetClassAttrs(NqCLID_WIWALL, NqWIRECA_DefineColor, &defined, NqWIRECA_Color, &color, NqTAG_END);
    EXPECT_EQ(room, (NqINT)NqCLID_WIROOM);
    EXPECT_EQ(defined, 1);
    EXPECT_DOUBLE_EQ(color.red, 1);
}

// The wires are picked as the wire base picks: near the projected point, in the object's space.
TEST_F(WallWireTest, HitTestsGoThroughTheWireBase)
{
    NqOBJ *wall = object(NqCLID_WALL, BASE, TOP);
    NqOBJ *w = wire_for(wall);
    NqVECTOR far = {40, 0, 40}, near = BASE, point = BASE;
    NqHITDATA hd = {cam, nullptr, &near, 0, 0};
    EXPECT_NE(NqSendMsgA3(w, NqWIREM_HITPOINT, &point, NULL, &hd), nullptr);
    // Only the pointer's position changes, from the point itself to 39 and 38 units away in r and
    // t, so the differing answers come from distance alone.
    hd.hitpoint = &far;
    EXPECT_EQ(NqSendMsgA3(w, NqWIREM_HITPOINT, &point, NULL, &hd), nullptr);
    NqMATRIX m;
    EXPECT_NE(NqSendMsgA3(w, NqWIREM_MATRIXFORWIREHIT, m, NULL, NULL), nullptr);
}

namespace {

// A host whose wire library has no boolean wire.
class WallWithoutBooleanWire : public WallWireTest {
  protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the flag is in place when the
    // wire classes are registered.
    WallWithoutBooleanWire() { host_has_booleans = false; }
};

} // namespace

TEST_F(WallWithoutBooleanWire, NoWireIsBoundAndObjectsMakeNone)
{
    for (NqCLID clid : {NqCLID_WIWALL, NqCLID_WIROOM}) EXPECT_EQ(NqClassFind(clid), nullptr) << clid;
    for (NqCLID object_class : {NqCLID_WALL, NqCLID_ROOF, NqCLID_ROOM}) {
        NqOBJ *o = keep((NqOBJ *)NqObjectCreate(object_class, NqTAG_END));
        // The objects themselves can still be created, as their classes do not depend on the
        // boolean wire. Only the request for a wire comes back empty, and keep() then records
        // nothing.
        EXPECT_EQ(wire_for(o), nullptr) << object_class;
    }
}
