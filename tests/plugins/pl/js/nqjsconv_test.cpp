// Conversions between script values and message words in a language object on a scene: object
// handles, the untyped and the typed conversion and script tag lists.
#include <math.h>

#include <algorithm>
#include <functional>

#include "plugins/pl/js/js_fixture.h"

namespace jstest {

namespace {

// Values of one language object's realm, made from script expressions, inside one frame.
struct Values {
    NqJsRealm *r;
    // The frame opens with this struct and closes with it, so a value returned by operator() is
    // for use only while its Values object is in scope.
    NqJsFrame frame;
    explicit Values(NqJsRealm *realm) : r(realm), frame(realm) {}
    // Evaluates the expression in the realm. A failure is recorded with the expression's text but
    // does not stop the test, so v starts as undefined to give the caller a defined value in that
    // case too.
    NqJsVal operator()(const std::string &expr)
    {
        NqJsVal v = NqJsUndefined();
        EXPECT_TRUE(NqJsEvaluate(r, expr.c_str(), expr.size(), "", 0, &v)) << expr;
        return v;
    }
};

// The decimal text of an address, ready to paste into a script as a number literal. Script numbers
// are doubles, which hold integers exactly up to 2^53, so an address below that survives the round
// trip unchanged.
std::string handle(const void *p) { return std::to_string((uintptr_t)p); }

// A pool handing out blocks it frees all at once.
struct Pool {
    std::vector<void *> blocks;
    // The third member comes back to both callbacks as their key. It holds the address of this
    // very Pool, so a copied Pool would still allocate from the original; pass the pool by
    // reference or pointer.
    NqMEMPARAM param{alloc, release, this};
    static void *alloc(void *key, NqSIZE size, int)
    {
        ((Pool *)key)->blocks.push_back(calloc(1, size));
        return ((Pool *)key)->blocks.back();
    }
    // Takes the block off the list before freeing it, otherwise the destructor would free it a
    // second time. The block must be one that alloc handed out: erasing the end iterator is
    // undefined.
    static void release(void *key, void *mem, NqSIZE)
    {
        Pool *pool = (Pool *)key;
        pool->blocks.erase(std::find(pool->blocks.begin(), pool->blocks.end(), mem));
        free(mem);
    }
    // Frees what was never given back one by one. NqAltMemoryReleased gets the pool's param while
    // the blocks are still allocated, and only then are they freed.
    ~Pool()
    {
        NqAltMemoryReleased(&param);
        for (void *b : blocks) free(b);
    }
};

} // namespace

// A handle names a live object and nothing else; a made-up number is never read.
TEST_F(JsTest, HandlesNameOnlyLiveObjects)
{
    NqOBJ *gone = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    // The text is taken while the object still exists; afterwards only this number is used, as a
    // handle that was valid once.
    const std::string gone_handle = handle(gone);
    NqObjectDelete(gone);
    Pool pool;
    // This object is alive, yet the table expects its handle to be refused: an object allocated
    // from a caller's pool cannot be named by a number.
    NqOBJ *pooled = (NqOBJ *)NqAltObjectCreate(NqCLID_CUBE, &pool.param, NqTAG_END);
    ASSERT_NE(pooled, nullptr);

    Values js(realm());
    // Three spellings of a handle are accepted: a plain number, an object with an nqobj property
    // and a decimal string. The refused rows include near misses, such as an address 8 bytes into
    // a live object, a negative or fractional number and 2^64, which is one more than a 64-bit
    // word can hold.
    struct Case {
        std::string expr;
        NqOBJ *object;
    } cases[] = {
        {handle(cube), cube},
        {"({nqobj: " + handle(layer) + "})", layer},
        {"'" + handle(cube) + "'", cube},
        {gone_handle, nullptr},
        {handle(pooled), nullptr},
        {handle((char *)cube + 8), nullptr},
        {"1", nullptr},
        {"0", nullptr},
        {"-" + handle(cube), nullptr},
        {handle(cube) + ".5", nullptr},
        {"Math.pow(2, 64)", nullptr},
        {"NaN", nullptr},
        {"({nqobj: 'x'})", nullptr},
        {"({})", nullptr},
        {"null", nullptr},
        {"undefined", nullptr},
        {"Symbol()", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(fn.to_nqobj(realm(), js(c.expr)), c.object);
    }
    // The opposite direction: the value made for an object must lead back to the same object and,
    // read as a double, must equal its address.
    NqJsVal h = fn.to_jsval(realm(), layer);
    EXPECT_EQ(fn.to_nqobj(realm(), h), layer);
    EXPECT_EQ(NqJsDoubleOf(realm(), h), (double)(uintptr_t)layer); // the whole address
    // The object has to go back through the param it was created with, and before the pool itself
    // is destroyed at the end of the scope.
    NqAltObjectDelete(pooled, &pool.param);
}

// Without a type id the kind of script value decides what the word holds: a string gives a char
// pointer, an integer the number itself, a fraction a pointer to a double in scratch, a handle the
// object pointer. Booleans, undefined and plain objects are refused.
TEST_F(JsTest, UntypedConversionByKindOfValue)
{
    Values js(realm());
    // The list is handed to each conversion and released in one go by free_mem, so the strings and
    // arrays behind word are read before that call.
    NqLIST mem;
    NqNewList(&mem);
    // Doubles are written into this byte array and read back through a double pointer, hence the
    // explicit alignment.
    alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE];
    void *word = (void *)1;

    EXPECT_TRUE(fn.to_nqoops(realm(), js("'text'"), &word, scratch, &mem));
    EXPECT_STREQ((const char *)word, "text");
    EXPECT_TRUE(fn.to_nqoops(realm(), js("-5"), &word, scratch, &mem));
    EXPECT_EQ((intptr_t)word, -5);
    EXPECT_TRUE(fn.to_nqoops(realm(), js("2.5"), &word, scratch, &mem));
    EXPECT_EQ(word, scratch);
    EXPECT_EQ(*(double *)scratch, 2.5);
    EXPECT_FALSE(fn.to_nqoops(realm(), js("true"), &word, scratch, &mem));
    // Set to a non-null value again, so that the null found after the refused undefined must have
    // been written by the conversion.
    word = (void *)1;
    EXPECT_FALSE(fn.to_nqoops(realm(), js("undefined"), &word, scratch, &mem));
    EXPECT_EQ(word, nullptr);
    EXPECT_FALSE(fn.to_nqoops(realm(), js("({})"), &word, scratch, &mem));
    EXPECT_TRUE(fn.to_nqoops(realm(), js("({nqobj: " + handle(cube) + "})"), &word, scratch, &mem));
    EXPECT_EQ(word, cube);

    // Arrays by the kind of element 0: a double first makes every element a double.
    EXPECT_TRUE(fn.to_nqoops(realm(), js("[1.5, 2, 3]"), &word, scratch, &mem));
    EXPECT_EQ(((double *)word)[0], 1.5);
    EXPECT_EQ(((double *)word)[1], 2.0);
    EXPECT_EQ(((double *)word)[2], 3.0);
    // An integer in element 0 gives packed 32-bit integers, so element 1 lies 4 bytes in, not 8 as
    // in the array of doubles above.
    EXPECT_TRUE(fn.to_nqoops(realm(), js("[7, 8]"), &word, scratch, &mem));
    EXPECT_EQ(((int32_t *)word)[1], 8);
    // String arrays end with a null pointer: two strings take three slots, and slot 2 is the end
    // mark.
    EXPECT_TRUE(fn.to_nqoops(realm(), js("['a', 'bc']"), &word, scratch, &mem));
    EXPECT_STREQ(((char **)word)[1], "bc");
    EXPECT_EQ(((char **)word)[2], nullptr);
    // The first element fixes the kind for the whole array; a number after a string is refused
    // rather than turned into text.
    EXPECT_FALSE(fn.to_nqoops(realm(), js("['a', 5]"), &word, scratch, &mem));
    // An empty array succeeds but leaves word as it was, so a caller must set word beforehand. The
    // value here is only compared, never dereferenced.
    void *unchanged = (void *)0x10;
    word = unchanged;
    EXPECT_TRUE(fn.to_nqoops(realm(), js("[]"), &word, scratch, &mem));
    EXPECT_EQ(word, unchanged);
    // 4294967295 is the greatest length a script array can have. The array is sparse, so it costs
    // the script nothing, but one extra slot would wrap a 32-bit count to 0; the conversion has to
    // refuse it.
    EXPECT_FALSE(fn.to_nqoops(realm(), js("var a = []; a.length = 4294967295; a"), &word, scratch, &mem));
    fn.free_mem(&mem);
    NqJsReportPending(realm());
}

// The typed conversion, one row per type id: what is accepted and what is refused.
TEST_F(JsTest, TypedConversionByTypeId)
{
    Values js(realm());
    NqLIST mem;
    NqNewList(&mem);
    // Each row gives an expression, the type id and flags to convert it by, the exact return
    // value, and a check of the word for accepted rows. Scalars are coerced generously here: 3.7
    // as an integer is cut to 3, the number 12 as a string becomes its text, and an object as a
    // float becomes NaN.
    struct Case {
        const char *expr;
        int type;
        int flags;
        int ok;
        std::function<void(void *word)> check;
    } cases[] = {
        {"3.7", NqTID_INTEGER, 0, 1, [](void *w) { EXPECT_EQ((intptr_t)w, 3); }},
        {"5", NqTID_BOOLEAN, 0, 1, [](void *w) { EXPECT_EQ((intptr_t)w, 5); }},
        {"3.7", NqTID_FLOAT, 0, 1, [](void *w) { EXPECT_EQ(*(double *)w, 3.7); }},
        {"({})", NqTID_FLOAT, 0, 1, [](void *w) { EXPECT_TRUE(isnan(*(double *)w)); }},
        {"[1, 2]", NqTID_VECTOR, 0, 1,
         [](void *w) {
             // Two elements are enough for a vector, whose third component then reads 0, whereas a
             // matrix given two elements is refused further down.
             EXPECT_EQ(((double *)w)[1], 2);
             EXPECT_EQ(((double *)w)[2], 0);
         }},
        {"[1, 2, 3, 4]", NqTID_COLOR_RGBA, 0, 1, [](void *w) { EXPECT_EQ(((double *)w)[3], 4); }},
        {"({x: 1})", NqTID_VECTOR, 0, 0, nullptr},
        {"'s'", NqTID_STRING, 0, 1, [](void *w) { EXPECT_STREQ((char *)w, "s"); }},
        {"12", NqTID_STRING, 0, 1, [](void *w) { EXPECT_STREQ((char *)w, "12"); }},
        {"null", NqTID_OBJECT, 0, 1, [](void *w) { EXPECT_EQ(w, nullptr); }},
        {"3", NqTID_OBJECT, 0, 1, [](void *w) { EXPECT_EQ(w, nullptr); }},
        {"12345", NqTID_OBJECT, 0, 0, nullptr},
        {"Array.from({length: 16}, (x, i) => i)", NqTID_MATRIX, 0, 1,
         [](void *w) { EXPECT_EQ(((double *)w)[15], 15); }},
        {"[1, 2]", NqTID_MATRIX, 0, 0, nullptr},
        {"({})", NqTID_AXIS, 0, 0, nullptr},
        {"({})", NqTID_COORDSYS, 0, 0, nullptr},
        {"({})", NqTID_LIST, 0, 0, nullptr},
        {"({})", NqTID_BOUNDINGBOX, 0, 0, nullptr},
        {"1", NqTID_ENUM, 0, 0, nullptr},
        {"1", 99, 0, 0, nullptr},
        // arrays
        {"null", NqTID_INTEGER, NqTNF_ARRAY, 1, [](void *w) { EXPECT_EQ(w, nullptr); }},
        {"[1, 2.9, -3]", NqTID_INTEGER, NqTNF_ARRAY, 1, [](void *w) { EXPECT_EQ(((int32_t *)w)[2], -3); }},
        {"[0.5, 1]", NqTID_FLOAT, NqTNF_ARRAY, 1, [](void *w) { EXPECT_EQ(((double *)w)[0], 0.5); }},
        {"['a', 'b']", NqTID_STRING, NqTNF_ARRAY, 1,
         [](void *w) {
             // The typed string array has the same null end mark as the untyped one.
             EXPECT_STREQ(((char **)w)[1], "b");
             EXPECT_EQ(((char **)w)[2], nullptr);
         }},
        {"[[1, 2, 3], [4, 5, 6]]", NqTID_VECTOR, NqTNF_ARRAY, 1, [](void *w) { EXPECT_EQ(((double *)w)[5], 6); }},
        {"[0, 1]", NqTID_OBJECT, NqTNF_ARRAY, 1, [](void *w) { EXPECT_EQ(((void **)w)[1], nullptr); }},
        {"[99999]", NqTID_OBJECT, NqTNF_ARRAY, 0, nullptr},
        {"[1]", NqTID_ENUM, NqTNF_ARRAY, 0, nullptr},
    };
    // In the rows with the array flag the elements lie packed: for [[1, 2, 3], [4, 5, 6]] the last
    // component of the second vector is double number 1 * 3 + 2 = 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.expr) + " as type " + std::to_string(c.type));
        alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
        // A recognisable non-null start value, so the rows that expect a null word prove that the
        // conversion wrote it.
        void *word = (void *)0x77;
        // The type id and the flags are passed as script values, not as C integers.
        NqJsVal type = NqJsInt(realm(), c.type), flags = NqJsInt(realm(), c.flags);
        EXPECT_EQ(fn.to_nqoops_t(realm(), js(c.expr), type, flags, &word, scratch, &mem), c.ok);
        // The word is examined only after success; on a refused row it may still be the start
        // value, which points nowhere.
        if (c.ok && c.check) c.check(word);
        // Reporting after each row puts the refusal's message among the reports read at the end
        // and keeps it from lingering into the next row's evaluation.
        NqJsReportPending(realm());
    }
    // The cube's handle among objects of an array gives the cube.
    void *word = nullptr;
    alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE];
    // One array may mix 0, a bare handle and a wrapped handle. A failure stops the test here,
    // since word would still be null and the reads below would go through it.
    ASSERT_TRUE(fn.to_nqoops_t(realm(), js("[0, " + handle(cube) + ", {nqobj: " + handle(layer) + "}]"),
                               NqJsInt(realm(), NqTID_OBJECT), NqJsInt(realm(), NqTNF_ARRAY), &word, scratch, &mem));
    EXPECT_EQ(((NqOBJ **)word)[1], cube);
    EXPECT_EQ(((NqOBJ **)word)[2], layer);
    fn.free_mem(&mem);
    std::vector<std::string> got = reports();
    EXPECT_TRUE(std::find(got.begin(), got.end(), "Error: No object\n") != got.end());
    EXPECT_TRUE(std::find(got.begin(), got.end(), "Error: This type not supported by the JavaScript API\n") !=
                got.end());
}

// to_taglist reads the script array as tag and value pairs, descends into nested arrays and stops
// at a tag of 0, so [1000500, 5, 0, 1000501, 6] gives one pair. A last tag without a value is
// dropped and a plain object counts as an empty list, while a string for a tag or a bare number
// for the list is refused. The pairs with tags 511 and 523 are consumed but do not appear in the
// result.
TEST_F(JsTest, ScriptTagListsFlattenAndEndAtZero)
{
    Values js(realm());
    NqLIST mem;
    NqNewList(&mem);
    struct Case {
        const char *expr;
        int ok;
        std::vector<std::pair<NqINT, intptr_t>> tags;
    } cases[] = {
        {"[1000500, 5, 0, 1000501, 6]", 1, {{1000500, 5}}},
        {"[[1000500, 5], 1000501, 6]", 1, {{1000500, 5}, {1000501, 6}}},
        {"[1000500]", 1, {}},
        {"({})", 1, {}},
        {"['x', 1]", 0, {}},
        {"5", 0, {}},
        {"[511, 1, 523, 2, 1000500, 3]", 1, {{1000500, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        NqTAG tags[8];
        // There is one scratch block per entry of tags, so values of different tags that need
        // storage do not overwrite each other.
        static unsigned char scratch[8 * NqJS_SCRATCHSIZE];
        // Goes in as the number of entries in tags and comes out as the number of pairs stored, so
        // it is set anew for each row.
        int count = 8;
        NqJsVal hook = NqJsUndefined(), data = NqJsUndefined();
        EXPECT_EQ(fn.to_taglist(realm(), lang, js(c.expr), tags, scratch, &count, &hook, &data, &mem), c.ok);
        NqJsReportPending(realm());
        if (!c.ok) continue;
        // Must hold before the loop, which uses count to index the expected pairs.
        ASSERT_EQ(count, (int)c.tags.size());
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(tags[i].ident, c.tags[i].first);
            EXPECT_EQ((intptr_t)tags[i].value, c.tags[i].second);
        }
        // The end entry is stored after the pairs and not counted, so the array needs one entry
        // more than the list has pairs.
        EXPECT_EQ(tags[count].ident, (NqINT)NqTAG_END);
    }
    // A list longer than the caller's array is refused, nothing written beyond it.
    NqTAG tags[3];
    unsigned char scratch[3 * NqJS_SCRATCHSIZE];
    // Three pairs and the end entry would need four entries, one more than there are.
    int count = 3;
    EXPECT_FALSE(fn.to_taglist(realm(), lang, js("[1000500, 1, 1000501, 2, 1000502, 3]"), tags, scratch, &count,
                               nullptr, nullptr, &mem));
    NqJsReportPending(realm());
    fn.free_mem(&mem);
}

// With the host's type mappers a script tag list converts each value by its attribute's
// descriptor: an integer given to a float attribute arrives as a double, not as a bare word.
TEST_F(JsTest, ScriptTagListsTakeTheDescriptorTypes)
{
    NqINT tag = 0;
    for (const NqTAGNAME &d : hostclasses::chain_descriptors(cube)) {
        // Tag numbers carry their class: the class id is the tag less 500, divided by 1000 without
        // remainder. Both 1000500 and 1000501 give 1000.
        NqCLASS *owner = NqClassFind((NqCLID)((d.tag - 500) / 1000));
        // The owner may be null for a tag whose class is not found, so it is tested before its id
        // is read. Array attributes are passed over, because the test needs a single double.
        if (d.type == NqTID_FLOAT && !(d.flags & NqTNF_ARRAY) && owner && NqObjectIsOfKind(cube, owner->object.clid)) {
            tag = d.tag;
            break;
        }
    }
    // Without this stop a tag of 0 would end the script list at once and nothing would be
    // converted.
    ASSERT_NE(tag, 0) << "the cube describes no float attribute";
    Values js(realm());
    NqLIST mem;
    NqNewList(&mem);
    const std::string list = "[" + std::to_string(tag) + ", 2]";
    // Converts the same one-pair list each time, so that only the registered mappers can make a
    // difference. Two entries suffice for the pair and the end entry, and null is passed for the
    // hook and its data, which the list does not name.
    auto convert = [&](NqTAG *tags, unsigned char *scratch) {
        int count = 2;
        EXPECT_TRUE(fn.to_taglist(realm(), lang, js(list), tags, scratch, &count, nullptr, nullptr, &mem));
        EXPECT_EQ(count, 1);
    };
    NqTAG tags[2];
    static unsigned char scratch[2 * NqJS_SCRATCHSIZE];
    // This conversion has to come before the mappers are registered, as registering them changes
    // how the same list is converted.
    convert(tags, scratch);
    EXPECT_EQ(tags[0].value, NqIntToWord(2)); // no mapper: the script's kind of value decides

    ASSERT_TRUE(NqHostRegisterIdMappers(app));
    convert(tags, scratch);
    // The word now points at the first scratch block instead of holding the number.
    ASSERT_EQ(tags[0].value, (void *)scratch);
    EXPECT_EQ(*(double *)scratch, 2.0);
    fn.free_mem(&mem);
}

// The typed value conversion in both directions, one row per type id.
TEST_F(JsTest, TypedValueConversionByTypeId)
{
    Values js(realm());
    // var_to_nq stores the native value itself in the buffer, not a word that stands for it: four
    // bytes for an integer, eight for a double, the pointer for a string. Fractions are cut
    // towards zero, so -3.7 gives -3 and not -4.
    struct ToNative {
        const char *expr;
        int type;
        int ok;
        std::function<void(const unsigned char *buf)> check;
    } to_native[] = {
        {"3.7", NqTID_INTEGER, 1, [](const unsigned char *b) { EXPECT_EQ(*(int32_t *)b, 3); }},
        {"-3.7", NqTID_WORD, 1, [](const unsigned char *b) { EXPECT_EQ(*(int32_t *)b, -3); }},
        {"3.7", NqTID_FLOAT, 1, [](const unsigned char *b) { EXPECT_EQ(*(double *)b, 3.7); }},
        {"'abc'", NqTID_STRING, 1, [](const unsigned char *b) { EXPECT_STREQ(*(char **)b, "abc"); }},
        {"null", NqTID_OBJECT, 1, [](const unsigned char *b) { EXPECT_EQ(*(void **)b, nullptr); }},
        {"424242", NqTID_OBJECT, 0, nullptr},
        {"({x: 1, y: 2, z: 3})", NqTID_VECTOR, 0, nullptr},
        {"({})", NqTID_VECTOR4, 0, nullptr},
        {"({})", NqTID_MATRIX, 0, nullptr},
        {"1", NqTID_ENUM, 0, nullptr},
    };
    for (const ToNative &c : to_native) {
        SCOPED_TRACE(c.expr);
        unsigned char buf[NqJS_VALUESIZE];
        // The fill pattern shows whether a refused conversion touched the buffer, and for accepted
        // integers that all four bytes were written.
        memset(buf, 0xAB, sizeof buf);
        NqJsVal v = js(c.expr);
        EXPECT_EQ(fn.var_to_nq(&v, (NqTYPEID)c.type, buf, realm()), c.ok);
        if (c.ok)
            c.check(buf);
        else
            EXPECT_EQ(buf[0], 0xAB); // nothing written
    }
    NqJsVal v = js(handle(cube));
    NqOBJ *obj = nullptr;
    EXPECT_TRUE(fn.var_to_nq(&v, NqTID_OBJECT, &obj, realm()));
    EXPECT_EQ(obj, cube);
    EXPECT_TRUE(reported("Type 21 not supported"));
    EXPECT_TRUE(reported("No object"));

    struct ToScript {
        int type;
        std::vector<unsigned char> bytes;
        const char *expect; // the script value's text, NULL for a failure
    };
    // Copies the native memory image of a value. For a string or an object that is the pointer's
    // bytes, not what it points to, so the pointee has to outlive the conversion.
    auto bytes = [](const void *p, size_t n) {
        return std::vector<unsigned char>((const unsigned char *)p, (const unsigned char *)p + n);
    };
    const int32_t i = -7;
    // Read as 16 signed bits. The rest of the buffer is zero, so reading 32 bits on a
    // little-endian machine would give 65534 instead of -2.
    const int16_t w = -2;
    // The second byte catches a read that is too wide: only the first may count, and as unsigned,
    // giving 200 rather than -56.
    const uint8_t b[2] = {200, 0xFF};
    const double d = 0.1;
    const char *s = "text";
    NqOBJ *c = cube;
    ToScript to_script[] = {
        {NqTID_INTEGER, bytes(&i, 4), "-7"},
        {NqTID_BOOLEAN, bytes(&i, 4), "-7"},
        {NqTID_WORD, bytes(&w, 2), "-2"},
        {NqTID_BYTE, bytes(b, 2), "200"},
        {NqTID_FLOAT, bytes(&d, 8), "0.1"},
        {NqTID_STRING, bytes(&s, sizeof s), "text"},
        {NqTID_OBJECT, bytes(&c, sizeof c), nullptr /* the handle, below */},
        {NqTID_VECTOR, bytes(&d, 8), "[object Object]"}, // a new nqVect (the vector tests read it)
        {NqTID_ENUM, bytes(&i, 4), nullptr},
    };
    for (const ToScript &t : to_script) {
        SCOPED_TRACE(t.type);
        // Zeroed because rows may supply fewer bytes than their type has; the vector row gives
        // only its first component.
        unsigned char buf[NqJS_VALUESIZE] = {};
        memcpy(buf, t.bytes.data(), t.bytes.size());
        NqJsVal out = NqJsUndefined();
        int ok = fn.var_to_js(&out, (NqTYPEID)t.type, buf, realm());
        // The handle's number differs from run to run, so it is checked by converting it back to
        // the object instead of by its text.
        if (t.type == NqTID_OBJECT) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(fn.to_nqobj(realm(), out), cube);
        } else if (!t.expect) {
            EXPECT_FALSE(ok);
        } else {
            EXPECT_TRUE(ok);
            const char *text = NqJsToUTF8(realm(), out);
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, t.expect);
        }
    }
}

} // namespace jstest

namespace jstest {

// The values a script gives attributes (NqSet): accepted kinds per type, one report on refusal.
TEST_F(JsTest, AttributeValuesForSet)
{
    Values js(realm());
    // attr_value is stricter about kinds than the typed conversion above: true and '7' are refused
    // for an integer and 5 for a string. In other cases it is more lenient: a plain object for an
    // axis and an unknown handle for an object are accepted and give a null word.
    struct Case {
        const char *expr;
        int type;
        int ok;
        std::function<void(void *word, void *scratch)> check;
    } cases[] = {
        {"7", NqTID_INTEGER, 1, [](void *w, void *) { EXPECT_EQ((intptr_t)w, 7); }},
        {"7.9", NqTID_TAG, 1, [](void *w, void *) { EXPECT_EQ((intptr_t)w, 7); }},
        {"true", NqTID_INTEGER, 0, nullptr},
        {"'7'", NqTID_INTEGER, 0, nullptr},
        {"undefined", NqTID_FLOAT, 0, nullptr},
        {"2.5", NqTID_FLOAT, 1,
         [](void *w, void *s) {
             // A float travels by address: the double lies in the caller's scratch, which must
             // stay valid for as long as the word is used.
             EXPECT_EQ(w, s);
             EXPECT_EQ(*(double *)w, 2.5);
         }},
        {"[1, 2]", NqTID_VECTOR, 1, [](void *w, void *) { EXPECT_EQ(((double *)w)[1], 2); }},
        {"({})", NqTID_VECTOR4, 1, [](void *w, void *) { EXPECT_EQ(w, nullptr); }},
        {"3", NqTID_VECTOR, 0, nullptr},
        {"'abc'", NqTID_STRING, 1, [](void *w, void *) { EXPECT_STREQ((char *)w, "abc"); }},
        {"5", NqTID_STRING, 0, nullptr},
        {"({})", NqTID_AXIS, 1, [](void *w, void *) { EXPECT_EQ(w, nullptr); }},
        {"1", NqTID_COORDSYS, 0, nullptr},
        {"123456", NqTID_OBJECT, 1, [](void *w, void *) { EXPECT_EQ(w, nullptr); }},
        {"({})", NqTID_LIST, 0, nullptr},
        {"1", NqTID_ENUM, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.expr) + " as type " + std::to_string(c.type));
        alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
        // Non-null at the start, so the rows that expect null show that the word was written.
        void *word = (void *)0x55;
        EXPECT_EQ(fn.attr_value(realm(), js(c.expr), c.type, &word, scratch), c.ok);
        if (c.ok && c.check) c.check(word, scratch);
        NqJsReportPending(realm());
    }
    void *word = nullptr;
    alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE];
    EXPECT_TRUE(fn.attr_value(realm(), js(handle(cube)), NqTID_OBJECT, &word, scratch));
    EXPECT_EQ(word, cube);
    std::vector<std::string> got = reports();
    EXPECT_TRUE(std::find(got.begin(), got.end(), "Error: Unrecognized type 21\n") != got.end());
    // The table holds eight refused rows and the message must occur exactly eight times; the one
    // about the unrecognized type comes in addition.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Error: Illegal parameter\n"), 8);
}

// Attributes read for a script (NqGet), on the language object's own attributes.
TEST_F(JsTest, AttributesReadForGet)
{
    Values js(realm());
    double limit = 2.5;
    // The integer and the string pointer go in as words, while the double is passed by its
    // address.
    NqSetAttrs(lang, NqPLA_OutputMth, NqIntToWord(-3), NqPLA_Current, "a.b", NqJSA_TimeLimit, &limit, NqTAG_END);
    struct Case {
        NqINT tag;
        int type;
        int flags;
        const char *text; // the value's string conversion
    } cases[] = {
        {NqPLA_OutputMth, NqTID_INTEGER, 0, "-3"},
        {NqJSA_TimeLimit, NqTID_FLOAT, 0, "2.5"},
        {NqPLA_Current, NqTID_STRING, 0, "a.b"},
        {NqPLA_Current, NqTID_STRING, NqTNF_COPYSTRING, nullptr}, // read into a buffer: no pointer copied
        {NqPLA_OutputObj, NqTID_OBJECT, 0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // Left unset on purpose of the check: read_attr has to fill it before the text is taken.
        NqJsVal v;
        ASSERT_TRUE(fn.read_attr(realm(), lang, c.tag, -1, c.type, c.flags, &v));
        // For the copied string only the success of the call is required.
        if (!c.text) continue;
        const char *text = NqJsToUTF8(realm(), v);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
    }
    NqJsVal v;
    // An object attribute arrives as a handle, so it is compared by resolving it.
    ASSERT_TRUE(fn.read_attr(realm(), lang, NqPLA_Model, -1, NqTID_OBJECT, 0, &v));
    EXPECT_EQ(fn.to_nqobj(realm(), v), layer);
    EXPECT_FALSE(fn.read_attr(realm(), lang, NqPLA_Model, -1, NqTID_ENUM, 0, &v));
    // v still held the layer's handle from the read before, so undefined here means that the
    // refused read overwrote it.
    EXPECT_EQ(NqJsTypeOf(realm(), v), NqJS_UNDEFINED);
    NqJsReportPending(realm());
    EXPECT_FALSE(fn.read_attr(realm(), lang, NqPLA_OutputObj, -1, NqTID_INTEGER, NqTNF_ARRAY, &v)); // NULL array
    NqJsReportPending(realm());
    // The whole list is compared, so the successful reads above must not have reported anything.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"Error: Array attribute not supported\n", "Error: Undefined attribute\n"}));
}

} // namespace jstest
