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
#include "chrono/chpneumatic.h"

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

// A limit on one relative coordinate of a link: while active the coordinate stays within
// [min, max]; a stop that is hit restitutes the given share of the speed (elastic: 0 plastic,
// 1 fully elastic).
class ChLinkLimit {
    CH_RTTI_ROOT(ChLinkLimit)
  public:
    ChLinkLimit() = default;
    virtual ~ChLinkLimit() = default;
    // Takes over the settings of `source`; NULL or another class is refused with a ChException.
    virtual void Copy(const ChLinkLimit *source);
    virtual ChLinkLimit *new_Duplicate() const { return new ChLinkLimit(*this); }
    bool Get_active() const { return active; }
    void Set_active(bool a) { active = a; }
    bool Get_penalty() const { return penalty; }
    void Set_penalty(bool p) { penalty = p; }
    double Get_min() const { return min; }
    double Get_max() const { return max; }
    // Refused (false) when not finite; a minimum above the maximum moves the maximum along, and
    // a maximum below the minimum the minimum.
    bool Set_min(double m);
    bool Set_max(double m);
    double Get_minElastic() const { return minElastic; }
    double Get_maxElastic() const { return maxElastic; }
    // Within [0, 1].
    bool Set_minElastic(double e);
    bool Set_maxElastic(double e);
    // The stiffness and damping of a penalty limit.
    double Get_Kmin() const { return Kmin; }
    double Get_Kmax() const { return Kmax; }
    double Get_Rmin() const { return Rmin; }
    double Get_Rmax() const { return Rmax; }
    bool Set_Kmin(double k);
    bool Set_Kmax(double k);
    bool Set_Rmin(double r);
    bool Set_Rmax(double r);
    // The widths of the cushion zones before the lower and upper stop, where the cushion
    // stiffness and damping begin to brake the coordinate; at least 0.
    double Get_minCushion() const { return minCushion; }
    double Get_maxCushion() const { return maxCushion; }
    bool Set_minCushion(double c);
    bool Set_maxCushion(double c);
    // The maximum angle of a polar limit as a function of the rotation about the polar axis
    // (the constant 1 at first). The limit owns `f` from now on and deletes the function it had;
    // NULL is refused with a ChException (and nothing changes).
    ChFunction *GetPolar_Max() const { return polar_Max.get(); }
    void SetPolar_Max(ChFunction *f);
    // The penalty force of a coordinate x with speed x_dt: 0 inside the limits.
    double GetForce(double x, double x_dt) const;
    void StreamOUT(ChStreamOutBinary &out) const;
    void StreamIN(ChStreamInBinary &in);
    bool operator==(const ChLinkLimit &o) const;

  private:
    bool active = false, penalty = false;
    double min = -1, max = 1;
    double minElastic = 0, maxElastic = 0;
    double Kmin = 1000, Kmax = 1000, Rmin = 100, Rmax = 100;
    double minCushion = 0, maxCushion = 0;
    ChFunctionOwner polar_Max{new ChFunction_Const(1)};
};

// A spring, a damper and a constant force on one relative coordinate x of a link, each with a
// modulation: F = iforce * modul_iforce(t) - K * modul_K(x) * x - R * modul_R(x) * x_dt. The
// force owns its three modulation functions (each the constant 1 at first).
class ChLinkForce {
    CH_RTTI_ROOT(ChLinkForce)
  public:
    ChLinkForce();
    ChLinkForce(const ChLinkForce &other);
    ChLinkForce &operator=(const ChLinkForce &) = delete;
    virtual ~ChLinkForce();
    // Takes over the settings and duplicates of the functions of `source`; NULL or another class
    // is refused with a ChException.
    virtual void Copy(const ChLinkForce *source);
    virtual ChLinkForce *new_Duplicate() const { return new ChLinkForce(*this); }
    bool Get_active() const { return active; }
    void Set_active(bool a) { active = a; }
    double Get_iforce() const { return iforce; }
    double Get_K() const { return K; }
    double Get_R() const { return R; }
    bool Set_iforce(double f);
    bool Set_K(double k);
    bool Set_R(double r);
    ChFunction *Get_modul_iforce() const { return modul_iforce; }
    ChFunction *Get_modul_K() const { return modul_K; }
    ChFunction *Get_modul_R() const { return modul_R; }
    // The force owns `f` from now on and deletes the function it had; NULL is refused with a
    // ChException (and nothing changes).
    void Set_modul_iforce(ChFunction *f);
    void Set_modul_K(ChFunction *f);
    void Set_modul_R(ChFunction *f);
    double Get_Kcurrent(double x, double x_dt, double t) const;
    double Get_Rcurrent(double x, double x_dt, double t) const;
    double Get_iFcurrent(double x, double x_dt, double t) const;
    // The force on the coordinate; 0 while inactive.
    double Get_Force(double x, double x_dt, double t) const;
    // Version 1: the flag, the three values, the three functions by their classes.
    void StreamOUT(ChStreamOutBinary &out) const;
    void StreamIN(ChStreamInBinary &in);

  private:
    static void keep(ChFunction *&field, ChFunction *f);
    bool active = false;
    double iforce = 0, K = 0, R = 0;
    ChFunction *modul_iforce = nullptr, *modul_K = nullptr, *modul_R = nullptr;
};

// One scalar constraint of a link's mask: whether it takes part (active), whether the system
// found it redundant (a redundant constraint is kept out of the solution), and its reaction
// (the last multiplier the solver found, a force or a torque) after a step.
class ChLcpConstraintTwoBodies {
  public:
    bool IsActive() const { return active && !redundant; }
    bool IsActiveFlag() const { return active; }
    void SetActive(bool a) { active = a; }
    bool IsRedundant() const { return redundant; }
    void SetRedundant(bool r) { redundant = r; }
    double Get_l_i() const { return l_i; }
    void Set_l_i(double l) { l_i = l; }

  private:
    bool active = false, redundant = false;
    double l_i = 0;
};

// The state of one scalar constraint as the property gadgets show it: its mode, and the marks
// that take it out of the solution. It takes part (is active) when it is valid, not disabled,
// not redundant, not broken and its mode is not free.
enum eChConstraintMode { CONSTRAINT_FREE = 0, CONSTRAINT_LOCK = 1, CONSTRAINT_UNILATERAL = 2, CONSTRAINT_FRIC = 3 };
class ChLcpConstraint {
  public:
    virtual ~ChLcpConstraint();
    // A copy the caller owns.
    virtual ChLcpConstraint *new_Duplicate() const;
    int GetMode() const { return mode; }
    void SetMode(int m) { mode = m; }
    bool IsValid() const { return valid; }
    void SetValid(bool v) { valid = v; }
    bool IsDisabled() const { return disabled; }
    void SetDisabled(bool d) { disabled = d; }
    bool IsRedundant() const { return redundant; }
    void SetRedundant(bool r) { redundant = r; }
    bool IsBroken() const { return broken; }
    void SetBroken(bool b) { broken = b; }
    bool IsActive() const { return valid && !disabled && !redundant && !broken && mode != CONSTRAINT_FREE; }

  private:
    int mode = CONSTRAINT_LOCK;
    bool valid = false, disabled = false, redundant = false, broken = false;
};

// The seven scalar constraints of a masked link: 0-2 the translations along X, Y and Z of
// marker 2, 3 the quaternion's e0 (never active: the rotations carry it), 4-6 the rotations
// about X, Y and Z.
class ChLinkMask {
    CH_RTTI_ROOT(ChLinkMask)
  public:
    static constexpr int NCONSTR = 7;
    virtual ~ChLinkMask() = default;
    // NULL outside 0-6.
    ChLcpConstraintTwoBodies *Constr_N(int i) { return i >= 0 && i < NCONSTR ? &constr[i] : nullptr; }
    const ChLcpConstraintTwoBodies *Constr_N(int i) const { return i >= 0 && i < NCONSTR ? &constr[i] : nullptr; }
    int GetMaskDoc() const;
    // The active ones that are not redundant.
    int GetMaskDoc_effective() const;
    // The six mask bits (MASK_X ... MASK_RZ) of the active flags, and the flags from them: bits
    // 0-2 set constraints 0-2, bits 3-5 constraints 4-6; constraint 3 is cleared; redundancy
    // marks are forgotten.
    int GetBits() const;
    void SetBits(int bits);
    void ResetRedundant();
    bool operator==(const ChLinkMask &o) const;

  private:
    ChLcpConstraintTwoBodies constr[NCONSTR];
};

// A marker link with a mask of constrained motions, and eight internal forces on the relative
// coordinates (each inactive until set up): along the markers' distance, about the relative
// rotation axis, along x, y, z of marker 2 and about them. The link owns its forces.
class ChLinkMasked : public ChLinkMarkers {
    CH_RTTI(ChLinkMasked, ChLinkMarkers)
  public:
    enum { FORCE_D = 0, FORCE_R, FORCE_X, FORCE_Y, FORCE_Z, FORCE_RX, FORCE_RY, FORCE_RZ, NFORCES };
    ChLinkMasked();
    ChLinkMasked(const ChLinkMasked &other);
    ChLinkMasked &operator=(const ChLinkMasked &) = delete;
    ~ChLinkMasked() override;
    ChLink *new_Duplicate() override { return new ChLinkMasked(*this); }
    int GetMask() const { return mask.GetBits(); }
    // Bits outside MASK_ALL are dropped.
    void SetMask(int m) { mask.SetBits(m & MASK_ALL); }
    ChLinkMask &GetLinkMask() { return mask; }
    const ChLinkMask &GetLinkMask() const { return mask; }
    // The link's mask changed (flags set on its constraints): redundancy marks are forgotten.
    virtual void ChangedLinkMask() { mask.ResetRedundant(); }
    // The number of constrained motions (active constraints).
    int GetDOC() const;
    // 6 less the constrained motions.
    int GetDOF() const { return 6 - GetDOC(); }
    // The force FORCE_D ... FORCE_RZ, NULL outside.
    ChLinkForce *GetForce(int which) const { return which >= 0 && which < NFORCES ? forces[which] : nullptr; }
    ChLinkForce *GetForce_D() const { return forces[FORCE_D]; }
    ChLinkForce *GetForce_R() const { return forces[FORCE_R]; }
    ChLinkForce *GetForce_X() const { return forces[FORCE_X]; }
    ChLinkForce *GetForce_Y() const { return forces[FORCE_Y]; }
    ChLinkForce *GetForce_Z() const { return forces[FORCE_Z]; }
    ChLinkForce *GetForce_Rx() const { return forces[FORCE_RX]; }
    ChLinkForce *GetForce_Ry() const { return forces[FORCE_RY]; }
    ChLinkForce *GetForce_Rz() const { return forces[FORCE_RZ]; }
    // The link owns `force` from now on and deletes the one it had; NULL or a force of another
    // class than ChLinkForce is refused with a ChException (and `force` stays the caller's).
    void SetForce(int which, ChLinkForce *force);
    void SetForce_D(ChLinkForce *f) { SetForce(FORCE_D, f); }
    void SetForce_R(ChLinkForce *f) { SetForce(FORCE_R, f); }
    void SetForce_X(ChLinkForce *f) { SetForce(FORCE_X, f); }
    void SetForce_Y(ChLinkForce *f) { SetForce(FORCE_Y, f); }
    void SetForce_Z(ChLinkForce *f) { SetForce(FORCE_Z, f); }
    void SetForce_Rx(ChLinkForce *f) { SetForce(FORCE_RX, f); }
    void SetForce_Ry(ChLinkForce *f) { SetForce(FORCE_RY, f); }
    void SetForce_Rz(ChLinkForce *f) { SetForce(FORCE_RZ, f); }
    // The reaction of the constraints at the last step (force and torque on marker 1, in marker
    // 2's frame) and the internal force and torque of the link forces and springs.
    const ChVector<double> &Get_react_force() const { return react_force; }
    const ChVector<double> &Get_react_torque() const { return react_torque; }
    const ChVector<double> &Get_C_force() const { return C_force; }
    const ChVector<double> &Get_C_torque() const { return C_torque; }
    void Set_react(const ChVector<double> &f, const ChVector<double> &t) { react_force = f, react_torque = t; }
    void Set_C_force(const ChVector<double> &f, const ChVector<double> &t) { C_force = f, C_torque = t; }
    // Version 2: the marker link, the seven constraint flags, then the eight forces each after
    // a flag. A record of version 1 (the six mask bits only) is read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    void CopyMasked(const ChLinkMasked &src);
    ChLinkMask mask;
    ChLinkForce *forces[NFORCES] = {};
    ChVector<double> react_force, react_torque, C_force, C_torque;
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
    // Ways the three rotation laws make the imposed rotation: the first law's angle about the
    // motion axis, or the three laws as Eulero (z x z), Cardano (z x y) or Rodriguez angles.
    enum { ANGLESET_ANGLE_AXIS = 0, ANGLESET_EULERO = 1, ANGLESET_CARDANO = 2, ANGLESET_RODRIGUEZ = 3 };
    int Get_angleset() const { return angleset; }
    // Stored as given (a value outside the list imposes as ANGLESET_ANGLE_AXIS).
    void Set_angleset(int a) { angleset = a; }
    // Laws of time for the imposed relative coordinates: x, y, z and three angles. A link
    // without a law (NULL, the default) keeps the imposed coordinate as set. The link owns a law
    // given to it (the one it had is deleted); NULL clears it.
    ChFunction *GetMotion_X() const { return motion[0]; }
    ChFunction *GetMotion_Y() const { return motion[1]; }
    ChFunction *GetMotion_Z() const { return motion[2]; }
    ChFunction *GetMotion_ang() const { return motion[3]; }
    ChFunction *GetMotion_ang2() const { return motion[4]; }
    ChFunction *GetMotion_ang3() const { return motion[5]; }
    void SetMotion_X(ChFunction *f) { set_motion(0, f); }
    void SetMotion_Y(ChFunction *f) { set_motion(1, f); }
    void SetMotion_Z(ChFunction *f) { set_motion(2, f); }
    void SetMotion_ang(ChFunction *f) { set_motion(3, f); }
    void SetMotion_ang2(ChFunction *f) { set_motion(4, f); }
    void SetMotion_ang3(ChFunction *f) { set_motion(5, f); }
    // Limits on x, y, z, the rotations (the angles of the link's angle set) and the distance;
    // each owned and inactive at first.
    enum { LIMIT_X = 0, LIMIT_Y, LIMIT_Z, LIMIT_RX, LIMIT_RY, LIMIT_RZ, LIMIT_D, NLIMITS };
    ChLinkLimit *GetLimit(int which) const { return which >= 0 && which < NLIMITS ? limits[which] : nullptr; }
    ChLinkLimit *GetLimit_X() const { return limits[LIMIT_X]; }
    ChLinkLimit *GetLimit_Y() const { return limits[LIMIT_Y]; }
    ChLinkLimit *GetLimit_Z() const { return limits[LIMIT_Z]; }
    ChLinkLimit *GetLimit_Rx() const { return limits[LIMIT_RX]; }
    ChLinkLimit *GetLimit_Ry() const { return limits[LIMIT_RY]; }
    ChLinkLimit *GetLimit_Rz() const { return limits[LIMIT_RZ]; }
    ChLinkLimit *GetLimit_D() const { return limits[LIMIT_D]; }
    // The link owns `limit` from now on and deletes the one it had; NULL or a limit of another
    // class is refused with a ChException.
    void SetLimit(int which, ChLinkLimit *limit);
    void SetLimit_X(ChLinkLimit *l) { SetLimit(LIMIT_X, l); }
    void SetLimit_Y(ChLinkLimit *l) { SetLimit(LIMIT_Y, l); }
    void SetLimit_Z(ChLinkLimit *l) { SetLimit(LIMIT_Z, l); }
    void SetLimit_Rx(ChLinkLimit *l) { SetLimit(LIMIT_RX, l); }
    void SetLimit_Ry(ChLinkLimit *l) { SetLimit(LIMIT_RY, l); }
    void SetLimit_Rz(ChLinkLimit *l) { SetLimit(LIMIT_RZ, l); }
    void SetLimit_D(ChLinkLimit *l) { SetLimit(LIMIT_D, l); }
    // The three angles of a relative rotation in the link's angle set (the angle about the
    // motion axis, 0, 0 for ANGLESET_ANGLE_AXIS), and the rotation of three angles.
    ChVector<double> RotationToAngles(const ChQuaternion<double> &q) const;
    ChQuaternion<double> AnglesToRotation(const ChVector<double> &angles) const;
    // The imposed coordinates from the laws at `time` (with their derivatives).
    void UpdateTime(double time) override;
    // Version 2: the masked link, the type, the motion axis, the three imposed coordinates, the
    // angle set, the six laws and the seven limits (each after a flag). Version 1 records (up to
    // the imposed coordinates) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;
    ChLinkLock(const ChLinkLock &other);
    ChLinkLock &operator=(const ChLinkLock &) = delete;
    ~ChLinkLock() override;

  protected:
    void set_motion(int i, ChFunction *f);
    ChFunction *motion[6] = {};
    ChLinkLimit *limits[NLIMITS] = {};
    int angleset = ANGLESET_ANGLE_AXIS;
    // The lock link's settings, markers and relative coordinates of `src` (not its identifier).
    void CopyLock(const ChLinkLock &src);
    // Set by the constructors of the kinds of links that are not lock codes.
    void SetTypeAndMask(int t, int m) { type = t, mask.SetBits(m & MASK_ALL); }
    int type = LNK_LOCK;
    ChVector<double> motion_axis{0, 0, 1};
    ChCoordsys<double> deltaC;
    ChCoordsys<double> deltaC_dt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
    ChCoordsys<double> deltaC_dtdt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
};

// Marker 1 slides along a line in marker 2's frame (kept on the line's point nearest to it);
// the link owns the line.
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
    // The line's parameter at `time`: the law u(t) when the link has one, else time / duration,
    // kept within [0, 1].
    double GetLineParameter(double time) const;
    // The law of the line's parameter; the link owns a law given to it (the one it had is
    // deleted); NULL clears it.
    ChFunction *Get_space_fx() const { return space_fx.get(); }
    void Set_space_fx(ChFunction *f) { space_fx.reset(f); }
    double Get_duration() const { return duration; }
    // Refused when not above 0.
    bool Set_duration(double d);
    // The point of the line at the current time (the origin without a line).
    const ChVector<double> &GetTrajectoryPoint() const { return trajectory_point; }
    // The line's point at the link's time becomes the imposed position of marker 1, and its
    // speed along the line the imposed speed.
    void UpdateTime(double time) override;
    // Version 2: the lock link, the duration, the line, then the law of the parameter after a
    // flag. Version 1 records (no law) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    geometry::ChLine *trajectory_line = nullptr;
    double duration = 1;
    ChVector<double> trajectory_point;
    ChFunctionOwner space_fx;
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
    // The teeth's pressure angle (0 to below pi/2) and helix angle (above -pi/2, below pi/2),
    // radians, and whether the phase is to be kept checked. The solver's gear keeps its ratio
    // exactly: these are the gear's description, they do not change its motion.
    double Get_alpha() const { return alpha; }
    bool Set_alpha(double a);
    double Get_beta() const { return beta; }
    bool Set_beta(double b);
    bool Get_checkphase() const { return checkphase; }
    void Set_checkphase(bool c) { checkphase = c; }
    // Version 2: the lock link, ratio, phase, inner teeth, the two shafts, the two angles and the
    // phase check. Version 1 records (the angles and the check a new gear's) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double tau = 1, phase = 0, alpha = 20 * M_PI / 180, beta = 0;
    bool epicyclic = false, checkphase = false;
    ChFrame<double> local_shaft1, local_shaft2;
};

// A motor between the two markers, turning marker 1 about the Z axis of marker 2. Modes:
// 0 imposed rotation, 1 imposed speed, 2 imposed torque, 3 keyframed rotation (the rotation
// law's value at the end of an application frame is reached from the previous frame's motor
// rotation at a constant speed over the frame), 4 keyframed polar rotation (the whole relative
// rotation goes from the previous frame's to the keyed rotation over the frame). The motor's rotation, speed and acceleration, the same before the reducer
// (divided by the transmission ratio), and the values of the previous application frame that
// UpdatedExternalTime records.
class ChLinkEngine : public ChLinkLock {
    CH_RTTI(ChLinkEngine, ChLinkLock)
  public:
    enum { ENG_MODE_ROTATION = 0, ENG_MODE_SPEED, ENG_MODE_TORQUE, ENG_MODE_KEY_ROTATION, ENG_MODE_KEY_POLAR };
    // What holds the shaft besides the engine's own turn: a lock (no other relative motion), a
    // prismatic joint (free along Z) or an Oldham joint (free along X and Y).
    enum { ENG_SHAFT_LOCK = 0, ENG_SHAFT_PRISM, ENG_SHAFT_OLDHAM };
    ChLinkEngine();
    ChLink *new_Duplicate() override { return new ChLinkEngine(*this); }
    int Get_eng_mode() const { return eng_mode; }
    // Modes outside 0-4 are refused.
    bool Set_eng_mode(int mode);
    double Get_mot_tau() const { return mot_tau; }
    // Refused when 0 or not finite.
    bool Set_mot_tau(double t);
    int Get_shaft_mode() const { return shaft_mode; }
    // Sets the mask of the mode; modes outside 0-2 are refused.
    bool Set_shaft_mode(int mode);
    // The laws give the motor's values (before the reducer) instead of the shaft's.
    bool Get_impose_reducer() const { return impose_reducer; }
    void Set_impose_reducer(bool on) { impose_reducer = on; }
    // The reducer's efficiency (above 0, at most 1) and the motor's inertia (not negative).
    double Get_mot_eta() const { return mot_eta; }
    bool Set_mot_eta(double e);
    double Get_mot_inertia() const { return mot_inertia; }
    bool Set_mot_inertia(double j);
    // The torque law's factor by the speed (the shaft's, or the motor's before the reducer),
    // the constant 1 at first; the link owns a law given to it, NULL is refused with a
    // ChException.
    ChFunction *Get_tor_funct_w() const { return torque_w_funct.get(); }
    void Set_torque_w_funct(ChFunction *f);
    // The torque mode's torque on the shaft at `time` for the shaft's relative speed `w`.
    double GetImposedTorque(double time, double w) const;
    // The torque on the shaft at the last update (the reaction about Z, or the torque mode's
    // torque) and the torque the motor gives for it: through the reducer's ratio and
    // efficiency, plus its inertia times its acceleration.
    double Get_mot_retorque() const { return mot_retorque; }
    double Get_mot_torque() const { return mot_torque; }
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
    // The laws of the modes: rotation, speed and torque of time (each the constant 0 at first).
    // The link owns a law given to it; NULL is refused with a ChException.
    ChFunction *Get_rot_funct() const { return rot_funct.get(); }
    ChFunction *Get_spe_funct() const { return spe_funct.get(); }
    ChFunction *Get_tor_funct() const { return tor_funct.get(); }
    void Set_rot_funct(ChFunction *f);
    void Set_spe_funct(ChFunction *f);
    void Set_tor_funct(ChFunction *f);
    // In learn mode the engine imposes no rotation: its rotation law records the rotation about
    // Z that the markers make at each update. Turning it on makes the law a new, empty recorder.
    bool Get_learn() const { return learn; }
    void Set_learn(bool on);
    void UpdateTime(double time) override;
    // Records the current time, motor rotation and speed and the markers' relative rotation and
    // its derivative as the previous frame's, and `time` as the end of the frame the keyframed
    // modes reach their keys at.
    void UpdatedExternalTime(double prev_time, double time) override;
    double Get_key_time() const { return key_time; }
    // The keyframed modes at `time`: the motor rotation and its speed (mode 3), and the relative
    // rotation and its angular speed in marker 2's frame (mode 4); after the frame's end the key
    // itself with no speed.
    void GetKeyedRotation(double time, double &rot, double &rot_dt) const;
    void GetKeyedPolarRotation(double time, ChQuaternion<double> &q, ChVector<double> &w_local) const;
    // Version 4: the lock link, the mode, the motor values, the previous frame's values, the
    // keyed rotation, the end of the frame, the three laws, the learn flag, then the shaft mode,
    // the before-reducer flag, efficiency, inertia and the torque's speed law. Version 3 records
    // (a locked shaft, after the reducer, efficiency 1, no inertia, the factor 1), version 2
    // records (also not learning) and version 1 records (the frame's end at the previous
    // frame's time, the laws a new engine's) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    int eng_mode = ENG_MODE_ROTATION, shaft_mode = ENG_SHAFT_LOCK;
    bool learn = false, impose_reducer = false;
    double mot_eta = 1, mot_inertia = 0, mot_torque = 0, mot_retorque = 0;
    ChFunctionOwner torque_w_funct{new ChFunction_Const(1)};
    double mot_tau = 1;
    double mot_rot = 0, mot_rot_dt = 0, mot_rot_dtdt = 0;
    double mot_rerot = 0, mot_rerot_dt = 0, mot_rerot_dtdt = 0;
    double last_r3time = 0, last_r3mot_rot = 0, last_r3mot_rot_dt = 0, key_time = 0;
    ChQuaternion<double> last_r3relm_rot{1, 0, 0, 0};
    ChQuaternion<double> last_r3relm_rot_dt{0, 0, 0, 0};
    ChQuaternion<double> keyed_polar_rotation{1, 0, 0, 0};
    ChFunctionOwner rot_funct{new ChFunction_Const(0)}, spe_funct{new ChFunction_Const(0)},
        tor_funct{new ChFunction_Const(0)};
};

// A brake (or clutch) about the Z axis of marker 2 (or, in linear mode, along its X axis): a
// torque (force) up to the braking torque opposes the relative rotation (translation) until it
// stops; once stopped it holds up to the braking torque times the stick ratio.
class ChLinkBrake : public ChLinkLock {
    CH_RTTI(ChLinkBrake, ChLinkLock)
  public:
    ChLinkBrake();
    ChLink *new_Duplicate() override { return new ChLinkBrake(*this); }
    double Get_brake_torque() const { return brake_torque; }
    bool Set_brake_torque(double t);
    double Get_stick_ratio() const { return stick_ratio; }
    bool Set_stick_ratio(double r);
    enum { BRAKE_ROTATION = 0, BRAKE_TRANSLATEX = 1 };
    int Get_brake_mode() const { return brake_mode; }
    // Mode 0 brakes the rotation about Z (the link a revolute joint), mode 1 the translation
    // along X (the link a prismatic joint along X); other modes are refused.
    bool Set_brake_mode(int mode);
    // The relative rotation about the axis (the relative angle).
    double Get_brake_rot() const { return brake_rot; }
    void UpdateTime(double time) override;
    // Version 2: the lock link, the torque, the stick ratio and the mode. Version 1 records
    // (mode 0) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double brake_torque = 0, stick_ratio = 1.1, brake_rot = 0;
    int brake_mode = BRAKE_ROTATION;
};

// A revolute joint with radial clearance: the shaft (marker 1's origin) moves freely in the
// XY plane of marker 2 within the clearance of the hole's axis (marker 2's Z axis); the
// shaft's diameter, friction and restitution.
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

// A screw about the Z axis of marker 2: the translation along it follows the rotation about it,
// a thread (advance per turn) for each turn.
class ChLinkScrew : public ChLinkLock {
    CH_RTTI(ChLinkScrew, ChLinkLock)
  public:
    ChLinkScrew();
    ChLink *new_Duplicate() override { return new ChLinkScrew(*this); }
    double Get_thread() const { return thread; }
    bool Set_thread(double t);
    // The advance per radian: the thread divided by 2 pi.
    double Get_tau() const { return thread / (2 * M_PI); }
    bool Set_tau(double t) { return Set_thread(t * 2 * M_PI); }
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
    // The laws that modulate the spring, each the constant 1 at first: the force by the time,
    // the stiffness and the damping by the deformation (length - rest length), the damping by
    // the speed of the length. The link owns a law given to it; NULL is refused with a
    // ChException.
    ChFunction *Get_mod_f_time() const { return mod_f_time.get(); }
    ChFunction *Get_mod_k_d() const { return mod_k_d.get(); }
    ChFunction *Get_mod_r_d() const { return mod_r_d.get(); }
    ChFunction *Get_mod_r_speed() const { return mod_r_speed.get(); }
    void Set_mod_f_time(ChFunction *law);
    void Set_mod_k_d(ChFunction *law);
    void Set_mod_r_d(ChFunction *law);
    void Set_mod_r_speed(ChFunction *law);
    // The force along the spring at `length`, growing at `length_dt`, at `time`:
    // f F(t) - k K(d) d - r R(d) R(length_dt) length_dt, with d = length - rest length (a law
    // whose value is not finite counts as 1).
    double Force(double length, double length_dt, double time) const;
    // The force at the last update.
    double Get_SpringReact() const { return react; }
    void UpdateTime(double time) override;
    // Version 2: the marker link, rest length, k, r, f and the four laws. Version 1 records (the
    // laws a new spring's) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double rest_length = 0, k = 0, r = 0, f = 0;
    double length = 0, length_dt = 0, react = 0, length_time = 0;
    ChFunctionOwner mod_f_time{new ChFunction_Const(1)}, mod_k_d{new ChFunction_Const(1)},
        mod_r_d{new ChFunction_Const(1)}, mod_r_speed{new ChFunction_Const(1)};
};

// A linear actuator: the distance between the markers' origins imposed as the offset plus the
// extension law d(t) (plus the stroke while there is no law). In learn mode the distance is
// free, and its extension is recorded into a recorder that becomes the law.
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
    // The transmission's efficiency (above 0, at most 1) and the motor's inertia (not negative).
    double Get_mot_eta() const { return mot_eta; }
    bool Set_mot_eta(double e);
    double Get_mot_inertia() const { return mot_inertia; }
    bool Set_mot_inertia(double j);
    // The motor's recorders, each a recorder at first: the torque and the rotation the motor
    // needs for the motion each update finds (rotation = extension / tau, torque = the force
    // along the line times tau / eta plus the inertia times the motor's acceleration). The link
    // owns a function given to it; NULL is refused with a ChException.
    ChFunction *Get_motrot_funct() const { return mot_rot_funct.get(); }
    ChFunction *Get_mottorque_funct() const { return mot_torque_funct.get(); }
    void Set_motrot_funct(ChFunction *f);
    void Set_mottorque_funct(ChFunction *f);
    double Get_dist() const { return dist; }
    // The extension law; the link owns a law given to it (the one it had is deleted); NULL
    // clears it.
    ChFunction *Get_dist_funct() const { return dist_funct.get(); }
    void Set_dist_funct(ChFunction *f) { dist_funct.reset(f); }
    bool Get_learn() const { return learn; }
    // Turning learn mode on makes the law a new, empty recorder.
    void Set_learn(bool on);
    // The distance to impose at `time` (and its speed).
    double GetImposedDistance(double time, double *speed = nullptr) const;
    // Records the extension at `time` in learn mode.
    void UpdateTime(double time) override;
    // Version 3: the lock link, offset, stroke, ratio, the learn flag, the law after a flag,
    // then efficiency, inertia and the two recorders. Version 2 records (efficiency 1, no
    // inertia, empty recorders) and version 1 records (also no law, not learning) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double offset = 0.1, stroke = 0, mot_tau = 1, dist = 0, mot_eta = 1, mot_inertia = 0;
    bool learn = false;
    ChFunctionOwner dist_funct;
    ChFunctionOwner mot_rot_funct{new ChFunction_Recorder()}, mot_torque_funct{new ChFunction_Recorder()};
};

// A pneumatic double-acting cylinder along the line of the two markers' origins: the chambers'
// pressures push marker 1 away from marker 2 with (pa - pb) times the piston's area, and the
// piston's ends keep the distance between the offset and the offset plus the stroke length.
// Its model's valves act on the chambers between one update and the next.
class ChLinkPneumaticActuator : public ChLinkLock {
    CH_RTTI(ChLinkPneumaticActuator, ChLinkLock)
  public:
    ChLinkPneumaticActuator();
    ChLink *new_Duplicate() override { return new ChLinkPneumaticActuator(*this); }
    double Get_lin_offset() const { return offset; }
    bool Set_lin_offset(double o);
    pneumatics::AssePneumatico &Get_pneuAsse() { return model; }
    const pneumatics::AssePneumatico &Get_pneuAsse() const { return model; }
    double Get_pneu_L() const { return model.Get_L(); }
    bool Set_pneu_L(double l) { return model.Set_L(l); }
    double Get_pneu_A() const { return model.Get_A(); }
    bool Set_pneu_A(double a) { return model.Set_A(a); }
    // The supply pressure at valve A, at valve B, and the exhaust pressure.
    double Get_pneu_ps() const { return model.Get_ps(pneumatics::AssePneumatico::CHAMBER_A); }
    bool Set_pneu_ps(double p) { return model.Set_ps(pneumatics::AssePneumatico::CHAMBER_A, p); }
    double Get_pneu_psb() const { return model.Get_ps(pneumatics::AssePneumatico::CHAMBER_B); }
    bool Set_pneu_psb(double p) { return model.Set_ps(pneumatics::AssePneumatico::CHAMBER_B, p); }
    double Get_pneu_pe() const { return model.Get_pe(); }
    bool Set_pneu_pe(double p) { return model.Set_pe(p); }
    // The commands of valves A and B (0 to 10, 5 closed).
    double Get_pneu_comA() const { return model.Get_com(pneumatics::AssePneumatico::CHAMBER_A); }
    bool Set_pneu_comA(double c) { return model.Set_com(pneumatics::AssePneumatico::CHAMBER_A, c); }
    double Get_pneu_comB() const { return model.Get_com(pneumatics::AssePneumatico::CHAMBER_B); }
    bool Set_pneu_comB(double c) { return model.Set_com(pneumatics::AssePneumatico::CHAMBER_B, c); }
    double Get_pneu_pa() const { return model.Get_p(pneumatics::AssePneumatico::CHAMBER_A); }
    double Get_pneu_pb() const { return model.Get_p(pneumatics::AssePneumatico::CHAMBER_B); }
    bool Set_pneu_pressures(double a, double b) { return model.Set_p(a, b); }
    // The piston's place along the stroke (0 to the stroke length) and the force of the two
    // chambers' pressures.
    double Get_pneu_pos() const { return pos; }
    double Get_pneu_force() const { return force; }
    // The valves act for the time since the last update (nothing on the first update or when
    // the time goes back); then the piston's place and force follow.
    void UpdateTime(double time) override;
    // Version 2: the lock link, the offset and the model's record. Version 1 records (stroke,
    // area, supply, the two pressures: both valves closed, the supply at both, the exhaust at
    // 1e5) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double offset = 0.1, pos = 0, force = 0;
    double valve_time = 0;
    bool valve_timed = false;
    pneumatics::AssePneumatico model;
};

// A simplified wheel on the ground plane of marker 2 (its XY plane, Z up): marker 1's origin is
// the wheel's centre and its Z axis the wheel's axis. The rim's lowest point touches the ground
// (unilateral: it may lift off) and rolls there, slipping only when the friction is exceeded.
// The friction coefficient is modulated by the slipping speed and the contact's pressure;
// where sticking is allowed, a contact slipping slower than the threshold holds with the
// static friction. A fast model drives the wheel's turn about its axis by its rotation law:
// the law's speed (rotation handled) or the law itself as the speed (speed handled).
class ChLinkWheel : public ChLinkLock {
    CH_RTTI(ChLinkWheel, ChLinkLock)
  public:
    enum { WCOLLISION_YPLANE = 0, WCOLLISION_GLOBAL };
    enum { WFAST_NONE = 0, WFAST_ROTATION, WFAST_SPEED };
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
    // The rotation law of the fast models, the constant 0 at first. The link owns the laws given
    // to it (this one and the three modulations below); NULL is refused with a ChException.
    ChFunction *Get_wheel_rotation_funct() const { return rotation_funct.get(); }
    void Set_wheel_rotation(ChFunction *law);
    // The contact method (WCOLLISION_*) and the fast model (WFAST_*); others are refused.
    int Get_wcollision() const { return wcollision; }
    bool Set_wcollision(int method);
    int Get_speed_handled() const { return speed_handled; }
    bool Set_speed_handled(int mode);
    // The friction's factors by the slipping speed and by the contact's normal force, each the
    // constant 1 at first.
    ChFunction *Get_fri_spe() const { return fri_spe.get(); }
    ChFunction *Get_fri_norm() const { return fri_norm.get(); }
    void Set_fri_spe(ChFunction *law);
    void Set_fri_norm(ChFunction *law);
    bool Get_allow_sticking() const { return allow_sticking; }
    void Set_allow_sticking(bool on) { allow_sticking = on; }
    double Get_slip_treshold() const { return slip_treshold; }
    bool Set_slip_treshold(double s); // not negative
    double Get_static_friction() const { return static_friction; }
    bool Set_static_friction(double f); // not negative
    // The tyre's radial stiffness and damping (not negative) and the stiffness's factor by the
    // radial deformation (the constant 1 at first). With a stiffness above 0 the tyre yields:
    // the contact is the force k k(d) d + r d' of the deformation d (how far the rim's lowest
    // point is below the ground) instead of a rigid constraint; a unilateral tyre only pushes.
    double Get_rad_k() const { return rad_k; }
    bool Set_rad_k(double k);
    double Get_rad_r() const { return rad_r; }
    bool Set_rad_r(double r);
    ChFunction *Get_rad_k_def() const { return rad_k_def.get(); }
    void Set_rad_k_def(ChFunction *law);
    // The yielding tyre's force on the wheel along the ground's normal for the deformation
    // `def` growing at `def_dt`; 0 for a rigid tyre (stiffness 0).
    double RadialForce(double def, double def_dt) const;
    // That force as the last step applied it (the solver's), 0 for a rigid tyre.
    double Get_radial_force() const { return radial_force; }
    void Set_radial_force(double f);
    bool Get_unilateral() const { return unilateral; }
    void Set_unilateral(bool u) { unilateral = u; }
    // The contact at the last update: the slipping speed of the rim's lowest point on the ground
    // (its size, its part along the rolling direction and across it), the angle between the
    // rolling direction and the centre's path on the ground, the contact's tangential force
    // (its size, frontal and lateral parts) and the friction coefficient it had.
    double Get_slipping() const { return slipping; }
    double Get_f_slip() const { return f_slip; }
    double Get_l_slip() const { return l_slip; }
    double Get_derive_angle() const { return derive_angle; }
    double Get_tforce() const { return tforce; }
    double Get_f_tforce() const { return f_tforce; }
    double Get_l_tforce() const { return l_tforce; }
    double Get_curr_friction() const { return curr_friction; }
    // The friction coefficient for a contact slipping at `slip` under the normal force `normal`.
    double FrictionFor(double slip, double normal) const;
    // The height of marker 1 above the ground plane less the radius: below 0 in contact.
    double Get_penetration() const { return penetration; }
    // The ground a wheel that detects everything found last (WCOLLISION_GLOBAL): the normal
    // and a point of the surface under its rim, and that point's speed. The contact values of
    // the update are measured on it; without one they are 0. A value that is not finite (or a
    // normal of length 0) leaves the wheel without a ground.
    void SetGround(const ChVector<double> &normal, const ChVector<double> &point, const ChVector<double> &speed);
    void ClearGround() { has_ground = false; }
    bool HasGround() const { return has_ground; }
    void UpdateTime(double time) override;
    // Version 3: the lock link, radius, thickness, friction, the rotation flag, the unilateral
    // flag, then the contact method, fast model, sticking flag, slip threshold, static friction,
    // radial stiffness and damping and the four laws. Version 2 records (the settings of a new
    // wheel after the unilateral flag) and version 1 records (also bilateral) are read too.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double radius = 0.1, thickness = 0, friction = 0.7, penetration = 0;
    bool wheel_rotation = true, unilateral = false, allow_sticking = false;
    int wcollision = WCOLLISION_YPLANE, speed_handled = WFAST_NONE;
    double slip_treshold = 0.001, static_friction = 0.8, rad_k = 0, rad_r = 0, radial_force = 0;
    bool has_ground = false;
    ChVector<double> ground_normal{0, 0, 1}, ground_point, ground_speed;
    double slipping = 0, f_slip = 0, l_slip = 0, derive_angle = 0, tforce = 0, f_tforce = 0, l_tforce = 0,
           curr_friction = 0.7;
    ChFunctionOwner rotation_funct{new ChFunction_Const(0)}, fri_spe{new ChFunction_Const(1)},
        fri_norm{new ChFunction_Const(1)}, rad_k_def{new ChFunction_Const(1)};
};

} // namespace chrono
