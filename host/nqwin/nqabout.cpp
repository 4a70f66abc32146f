// The host's about box (566, "nqabout"), headless: keeps what it was made with and its realisations.
#include "nqwin/nqabout.h"

#include <string>

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqwidget.h"

namespace {

struct About {
    NqOBJ *parent = NULL; // not referenced: the about box lives within its parent's lifetime
    NqINT left = 0, top = 0;
    std::string file, copyright;
    NqINT realized = 0;
};

struct AboutData {
    About *about;
};

NqCLASSREG about_reg;
NqOBJ *last_about; // the one made last, while it lives

About *adata(NqCLASS *cl, NqOBJ *obj) { return ((AboutData *)NqCL_IADDR(cl, obj))->about; }

const char *text_of(void *value) { return value ? (const char *)value : ""; }

void *about_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    About *a = adata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent: a->parent = (NqOBJ *)t->value; break;
        case NqWGA_Left: a->left = NqWordToInt(t->value); break;
        case NqWGA_Top: a->top = NqWordToInt(t->value); break;
        case NqREQUESTA_FileName: a->file = text_of(t->value); break;
        case NqABOUTA_Copyright: a->copyright = text_of(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *about_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    About *a = adata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent: *(NqOBJ **)t->value = a->parent; break;
        case NqWGA_Left: *(NqINT *)t->value = a->left; break;
        case NqWGA_Top: *(NqINT *)t->value = a->top; break;
        case NqREQUESTA_FileName: *(const char **)t->value = a->file.c_str(); break;
        case NqABOUTA_Copyright: *(const char **)t->value = a->copyright.c_str(); break;
        case NqABOUTA_RealizeCount: *(NqINT *)t->value = a->realized; break;
        default: NqATTRSUPER(t->ident, t->value, false);
        }
    }
    return NqATTREND(cl, obj);
}

void *about_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&about_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((AboutData *)NqCL_IADDR(cl, o))->about = new About;
        last_about = o;
        about_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE:
        if (last_about == obj) last_about = NULL;
        delete adata(cl, obj);
        ((AboutData *)NqCL_IADDR(cl, obj))->about = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return about_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return about_get(cl, obj, (NqTAG *)p3);
    case NqWGM_REALIZE: adata(cl, obj)->realized++; return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

NqOBJ *NqHostLastAbout(void) { return last_about; }

int NqRegisterAboutClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ABOUT, about_dispatch, sizeof(AboutData), "nqabout", "nqwin", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &about_reg);
}
