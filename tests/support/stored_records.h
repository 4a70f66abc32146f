// Records of objects written by an earlier tree and kept under tests/data/records: where they
// are, their bytes, and an object written to a record file or read from one.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/nqtestdirs.h"

namespace storedrec {

inline std::string stored(const char *name) { return std::string(nqtest::data_dir()) + "/records/" + name; }

inline std::vector<unsigned char> bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool write(NqOBJ *obj, const std::string &path)
{
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    const bool saved = out && NqWordToInt(NqObjectSave(obj, NqRA_FileObject, out, NqTAG_END)) != 0;
    if (out) NqObjectDelete(out);
    return saved;
}

inline NqOBJ *read(const std::string &path)
{
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!in) return nullptr;
    NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    return loaded;
}

// The bytes `obj` writes today.
inline std::vector<unsigned char> written(NqOBJ *obj)
{
    char path[] = "/tmp/nqstoredXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::vector<unsigned char> bytes;
    if (write(obj, path)) bytes = bytes_of(path);
    remove(path);
    return bytes;
}

// A record of an earlier tree is written in today's layout (the primitive's part of every record
// has grown since): written, read back and written again it gives the same bytes.
inline bool rewrites_the_same(NqOBJ *obj)
{
    char path[] = "/tmp/nqstoredXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    bool same = false;
    if (write(obj, path)) {
        const std::vector<unsigned char> once = bytes_of(path);
        if (NqOBJ *back = read(path)) {
            same = !once.empty() && written(back) == once;
            NqObjectDelete(back);
        }
    }
    remove(path);
    return same;
}

} // namespace storedrec
