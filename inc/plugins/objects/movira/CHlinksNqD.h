// The physics plug-in's own link classes, which take data from host objects at every update:
// the point-spline and trajectory links follow a host curve below marker 2's host object
// through the trajectory line they own (always a ChLineNqDforLink that names the link as its
// owner); the gear takes its shafts from the objects linked under its markers; the engine reads
// its keyframed rotations from its host Link object. Each is known to the library's factory by
// its class name and streams as version 1 before its base class.
#pragma once

#include "chrono/chlinks.h"
#include "plugins/objects/movira/CHlineNqD.h"

namespace chrono {

class ChLinkPointSplineNqD : public ChLinkPointSpline {
    CH_RTTI(ChLinkPointSplineNqD, ChLinkPointSpline)
  public:
    // A line of its own on child 0 of marker 2's host object, through what that child refers to.
    ChLinkPointSplineNqD();
    ~ChLinkPointSplineNqD() override = default;
    void StreamOUT(ChStreamOutBinary &out) const override;
    // A stored line of another class is replaced by a line of the link's own.
    void StreamIN(ChStreamInBinary &in) override;
    ChLink *new_Duplicate() override;
    // The line finds its curve again and the curve's carrier reads its coordinates, then the base.
    void UpdateTime(double time) override;
    virtual void Copy(ChLinkPointSplineNqD *other);
    // The link's line (NULL never after construction).
    geometry::ChLineNqDforLink *Line() const;

  private:
    void own_line();
};

class ChLinkTrajectoryNqD : public ChLinkTrajectory {
    CH_RTTI(ChLinkTrajectoryNqD, ChLinkTrajectory)
  public:
    // A line of its own on child 0 of marker 2's host object itself.
    ChLinkTrajectoryNqD();
    ~ChLinkTrajectoryNqD() override = default;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;
    ChLink *new_Duplicate() override;
    void UpdateTime(double time) override;
    virtual void Copy(ChLinkTrajectoryNqD *other);
    geometry::ChLineNqDforLink *Line() const;

  private:
    void own_line();
};

class ChLinkGearNqD : public ChLinkGear {
    CH_RTTI(ChLinkGearNqD, ChLinkGear)
  public:
    ChLinkGearNqD() = default;
    // A copy has every setting of the original, its laws copied.
    ChLinkGearNqD(const ChLinkGearNqD &) = default;
    ~ChLinkGearNqD() override = default;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;
    ChLink *new_Duplicate() override;
    // Each shaft from the object linked under its marker's host object (its absolute frame with
    // normalised axes, in its body's coordinates); the identity without one. Then the base.
    void UpdateTime(double time) override;
};

class ChLinkEngineNqD : public ChLinkEngine {
    CH_RTTI(ChLinkEngineNqD, ChLinkEngine)
  public:
    ChLinkEngineNqD() = default;
    // A copy has every setting of the original, its laws copied.
    ChLinkEngineNqD(const ChLinkEngineNqD &) = default;
    ~ChLinkEngineNqD() override = default;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;
    ChLink *new_Duplicate() override;
    // The base first; in mode 3 and 4 the motor's values and the imposed relative rotation from
    // the host Link object's key rotation (2014651) or key polar rotation (2014652), with speeds
    // from the previous frame's values when the step lies in (0, 0.1), else 0.
    void UpdateTime(double time) override;
};

} // namespace chrono
