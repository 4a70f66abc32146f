// Arbitrary bytes as the solid-modelling plug-in's shape records, read from a host file object
// as a scene file's object record is: for an input whose first byte is even, the rest is a
// B-rep text wrapped in a record with the default settings; otherwise the input is the record
// itself. Two records are read one after the other. Every failure must be a refused record or
// a null shape, never a crash, a read outside a buffer or an allocation the input did not pay
// for.
#include "fuzz_env.h"
#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXfile.h"
#include "plugins/objects/quarnex/QRXshape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nqfuzz::kernel();
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        // The record around the text, written through the stream itself.
        NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, nqfuzz::inputPath().c_str(), NqFIA_Mode, "wb",
                                             NqTAG_END);
        if (!out) abort();
        {
            QrxFile f(out);
            QrxConvert settings;
            if (!f.BinWrite((long)(size - 1)) || (size > 1 && !f.BinWrite(data + 1, size - 1)) ||
                !settings.FileBinWrite(&f) || !f.BinWrite(199))
                abort();
        }
        NqObjectDelete(out);
    } else if (!nqfuzz::writeInput(data + 1, size - 1)) {
        abort();
    }
    NqOBJ *in =
        (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, nqfuzz::inputPath().c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!in) return 0;
    {
        QrxFile f(in);
        QrxShape first, second;
        first.FileBinRead(&f);
        second.FileBinRead(&f);
        QrxShape copy;
        copy.Copy(&first);
    }
    NqObjectDelete(in);
    return 0;
}
