// Pieces the tool bars of libnqselgad share: the icon data their buttons receive, one-tag set
// and get, and the clean-up of what the base made for a bar whose creation failed.
#ifndef NQ_SELGAD_S3UTIL_H
#define NQ_SELGAD_S3UTIL_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace s3util {

// What NqICONA_Data receives: the icon's name and its picture.
struct IconData {
    const char *name;
    const char **xpm;
};

// Sets one attribute of `obj`.
inline void *set_one(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, NULL}};
    return NqSendMsgA3(obj, NqRM_SET, NULL, NULL, one);
}

// Sends `method` with the one tag `tag` = `value` to the superclass of `cl`.
inline void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

// Deletes the standard buttons and the separators the base bar made for `bar`, leaving their
// slots empty; used when the creation of a bar fails after the base made them.
void delete_base_widgets(NqOBJ *bar);

} // namespace s3util

#endif
