// What the building, roof and room rebuilds do alike with the parts they generate: see
// nqbuildparts.h.
#include "nqbuildparts.h"

#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/wall/nqbuildbase.h"

namespace nqwall {

// Takes over the part: after false it is already deleted, so the caller must not touch it again.
bool place_generated(NqOBJ *part, NqINT tid, NqTAG *more, const NqMATRIX matrix, NqOBJ *level)
{
    // With `more` set, the second tag chains to the caller's list; with NULL it is itself the end.
    NqTAG tags[] = {
        {NqBBASA_TargetID, NqIntToWord(tid)}, {more ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, more}, {NqTAG_END, NULL}};
    NqSetAttrsA(part, tags);
    // The matrix is combined with the one the part already has, not put in its place.
    NqSendMsgA3(part, NqPRIMM_PRECONCATMATRIX, NULL, NULL, (void *)matrix);
    if (NqSendMsgA3(level, NqLEVM_ADDTAIL, level, NULL, part)) return true;
    NqObjectDelete(part);
    return false;
}

bool add_generated_measure(NqOBJ *level, const NqVECTOR ends[2], const NqFLOAT *arrowsize, const NqFLOAT *textsize,
                           NqINT tid, const NqMATRIX matrix)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, ends, NqMEASUREA_ArrowSize, arrowsize,
                                       NqMSRBASEA_TextSize, textsize, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    // A NULL measure stops here; a refused one is deleted by place_generated.
    return m && place_generated(m, tid, NULL, matrix, level);
}

} // namespace nqwall
