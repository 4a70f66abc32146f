// The value classes and the mapper class every new interpreter defines.
#include "plugins/pl/js/nqjsclasses.h"

// Defines the script classes on the realm's global object: two when restricted is set, nine
// otherwise. Each && chain stops at the first class that fails, so 0 can leave earlier classes
// defined.
int nqjs_define_value_classes(NqJsRealm *cx, int restricted)
{
    NqJsFrame frame(cx);
    NqJsVal global = NqJsGlobal(cx);
    if (restricted) return js_InitCoordsysClass(cx, global) && js_InitAxisClass(cx, global);
    return js_InitMatrixClass(cx, global) && js_InitModelClass(cx, global) && js_InitListClass(cx, global) &&
           js_InitCoordsysClass(cx, global) && js_InitAxisClass(cx, global) && js_InitFloatClass(cx, global) &&
           js_InitIntClass(cx, global) && js_InitBoundingboxClass(cx, global) && js_InitMapperClass(cx, global);
}
