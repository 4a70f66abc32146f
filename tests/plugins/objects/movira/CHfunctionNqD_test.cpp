// The library function on a host curve: its new curve, values and derivatives, copies, limits,
// and the record with its curve in a host file.
#include <math.h>

#include "nqobj/nqcube.h"
#include "nqobj/nqcurve.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHfunctionNqD.h"
#include "plugins/objects/movira/CHstreamNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Runs the library's function class over a host curve and checks values, derivatives, the
// integral, copies and storage. limits() reads the range in the order that SetLimits takes it:
// maximum X, minimum X, maximum Y, minimum Y. open() makes host file objects in the test's own
// directory; a file that was written is deleted as an object before the same path is opened for
// reading. The storage tests cover a proper record and one that holds a different object where the
// curve belongs.
class CurveFunction : public MoviraTest {
  protected:
    static void limits(NqOBJ *curve, NqFLOAT out[4])
    {
        NqGetAttrs(curve, NqCURVA_MaxX, &out[0], NqCURVA_MinX, &out[1], NqCURVA_MaxY, &out[2], NqCURVA_MinY, &out[3],
                   NqTAG_END);
    }
    NqOBJ *open(const char *name, const char *mode)
    {
        const std::string path = home.path() + "/" + name;
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }
};

TEST_F(CurveFunction, ANewFunctionRisesFromZeroToOne)
{
    ChFunction_NqCurve f;
    EXPECT_EQ(f.Get_Type(), 6);
    ASSERT_NE(f.Get_xcurve(), nullptr);
    NqFLOAT l[4];
    limits(f.Get_xcurve(), l);
    EXPECT_EQ(std::vector<NqFLOAT>(l, l + 4), (std::vector<NqFLOAT>{1, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(f.Get_y(1.0), 1.0) << "the point (1, 1) was added";
    // The new curve runs straight from (0, 0) to (1, 1), so a value equals its x.
    EXPECT_DOUBLE_EQ(f.Get_y(0.25), 0.25);
    EXPECT_STREQ(f.GetRTTI()->GetName(), "ChFunction_NqCurve");
    EXPECT_STREQ(f.GetRTTI()->GetParentName(), "ChFunction");
}

TEST_F(CurveFunction, ALinearCurveHasItsSlopeAndCopiesAreIndependent)
{
    ChFunction_NqCurve f;
    // Widens the Y range from 0..1 to -5..5, which makes room for the values 2 and 4 inserted
    // below.
    f.SetLimits(1, 0, 5, -5);
    NqFLOAT l[4];
    limits(f.Get_xcurve(), l);
    EXPECT_EQ(std::vector<NqFLOAT>(l, l + 4), (std::vector<NqFLOAT>{1, 0, 5, -5}));
    f.InsertPoint(1.0, 2.0); // y = 2x
    f.InsertPoint(NAN, 3.0); // refused: nothing changes
    f.InsertPoint(0.5, INFINITY);
    // On y = 2x the value at 0.3 is 0.6. It would differ had the point (0.5, INFINITY) been taken.
    EXPECT_NEAR(f.Get_y(0.3), 0.6, 1e-12);
    EXPECT_NEAR(f.Get_y_dx(0.3), 2.0, 1e-9) << "a forward step of 0.001";
    EXPECT_NEAR(f.Get_y_dxdx(0.3), 0.0, 1e-6);
    // The integral of 2x from 0 to 1 is 1.
    EXPECT_NEAR(f.Compute_int(0, 1, 100, 0), 1.0, 1e-9);

    ChFunction *copy = f.new_Duplicate();
    ASSERT_NE(copy, nullptr);
    ChFunction_NqCurve *c = static_cast<ChFunction_NqCurve *>(copy);
    EXPECT_NE(c->Get_xcurve(), f.Get_xcurve());
    // Bends only the copy, to 4 at x = 0.5; the source still gives 2 * 0.5 = 1 there.
    c->InsertPoint(0.5, 4.0);
    EXPECT_NEAR(c->Get_y(0.5), 4.0, 1e-12);
    EXPECT_NEAR(f.Get_y(0.5), 1.0, 1e-12) << "the source's curve is its own";
    delete copy;

    // Passing null takes the curve away, and the calls after it have to cope with a function that
    // has none.
    f.SetCopy_xcurve(nullptr);
    EXPECT_EQ(f.Get_xcurve(), nullptr);
    EXPECT_EQ(f.Get_y(0.5), 0.0) << "without a curve the function answers 0";
    EXPECT_EQ(f.Get_y_dx(0.5), 0.0);
    f.InsertPoint(0.5, 0.5); // nothing to insert into
}

TEST_F(CurveFunction, TheRecordCarriesTheCurveThroughAHostFile)
{
    {
        ChFunction_NqCurve f;
        f.InsertPoint(0.5, 0.8);
        NqOBJ *file = open("function.bin", "wb");
        ASSERT_NE(file, nullptr);
        ChStreamOutNqDBinaryFile out(file);
        out.AbstractWrite(&f);
        NqObjectDelete(file);
    }
    NqOBJ *file = open("function.bin", "rb");
    ASSERT_NE(file, nullptr);
    ChStreamInNqDBinaryFile in(file);
    // Only the base class is named here, so the actual class comes from the record; the type 6
    // checked below shows that a curve function was created.
    ChFunction *back = in.AbstractReadCreate<ChFunction>();
    // The file goes before the function is used, so the values below come from a curve already
    // read into memory.
    NqObjectDelete(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Get_Type(), 6);
    EXPECT_NEAR(back->Get_y(0.5), 0.8, 1e-12);
    // The curve passes through (0.5, 0.8) and (1, 1), so halfway between them it gives 0.9.
    EXPECT_NEAR(back->Get_y(0.75), 0.9, 1e-12);
    delete back;
    EXPECT_TRUE(reports().empty());
}

TEST_F(CurveFunction, ARecordHoldingAnotherObjectKeepsTheCurve)
{
    {
        NqOBJ *file = open("cube.bin", "wb");
        ASSERT_NE(file, nullptr);
        ChStreamOutNqDBinaryFile out(file);
        // Writes by hand what a curve function's record starts with, the version and the base
        // class part, and then a cube in the place of the curve.
        out.VersionWrite(1);
        ChFunction().StreamOUT(out);
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqINT code = 0;
        ASSERT_TRUE(NqSendMsg(cube, NqRM_WRITE, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END));
        NqObjectDelete(cube);
        NqObjectDelete(file);
    }
    ChFunction_NqCurve f;
    NqOBJ *kept = f.Get_xcurve();
    NqOBJ *file = open("cube.bin", "rb");
    ChStreamInNqDBinaryFile in(file);
    f.StreamIN(in);
    NqObjectDelete(file);
    // The same pointer as before: a wrong object in the record is reported, and the function goes
    // on with the curve it had.
    EXPECT_EQ(f.Get_xcurve(), kept);
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("Error while loading curve function"), std::string::npos);
    // A memory stream has no host file behind it, so the curve can't be written and the call
    // throws.
    ChStreamOutBinaryMemory memory;
    EXPECT_THROW(f.StreamOUT(memory), ChException) << "the curve needs a host file";
}

} // namespace
