/*
 * A class's attributes as one table: each attribute is one row (an NqTAGNAME written with the
 * builders below) that says everything about it once: name, tag, type, where the value is kept
 * (a field of the instance data, an accessor pair for a value kept elsewhere, a class
 * variable), its unit, its bound and whether a value beyond it is clamped or refused, its
 * flags and its place in the class's record. The kernel does the rest from the row:
 *
 *   SET     each value the table keeps is checked (a float channel that is NaN, infinite or
 *           larger than NqMAX_VALUE is refused with one report, oops/nqvalcheck.h; a bound
 *           clamps or refuses; a string longer than its bound is cut or refused) and stored;
 *           the tags the table does not keep go to the superclass in one message; the class's
 *           `changed` hook is called once with the tags taken; then the object announces them
 *           with one NqMM_CHANGED (a model only), the path through which the layer's journal
 *           makes every attribute edit, inside an undo bracket, part of one undo step.
 *   GET     the values of the table, the rest from the superclass in one message.
 *   CREATE  the superclass is created with the tags the table does not keep, the instance
 *           data is set to the class's defaults, `init` runs, the table's tags are taken as
 *           SET takes them and `changed` is called (NqACH_CREATE). Nothing is announced.
 *   COPY    the superclass copies the instance data; owned strings are copied.
 *   DELETE  owned strings are freed.
 *   WRITE / READ   a table with saved rows (order > 0) writes them after the superclass's
 *           fields in their order and reads them back with the version the record holds: a
 *           field added by a later version (`since`) keeps its default in an older record, a
 *           record newer than the class is refused. READ keeps the values only when the whole
 *           record was read and every value passes the rules; `changed` is called (NqACH_READ),
 *           nothing is announced.
 *   SETCLATTR / GETCLATTR   the rows of `class_table`, kept at their `address` (or by an
 *           accessor pair: a GET accessor answering 0 leaves that tag to the superclass, and it
 *           counts as refused); the rest to the superclass in one message. The answer is NULL
 *           when each tag was understood, else the caller's entry of a refused tag.
 *
 * Undo: the journal restores an object's whole state from its copy and announces what it
 * restored itself; a value the undo gives back through SET is announced as every SET is.
 *
 * A class sends every message first to NqAttrHandle with its NqATTRCLASS:
 *
 *     void *seed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
 *     {
 *         void *answer;
 *         if (NqAttrHandle(cl, obj, method, p1, p2, p3, &seed_class, &answer)) return answer;
 *         switch (method) { ... the class's other methods ... }
 *     }
 *
 * A class that needs more at creation (tags of its own for the superclass) answers
 * NqRM_CREATE itself before NqAttrHandle and creates through NqAttrCreate, one that copies
 * more (a library object) answers NqRM_COPY through NqAttrCopy; DELETE is never answered (the
 * table's texts are freed, the class's own deletion goes on); one that writes
 * more than its table's fields answers WRITE and READ itself and calls NqAttrWriteFields and
 * NqAttrReadFields where the fields stand.
 */
#ifndef NQ_OOPS_NQATTRTABLE_H
#define NQ_OOPS_NQATTRTABLE_H

#include <stddef.h>

#include "oops/nqerror.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* Why the `changed` hook is called. */
#define NqACH_SET 0
#define NqACH_CREATE 1
#define NqACH_READ 2
/* Why the store of a table's end row (NqTableEnd().rest_to) is called besides SET and CREATE. */
#define NqACH_GET 3

typedef struct nqattrclass {
    const NqTAGNAME *table; /* the rows, ended by a row without a name */
    const void *defaults;   /* the instance data of a new object (the class's isize bytes), NULL: zeros */
    const char *what;       /* the class as reports name it ("Seed"); NULL: the class's name */
    void (*init)(NqCLASS *cl, NqOBJ *obj); /* CREATE: after the defaults, before the tags; NULL: none */
    /* Once per SET, CREATE and READ that took values, with the tags taken (NqTAG_END ended). The
       object may be deleted by what it sends. NULL: none. */
    void (*changed)(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);
    /* The class attributes (NqClassVar rows, the table the class publishes as NqRCA_ClassAttrs;
       private rows are not kept in the user's registry), NULL: none. */
    const NqTAGNAME *class_table;
} NqATTRCLASS;

/* What the setter of an accessor row flagged as an array with its count row (counted()) is
   handed: the values given and how many there are, the count tag of the same SET or else the
   count the object has. The kernel applies the count row's bound to that count and checks every
   float of the values before the setter runs. The values come first: a setter that needs no
   count reads the pointer as the array's alone. */
typedef struct nqattrarray {
    void *values;
    NqINT count;
} NqATTRARRAY;

/* Bounds a row takes from other rows' values, in a record the row's `address` points to (the
   builders below_row, at_most_row and counted_sum make it): the value is at most the value of
   row `high_row` plus `high_add` (-1: below it, an index into what that row counts); a counted
   array holds its count row's value plus the value of row `plus_row` (knots: count + order).
   The other row's value is the one the same SET gives it, when its own rule takes it, else the
   object's. A count and what it bounds or counts go together: when the SET refuses one of
   them, the others it gives are refused with it, and the object keeps what it had. */
typedef struct nqattrlinks {
    NqINT high_row;
    NqINT high_add;
    NqINT plus_row;
    /* A counted array of its count row's value times the value of row `times_row` (a grid:
       CountU x CountV), at most `most` of them (0: no bound but what can be checked). */
    NqINT times_row;
    NqINT most;
} NqATTRLINKS;

/* ---- settings of the whole table ----
   The row that ends a table (the row without a name) may carry settings of the whole table,
   written NqTableEnd() with the modifiers below (its `flags` hold NqTEND_* bits, its `set` and
   `get` the store's hooks):
     rest_to(set, get)  the tags no row keeps (no row, or a listed row) go, one at a time in the
                        caller's order, to the class's own store: `set` with NqACH_SET or
                        NqACH_CREATE, `get` with NqACH_GET. Each answers NqREST_*; a tag it passes
                        goes on to the superclass. A tag it takes is announced with the table's
                        and `changed` sees it.
     answers_refused()  SET and GET answer NULL when every tag was taken, else the caller's entry
                        of a tag refused (by its row's rule, its accessor, a read-only row, the
                        store or the superclass): the answer the root gives.
     chain_end()        the class ends the chain of superclasses: nothing is passed up, and a tag
                        neither a row nor the store takes is refused. NqAttrHandle then answers
                        SET, GET and the descriptor methods only; the class answers CREATE, COPY,
                        DELETE, READ, WRITE and its class attributes itself.
     quiet()            its SET announces nothing: values that are the object's bookkeeping
                        (a name, the links of a list), no change of what it shows. */
#define NqTEND_ANSWERS_REFUSED 1
#define NqTEND_CHAIN_END 2
#define NqTEND_QUIET 4
/* What the store answers for one tag. */
#define NqREST_PASS 0    /* not the store's: on to the superclass */
#define NqREST_TAKEN 1   /* kept (or answered, on GET) */
#define NqREST_SAME 2    /* kept, the value it held already: not announced */
#define NqREST_REFUSED 3 /* refused (the store reported why) */
typedef int (*NqATTRREST)(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why);

/* The dispatch: nonzero when the table answered the method (*result holds the answer), 0 when
   the class goes on with it. Descriptor methods are answered as NqPubAttrHandle answers them,
   private rows left out of the public lookups. */
int NqAttrHandle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                 void **result);
/* CREATE through the table (see above): the new object, or NULL. */
void *NqAttrCreate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac);
/* The table's tags of a creation, taken as CREATE takes them, by an object its class created
   through its superclass with every tag (a superclass that keeps a copy of them in its record,
   as it always has): `init` and the defaults are the class's; nothing is passed on or
   announced. */
void NqAttrTakeCreation(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, const NqATTRCLASS *ac);
/* COPY through the table: the superclass's copy, with copies of the owned texts. */
void *NqAttrCopy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac);
/* The saved rows of the table, in their order, to the open file / from it (the version the
   record holds for the class, NqVersionForClid). 1, or 0 when a write or read failed or a
   value was refused (reported; on READ the object keeps its values). */
int NqAttrWriteFields(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, const NqATTRCLASS *ac);
int NqAttrReadFields(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version, const NqATTRCLASS *ac);
/* A copy of `links` kept for the program's life (what the builders point a row at). */
const NqATTRLINKS *NqAttrKeepLinks(const NqATTRLINKS *links);
/* The rows that count the array row `tag` of the class of `obj` (its own table or the nearest
   superclass's that has the row): its count row, and the row added to that count
   (counted_sum) or multiplied with it (counted_product), 0 where there is none. 0 when no
   table has the row as a counted array. */
int NqAttrArrayCounts(NqOBJ *obj, NqINT tag, NqINT *count_tag, NqINT *plus_tag, NqINT *times_tag);
/* The NqATTRCLASS of the class itself (not of a superclass), NULL when it has none. */
const NqATTRCLASS *NqAttrClassOf(NqCLASS *cl);
/* The row of the table for tag (class attributes left out), NULL when there is none. */
const NqTAGNAME *NqAttrRow(const NqATTRCLASS *ac, NqINT tag);

NQ_EXTERN_C_END

#ifdef __cplusplus
#include <type_traits>

/* ---- the row builders ----
 *
 *     struct SeedData {
 *         NqINT MaxCount;
 *         NqUBYTE InitUV;
 *         NqVECTOR NoiseSeed;
 *     };
 *     const NqTAGNAME seed_attrs[] = {
 *         NqField("MaxCount", NqSEEDA_MaxCount, NqTID_INTEGER, NqIN(SeedData, MaxCount)).floor(10).saved(1),
 *         NqField("InitUV", NqSEEDA_InitUV, NqTID_BOOLEAN, NqIN(SeedData, InitUV)).animated().saved(2),
 *         NqField("DeformSeed", NqSEEDA_NoiseSeed, NqTID_VECTOR, NqIN(SeedData, NoiseSeed)).saved(3, 1),
 *         NqAccess("Height", NqSEEDA_Height, NqTID_FLOAT, height_get, height_set).above(0).unit("m").hidden(),
 *         NqTAGNAME{},
 *     };
 *
 * How a field is kept follows from its C type (NqINT, NqUBYTE or bool, NqWORD, NqFLOAT, a record
 * such as NqVECTOR, a fixed array of records, char * (owned), char[N], a pointer). */

/* Where a row's value lives in the instance data: made by NqIN(record, field). */
struct NqAttrPlace {
    NqSIZE instance; /* offset + 1 */
    NqUBYTE store;
    NqUINT size;
    NqINT count; /* elements of a fixed array, longest length of a char buffer */
};

template <class T>
constexpr NqAttrPlace NqPlaceOf(size_t offset)
{
    using E = typename std::remove_extent<T>::type;
    constexpr bool array = std::is_array<T>::value;
    constexpr NqINT n = array ? (NqINT)std::extent<T>::value : 0;
    NqUBYTE store = NqAS_RECORD;
    NqINT count = n;
    if (std::is_same<E, char>::value && array) {
        store = NqAS_STRBUF;
        count = n - 1;
    } else if (array) {
        store = NqAS_RECORD;
    } else if (std::is_same<T, char *>::value) {
        store = NqAS_STRING;
    } else if (std::is_pointer<T>::value) {
        store = NqAS_POINTER;
    } else if (std::is_same<T, NqINT>::value || std::is_same<T, NqUINT>::value) {
        store = NqAS_INT;
    } else if (std::is_same<T, NqUBYTE>::value || std::is_same<T, NqBYTE>::value || std::is_same<T, bool>::value) {
        store = NqAS_BYTE;
    } else if (std::is_same<T, NqWORD>::value || std::is_same<T, NqUWORD>::value) {
        store = NqAS_WORD;
    } else if (std::is_same<T, NqFLOAT>::value) {
        store = NqAS_FLOAT;
    }
    return NqAttrPlace{offset + 1, store, (NqUINT)sizeof(T), count};
}
#define NqIN(record, field) NqPlaceOf<std::remove_reference_t<decltype(((record *)0)->field)>>(offsetof(record, field))

/* One row; converts to the NqTAGNAME of the table. Each modifier answers a changed copy. */
struct NqAttr : NqTAGNAME {
    NqAttr(const char *n, NqINT t, NqTYPEID ty) : NqTAGNAME()
    {
        name = (char *)n;
        tag = t;
        type = ty;
    }
    /* flags */
    NqAttr animated() const { return flagged(NqTNF_ANIMATEABLE); }
    NqAttr readonly() const { return flagged(NqTNF_READONLY); }
    NqAttr hidden() const { return flagged(NqTNF_PRIVATE); } /* not listed publicly */
    NqAttr flagged(NqUWORD f) const
    {
        NqAttr a = *this;
        a.flags |= f;
        return a;
    }
    NqAttr unit(const char *u) const
    {
        NqAttr a = *this;
        a.units = u;
        return a;
    }
    /* bounds: clamped unless refused() follows; a low side (floor or above) and a ceiling
       combine in either order, a second low side replaces the first */
    NqAttr floor(NqFLOAT v) const { return low_side(NqAB_LOW, v); }
    NqAttr ceiling(NqFLOAT v) const
    {
        NqAttr a = *this;
        a.bound |= NqAB_HIGH;
        a.high = v;
        return a;
    }
    NqAttr range(NqFLOAT lo, NqFLOAT hi) const { return floor(lo).ceiling(hi); }
    /* above v (a length or a factor above 0): a value at or below it is refused, and so is one
       beyond a ceiling of the same row */
    NqAttr above(NqFLOAT v) const { return low_side(NqAB_ABOVE | NqAB_REFUSE, v); }
    NqAttr refused() const
    {
        NqAttr a = *this;
        a.bound |= NqAB_REFUSE;
        return a;
    }
    /* the public range the descriptor shows (maxmin_defined), clamped to as well */
    NqAttr shown_range(NqFLOAT lo, NqFLOAT hi) const
    {
        NqAttr a = *this;
        a.maxmin_defined = 1;
        a.minval = lo;
        a.maxval = hi;
        return a;
    }
    /* a string's longest length (longer ones cut, or refused with refused()) */
    NqAttr max_length(NqINT n) const
    {
        NqAttr a = *this;
        a.count = n;
        return a;
    }
    /* an array's count, element size and selection attributes */
    NqAttr counted(NqINT count_tag, NqINT itemsize_tag = 0, NqINT selection = 0) const
    {
        NqAttr a = *this;
        a.arraysize_tag = count_tag;
        a.itemsize_tag = itemsize_tag;
        a.selection_tag = selection;
        return a;
    }
    /* bounds from other rows (NqATTRLINKS): at most the value of row `tag`, or below it (an
       index 0 .. value - 1); beyond it clamped unless refused() follows */
    NqAttr at_most_row(NqINT tag) const { return linked(tag, 0, links().plus_row); }
    NqAttr below_row(NqINT tag) const { return linked(tag, -1, links().plus_row); }
    /* an array of as many values as row `count_tag` and row `plus_tag` hold together */
    NqAttr counted_sum(NqINT count_tag, NqINT plus_tag) const
    {
        const NqATTRLINKS l = links();
        return counted(count_tag).linked(l.high_row, l.high_add, plus_tag);
    }
    /* an array of as many values as rows `count_tag` and `times_tag` hold multiplied (a grid),
       at most `most` of them (a product beyond it is refused with its counts) */
    NqAttr counted_product(NqINT count_tag, NqINT times_tag, NqINT most) const
    {
        NqAttr a = counted(count_tag);
        NqATTRLINKS l = links();
        l.times_row = times_tag;
        l.most = most;
        a.address = (void *)NqAttrKeepLinks(&l);
        return a;
    }
    NqAttr subtyped(NqSUBTYPEID s) const
    {
        NqAttr a = *this;
        a.subtype = s;
        return a;
    }
    /* the field's place in the class's record, and the record version that added it */
    NqAttr saved(NqUWORD place, NqUWORD version = 0) const
    {
        NqAttr a = *this;
        a.order = place;
        a.since = version;
        return a;
    }

  private:
    NqATTRLINKS links() const
    {
        return address && !(flags & NqTNF_CLASSATTR) ? *(const NqATTRLINKS *)address : NqATTRLINKS{0, 0, 0, 0, 0};
    }
    NqAttr linked(NqINT high_row, NqINT high_add, NqINT plus_row) const
    {
        NqAttr a = *this;
        NqATTRLINKS l = links();
        l.high_row = high_row, l.high_add = high_add, l.plus_row = plus_row;
        a.address = (void *)NqAttrKeepLinks(&l);
        return a;
    }
    NqAttr low_side(NqUBYTE bits, NqFLOAT lo) const
    {
        NqAttr a = *this;
        a.bound = (NqUBYTE)((a.bound & (NqAB_REFUSE | NqAB_HIGH)) | bits);
        a.low = lo;
        return a;
    }
};

/* A value kept in the instance data. */
inline NqAttr NqField(const char *name, NqINT tag, NqTYPEID type, NqAttrPlace place)
{
    NqAttr a(name, tag, type);
    a.instance = place.instance;
    a.store = place.store;
    a.size = place.size;
    a.count = place.count;
    if (place.store == NqAS_RECORD) {
        // A field larger than one value of the type is a fixed array of them.
        const int one = NqSizeofType(type);
        a.count = one > 0 && place.size > (NqUINT)one ? (NqINT)(place.size / (NqUINT)one) : 0;
        if (a.count) a.flags |= NqTNF_ARRAY;
    }
    return a;
}

/* A value kept elsewhere (a library object) or computed: the accessor pair; set NULL makes the
   attribute read-only. */
inline NqAttr NqAccess(const char *name, NqINT tag, NqTYPEID type, NqATTRACCESS get, NqATTRACCESS set)
{
    NqAttr a(name, tag, type);
    a.store = NqAS_ACCESSOR;
    a.get = get;
    a.set = set;
    if (!set) a.flags |= NqTNF_READONLY;
    return a;
}

/* A read-only integer every object of the class answers (a point count, a degree). */
inline NqAttr NqConstant(const char *name, NqINT tag, NqINT value)
{
    NqAttr a(name, tag, NqTID_INTEGER);
    a.store = NqAS_CONST;
    a.low = value;
    a.flags |= NqTNF_READONLY;
    return a;
}

/* A class attribute kept in the variable `v` (NqINT, NqFLOAT, NqUBYTE or a record). */
template <class T>
inline NqAttr NqClassVar(const char *name, NqINT tag, NqTYPEID type, T *v)
{
    NqAttr a = NqField(name, tag, type, NqPlaceOf<T>(0));
    a.instance = 0;
    a.address = (void *)v;
    a.flags |= NqTNF_CLASSATTR;
    return a;
}

/* A row the superclass keeps, listed in this class's table (shown, checked, passed on). */
inline NqAttr NqListed(const char *name, NqINT tag, NqTYPEID type) { return NqAttr(name, tag, type); }

/* A row the superclass keeps that the class follows too (a model it shows, a converter or a
   parent it hands its own widgets). SET checks the value as a listed row's and then, in the
   order of the caller's tags:
     - `before` is handed the tag with the checked value (the word the superclass is given)
       ahead of the superclass: what must happen before the superclass has it (a bracket closed
       on the old model, widgets moved to a new parent). `before` answering 0 stops the tag at
       the class: the superclass is not given it and `changed` does not see it (a value the
       class takes in its place, or one it already has);
     - the tag goes to the superclass with the other tags it keeps, in the one message;
     - the `changed` hook sees the tag among those taken, with the same word, after the
       superclass took it: what must follow it.
   The class does not announce the tag (the superclass announces what it keeps). NULL `before`:
   nothing before the superclass. */
typedef int (*NqATTRFOLLOW)(NqCLASS *cl, NqOBJ *obj, const NqTAG *given);
extern "C" int NqAttrFollowOnly(NqCLASS *cl, NqOBJ *obj, const NqTAG *given);
inline NqAttr NqFollowed(const char *name, NqINT tag, NqTYPEID type, NqATTRFOLLOW before = NULL)
{
    NqAttr a(name, tag, type);
    // Kept in `set` (a listed row has no setter of its own); the kernel calls it as NqATTRFOLLOW.
    a.set = (NqATTRACCESS)(before ? before : NqAttrFollowOnly);
    return a;
}

/* The row that ends a table; with the modifiers it says how the table answers what its rows
   do not keep (see "settings of the whole table" above). NqTAGNAME{} is the plain end. */
struct NqTableEnd : NqTAGNAME {
    NqTableEnd() : NqTAGNAME() {}
    NqTableEnd rest_to(NqATTRREST set_hook, NqATTRREST get_hook) const
    {
        NqTableEnd e = *this;
        // Kept in the accessor fields (the end row has no value); the kernel calls them as NqATTRREST.
        e.set = (NqATTRACCESS)(void (*)(void))set_hook;
        e.get = (NqATTRACCESS)(void (*)(void))get_hook;
        return e;
    }
    NqTableEnd answers_refused() const { return with(NqTEND_ANSWERS_REFUSED); }
    NqTableEnd chain_end() const { return with(NqTEND_CHAIN_END); }
    NqTableEnd quiet() const { return with(NqTEND_QUIET); }

  private:
    NqTableEnd with(NqUWORD bit) const
    {
        NqTableEnd e = *this;
        e.flags |= bit;
        return e;
    }
};

/* A switch kept as bit BIT of a 32-bit flags field at byte OFFSET of the instance data
   (offsetof(Struct, field)): it reads 1 or 0, and any nonzero value sets it.
       NqFlagBit<offsetof(Data, flags), F_VISIBLE>("Visible", NqXA_Visible) */
template <size_t OFFSET, NqUINT BIT>
int NqFlagBitGet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqUINT *flags = (const NqUINT *)((const char *)NqCL_IADDR(cl, obj) + OFFSET);
    *(NqINT *)v = (*flags & BIT) ? 1 : 0;
    return 1;
}
template <size_t OFFSET, NqUINT BIT>
int NqFlagBitSet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqUINT *flags = (NqUINT *)((char *)NqCL_IADDR(cl, obj) + OFFSET);
    *flags = *(const NqINT *)v ? *flags | BIT : *flags & ~BIT;
    return 1;
}
template <size_t OFFSET, NqUINT BIT>
inline NqAttr NqFlagBit(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, NqFlagBitGet<OFFSET, BIT>, NqFlagBitSet<OFFSET, BIT>);
}

/* An integer that creation gives and a later SET may only repeat: Data::*VALUE takes any value
   until Data::*DONE is nonzero (creation is over); another value after that is refused with a
   report, the same value is kept. As a format object's mode:
       NqGivenAtCreation<Data, &Data::mode, &Data::opened>("Mode", NqIEA_Mode).range(0, 1) */
template <class Data, NqINT Data::*VALUE, NqINT Data::*DONE>
int NqGivenAtCreationGet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ((const Data *)NqCL_IADDR(cl, obj))->*VALUE;
    return 1;
}
template <class Data, NqINT Data::*VALUE, NqINT Data::*DONE>
int NqGivenAtCreationSet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Data *d = (Data *)NqCL_IADDR(cl, obj);
    const NqINT value = *(const NqINT *)v;
    if (d->*DONE && value != d->*VALUE) {
        NqErrPos(__FILE__, __LINE__);
        const NqOBJECT &head = cl->object;
        if (head.name)
            Nq_Error("%s: the value is given at creation; %d is refused", head.name, (int)value);
        else
            Nq_Error("Class %u: the value is given at creation; %d is refused", (unsigned)head.clid, (int)value);
        return 0;
    }
    d->*VALUE = value;
    return 1;
}
template <class Data, NqINT Data::*VALUE, NqINT Data::*DONE>
inline NqAttr NqGivenAtCreation(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, NqGivenAtCreationGet<Data, VALUE, DONE>,
                    NqGivenAtCreationSet<Data, VALUE, DONE>);
}

/* An object the instance keeps referenced while Data::*FIELD stores it: a SET references the new
   one and lets go of the old; the class lets go of the last in its deletion and references its
   own in a copy. */
template <class Data, NqOBJ *Data::*FIELD>
int NqHeldObjectGet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = ((const Data *)NqCL_IADDR(cl, obj))->*FIELD;
    return 1;
}
template <class Data, NqOBJ *Data::*FIELD>
int NqHeldObjectSet(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *&stored = ((Data *)NqCL_IADDR(cl, obj))->*FIELD;
    NqOBJ *given = *(NqOBJ **)v;
    if (given == stored) return 1;
    if (given) NqSendMsgA3(given, NqRM_REF, NULL, NULL, NULL);
    if (stored) NqSendMsgA3(stored, NqRM_UNREF, NULL, NULL, NULL);
    stored = given;
    return 1;
}
template <class Data, NqOBJ *Data::*FIELD>
inline NqAttr NqHeldObject(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_OBJECT, NqHeldObjectGet<Data, FIELD>, NqHeldObjectSet<Data, FIELD>);
}
#endif

#endif
