// The drop tool's LOAD of 10,000 GUI-element records (a handler chain of one class under the
// drop tool, a name and one LONG field each), against reading the same records with the IFF
// class alone (the class chain, the chunk, the name and the field, no element made).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "widget/nqdroptool.h"

#include "bench_ratio.h"

namespace {

// The writer and both readers loop to this same count, so the readers stop exactly at the last
// record.
constexpr int kRecords = 10000;
const NqCLID ELEMENT = 4901, HANDLER = 4903;

// Writes and reads the one field of a record. The file arrives in p3 when writing and in p2 when
// reading; NULL reports a failed transfer. The number read is dropped, so loading costs the read
// but stores nothing in the element.
void *handler_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqDROPTOOLCM_WRITEATTRIBUTES) return NqSendMsgA(p3, NqFM_WRITELONG, NqIntToWord(7)) ? obj : NULL;
    if (method == NqDROPTOOLCM_READATTRIBUTES) {
        NqLONG v;
        return NqSendMsgA(p2, NqFM_READLONG, &v) ? obj : NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct Kernel {
    NqAPP app{};
    std::string dir, file;
    Kernel()
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/nqbench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        dir = pattern;
        file = dir + "/gui.iff";
        // Set before the user folder is formed, so whatever is derived from HOME lands in the
        // temporary directory that main removes.
        setenv("HOME", dir.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app.appname = const_cast<char *>("bench_droptool");
        // The superclasses are registered before the element and handler classes that derive from
        // them; the first failure ends the run.
        if (!NqOopsInit(&app) || !NqRegisterRootClass(&app) || !NqRegisterIFFClass(&app) ||
            !NqRegisterDropToolClass(&app) ||
            !NqClassCreate(NqCLID_ROOT, ELEMENT, NULL, 0, NqRCA_Name, "benchelement", NqTAG_END) ||
            !NqClassCreate(NqCLID_DROPTOOL, HANDLER, handler_dispatch, 0, NqRCA_Name, "benchhandler", NqTAG_END))
            abort();
        // Ties the handler to the element class, so that SAVE and LOAD of an element reach
        // handler_dispatch.
        NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(ELEMENT), NULL, NqIntToWord(HANDLER));
        NqOBJ *w = open("wb");
        NqOBJ *e = (NqOBJ *)NqObjectCreate(ELEMENT, NqRA_Name, "element", NqTAG_END);
        // One element is saved again and again, so all the records are alike: the name "element"
        // and the number 7.
        for (int i = 0; i < kRecords; i++)
            if (!NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, e, NULL, w)) abort();
        NqObjectDelete(e);
        NqObjectDelete(w);
    }
    NqOBJ *open(const char *mode)
    {
        // Both IDs are passed by address and live only until this function returns. The caller
        // owns the file object and deletes it.
        NqINT outer = NqIFF_FORM64, type = NqIFF_SCENE;
        return (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, mode, NqIFFA_ChunkID,
                                       &outer, NqIFFA_SubID, &type, NqTAG_END);
    }
};

Kernel &kernel()
{
    static Kernel k;
    return k;
}

void BM_DropToolLoad(benchmark::State &state)
{
    for (auto _ : state) {
        NqOBJ *r = kernel().open("rb");
        for (int i = 0; i < kRecords; i++) {
            // The message goes to the handler class and makes a new element each time; deleting it
            // is part of the time measured.
            NqOBJ *e = (NqOBJ *)NqSendClassMsgA3(HANDLER, NqDROPTOOLCM_LOAD, NqIntToWord(ELEMENT), r, NULL);
            if (!e) abort();
            NqObjectDelete(e);
        }
        NqObjectDelete(r);
    }
}
BENCHMARK(BM_DropToolLoad)->Unit(benchmark::kMillisecond);

void BM_IffReadSameRecords(benchmark::State &state)
{
    for (auto _ : state) {
        NqOBJ *r = kernel().open("rb");
        for (int i = 0; i < kRecords; i++) {
            NqINT id, v;
            int16_t version;
            char name[256];
            // Two pairs of an ID and a version stand before each chunk. They are read only to move
            // past them.
            for (int pair = 0; pair < 2; pair++) {
                NqSendMsgA(r, NqFM_READLONG, &id);
                NqSendMsgA(r, NqFM_READWORD, &version);
            }
            // Fails when the position is not at a chunk, which also catches a record layout that
            // no longer matches the reads above.
            if (!NqSendMsgA(r, NqIFFM_BEGINREAD, &id)) abort();
            // The name comes before the number, in the order they were written; the size passed
            // keeps the string within the buffer.
            NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, name, NqFIA_Size, NqIntToWord(sizeof name), NqTAG_END);
            NqSendMsgA(r, NqFM_READLONG, &v);
            // Leaves the chunk, so the next round starts at the following record.
            NqSendMsgA(r, NqIFFM_ENDREAD, NULL);
        }
        NqObjectDelete(r);
    }
}
BENCHMARK(BM_IffReadSameRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_DropToolLoad", "BM_IffReadSameRecords"}});
    std::error_code ignored;
    // Only after all benchmarks have run, since every iteration opens the file anew. With the
    // error code a failed removal does not throw and is ignored.
    std::filesystem::remove_all(kernel().dir, ignored);
    return 0;
}
