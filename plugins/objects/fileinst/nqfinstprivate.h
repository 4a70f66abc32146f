// What the file-instance sources share: the instance record, its flags and the guard against a
// file loading itself.
#ifndef NQ_PLUGINS_OBJECTS_FILEINST_NQFINSTPRIVATE_H
#define NQ_PLUGINS_OBJECTS_FILEINST_NQFINSTPRIVATE_H

#include <string>

#include "core/nqcoordsys.h"
#include "plugins/objects/fileinst/nqfileinst.h"

namespace nqfinst {

constexpr NqUINT F_GEOMETRICS = 1u << 0, F_MATERIALS = 1u << 1, F_EFFECTS = 1u << 2, F_FULLGEOMETRY = 1u << 3,
                 F_RENDERINSTANCE = 1u << 4, F_REVERSE = 1u << 5, F_REPEAT = 1u << 6, F_PINGPONG = 1u << 7,
                 F_REFIT = 1u << 8, F_NOSOURCE = 1u << 9;
constexpr NqUINT F_INITIAL = F_GEOMETRICS | F_MATERIALS | F_EFFECTS | F_REFIT | F_NOSOURCE;

struct Data {
    char *filename;
    NqUINT flags;
    unsigned char loaded;
    NqOBJ *box;
    NqINT frame;
    char *format;
    NqINT numframes;
    NqINT formattype;
    NqINT formatdigits;
    NqINT baseindex;
    NqINT animationtype;
    char currentname[NqFINST_NAMESIZE];
    NqCOORDSYS source;
    unsigned char had_file; // a set of the file name: the one before was a file (the box keeps its placement)
};

// The record of a file instance (NULL for anything else).
Data *data_of(NqOBJ *obj);
// The registered class (NULL before the registration).
NqCLASS *file_instance_class();
// The loader the class holds (nqloadlayers unless another was set).
NqFINSTLOADER loader();

// Held while a file is being loaded and used (rendered, replaced, kept): a file already in
// progress on this thread, or one nested deeper than NqFINST_MAX_NESTING, is refused.
class LoadGuard {
  public:
    explicit LoadGuard(const char *name);
    ~LoadGuard();
    LoadGuard(const LoadGuard &) = delete;
    LoadGuard &operator=(const LoadGuard &) = delete;
    bool ok() const { return ok_; }

  private:
    std::string key_;
    bool ok_ = false;
};

// The contents placed into the box (see the class); the kept geometry is returned unchanged.
NqOBJ *transform_to_current(NqOBJ *obj, NqOBJ *prims);

// Whether the file the file instance shows now can be read and holds objects, read afresh
// through the loader (never taken from the kept geometry): a file that is missing, cut short,
// empty or no scene file, a folder, or a scene without objects answers false. What replaces a
// file instance by its contents asks this first, so that nothing is taken away for nothing.
bool contents_readable(NqOBJ *obj);

} // namespace nqfinst

#endif
