// The tree root (2603, "nqtreeroot"): a branch named Roots<n> that starts with its own age and
// growth; everything else is the branch's.
#include "plugins/objects/plant/nqtreeroot.h"

#include <stdio.h>

#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

#include "nqplantclass.h"

namespace {

// Entry 0 serves twice: as the stem of each root's name and as the class description.
NqLOCALE root_texts[] = {{(char *)"Roots", (char *)"Roots", 0}};
NqCLASSREG root_reg;
nqplant::ClassIcon class_icon;
// Only goes up while the class stays registered; a fresh registration starts it at 0 again.
int created = 0; // the class's own name counter

const NqFLOAT ROOT_AGE = 0.76, ROOT_GROWTH = 0.7;

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #800000",      "                ", "                ",
    "                ", "      .         ", "      .....     ", "      .....     ", "      .....     ",
    "     ......     ", "    ........    ", "   .... .. ...  ", "  ..    ..   .. ", "...      .     .",
    "                ", "                ", "                ", "                ",
};
const void *const icon_data[] = {"nqplant2/cltreeroot", icon_xpm};

// The root's own rows: its icon; everything else is the branch's.
const NqTAGNAME root_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqplant::icon_get<class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS root_class = {root_attrs, nullptr, "nqtreeroot", nullptr, nullptr, nullptr};

// Makes the name from the class text and the counter: with the text "Roots" the first root is
// Roots0, the next Roots1. The counter advances before the creation is tried, so a failure leaves
// a gap in the numbers.
void *root_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&root_reg, 0), created++);
    NqFLOAT age = ROOT_AGE, growth = ROOT_GROWTH;
    // The defaults come first and the caller's tags follow; without a list the fourth row becomes
    // the end. Name, age and growth point at locals, valid only until this function returns.
    NqTAG first[] = {{NqRA_Name, name},
                     {NqBRANCHA_Age, &age},
                     {NqBRANCHA_Growth, &growth},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},
                     {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, first, &root_class);
}

void *root_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation is taken before the attribute table so that the defaults above are put in; what
    // neither the table nor the shared class release answers goes to the branch.
    if (method == NqRM_CREATE) return root_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &root_class, &answer)) return answer;
    if (nqplant::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &root_reg, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTreeRootClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_BRANCH, NqCLID_TREEROOT, root_dispatch, 0, "nqtreeroot", "nqplant", root_texts, 1, tags, NULL};
    // The branch is the superclass and has to be registered before the root.
    if (!NqRegisterBranchClass(app)) return 0;
    // Read before NqClassRegister, after which a first registration could not be told from a
    // repeated one. A repeat must not reset the counter, or names would start again at Roots0.
    const bool fresh = !root_reg.cl;
    if (!NqClassRegister(app, &def, &root_reg)) return 0;
    if (fresh) {
        created = 0;
        NqSetClassAttrs(NqCLID_TREEROOT, NqRCA_Description, NqClassRegText(&root_reg, 0), NqTAG_END);
    }
    return 1;
}
