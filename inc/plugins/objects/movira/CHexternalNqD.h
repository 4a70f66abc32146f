// The physics plug-in's external object: the multibody library's view of the host object a
// library object belongs to (name, absolute position, surface evaluation, children by name).
// It never creates, deletes or references its host object.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"

namespace chrono {

class ChExternalObjectNqD : public ChExternalObject {
  public:
    explicit ChExternalObjectNqD(NqOBJ *host = nullptr) : host_object(host) {}
    ~ChExternalObjectNqD() override = default;
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectNqD(host_object); }
    // The host object's NqRA_Name (the host's string), NULL without a host object.
    char *GetName() override;
    // The collision-model builder's shapes of the host object tree.
    int onAddCollisionGeometries(ChCollisionModel *model, ChBody *body, int level, ChVector<double> *center,
                                 ChMatrix33<double> *rotation) override;
    // A new external object on the first object of that name in the host object's subtree
    // (itself included), NULL without a hit.
    ChExternalObject *GetChildByName(char *name) override;
    // The host object's absolute position and rotation.
    ChCoordsys<double> GetPos() override;
    // Moves the host object so that its absolute frame becomes `cs`.
    void SetPos(ChCoordsys<double> cs) override;
    // The point and the normal of the host object's curve or surface at (u, v, w); (0, 0, 0)
    // when it does not answer.
    ChVector<double> Eval(double u, double v, double w) override;
    ChVector<double> Normal(double u, double v, double w) override;

    NqOBJ *host_object;
};

} // namespace chrono
