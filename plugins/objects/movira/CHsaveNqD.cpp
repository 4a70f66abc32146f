// Saving an object as a "3DS" file: the filer saves a temporary scene level holding a copy of
// the object, so the scene the object lives in is not touched.
#include "plugins/objects/movira/CHsaveNqD.h"

#include <string.h>

#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"

namespace {

// The position of the last saver named "3DS" in the filer's list of savers, -1 when none.
long saver_position()
{
    if (!NqClassFind(NqCLID_FILER)) return -1;
    NqLIST *names = NULL;
    NqTAG tags[2] = {{NqFIRA_SaverNames, &names}, {NqTAG_END, NULL}};
    NqSendClassMsgA3(NqCLID_FILER, NqRM_GETCLATTR, NULL, NULL, tags);
    if (!names) return -1;
    long at = 0, found = -1;
    for (NqNODE *n = names->head; n && n->next; n = n->next, at++)
        if (n->name && strcmp(n->name, "3DS") == 0) found = at;
    return found;
}

} // namespace

int ChSaveAs3DS(NqOBJ *obj, const char *filename)
{
    if (!obj || !filename || !*filename) NqFAIL(0, "ChSaveAs3DS: no object or no file name");
    if (strlen(filename) > CH_SAVE_PATHMAX) NqFAIL(0, "ChSaveAs3DS: the file name is too long: %.40s...", filename);
    const long format = saver_position();
    // Without the saver the filer would write its own scene format under the name given.
    if (format <= 0) NqFAIL(0, "ChSaveAs3DS: no \"3DS\" saver is registered, %s not saved", filename);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!level) return 0;
    if (NqOBJ *copy = (NqOBJ *)NqSendMsgA(obj, NqRM_COPY, NULL)) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, copy);
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
    int ok = 0;
    if (filer) {
        const long bit = NqWordToInt(
            NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL, NqIntToWord((NqINT)NqIFF_SECTION_OBJECTS)));
        ok = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, filename, NqFIRA_Sections,
                       NqIntToWord(1 << (bit >= 0 ? bit : 0)), NqFIRA_Format, NqIntToWord((NqINT)format),
                       NqTAG_END) != NULL;
        NqObjectDelete(filer);
    }
    NqObjectDelete(level);
    if (!ok) NqFAIL(0, "ChSaveAs3DS: %s could not be saved", filename);
    return 1;
}
