// The test classes of oops_fixture.h, written the way every class of the system is.
#include "oops_fixture.h"

// It is static because capture_error is installed as a plain function pointer and has no fixture
// to reach. All tests share it, so SetUp clears it.
std::vector<std::string> OopsTest::errors;
ClassCounters g_counters;

// NqPubAttrHandle gets this table to resolve names, and the empty entry ends it. Box has no table,
// so BOXA_Depth has no public name.
static NqTAGNAME shape_attrs[] = {
    NqTagDescr("Size", SHA_Size, NqTID_INTEGER),
    NqTagDescr("Position", SHA_Position, NqTID_VECTOR),
    NqTagDescr("Color", SHA_Color, NqTID_COLOR_RGBA),
    [] {
        NqTAGNAME d = NqTagDescr("Points", SHA_Points, NqTID_INTEGER, NqTNF_ARRAY);
        // An array entry names two further attributes that give its length and item size;
        // shape_get answers them with 3 and sizeof(int).
        d.arraysize_tag = SHA_PointCount;
        d.itemsize_tag = SHA_PointSize;
        return d;
    }(),
    NqTagDescr("Kind", SHA_Kind, NqTID_ENUM),
    NqTagDescr("Child", SHA_Child, NqTID_OBJECT),
    NqTAGNAME{},
};

// Serves both creation and NqRM_SET. With creating set, the superclass has already received the
// same list with NqRM_CREATE.
static void *shape_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, int creating)
{
    ShapeData *d = (ShapeData *)NqCL_IADDR(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case SHA_Size: d->size = (int)(intptr_t)t->value; break;
        // The caller must supply as many doubles as the field holds, three here and four for the
        // colour.
        case SHA_Position: memcpy(d->position, t->value, sizeof d->position); break;
        case SHA_Color: memcpy(d->color, t->value, sizeof d->color); break;
        case SHA_Kind: d->kind = (int)(intptr_t)t->value; break;
        // Only the pointer is kept. Shape does not own the child and does not delete it.
        case SHA_Child: d->child = t->value; break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

// Every tag value is the address of the caller's storage for the result.
static void *shape_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ShapeData *d = (ShapeData *)NqCL_IADDR(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case SHA_Size: *(int *)t->value = d->size; break;
        case SHA_Position: memcpy(t->value, d->position, sizeof d->position); break;
        case SHA_Color: memcpy(t->value, d->color, sizeof d->color); break;
        // This hands out the object's own array and not a copy, so a caller can change elements
        // through it.
        case SHA_Points: *(int **)t->value = d->points; break;
        case SHA_PointSize: *(int *)t->value = (int)sizeof(int); break;
        case SHA_PointCount: *(int *)t->value = 3; break;
        case SHA_Kind: *(int *)t->value = d->kind; break;
        case SHA_Child: *(NqOBJ **)t->value = d->child; break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

static void *shape_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *result;
    // Messages about public attributes are answered here; the switch sees only those that the
    // handler leaves alone.
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, shape_attrs, &result)) return result;
    switch (method) {
    case NqRM_CREATE: {
        // The superclass makes the object first, because shape's data has no place before that. If
        // it fails, no attributes are set and null is returned.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) shape_set(cl, o, (NqTAG *)p3, 1);
        return o;
    }
    case NqRM_DELETE: // deletions may run on several threads
        // Relaxed order is enough, as only the total matters.
        __atomic_add_fetch(&g_counters.shape_deletes, 1, __ATOMIC_RELAXED);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // Only SET messages are counted. Creation calls shape_set directly and leaves the counter
    // alone.
    case NqRM_SET: g_counters.shape_sets++; return shape_set(cl, obj, (NqTAG *)p3, 0);
    case NqRM_GET: g_counters.shape_gets++; return shape_get(cl, obj, (NqTAG *)p3);
    case NqRM_SETCLATTR: g_counters.shape_setclattr++; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int RegisterShapeClass()
{
    // An existing class counts as success, so tests and RegisterBoxClass may call this repeatedly.
    if (NqClassFind(CLID_SHAPE)) return 1;
    return NqClassCreate(NqCLID_ROOT, CLID_SHAPE, shape_dispatch, (int)sizeof(ShapeData), NqRCA_Name, "shape",
                         NqRCA_Version, 2, NqTAG_END) != NULL;
}

// Box handles only NqRM_SET itself; everything else, creation included, goes on to shape.
static void *box_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    BoxData *d = (BoxData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_SET: {
        NqATTRBEGIN;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            if (t->ident == BOXA_Depth)
                d->depth = *(double *)t->value;
            else
                NqATTRSUPER(t->ident, t->value, 0);
        }
        return NqATTREND(cl, obj);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int RegisterBoxClass()
{
    // The superclass has to exist before box can be created from it.
    if (!RegisterShapeClass()) return 0;
    if (NqClassFind(CLID_BOX)) return 1;
    return NqClassCreate(CLID_SHAPE, CLID_BOX, box_dispatch, (int)sizeof(BoxData), NqRCA_Name, "box", NqTAG_END) !=
           NULL;
}
