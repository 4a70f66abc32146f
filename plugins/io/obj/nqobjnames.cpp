// The names an OBJ export gives objects and materials: cleaned to letters, digits and "_",
// with the level path on "g" lines when asked, and made unique within the file.
#include <ctype.h>

#include <string>

#include "nqobj/nqlevel.h"
#include "nqobjpriv.h"
#include "oops/nqoops.h"

namespace nqobj {

namespace {

// "A" stands for 0: 1 is "B", 25 "Z", 26 "BA".
std::string suffix(std::int64_t n)
{
    std::string s;
    while (n > 0) {
        s.insert(s.begin(), (char)('A' + n % 26));
        n /= 26;
    }
    return s;
}

std::string name_of(NqOBJ *obj)
{
    const char *name = NULL;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

} // namespace

std::string clean(const std::string &name)
{
    std::string s = stripBlanks(name);
    for (char &c : s) {
        const unsigned char u = (unsigned char)c;
        if (!(u < 128 && isalnum(u))) c = '_';
    }
    return s;
}

// The name with the suffix of the times it was asked for; a name already handed out (with or
// without a suffix) is stepped over, and every name handed out is entered.
std::string uniqueName(ObjData *self, const std::string &name)
{
    NameDictionary &names = *self->objectNames;
    const auto found = names.find(name);
    std::int64_t n = found == names.end() ? 0 : found->second;
    std::string made;
    for (;;) {
        made = name + suffix(n);
        n++;
        if (n == 1 || names.find(made) == names.end()) break;
    }
    names[name] = n;
    if (made != name) names.emplace(made, 1);
    return made;
}

std::string getName(ObjData *self, NqOBJ *prim, bool hierarchical)
{
    std::string result = clean(name_of(prim));
    if (self->exportHierarchy && hierarchical) {
        int depth = 0;
        for (NqOBJ *a = parent_of(prim); a && depth < 100000; a = parent_of(a), depth++)
            if (parent_of(a)) result = clean(name_of(a)) + " " + result;
    }
    if (self->uniqueObjects) result = uniqueName(self, result);
    return result;
}

} // namespace nqobj
