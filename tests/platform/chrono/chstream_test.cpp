// The library's binary streams in memory, its class factory, shared objects and systems.
#include <gtest/gtest.h>

#include "chrono/chglobals.h"
#include "chrono/chobjects.h"

namespace {

using namespace chrono;

TEST(ChStream, ValuesRoundTripInLittleEndianOrder)
{
    ChStreamOutBinaryMemory out;
    out << 0x01020304 << 1.5 << false << (long)-2 << std::string("two\0words", 9) << (const char *)nullptr;
    const std::vector<char> &b = out.GetBytes();
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
    ChStreamInBinaryMemory in(b);
    int i = 0;
    double d = 0;
    bool flag = true;
    long l = 0;
    std::string s, empty = "x";
    in >> i >> d >> flag >> l >> s >> empty;
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(flag);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(s, std::string("two\0words", 9));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_THROW(in >> i, ChException);
}

TEST(ChStream, CountsAndLengthsThatDoNotFitAreRefused)
{
    for (int count : {-1, 5, 0x7fffffff}) {
        SCOPED_TRACE(count);
        ChStreamOutBinaryMemory out;
        out << count << 'a' << 'b';
        ChStreamInBinaryMemory strings(out.GetBytes()), counts(out.GetBytes());
        std::string s = "kept";
        EXPECT_THROW(strings >> s, ChException);
        EXPECT_EQ(s, "kept");
        EXPECT_THROW(counts.ReadCount(8), ChException);
    }
    ChStreamOutBinaryMemory out;
    out << 2 << 1.0 << 2.0;
    ChStreamInBinaryMemory in(out.GetBytes());
    EXPECT_EQ(in.ReadCount(sizeof(double)), 2);
}

TEST(ChStream, ObjectsComeBackByClassNameOnlyWhenRegistered)
{
    ChMarker marker;
    marker.SetName("tip");
    marker.Frame().SetPos(ChVector<double>(1, 2, 3));
    ChStreamOutBinaryMemory out;
    out.AbstractWrite(&marker);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChMarker *back = in.AbstractReadCreate<ChMarker>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "tip");
    EXPECT_EQ(back->Frame().GetPos(), ChVector<double>(1, 2, 3));
    back->RemoveRef();
    ChStreamInBinaryMemory as_body(out.GetBytes());
    EXPECT_THROW(as_body.AbstractReadCreate<ChBody>(), ChException) << "a marker is no body";
    EXPECT_TRUE(ChClassRegisterCommon::IsRegistered("ChBody"));
    EXPECT_FALSE(ChClassRegisterCommon::IsRegistered("ChSystem"));
    EXPECT_EQ(ChClassRegisterCommon::Create("ChSystem"), nullptr);
    EXPECT_STREQ(marker.GetRTTI()->GetParentName(), "ChObj");
    EXPECT_TRUE(marker.GetRTTI()->IsA(ChObj::GetClassRTTI()));
    EXPECT_FALSE(marker.GetRTTI()->IsA(ChBody::GetClassRTTI()));
}

// A class whose code two modules carry (a program and a plug-in it loads) is registered by a
// registration object in each: the one made last is in force, and taking one back (the plug-in
// unloaded) leaves the other's in force.
struct TwiceRegistered {
    CH_RTTI_ROOT(TwiceRegistered)
    virtual ~TwiceRegistered() = default;
    int made_by = 0;
};

TEST(ChStream, ARegistrationTakenBackLeavesTheOtherOfItsNameInForce)
{
    static int last_maker = 0;
    ChClassRegisterCommon::Register(
        TwiceRegistered::GetClassRTTI(), [] { return (void *)(last_maker = 1, nullptr); }, &last_maker);
    {
        ChClassRegister<TwiceRegistered> second;
        EXPECT_TRUE(ChClassRegisterCommon::IsRegistered("TwiceRegistered"));
        TwiceRegistered *made = static_cast<TwiceRegistered *>(ChClassRegisterCommon::Create("TwiceRegistered"));
        ASSERT_NE(made, nullptr) << "the last registration is in force";
        delete made;
    }
    ASSERT_TRUE(ChClassRegisterCommon::IsRegistered("TwiceRegistered")) << "the first registration stays";
    EXPECT_EQ(ChClassRegisterCommon::Create("TwiceRegistered"), nullptr);
    EXPECT_EQ(last_maker, 1);
    ChClassRegisterCommon::Unregister("TwiceRegistered", &last_maker);
    EXPECT_FALSE(ChClassRegisterCommon::IsRegistered("TwiceRegistered"));
}

TEST(ChStream, SystemsHoldTheirBodiesByReference)
{
    ChGlobals *g = DLL_CreateGlobals();
    EXPECT_EQ(DLL_CreateGlobals(), g);
    ChSystem *system = new ChSystem(2, 10.0);
    ChBody *body = new ChBody();
    EXPECT_GT(body->GetIdentifier(), 100000);
    {
        ChSharedPtr<ChBody> held(body);
        EXPECT_TRUE(system->AddBody(held));
        EXPECT_FALSE(system->AddBody(held)) << "once";
        EXPECT_EQ(body->ReferenceCount(), 2);
    }
    EXPECT_EQ(body->ReferenceCount(), 1);
    EXPECT_TRUE(system->AddBody(ChSharedPtr<ChBody>(new ChBody())));
    EXPECT_FALSE(system->AddBody(ChSharedPtr<ChBody>(new ChBody()))) << "full";
    body->AddRef();
    system->RemoveRef(); // its bodies go with it, but for the reference held here
    EXPECT_EQ(body->ReferenceCount(), 1);
    body->RemoveRef();
    DLL_DeleteGlobals();
    EXPECT_EQ(GLOBAL_Vars, nullptr);
}

} // namespace
