// The IGES file layout: the Start, Global and Terminate sections and N parameter records of
// random lengths (with their directory entries), folded, written and read back through the
// plug-in's line file, section readers and parsers, against fputs and fgets of the same lines
// in the same run; at two sizes, so that the cost is seen to grow linearly.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "nqigesconvert.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"

namespace {

NqAPP *kernel()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchiges", NqTAG_END);
        if (!a || !NqRegisterFileClass(a)) abort();
        return a;
    }();
    return app;
}

// The parameter records: the entity type and a random number of integers and reals.
const std::vector<std::string> &records(int n)
{
    static std::vector<std::string> made;
    if ((int)made.size() >= n) return made; // the first n of a longer set are the same records
    std::mt19937 random(7);
    std::uniform_int_distribution<int> count(1, 40), integer(-100000, 100000);
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    made.clear();
    for (int i = 0; i < n; i++) {
        std::string r = "110";
        const int k = count(random);
        char part[64];
        for (int j = 0; j < k; j++) {
            if (j % 2)
                snprintf(part, sizeof part, ",%f", real(random));
            else
                snprintf(part, sizeof part, ",%d", integer(random));
            r += part;
        }
        made.push_back(r + ";");
    }
    return made;
}

// A reader that parses each entity's parameters as the entity classes do.
struct Reader : nqiges::CConvertIGES {
    double sum = 0;
    void TakeParameters(nqiges::CDirSlot &, const nqiges::CMyString &text) override
    {
        std::string t = text.GetText();
        int pos = 0, type = 0;
        pos = ParseInteger(type, &t[0], pos, ',', ';');
        for (int j = 0; pos >= 0; j++) {
            if (j % 2) {
                double v = 0;
                pos = ParseReal(v, &t[0], pos, ',', ';');
                sum += v;
            } else {
                int v = 0;
                pos = ParseInteger(v, &t[0], pos, ',', ';');
                sum += v;
            }
        }
    }
};

std::string path(const char *name) { return std::string("/tmp/bench_iges_") + std::to_string(getpid()) + name; }

// The whole file written through the plug-in, each line also kept for the baseline.
void write_file(const std::string &name, int n, std::vector<std::string> *lines)
{
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    if (!f) abort();
    nqiges::CFile file(f);
    nqiges::CConvertIGES c;
    c.WriteStart(file, name.c_str());
    c.WriteGlobal(file, name.c_str(), 1000.0);
    const std::vector<std::string> &recs = records(n);
    std::vector<std::string> folded((size_t)n); // kept compact until the P section is written
    int p = 1;
    for (int i = 0; i < n; i++) {
        const nqiges::CMyString fo = nqiges::CConvertIGES::FixString(recs[(size_t)i].c_str(), 64, ',');
        folded[(size_t)i].assign(fo.GetText(), fo.GetSize());
        nqiges::CDirEntry e;
        e.SetEntity(110);
        e.SetPData(p);
        const int count = (int)(fo.GetSize() / 64);
        e.SetPCount(count);
        e.Print(file, 2 * i + 1);
        p += count;
    }
    p = 1;
    for (int i = 0; i < n; i++) {
        const std::string &fo = folded[(size_t)i];
        p = nqiges::CConvertIGES::WriteParameters(file, fo.c_str(), fo.size(), 2 * i + 1, p);
    }
    c.m_DCount = 2 * n;
    c.m_PCount = p - 1;
    c.WriteTerminate(file);
    if (file.IsError()) abort();
    NqObjectDelete(f);
    if (lines) {
        lines->clear();
        FILE *in = fopen(name.c_str(), "rb");
        char buf[128];
        while (in && fgets(buf, sizeof buf, in)) lines->push_back(buf);
        if (in) fclose(in);
    }
}

void BM_IgesWriteRead(benchmark::State &state)
{
    kernel();
    const int n = (int)state.range(0);
    const std::string name = path(".igs");
    records(n); // made before the clock runs
    for (auto _ : state) {
        write_file(name, n, nullptr);
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        if (!f) abort();
        nqiges::CFile file(f);
        Reader r;
        if (r.ReadSections(file) != 0) abort();
        benchmark::DoNotOptimize(r.sum);
        NqObjectDelete(f);
    }
    remove(name.c_str());
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FputsFgets(benchmark::State &state)
{
    kernel();
    const int n = (int)state.range(0);
    std::vector<std::string> lines;
    const std::string name = path(".txt");
    write_file(name, n, &lines);
    for (auto _ : state) {
        FILE *out = fopen(name.c_str(), "wb");
        for (const std::string &l : lines) fputs(l.c_str(), out);
        fclose(out);
        FILE *in = fopen(name.c_str(), "rb");
        char buf[128];
        size_t count = 0;
        while (fgets(buf, sizeof buf, in)) count++;
        fclose(in);
        benchmark::DoNotOptimize(count);
    }
    remove(name.c_str());
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_IgesWriteRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FputsFgets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_IgesWriteRead/10000", "BM_FputsFgets/10000"},
                               {"BM_IgesWriteRead/100000", "BM_FputsFgets/100000"},
                               {"BM_IgesWriteRead/100000", "BM_IgesWriteRead/10000"}});
    return 0;
}
