// Arbitrary bytes as the physics plug-in's stored library state: each input is read through
// the binary stream on a host file as a sequence of objects, strings, counts and typed values
// chosen by the bytes themselves. Every failure must be an exception of the library, never a
// crash, a read outside a buffer or an allocation the input did not pay for.
#include "chrono/chcollision.h"
#include "chrono/chlinks.h"
#include "chrono/chobjects.h"
#include "fuzz_env.h"
#include "plugins/objects/movira/CHstreamNqD.h"

using namespace chrono;

namespace {

void read_one(ChStreamInNqDBinaryFile &in, unsigned char op)
{
    switch (op % 11) {
    case 0: {
        ChObj *obj = in.AbstractReadCreate<ChObj>();
        obj->RemoveRef();
        break;
    }
    case 1: {
        std::string s;
        in >> s;
        break;
    }
    case 2: {
        char text[64];
        in.ReadNqDformat(text, (int)sizeof text);
        break;
    }
    case 3: in.ReadCount(8); break;
    case 4: {
        double d;
        long l;
        in.ReadNqDformat(d);
        in.ReadNqDformat(l);
        break;
    }
    case 5: {
        ChBody body;
        body.StreamIN(in);
        break;
    }
    case 6: {
        // Any kind of link (or other object) by class name, as a Link object reads its own.
        ChLink *link = in.AbstractReadCreate<ChLink>();
        link->RemoveRef();
        geometry::ChTriangleMesh mesh;
        mesh.StreamIN(in);
        break;
    }
    case 7: {
        // The System's part of its record: the working system, then three integers.
        ChSystem system;
        system.StreamIN(in);
        int keep = 0, mode = 0, stored = 0;
        in >> keep >> mode >> stored;
        break;
    }
    case 8: {
        ChMarker marker;
        marker.StreamIN(in);
        break;
    }
    case 9: {
        ChForce force;
        force.StreamIN(in);
        ChForce copy;
        copy.Copy(&force);
        break;
    }
    default: in.VersionRead(); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (!nqfuzz::writeInput(data, size)) return 0;
    NqOBJ *file = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, nqfuzz::inputPath().c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!file) return 0;
    try {
        ChStreamInNqDBinaryFile in(file);
        for (int budget = 256; budget > 0 && !in.End_of_stream(); budget--) {
            char op = 0;
            in.ReadNqDformat(op);
            read_one(in, (unsigned char)op);
        }
    } catch (const ChException &) {
    }
    NqObjectDelete(file);
    return 0;
}
