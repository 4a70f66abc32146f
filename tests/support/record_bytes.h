// The bytes of an object's saved record, written through the filer to a temporary file: what a
// test compares to know an undo gave an object back everything it saves; and the primitive's
// fields of a record a test writes itself.
#ifndef NQ_TESTS_SUPPORT_RECORD_BYTES_H
#define NQ_TESTS_SUPPORT_RECORD_BYTES_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "oops/nqfile.h"
#include "oops/nqpersist.h"

namespace rtest {

inline std::string record_of(NqOBJ *o)
{
    char path[] = "/tmp/nqrecordXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    close(fd);
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    std::string bytes;
    if (file) {
        NqObjectSave(o, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        if (FILE *f = fopen(path, "rb")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
            fclose(f);
        }
    }
    remove(path);
    return bytes;
}

// The primitive's fields of a record a test writes itself: the identity matrix, no kept values,
// no choreographies, no rest values and no evaluated matrix.
inline bool write_bare_primitive(NqOBJ *file)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            NqFLOAT v = r == c ? 1 : 0;
            if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v)) return false;
        }
    for (int i = 0; i < 3; i++) // kept values, choreographies, rest values
        if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(0))) return false;
    return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(0)) != NULL; // no evaluated matrix
}

} // namespace rtest

#endif
