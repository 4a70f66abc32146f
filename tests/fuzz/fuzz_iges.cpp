// IGES files read by the IGES plug-in's section readers (Start, Global, Directory, Parameter and
// Terminate, with their checks) and imported whole into a scene of the host's layers (entities
// parsed and created, the model placed), and the same bytes walked by the parameter parsers and
// folded into records.
#include <stdio.h>

#include <string>

#include "fuzz_env.h"
#include "nqcode/nqcodestandin.h"
#include "nqigesconfig.h"
#include "nqigesconvert.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqfile.h"

namespace {

// The scene the imports go into, made once.
NqOBJ *prim_layer()
{
    static NqOBJ *prims = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app)) abort();
        NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!p || !root || !NqHostSetSceneRoot(p, root)) abort();
        return p;
    }();
    return prims;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NqOBJ *prims = prim_layer();
    const std::string file = nqfuzz::runFolder() + "/input.igs";
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    if (fclose(f) != 0) abort();
    NqOBJ *fo = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!fo) abort();
    {
        nqiges::CFile in(fo);
        nqiges::CConvertIGES c;
        c.ReadSections(in);
        char text[256];
        c.ReadErrorText(-1, text, sizeof text);
    }
    NqObjectDelete(fo);
    // The whole import, from a file object of its own; what it made goes afterwards, so that the
    // run's memory stays flat.
    fo = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!fo) abort();
    {
        // The options that choose what the entities become come from the input's length: paths
        // and arcs as curves, faces, polygons or polyhedra, groups as levels or flattened,
        // entities created once or each time they are named, faces welded or not.
        static nqiges::CConfiguration options;
        options.PolylineImport = (int)(size % 4);
        options.GroupByColor = (int)(size / 4 % 2);
        options.NoDuplicates = (int)(size / 8 % 2);
        options.ImportTolerance = size / 16 % 2 ? 0.01 : 0.0;
        options.ShowImportDialog = 0;
        nqiges::CConvert::c_Config = &options;
        nqiges::CConvertIGES c;
        c.Import(fo, prims);
        char text[2048];
        c.ResultText(text, sizeof text);
        nqiges::CConvert::c_Config = nullptr;
    }
    NqObjectDelete(fo);
    NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);

    // The bytes as one parameter record: every parser from every position it hands on.
    std::string text(reinterpret_cast<const char *>(data), size);
    const char p = size > 0 ? (char)data[0] : ',', r = size > 1 ? (char)data[1] : ';';
    for (int kind = 0; kind < 3; kind++) {
        int pos = 0, steps = 0, error = 0, n = 0;
        double v = 0;
        nqiges::CMyString s;
        while (pos >= 0 && steps++ < 100000) {
            const int before = pos;
            switch (kind) {
            case 0: pos = nqiges::CConvertIGES::ParseInteger(n, &text[0], pos, p, r); break;
            case 1: pos = nqiges::CConvertIGES::ParseReal(v, &text[0], pos, p, r); break;
            default: pos = nqiges::CConvertIGES::ParseHString(s, &text[0], pos, p, r, error); break;
            }
            if (pos == before) pos++; // a corrupt count hands back its own position
        }
    }
    const nqiges::CMyString folded = nqiges::CConvertIGES::FixString(text.c_str(), 64, ',');
    if (folded.GetSize() % 64) abort();
    return 0;
}
