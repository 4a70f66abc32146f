// The saved record of an object: the bytes the filer writes for it, through a temporary file.
#ifndef NQ_TESTS_SUPPORT_SAVED_RECORD_H
#define NQ_TESTS_SUPPORT_SAVED_RECORD_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"

// An empty string is also the answer when the temporary file or the file object cannot be created.
inline std::string saved_record_of(NqOBJ *o)
{
    // A writable array, because mkstemp replaces the six X's in place with the name it chose.
    char path[] = "/tmp/nqrecordXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    close(fd);
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    std::string bytes;
    if (file) {
        NqObjectSave(o, NqRA_FileObject, file, NqTAG_END);
        // Deleted before the path is opened again, so reading starts only once the writer is gone.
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

#endif
