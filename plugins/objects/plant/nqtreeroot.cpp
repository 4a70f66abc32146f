// The tree root (2603, "nqtreeroot"): a branch named Roots<n> that starts with its own age and
// growth; everything else is the branch's.
#include "plugins/objects/plant/nqtreeroot.h"

#include <stdio.h>

#include "oops/nqtags.h"

#include "nqplantclass.h"

namespace {

NqLOCALE root_texts[] = {{(char *)"Roots", (char *)"Roots", 0}};
NqCLASSREG root_reg;
nqplant::ClassIcon class_icon;
int created = 0; // the class's own name counter

const NqFLOAT ROOT_AGE = 0.76, ROOT_GROWTH = 0.7;

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #800000",      "                ", "                ",
    "                ", "      .         ", "      .....     ", "      .....     ", "      .....     ",
    "     ......     ", "    ........    ", "   .... .. ...  ", "  ..    ..   .. ", "...      .     .",
    "                ", "                ", "                ", "                ",
};
const void *const icon_data[] = {"nqplant2/cltreeroot", icon_xpm};

void *root_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&root_reg, 0), created++);
    NqFLOAT age = ROOT_AGE, growth = ROOT_GROWTH;
    NqTAG first[] = {{NqRA_Name, name},
                     {NqBRANCHA_Age, &age},
                     {NqBRANCHA_Growth, &growth},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},
                     {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, first);
}

// Each tag goes to the branch on its own; the answer is the last one the branch did not handle.
void *one_by_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (method == NqRM_GET && t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = class_icon.get(icon_data);
            continue;
        }
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    return result;
}

void *root_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqplant::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &root_reg, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return root_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_SET:
    case NqRM_GET: return one_by_one(cl, obj, method, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTreeRootClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_BRANCH, NqCLID_TREEROOT, root_dispatch, 0, "nqtreeroot", "nqplant", root_texts, 1, tags, NULL};
    if (!NqRegisterBranchClass(app)) return 0;
    const bool fresh = !root_reg.cl;
    if (!NqClassRegister(app, &def, &root_reg)) return 0;
    if (fresh) {
        created = 0;
        NqSetClassAttrs(NqCLID_TREEROOT, NqRCA_Description, NqClassRegText(&root_reg, 0), NqTAG_END);
    }
    return 1;
}
