// Arbitrary bytes as the multibody library's own records and as motion-capture text: the first
// byte chooses what is read from the rest: any stored object by class name (bodies, markers,
// links of every kind), a limit and a system's settings, a function, a link force, or a motion
// capture in either format. Every failure must be an exception of the library (or a parse
// error), never a crash, a read outside a buffer or an allocation the input did not pay for.
#include <stddef.h>
#include <stdint.h>

#include "chrono/chfunction.h"
#include "chrono/chglobals.h"
#include "chrono/chlinks.h"
#include "chrono/chmocap.h"
#include "chrono/chobjects.h"

using namespace chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    DLL_CreateGlobals();
    const char *rest = (const char *)data + 1;
    const size_t n = size - 1;
    const int op = data[0] % 6;
    if (op >= 4) {
        ChMocap m;
        m.Set_format(op == 4 ? ChMocap::FORMAT_ELITE : ChMocap::FORMAT_AOA);
        m.Set_undersample(1 + data[0] / 6 % 4);
        if (m.ParseText(rest, n) == 0)
            for (int i = 0; i < m.Get_samples(); i++) (void)m.Get_mpos(m.Get_markers() - 1, i);
        return 0;
    }
    ChStreamInBinaryMemory in(rest, n);
    try {
        switch (op) {
        case 0: {
            ChObj *obj = in.AbstractReadCreate<ChObj>();
            // A link read back is used as the system would: its kinematics at a time.
            if (ChLink *l = dynamic_cast<ChLink *>(obj)) l->UpdateTime(0.5);
            obj->RemoveRef();
            break;
        }
        case 1: {
            ChFunction *f = StreamInFunction(in);
            (void)f->Get_y(0.5), (void)f->Get_y_dx(0.5);
            delete f;
            break;
        }
        case 2: {
            ChLinkLimit l;
            l.StreamIN(in);
            ChSystem sys;
            sys.StreamIN(in);
            break;
        }
        default: {
            ChLinkForce f;
            f.StreamIN(in);
            (void)f.Get_Force(0.1, 0.2, 0.3);
            break;
        }
        }
    } catch (const ChException &) {
    }
    return 0;
}
