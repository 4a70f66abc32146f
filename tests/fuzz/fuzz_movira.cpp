// Arbitrary bytes as the physics plug-in's stored library state: each input is read through
// the binary stream on a host file as a sequence of objects, strings, counts and typed values
// chosen by the bytes themselves; or, for an input whose first byte is odd, as records of Link
// objects (the input itself, or saved records of a lock, a spring, an engine, a linear and a
// pneumatic actuator and a wheel Link, or of a recorder Probe with its points, damaged by it)
// loaded through the Link's or the Probe's reader. Every
// failure must be an exception of the library or a refused load, never a crash, a read outside
// a buffer or an allocation the input did not pay for.
#include "chrono/chcollision.h"
#include "chrono/chlinks.h"
#include "chrono/chobjects.h"
#include "fuzz_env.h"
#include "fuzz_records.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmeasure.h"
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

std::vector<uint8_t> saved_link(int type)
{
    NqOBJ *l = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    if (!l) abort();
    NqSetAttrs(l, ChLINKA_LinkType, NqIntToWord(type), ChLINKA_MarkID1, 3, ChLINKA_MarkID2, 4, NqTAG_END);
    return nqfuzz::savedRecordOf(l);
}

// A recorder probe holding a few points, with its texts set.
std::vector<uint8_t> saved_probe()
{
    NqOBJ *p = (NqOBJ *)NqObjectCreate(ChCLID_PROBE, NqTAG_END);
    if (!p) abort();
    NqSetAttrs(p, ChPROBEA_Type, NqIntToWord(ChPROBE_RECORDER), ChPROBEA_Expression, "1 + 2", ChPROBEA_Variable, "v",
               NqTAG_END);
    for (int i = 0; i < 4; i++) {
        double t = 0.1 * i;
        NqSendMsgA3(p, ChPROBEM_RECORD, NULL, NULL, &t);
    }
    return nqfuzz::savedRecordOf(p);
}

struct LinkRecords {
    std::vector<uint8_t> lock, spring, engine, actuator, pneumatic, wheel, probe;
};

const LinkRecords &link_records()
{
    static const LinkRecords r = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !ChrRegisterLinkClass(app) || !ChrRegisterMeasureClass(app)) abort();
        return LinkRecords{saved_link(8),  saved_link(25), saved_link(31), saved_link(27),
                           saved_link(33), saved_link(26), saved_probe()};
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (size > 0 && (data[0] & 1)) {
        const LinkRecords &r = link_records();
        return nqfuzz::loadDamagedRecords(
            data + 1, size - 1, {&r.lock, &r.spring, &r.engine, &r.actuator, &r.pneumatic, &r.wheel, &r.probe});
    }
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
