// The multibody library's kinds of marker links, as data and kinematics: which relative motions
// a link constrains (its mask), the lock links with their link-type codes, motion axis and
// imposed relative coordinates, and the links that add a trajectory, a gear, a motor, a brake, a
// clearance, a screw, a spring, an actuator or a wheel. The solvers come later; here each link
// keeps its settings, brings its time-dependent data up to date and streams itself. Every
// setter refuses a value that is not finite (it answers false and keeps the old one); every
// stream read checks its values before keeping them.
#pragma once

#include "chrono/chgeometry.h"
#include "chrono/chobjects.h"

namespace chrono {

// The link-type codes of the lock links and of the other kinds of links.
enum ChLinkTypeCode {
    LNK_LOCK = 0,
    LNK_SPHERICAL = 1,
    LNK_POINTPLANE = 2,
    LNK_POINTLINE = 3,
    LNK_CYLINDRICAL = 4,
    LNK_PRISMATIC = 5,
    LNK_PLANEPLANE = 6,
    LNK_OLDHAM = 7,
    LNK_REVOLUTE = 8,
    LNK_FREE = 10,
    LNK_HOOK = 11,
    LNK_SCREW = 12,
    LNK_ALIGN = 13,
    LNK_PARALLEL = 14,
    LNK_PERPEND = 15,
    LNK_UNIVERSAL = 16,
    LNK_GEAR = 17,
    LNK_POINTSPLINE = 20,
    LNK_TRAJECTORY = 22,
    LNK_SPRING = 25,
    LNK_WHEEL = 26,
    LNK_LINACTUATOR = 27,
    LNK_CARDANO = 28,
    LNK_BASE = 29,
    LNK_ENGINE = 31,
    LNK_BRAKE = 32,
    LNK_PNEUMATIC = 33,
    LNK_CLEARANCE = 34,
};

// The relative motions a mask can constrain: translations along the X, Y and Z axes of marker 2
// and rotations about them.
enum ChLinkMaskBit {
    MASK_X = 1 << 0,
    MASK_Y = 1 << 1,
    MASK_Z = 1 << 2,
    MASK_RX = 1 << 3,
    MASK_RY = 1 << 4,
    MASK_RZ = 1 << 5,
    MASK_ALL = (1 << 6) - 1,
};

// A marker link with a mask of constrained motions.
class ChLinkMasked : public ChLinkMarkers {
    CH_RTTI(ChLinkMasked, ChLinkMarkers)
  public:
    ChLinkMasked() = default;
    ChLink *new_Duplicate() override { return new ChLinkMasked(*this); }
    int GetMask() const { return mask; }
    // Bits outside MASK_ALL are dropped.
    void SetMask(int m) { mask = m & MASK_ALL; }
    // The number of constrained motions.
    int GetDOC() const;
    // Version 1, the marker link, the mask (refused beyond MASK_ALL).
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    int mask = 0;
};

// A lock link: one of the lock codes above, the axis the motion of engines and actuators runs
// along (in marker 2's frame) and the relative coordinates it imposes on marker 1 against
// marker 2, with their first and second time derivatives.
class ChLinkLock : public ChLinkMasked {
    CH_RTTI(ChLinkLock, ChLinkMasked)
  public:
    ChLinkLock();
    ChLink *new_Duplicate() override { return new ChLinkLock(*this); }
    virtual int GetType() const { return type; }
    // Makes the link one of the lock codes (0-8, 10, 11, 13-16, 28) with that code's mask;
    // false (nothing changed) for any other code.
    bool ChangeLinkType(int new_type);
    // The mask a lock code constrains, -1 for a code that is no lock code.
    static int MaskOfType(int lock_type);
    const ChVector<double> &GetMotion_axis() const { return motion_axis; }
    // Normalised; a zero or non-finite axis is refused.
    bool SetMotion_axis(const ChVector<double> &axis);
    const ChCoordsys<double> &GetDeltaC() const { return deltaC; }
    const ChCoordsys<double> &GetDeltaC_dt() const { return deltaC_dt; }
    const ChCoordsys<double> &GetDeltaC_dtdt() const { return deltaC_dtdt; }
    bool SetDeltaC(const ChCoordsys<double> &c);
    bool SetDeltaC_dt(const ChCoordsys<double> &c);
    bool SetDeltaC_dtdt(const ChCoordsys<double> &c);
    // Version 1, the masked link, the type, the motion axis and the three imposed coordinates.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    // The lock link's settings, markers and relative coordinates of `src` (not its identifier).
    void CopyLock(const ChLinkLock &src);
    // Set by the constructors of the kinds of links that are not lock codes.
    void SetTypeAndMask(int t, int m) { type = t, mask = m & MASK_ALL; }
    int type = LNK_LOCK;
    ChVector<double> motion_axis{0, 0, 1};
    ChCoordsys<double> deltaC;
    ChCoordsys<double> deltaC_dt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
    ChCoordsys<double> deltaC_dtdt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
};

// Marker 1 slides along a line in marker 2's frame; the link owns the line.
class ChLinkPointSpline : public ChLinkLock {
    CH_RTTI(ChLinkPointSpline, ChLinkLock)
  public:
    ChLinkPointSpline();
    // The copy owns a duplicate of the line.
    ChLinkPointSpline(const ChLinkPointSpline &other);
    ~ChLinkPointSpline() override;
    ChLink *new_Duplicate() override { return new ChLinkPointSpline(*this); }
    // Takes over the settings and a duplicate of the line of `source`.
    void Copy(const ChLinkPointSpline *source);
    geometry::ChLine *Get_trajectory_line() const { return trajectory_line; }
    // The link owns `line` from now on (NULL: none); the old line is deleted.
    void Set_trajectory_line(geometry::ChLine *line);
    // Version 1, the lock link, then a flag and the line by its class (a line of a class the
    // factory does not know is refused).
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    geometry::ChLine *trajectory_line = nullptr;
};

// Marker 1 follows a line in marker 2's frame, its place on the line given by the time; the
// link owns the line.
class ChLinkTrajectory : public ChLinkLock {
    CH_RTTI(ChLinkTrajectory, ChLinkLock)
  public:
    ChLinkTrajectory();
    ChLinkTrajectory(const ChLinkTrajectory &other);
    ~ChLinkTrajectory() override;
    ChLink *new_Duplicate() override { return new ChLinkTrajectory(*this); }
    void Copy(const ChLinkTrajectory *source);
    geometry::ChLine *Get_trajectory_line() const { return trajectory_line; }
    void Set_trajectory_line(geometry::ChLine *line);
    // The line's parameter at `time`: time / duration, kept within [0, 1].
    double GetLineParameter(double time) const;
    double Get_duration() const { return duration; }
    // Refused when not above 0.
    bool Set_duration(double d);
    // The point of the line at the current time (the origin without a line).
    const ChVector<double> &GetTrajectoryPoint() const { return trajectory_point; }
    // The line's point at the link's time becomes the imposed position of marker 1.
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    geometry::ChLine *trajectory_line = nullptr;
    double duration = 1;
    ChVector<double> trajectory_point;
};

// Two gears on two shafts: the shafts' frames (shaft 1 in body 1's coordinates, shaft 2 in
// body 2's) and the transmission ratio.
class ChLinkGear : public ChLinkLock {
    CH_RTTI(ChLinkGear, ChLinkLock)
  public:
    ChLinkGear();
    ChLink *new_Duplicate() override { return new ChLinkGear(*this); }
    int GetType() const override { return LNK_GEAR; }
    const ChFrame<double> &Get_local_shaft1() const { return local_shaft1; }
    const ChFrame<double> &Get_local_shaft2() const { return local_shaft2; }
    void Set_local_shaft1(const ChFrame<double> &f) { local_shaft1 = f; }
    void Set_local_shaft2(const ChFrame<double> &f) { local_shaft2 = f; }
    // The frames themselves, for callers that set position, quaternion and matrix apart.
    ChFrame<double> &Local_shaft1() { return local_shaft1; }
    ChFrame<double> &Local_shaft2() { return local_shaft2; }
    double Get_tau() const { return tau; }
    // Refused when 0 or not finite.
    bool Set_tau(double t);
    double Get_phase() const { return phase; }
    bool Set_phase(double p);
    bool Get_epicyclic() const { return epicyclic; }
    void Set_epicyclic(bool e) { epicyclic = e; }
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double tau = 1, phase = 0;
    bool epicyclic = false;
    ChFrame<double> local_shaft1, local_shaft2;
};

// A motor between the two markers, turning marker 1 about the motion axis of marker 2. Modes:
// 0 imposed rotation, 1 imposed speed, 2 imposed torque, 3 keyframed rotation, 4 keyframed
// polar rotation. The motor's rotation, speed and acceleration, the same before the reducer
// (divided by the transmission ratio), and the values of the previous application frame that
// UpdatedExternalTime records.
class ChLinkEngine : public ChLinkLock {
    CH_RTTI(ChLinkEngine, ChLinkLock)
  public:
    enum { ENG_MODE_ROTATION = 0, ENG_MODE_SPEED, ENG_MODE_TORQUE, ENG_MODE_KEY_ROTATION, ENG_MODE_KEY_POLAR };
    ChLinkEngine();
    ChLink *new_Duplicate() override { return new ChLinkEngine(*this); }
    int Get_eng_mode() const { return eng_mode; }
    // Modes outside 0-4 are refused.
    bool Set_eng_mode(int mode);
    double Get_mot_tau() const { return mot_tau; }
    // Refused when 0 or not finite.
    bool Set_mot_tau(double t);
    double Get_mot_rot() const { return mot_rot; }
    double Get_mot_rot_dt() const { return mot_rot_dt; }
    double Get_mot_rot_dtdt() const { return mot_rot_dtdt; }
    double Get_mot_rerot() const { return mot_rerot; }
    double Get_mot_rerot_dt() const { return mot_rerot_dt; }
    double Get_mot_rerot_dtdt() const { return mot_rerot_dtdt; }
    // The motor's values; the ones before the reducer follow (divided by the ratio).
    void Set_mot_values(double rot, double rot_dt, double rot_dtdt);
    double Get_last_r3time() const { return last_r3time; }
    double Get_last_r3mot_rot() const { return last_r3mot_rot; }
    double Get_last_r3mot_rot_dt() const { return last_r3mot_rot_dt; }
    const ChQuaternion<double> &Get_last_r3relm_rot() const { return last_r3relm_rot; }
    const ChQuaternion<double> &Get_last_r3relm_rot_dt() const { return last_r3relm_rot_dt; }
    // The previous frame's values, as UpdatedExternalTime would record them (tests, loaders).
    void Set_last_r3(double time, double rot, double rot_dt, const ChQuaternion<double> &relm_rot,
                     const ChQuaternion<double> &relm_rot_dt);
    const ChQuaternion<double> &GetKeyedPolarRotation() const { return keyed_polar_rotation; }
    // Normalised; the zero or a non-finite quaternion is refused.
    bool SetKeyedPolarRotation(const ChQuaternion<double> &q);
    // Records the current time, motor rotation and speed and the markers' relative rotation and
    // its derivative as the previous frame's.
    void UpdatedExternalTime(double prev_time, double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    int eng_mode = ENG_MODE_ROTATION;
    double mot_tau = 1;
    double mot_rot = 0, mot_rot_dt = 0, mot_rot_dtdt = 0;
    double mot_rerot = 0, mot_rerot_dt = 0, mot_rerot_dtdt = 0;
    double last_r3time = 0, last_r3mot_rot = 0, last_r3mot_rot_dt = 0;
    ChQuaternion<double> last_r3relm_rot{1, 0, 0, 0};
    ChQuaternion<double> last_r3relm_rot_dt{0, 0, 0, 0};
    ChQuaternion<double> keyed_polar_rotation{1, 0, 0, 0};
};

// A brake (or clutch) about the motion axis: its torque and the stick ratio.
class ChLinkBrake : public ChLinkLock {
    CH_RTTI(ChLinkBrake, ChLinkLock)
  public:
    ChLinkBrake();
    ChLink *new_Duplicate() override { return new ChLinkBrake(*this); }
    double Get_brake_torque() const { return brake_torque; }
    bool Set_brake_torque(double t);
    double Get_stick_ratio() const { return stick_ratio; }
    bool Set_stick_ratio(double r);
    // The relative rotation about the axis (the relative angle).
    double Get_brake_rot() const { return brake_rot; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double brake_torque = 0, stick_ratio = 1.1, brake_rot = 0;
};

// A revolute joint with radial clearance: the clearance, the shaft's diameter, friction and
// restitution.
class ChLinkClearance : public ChLinkLock {
    CH_RTTI(ChLinkClearance, ChLinkLock)
  public:
    ChLinkClearance();
    ChLink *new_Duplicate() override { return new ChLinkClearance(*this); }
    double Get_clearance() const { return clearance; }
    bool Set_clearance(double c); // not negative
    double Get_diameter() const { return diameter; }
    bool Set_diameter(double d); // above 0
    double Get_c_friction() const { return c_friction; }
    bool Set_c_friction(double f);
    double Get_c_restitution() const { return c_restitution; }
    bool Set_c_restitution(double r);
    // The distance of marker 1's origin from marker 2's axis.
    double Get_axis_eccentricity() const { return eccentricity; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double clearance = 0.1, diameter = 0.8, c_friction = 0, c_restitution = 0.9, eccentricity = 0;
};

// A screw: the translation along the axis follows the rotation about it by the thread.
class ChLinkScrew : public ChLinkLock {
    CH_RTTI(ChLinkScrew, ChLinkLock)
  public:
    ChLinkScrew();
    ChLink *new_Duplicate() override { return new ChLinkScrew(*this); }
    double Get_thread() const { return thread; }
    bool Set_thread(double t);
    // The translation the thread gives for the current relative angle.
    double Get_screw_shift() const { return screw_shift; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double thread = 0.05, screw_shift = 0;
};

// A spring and damper between the two markers' origins.
class ChLinkSpring : public ChLinkMarkers {
    CH_RTTI(ChLinkSpring, ChLinkMarkers)
  public:
    ChLinkSpring() = default;
    ChLink *new_Duplicate() override { return new ChLinkSpring(*this); }
    int GetType() const { return LNK_SPRING; }
    double Get_SpringRestLength() const { return rest_length; }
    bool Set_SpringRestLength(double l); // not negative
    double Get_SpringK() const { return k; }
    bool Set_SpringK(double v);
    double Get_SpringR() const { return r; }
    bool Set_SpringR(double v);
    double Get_SpringF() const { return f; }
    bool Set_SpringF(double v);
    double Get_SpringLength() const { return length; }
    // The force along the spring: f - k (length - rest length) - r length_dt.
    double Get_SpringReact() const { return react; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double rest_length = 0, k = 0, r = 0, f = 0;
    double length = 0, length_dt = 0, react = 0, length_time = 0;
};

// A linear actuator: the distance between the markers' origins imposed as offset + stroke.
class ChLinkLinActuator : public ChLinkLock {
    CH_RTTI(ChLinkLinActuator, ChLinkLock)
  public:
    ChLinkLinActuator();
    ChLink *new_Duplicate() override { return new ChLinkLinActuator(*this); }
    double Get_lin_offset() const { return offset; }
    bool Set_lin_offset(double o);
    double Get_stroke() const { return stroke; }
    bool Set_stroke(double s);
    double Get_mot_tau() const { return mot_tau; }
    bool Set_mot_tau(double t); // not 0
    double Get_dist() const { return dist; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double offset = 0.1, stroke = 0, mot_tau = 1, dist = 0;
};

// A pneumatic double-acting cylinder along the distance of the two markers.
class ChLinkPneumaticActuator : public ChLinkLock {
    CH_RTTI(ChLinkPneumaticActuator, ChLinkLock)
  public:
    ChLinkPneumaticActuator();
    ChLink *new_Duplicate() override { return new ChLinkPneumaticActuator(*this); }
    double Get_lin_offset() const { return offset; }
    bool Set_lin_offset(double o);
    double Get_pneu_L() const { return stroke_length; }
    bool Set_pneu_L(double l); // above 0
    double Get_pneu_A() const { return area; }
    bool Set_pneu_A(double a); // above 0
    double Get_pneu_ps() const { return ps; }
    bool Set_pneu_ps(double p);
    double Get_pneu_pa() const { return pa; }
    double Get_pneu_pb() const { return pb; }
    bool Set_pneu_pressures(double a, double b);
    // The piston's place along the stroke (0 to the stroke length) and the force of the two
    // chambers' pressures.
    double Get_pneu_pos() const { return pos; }
    double Get_pneu_force() const { return force; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double offset = 0.1, stroke_length = 1, area = 0.01, ps = 1e6, pa = 1e5, pb = 1e5, pos = 0, force = 0;
};

// A simplified wheel rolling on the ground plane of marker 2; marker 1 is the contact point.
class ChLinkWheel : public ChLinkLock {
    CH_RTTI(ChLinkWheel, ChLinkLock)
  public:
    ChLinkWheel();
    ChLink *new_Duplicate() override { return new ChLinkWheel(*this); }
    double Get_radius() const { return radius; }
    bool Set_radius(double r); // above 0
    double Get_thickness() const { return thickness; }
    bool Set_thickness(double t); // not negative
    double Get_friction() const { return friction; }
    bool Set_friction(double f);
    bool Get_wheel_rotation() const { return wheel_rotation; }
    void Set_wheel_rotation(bool r) { wheel_rotation = r; }
    // The height of marker 1 above the ground plane less the radius: below 0 in contact.
    double Get_penetration() const { return penetration; }
    void UpdateTime(double time) override;
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double radius = 0.1, thickness = 0, friction = 0.7, penetration = 0;
    bool wheel_rotation = true;
};

} // namespace chrono
