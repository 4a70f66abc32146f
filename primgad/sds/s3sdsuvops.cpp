// The operations of the UV-set tool bar on the selected UV sets (2281): Unwrap UV, Connect, From
// View and To Face Material.
#include "s3sdsuv.h"

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsuvset.h"

void *NqSDSUVSetUnwrapUV(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqSUBDIVM_UNWRAPGEOMETRY), NULL, NULL);
    return layer;
}

void *NqSDSUVSetConnect(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqSDSUVSETM_CONNECT), NULL, NULL);
    return layer;
}

void *NqSDSUVSetUVFromView(NqOBJ *layer, void *, void *, void *) { return layer; }
void *NqSDSUVSetToFaceMaterial(NqOBJ *layer, void *, void *, void *) { return layer; }
