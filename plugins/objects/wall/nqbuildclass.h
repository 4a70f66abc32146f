// What the building, roof and room classes do alike as classes: the class object's own messages
// (freeing the class and its cache, the tag lists that other plug-ins register for what the
// builders create), the wire class binding, their class tags, and the instance methods they
// share (creation with a numbered name, the move of their two points, the ray engine a
// building and a room own).
#pragma once

#include <stddef.h>

#include <atomic>

#include "nqaxisobj.h"
#include "nqwallbuild.h"
#include "nqwallclass.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwall {

// The wire class binding of a class: the wire class and its class method that makes a wire for
// an object, 0 until a wire class binds itself (through the class defaults).
struct WireBinding {
    int clid = 0, method = 0;

    // The class attribute rows of the binding, not public: 0 NqPRIMCA_WireForObjClass, 1
    // NqPRIMCA_WireForObjMth.
    NqAttr row(int which)
    {
        return which ? NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &method).hidden()
                     : NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &clid).hidden();
    }
    // NqPRIMM_WIREFOROBJECT: the bound wire class's wire for obj; NULL while nothing is bound.
    void *wire_for(NqOBJ *obj, void *p1, void *p2) const;
};

// What a building class's class object keeps: its registration, icon and wire binding, the tag
// lists its NqBBASCM_REGISTER... methods fill (`boolean`, for NqROOMCM_REGISTERBOOLEANWIRETAG,
// only the room has).
struct BuildingClass {
    NqCLASSREG *reg;
    ClassIcon *icon;
    WireBinding *wire;
    ExtraTags *map_tags, *wire_tags, *geometry_tags, *boolean_tags;
};

// The class object's own messages of such a class; false for other messages and for instances.
bool class_method(const BuildingClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3, void **answer);

// Registers such a class (a subclass of the level) once: 1 when it is registered, already or now,
// 0 when it cannot be. Registered anew (a new application in the same process), its tag lists
// start empty and `reset` gives its instance numbering and class defaults their first values,
// before the registration applies the user's saved defaults over them; then the class takes its
// first catalogue text as its description.
int register_class(NqAPP *app, const NqCLASSDEF &def, const BuildingClass &c, void (*reset)());

// The class tags of such a class: its public name, its record's version and its class
// attributes (living as long as the class).
struct ClassTags {
    NqTAG tags[4];
    ClassTags(const char *name, int version, const NqTAGNAME *class_attrs)
        : tags{{NqRCA_Name, (void *)name},
               {NqRCA_Version, NqIntToWord(version)},
               {NqRCA_ClassAttrs, (void *)class_attrs},
               {NqTAG_END, NULL}}
    {
    }
};

// CREATE: a new instance named by the class's first catalogue text and the next number of
// `counter`, made through the class's table `ac`. NULL when it cannot be made.
inline NqOBJ *create_building(const BuildingClass &c, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags,
                              std::atomic<int> &counter, const NqATTRCLASS *ac)
{
    return (NqOBJ *)create_numbered(cl, obj, p1, p2, tags, NqClassRegText(c.reg, 0), counter++, ac);
}

// RM_TRANSFORM of the two points: the move is a change of the object that calls for a rebuild.
inline void *edit_transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *tr, NqVECTOR *points,
                            NqUBYTE *selected)
{
    if (!axis_transform(cl, obj, method, tr, points, selected)) return NULL;
    request_rebuild(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
    return (void *)1;
}

// The ray engine an instance (D keeps it as `freng`) makes for itself: a copy makes its own, an
// assigned record keeps the receiver's, a deletion deletes it.
template <class D>
NqOBJ *copy_own_engine(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, ac);
    if (c) ((D *)NqCL_IADDR(cl, c))->freng = NULL;
    return c;
}
template <class D>
void assign_own_engine(NqCLASS *cl, NqOBJ *obj, NqOBJ *src)
{
    if (!src || src == obj) return;
    D *d = (D *)NqCL_IADDR(cl, obj);
    NqOBJ *own = d->freng;
    *d = *(const D *)NqCL_IADDR(cl, src);
    d->freng = own;
}
template <class D>
void drop_own_engine(NqCLASS *cl, NqOBJ *obj)
{
    D *d = (D *)NqCL_IADDR(cl, obj);
    if (d->freng) NqObjectDelete(d->freng);
    d->freng = NULL;
}

} // namespace nqwall
