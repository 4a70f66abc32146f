// Arbitrary bytes as the function files of the physics plug-in's import window: the first byte
// chooses the binary ".chf" reader (the signature, a class by name, its record), the X,Y pairs
// reader, the periodic reader, or the Elite motion-capture text the curve window reads. Every
// failure must be an exception of the library (or a parse error), never a crash, a read outside
// a buffer or an allocation the input did not pay for; a function read must answer its values.
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "chrono/chfunction.h"
#include "chrono/chglobals.h"
#include "chrono/chmocap.h"
#include "plugins/objects/movira/CHRfunctionIO.h"

using namespace chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    DLL_CreateGlobals();
    const char *rest = (const char *)data + 1;
    const size_t n = size - 1;
    const int op = data[0] % 4;
    if (op == 3) {
        ChMocap m;
        m.Set_format(ChMocap::FORMAT_ELITE);
        if (m.ParseText(rest, n) == 0)
            for (int i = 0; i < m.Get_samples(); i++) (void)m.Get_mpos(0, i);
        return 0;
    }
    try {
        std::unique_ptr<ChFunction> f;
        if (op == 0) {
            ChStreamInBinaryMemory in(rest, n);
            f.reset(funio::LoadAs_ChronoBinary(in));
        } else {
            ChStreamInAscii in(std::string(rest, n));
            f.reset(op == 1 ? funio::LoadAs_AsciiXYpairs(in) : funio::LoadAs_AsciiPeriodic(in));
        }
        double lo = 0, hi = 1;
        f->Extimate_x_range(lo, hi);
        (void)f->Get_y(lo), (void)f->Get_y_dx(hi), (void)f->Compute_int(lo, hi, 100, 0);
    } catch (const ChException &) {
    }
    return 0;
}
