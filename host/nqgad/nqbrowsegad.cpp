// The host's browse field (278, "nqbrowsegad", a string field 27): its file name is the string
// field's text.
#include "nqgad/nqbrowsegad.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG browse_reg;

// The tags with NqFLA_File as the string field's text.
std::vector<NqTAG> as_string_tags(NqTAG *tags)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        out.push_back({t->ident == NqFLA_File ? NqGSA_String : t->ident, t->value});
    out.push_back({NqTAG_END, NULL});
    return out;
}

void *browse_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&browse_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE:
    case NqRM_SET:
    case NqRM_GET: {
        std::vector<NqTAG> tags = as_string_tags((NqTAG *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBrowseGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_STRING, NqCLID_BROWSEGADGET, browse_dispatch, 0, "nqbrowsegad", "nqgad", NULL, 0, NULL, NULL};
    return NqRegisterStringGadgetClass(app) && NqClassRegister(app, &def, &browse_reg);
}
