// What the record fuzz targets share: the bytes of a saved record of a new object, and one run
// that loads objects from the input itself or from one of two saved records damaged by it.
#pragma once

#include <vector>

#include "fuzz_env.h"
#include "oops/nqpersist.h"

namespace nqfuzz {

inline NqOBJ *openInput(const char *mode)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, inputPath().c_str(), NqFIA_Mode, mode, NqTAG_END);
}

// The bytes of one saved record of `o`, which is deleted.
inline std::vector<uint8_t> savedRecordOf(NqOBJ *o)
{
    std::vector<uint8_t> bytes;
    NqOBJ *w = openInput("wb");
    if (!o || !w) abort();
    if (!NqObjectSave(o, NqRA_FileObject, w, NqTAG_END)) abort();
    NqObjectDelete(w);
    NqObjectDelete(o);
    FILE *f = fopen(inputPath().c_str(), "rb");
    if (!f) abort();
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

// The bytes of one saved record of a new object of `clid`.
inline std::vector<uint8_t> savedRecord(NqCLID clid) { return savedRecordOf((NqOBJ *)NqObjectCreate(clid, NqTAG_END)); }

// The first byte chooses what is loaded: the input itself as a file of records, or one of the
// records with the rest of the input mixed into its bytes and, at times, cut short, so that
// damaged records of every version occur. At most eight objects are loaded and deleted.
inline int loadDamagedRecords(const uint8_t *data, size_t size,
                              const std::vector<const std::vector<uint8_t> *> &records)
{
    if (size == 0) return 0;
    std::vector<uint8_t> input(data + 1, data + size);
    const size_t choice = data[0] % (records.size() + 1);
    if (choice) {
        std::vector<uint8_t> record = *records[choice - 1];
        for (size_t i = 0; i < input.size(); i++) record[i % record.size()] ^= input[i];
        if (data[0] & 0x80) record.resize(record.size() - (data[0] & 0x3f) % record.size());
        input = record;
    }
    if (!writeInput(input.data(), input.size())) return 0;
    NqOBJ *r = openInput("rb");
    if (!r) return 0;
    for (int i = 0; i < 8; i++) {
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, r, NqTAG_END);
        if (!o) break;
        NqObjectDelete(o);
    }
    NqObjectDelete(r);
    return 0;
}

inline int loadDamagedRecords(const uint8_t *data, size_t size, const std::vector<uint8_t> &a,
                              const std::vector<uint8_t> &b)
{
    return loadDamagedRecords(data, size, {&a, &b});
}

} // namespace nqfuzz
