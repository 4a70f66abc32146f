// The physics plug-in's external object.
#include "plugins/objects/movira/CHexternalNqD.h"

#include "chrono/chnqconv.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimroute.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHcollideNqD.h"

namespace chrono {

// Lets the physics library use a host object through its external object interface: name,
// collision shapes, child lookup, placement and surface evaluation. Each method works on
// host_object and gives a neutral answer when it is null, such as a null name, the identity
// placement or a zero vector. Collision building is passed on to CollideBuild, which reads
// host_object again from the body.
char *ChExternalObjectNqD::GetName()
{
    if (!host_object) return nullptr;
    char *name = nullptr;
    NqGetAttrs(host_object, NqRA_Name, &name, NqTAG_END);
    return name;
}

int ChExternalObjectNqD::onAddCollisionGeometries(ChCollisionModel *model, ChBody *body, int level,
                                                  ChVector<double> *center, ChMatrix33<double> *rotation)
{
    return CollideBuild::coll_model_from_nqd(model, body, level, center, rotation);
}

ChExternalObject *ChExternalObjectNqD::GetChildByName(char *name)
{
    if (!host_object || !name) return nullptr;
    NqOBJ *hit = ChFindByName(host_object, name);
    // Each hit gets a wrapper allocated here and handed to the caller, so two lookups of one name
    // give two wrappers.
    return hit ? new ChExternalObjectNqD(hit) : nullptr;
}

ChCoordsys<double> ChExternalObjectNqD::GetPos()
{
    ChCoordsys<double> result(VNULL, QUNIT);
    if (!host_object) return result;
    NqMATRIX m;
    // Keeps the result at the identity when the object does not write its matrix.
    NqMxIdentity(m);
    NqSendMsgA3(host_object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    NqMatrix_To_Chrono(m, result);
    return result;
}

void ChExternalObjectNqD::SetPos(ChCoordsys<double> cs)
{
    if (!host_object) return;
    NqMATRIX m;
    NqMatrix_From_Chrono(m, cs, nullptr);
    MoveObjToMatr(host_object, m);
}

namespace {

ChVector<double> ask_point(NqOBJ *obj, int method, double u, double v, double w)
{
    NqFLOAT params[3] = {u, v, w};
    // Stays (0, 0, 0) for a null object or one that does not answer the method.
    NqFLOAT out[3] = {0, 0, 0};
    if (obj) NqSendMsgA3(obj, method, NULL, params, out);
    return {out[0], out[1], out[2]};
}

} // namespace

ChVector<double> ChExternalObjectNqD::Eval(double u, double v, double w)
{
    return ask_point(host_object, NqPRIMM_EVALUATE, u, v, w);
}

ChVector<double> ChExternalObjectNqD::Normal(double u, double v, double w)
{
    return ask_point(host_object, NqPRIMM_NORMAL, u, v, w);
}

} // namespace chrono
