// The point-wise attributes of a scene object with N points (NURBS mesh, triangle set,
// subdivision surface): any number of attributes, each one value of up to four doubles per
// point, keyed by its attribute tag and carrying the channel class, value type and name it was
// added with. The object keeps one PointwiseStore, resizes it with its points and answers its
// class's four point-wise methods through pointwise_method().
#ifndef NQ_HOST_NQOBJ_NQPOINTWISE_H
#define NQ_HOST_NQOBJ_NQPOINTWISE_H

#include <stddef.h>

#include <string>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace nqobj {

// The value every component of a point holds before it is set.
constexpr double POINTWISE_DEFAULT = 0.5;

struct PointwiseAttribute {
    NqINT id = 0;      // the attribute tag
    NqINT channel = 0; // the channel class id
    NqINT type = 0;    // the value type (NqTYPEID)
    std::string name;
    int components = 1;         // doubles that count per point (1 to 4)
    std::vector<double> values; // four doubles per point
};

class PointwiseStore {
  public:
    // Adds an attribute for `points` points, every value POINTWISE_DEFAULT. An attribute of the
    // same id is kept with its values (the description is left as it was). False when `type`
    // has no components.
    bool add(NqINT id, NqINT channel, NqINT type, const char *name, size_t points);
    // False when there is no such attribute.
    bool remove(NqINT id);
    // Copies the attribute's four doubles at `point` to `out`; false when the attribute or the
    // point does not exist.
    bool get(NqINT id, size_t point, double out[4]) const;
    // Sets the attribute's components at `point` from `value` (as many doubles as the attribute
    // has components); false when the attribute or the point does not exist or `value` is NULL.
    bool set(NqINT id, size_t point, const double *value);
    // Every attribute follows the object's new number of points: points beyond it are dropped,
    // new points hold POINTWISE_DEFAULT.
    void resize(size_t points);
    // Every attribute takes new point i from old point source[i] (POINTWISE_DEFAULT where
    // source[i] is negative or out of range): for objects that delete or merge points.
    void remap(const std::vector<long> &source);

    // The whole store as bytes (a whole number of ints) and back, for the host's undo copies (an
    // int array attribute of the object). restore() refuses (false, store unchanged) bytes it did
    // not write.
    const std::vector<unsigned char> &bytes() const;
    bool restore(const unsigned char *data, size_t size);

    const PointwiseAttribute *find(NqINT id) const;
    const std::vector<PointwiseAttribute> &attributes() const { return attrs; }
    bool empty() const { return attrs.empty(); }

  private:
    PointwiseAttribute *find_mut(NqINT id);
    std::vector<PointwiseAttribute> attrs;
    mutable std::vector<unsigned char> saved; // what bytes() answered last
};

// The store in a scene object's record, field by field: the number of attributes, then each
// one's id, channel class, type, name, number of points and its components at every point.
// read_pointwise() refuses (false, one report naming `name`, *store unchanged) a part that is
// cut short, is corrupt or holds another number of points than `points`.
bool write_pointwise(NqOBJ *file, const PointwiseStore &store);
bool read_pointwise(NqOBJ *file, size_t points, const char *name, PointwiseStore *store);

// The numbers one object class answers the point-wise methods with.
struct PointwiseMethods {
    NqINT set_value, get_value, add_attribute, remove_attribute; // method ids
    NqINT tag_id, tag_channel, tag_type, tag_name;               // tags of the add's tag list
};

// Answers `method` when it is one of the class's four point-wise methods (`*answer` set, true);
// false for any other method. `points` is the object's number of points. The methods:
// set_value (p1 point, p2 attribute tag, p3 address of the doubles; nonzero when set),
// get_value (p1 point, p2 attribute tag, p3 buffer of four doubles; nonzero when the object has
// the attribute and the point), add_attribute (p3 tag list with id, channel, type and name;
// nonzero when the attribute exists afterwards), remove_attribute (p1 attribute tag; nonzero
// when it was there); and NqPRIMM_GETPOINTWISEVALUES (nqobj/nqlevel.h: every point's values
// at once, read in place).
bool pointwise_method(PointwiseStore &store, const PointwiseMethods &m, size_t points, NqINT method, void *p1, void *p2,
                      void *p3, void **answer);

// A point-wise tag binding of the host: the attribute tag under which objects keep the values of
// a channel class.
struct PointwiseBinding {
    NqINT tag;
    NqCLID channel;
};

// The bindings the primitive class announces (NqPRIMCM_ENUMPOINTWISETAGBINDINGS): the host's
// own (UV coordinates, colour, weight), then those added, in order.
std::vector<PointwiseBinding> pointwise_bindings();
// Adds a binding (a plug-in's channel; tests). A tag bound already is not added twice.
void pointwise_add_binding(NqINT tag, NqCLID channel);
// Back to the host's own bindings.
void pointwise_reset_bindings();

// The accessors of a class's two rows of its store's bytes as ints: the size (read only) and
// the bytes, which an undo sets back (bytes the store did not write are refused). STORE gives
// the object's store.
template <PointwiseStore &(*STORE)(NqCLASS *, NqOBJ *)>
struct PointwiseRows {
    static int size_get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        *(NqINT *)v = (NqINT)(STORE(cl, obj).bytes().size() / sizeof(NqINT));
        return 1;
    }
    static int get(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        *(const unsigned char **)v = STORE(cl, obj).bytes().data();
        return 1;
    }
    static int set(NqCLASS *cl, NqOBJ *obj, void *v)
    {
        const NqATTRARRAY *given = (const NqATTRARRAY *)v;
        const size_t words = given->count > 0 ? (size_t)given->count : 0;
        return STORE(cl, obj).restore((const unsigned char *)given->values, words * sizeof(NqINT));
    }
};

} // namespace nqobj

#endif
