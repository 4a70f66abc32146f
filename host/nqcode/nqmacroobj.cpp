// The host's macro object (826, "nqmacro"): what a dragged tool-bar button carries. It is named
// (NqRA_Name) after the recording the macro recorder keeps and has a label; playing it runs
// that recording in the current scene.
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Stores a macro's label and description as two heap strings owned by the object, and plays the
// macro through the application's recorder. On create, set and get, the dispatcher handles the two
// text tags itself and passes the superclass a filtered copy of the tag list. Playing needs the
// registered class, because macro_reg supplies both the class and the application.
struct MacroData {
    std::string *label;
    std::string *description;
};

NqCLASSREG macro_reg;

MacroData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MacroData *)NqCL_IADDR(cl, obj); }

// Tags apply in list order, so a label given as "a" and then "b" ends as "b". A NULL value empties
// the text.
void set_texts(MacroData *d, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqMACROA_Label) *d->label = t->value ? (const char *)t->value : "";
        if (t->ident == NqMACROA_Description) *d->description = t->value ? (const char *)t->value : "";
    }
}

void get_texts(MacroData *d, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // For a get, the tag's value is the address of the caller's pointer. It receives the
        // object's own characters, which the caller must not free.
        if (t->ident == NqMACROA_Label && t->value) *(const char **)t->value = d->label->c_str();
        if (t->ident == NqMACROA_Description && t->value) *(const char **)t->value = d->description->c_str();
    }
}

bool is_text_tag(NqINT tag) { return tag == NqMACROA_Label || tag == NqMACROA_Description; }

// The tags of a list that this class does not answer itself, for the superclass.
std::vector<NqTAG> other_tags(NqTAG *tags)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (!is_text_tag(t->ident)) out.push_back(*t);
    // The end tag is added even for a NULL or fully filtered list, so the superclass always gets a
    // terminated one.
    out.push_back(NqTAG{NqTAG_END, NULL});
    return out;
}

} // namespace

static void *macro_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        std::vector<NqTAG> others = other_tags((NqTAG *)p3);
        // The superclass makes the object first; the strings must exist before set_texts assigns
        // through them.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, others.data());
        if (!o) return NULL;
        mdata(cl, o)->label = new std::string;
        mdata(cl, o)->description = new std::string;
        set_texts(mdata(cl, o), (NqTAG *)p3);
        return o;
    }
    // Messages to the class itself leave here, before the cases that read a macro's instance data.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&macro_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        delete mdata(cl, obj)->label;
        delete mdata(cl, obj)->description;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: {
        if (method == NqRM_SET)
            set_texts(mdata(cl, obj), (NqTAG *)p3);
        else
            get_texts(mdata(cl, obj), (NqTAG *)p3);
        // The copied get tags still hold the caller's addresses, so the superclass's answers reach
        // the caller.
        std::vector<NqTAG> others = other_tags((NqTAG *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, others.data());
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterMacroClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MACRO, macro_dispatch, (int)sizeof(MacroData), "nqmacro", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &macro_reg);
}

int NqMacroPlay(NqOBJ *macro)
{
    if (!macro || !macro_reg.cl || !NqObjectIsOfKind(macro, NqCLID_MACRO)) return -1;
    // The object's name selects the recording. The answer is its number of actions, 3 for three,
    // or -1 if the recorder has none by that name.
    return NqMacroRecorderPlay(NqAppMacros(macro_reg.app), ((NqOBJECT *)macro)->name);
}
