// The host's about box (566, "nqabout"), headless: keeps what it was made with and its realisations.
#include "nqwin/nqabout.h"

#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "nqwin/nqwinstandin.h"
#include "nqwinprivate.h"
#include "oops/nqwidget.h"

using namespace nqwin;

namespace {

struct About {
    NqOBJ *parent = NULL; // not referenced: the about box lives within its parent's lifetime
    NqINT left = 0, top = 0;
    std::string file, copyright;
    NqINT realized = 0;
};

// The instance data holds just this pointer: About contains std::string members, so it is built
// with new and destroyed with delete.
struct AboutData {
    About *about;
};

NqCLASSREG about_reg;
// Deleting that box leaves NULL, not the box before it: make A, then B, delete B, and this is NULL
// although A still lives.
NqOBJ *last_about; // the one made last, while it lives

About *adata(NqCLASS *cl, NqOBJ *obj) { return ((AboutData *)NqCL_IADDR(cl, obj))->about; }

// T must be the type of the member M, because the value goes through an untyped pointer. The 1
// reports the attribute as handled.
template <typename T, T About::*M>
int about_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(T *)v = adata(cl, obj)->*M;
    return 1;
}
template <typename T, T About::*M>
int about_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    adata(cl, obj)->*M = *(T *)v;
    return 1;
}

// RealizeCount has no setter: the count changes through NqWGM_REALIZE, and a copy takes over the
// original's.
const NqTAGNAME about_attrs[] = {
    NqAccess("Parent", NqWGA_Parent, NqTID_OBJECT, about_get<NqOBJ *, &About::parent>,
             about_set<NqOBJ *, &About::parent>),
    NqAccess("Left", NqWGA_Left, NqTID_INTEGER, about_get<NqINT, &About::left>, about_set<NqINT, &About::left>),
    NqAccess("Top", NqWGA_Top, NqTID_INTEGER, about_get<NqINT, &About::top>, about_set<NqINT, &About::top>),
    NqAccess("FileName", NqREQUESTA_FileName, NqTID_STRING, text_member_get<About, adata, &About::file>,
             text_member_set<About, adata, &About::file>),
    NqAccess("Copyright", NqABOUTA_Copyright, NqTID_STRING, text_member_get<About, adata, &About::copyright>,
             text_member_set<About, adata, &About::copyright>),
    NqAccess("RealizeCount", NqABOUTA_RealizeCount, NqTID_INTEGER, about_get<NqINT, &About::realized>, nullptr),
    NqTAGNAME{},
};

// A new box (a copy too) keeps what it was made with on its own; it is the one made last.
void init_about(NqCLASS *cl, NqOBJ *obj)
{
    ((AboutData *)NqCL_IADDR(cl, obj))->about = new About;
    last_about = obj;
}

const NqATTRCLASS about_class = {about_attrs, nullptr, "About", init_about, nullptr, nullptr};

void *about_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The copy needs its own About before the assignment, which writes through the copy's pointer;
    // if both boxes shared one record, deleting either would free the other's. The realisation
    // count is copied too, so a copy of a box realised twice starts at 2.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &about_class);
        if (c) {
            const About *from = adata(cl, obj);
            init_about(cl, c);
            *adata(cl, c) = *from;
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &about_class, &answer)) return answer;
    // Here the message is for the class object itself, which must not reach the instance cases
    // below, since they use an About.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&about_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        // The record is freed before the superclass gets the delete, while the instance data can
        // still be reached.
        if (last_about == obj) last_about = NULL;
        delete adata(cl, obj);
        ((AboutData *)NqCL_IADDR(cl, obj))->about = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // Nothing is opened; the call is counted and answered with 1.
    case NqWGM_REALIZE: adata(cl, obj)->realized++; return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// The caller gets no reference of its own, so the pointer is good only until that box is deleted.
NqOBJ *NqHostLastAbout(void) { return last_about; }

int NqRegisterAboutClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ABOUT, about_dispatch, sizeof(AboutData), "nqabout", "nqwin", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &about_reg);
}
