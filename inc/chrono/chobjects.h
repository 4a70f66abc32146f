// The multibody library's data objects: the named, identified object base with its external
// object (the application's view of what the library object stands for), bodies, markers and
// the links between markers and the system that holds them. Solvers and collision models come
// with later parts.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "chrono/chcore.h"
#include "chrono/chfunction.h"
#include "chrono/chmath.h"
#include "chrono/chstream.h"

namespace chrono {

class ChBody;
class ChMarker;
class ChForce;
class ChSystem;
class ChLinkContact;
class ChLinkMarkers;
namespace collision {
class ChCollisionModel;
}
using collision::ChCollisionModel;

// What the library asks of the application object behind one of its objects. The defaults
// answer nothing: no name, no children, the rest pose, (0, 0, 0) for evaluations.
class ChExternalObject {
    CH_RTTI_ROOT(ChExternalObject)
  public:
    virtual ~ChExternalObject() = default;
    // A copy on the same application object; the caller owns it.
    virtual ChExternalObject *new_Duplicate() { return new ChExternalObject(*this); }
    virtual char *GetName() { return nullptr; }
    virtual void onChronoChanged() {}
    virtual void onChronoProbeRecord(double time) { (void)time; }
    virtual void onChronoProbeReset() {}
    // Adds the collision shapes of the application object to `model`; nonzero when it did.
    virtual int onAddCollisionGeometries(ChCollisionModel *model, ChBody *body, int level, ChVector<double> *center,
                                         ChMatrix33<double> *rotation)
    {
        (void)model, (void)body, (void)level, (void)center, (void)rotation;
        return 0;
    }
    virtual ChExternalObject *GetNthChild(int n)
    {
        (void)n;
        return nullptr;
    }
    // A new external object (the caller owns it) on the child of that name, NULL without one.
    virtual ChExternalObject *GetChildByName(char *name)
    {
        (void)name;
        return nullptr;
    }
    virtual ChCoordsys<double> GetPos() { return ChCoordsys<double>(); }
    virtual void SetPos(ChCoordsys<double> cs) { (void)cs; }
    virtual ChVector<double> Eval(double u, double v, double w)
    {
        (void)u, (void)v, (void)w;
        return ChVector<double>();
    }
    virtual ChVector<double> Normal(double u, double v, double w)
    {
        (void)u, (void)v, (void)w;
        return ChVector<double>();
    }
};

// A named object with an identifier and an external object, which it owns.
class ChObj : public ChShared {
    CH_RTTI_ROOT(ChObj)
  public:
    ChObj() = default;
    ChObj(const ChObj &other);
    ChObj &operator=(const ChObj &) = delete;
    ~ChObj() override;
    const std::string &GetName() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }
    int GetIdentifier() const { return identifier_; }
    // Also raises the library's identifier counter to `id`, so that no object made later
    // repeats it (StreamIN does the same for the identifier it reads).
    void SetIdentifier(int id);
    // Keeps a duplicate of `external` (NULL: none), deleting the one it had.
    void SetExternalObject(ChExternalObject *external);
    ChExternalObject *GetExternalObject() const { return external_; }
    // Name and identifier, after a version number.
    virtual void StreamOUT(ChStreamOutBinary &out) const;
    virtual void StreamIN(ChStreamInBinary &in);

  private:
    std::string name_;
    int identifier_ = 0;
    ChExternalObject *external_ = nullptr;
};

// A rigid body: a frame, a mass and a fixed flag.
class ChBody : public ChObj {
    CH_RTTI(ChBody, ChObj)
  public:
    ChBody();
    void SetBodyFixed(bool fixed) { fixed_ = fixed; }
    bool GetBodyFixed() const { return fixed_; }
    double GetMass() const { return mass_; }
    void SetMass(double mass) { mass_ = mass; }
    // The inertia tensor's diagonal (Ixx, Iyy, Izz) and its off-diagonal elements (xy, xz, yz).
    const ChVector<double> &GetInertiaXX() const { return inertiaXX_; }
    const ChVector<double> &GetInertiaXY() const { return inertiaXY_; }
    void SetInertiaXX(const ChVector<double> &v) { inertiaXX_ = v; }
    void SetInertiaXY(const ChVector<double> &v) { inertiaXY_ = v; }
    // The density its mass is computed from.
    double GetDensity() const { return density_; }
    void SetDensity(double density) { density_ = density; }
    ChFrame<double> &Frame() { return frame_; }
    const ChFrame<double> &Frame() const { return frame_; }
    // The frame's origin is the body's reference point (its centre of mass unless an offset is
    // set below).
    const ChVector<double> &GetPos() const { return frame_.GetPos(); }
    void SetPos(const ChVector<double> &p) { frame_.SetPos(p); }
    const ChQuaternion<double> &GetRot() const { return frame_.GetRot(); }
    void SetRot(const ChQuaternion<double> &q) { frame_.SetRot(Qnorm(q)); }
    // The centre of mass in the body's frame, (0, 0, 0) at first: the inertia is about it, the
    // dynamics applies gravity there and turns the body about it. A value that is not finite is
    // refused (false).
    const ChVector<double> &GetCenterOfMass() const { return cog_; }
    bool SetCenterOfMass(const ChVector<double> &local);
    ChVector<double> GetCenterOfMassAbs() const { return frame_.TrasformLocalToParent(cog_); }
    // The speed of the centre of mass and the angular speed, both in absolute coordinates, and
    // the accelerations of the last step.
    const ChVector<double> &GetPos_dt() const { return pos_dt_; }
    void SetPos_dt(const ChVector<double> &v) { pos_dt_ = v; }
    const ChVector<double> &GetWvel_par() const { return wvel_; }
    void SetWvel_par(const ChVector<double> &w) { wvel_ = w; }
    const ChVector<double> &GetPos_dtdt() const { return pos_dtdt_; }
    const ChVector<double> &GetWacc_par() const { return wacc_; }
    void SetAccelerations(const ChVector<double> &a, const ChVector<double> &w) { pos_dtdt_ = a, wacc_ = w; }
    // Speed limits: while on, a step keeps the speed below max_speed and the angular speed below
    // max_wvel.
    bool GetLimitSpeed() const { return limit_speed_; }
    void SetLimitSpeed(bool on) { limit_speed_ = on; }
    double GetMaxSpeed() const { return max_speed_; }
    double GetMaxWvel() const { return max_wvel_; }
    void SetMaxSpeed(double v) { max_speed_ = v > 0 ? v : 0; }
    void SetMaxWvel(double w) { max_wvel_ = w > 0 ? w : 0; }
    // Contacts: the collide flag, the friction coefficient, the body's collision model (owned).
    bool GetCollide() const { return collide_; }
    void SetCollide(bool c) { collide_ = c; }
    double GetFriction() const { return friction_; }
    void SetFriction(double f) { friction_ = f >= 0 ? f : 0; }
    ChCollisionModel *GetCollisionModel() const { return collision_model_; }
    // What the body keeps for contacts and sleeping beside its friction, in single precision as
    // stored: restitution along the normal and along the tangent, static friction, which contact
    // values are evaluated per contact, whether the collision shape is shown, and sleeping at
    // rest below two speeds.
    enum {
        BF_EVAL_CONTACT_CN = 1,
        BF_EVAL_CONTACT_CT = 2,
        BF_EVAL_CONTACT_KF = 4,
        BF_EVAL_CONTACT_SF = 8,
        BF_SHOW_COLLMESH = 16,
        BF_USESLEEPING = 32,
        BF_ALL = 63
    };
    struct ContactSettings {
        float restitution = 0, tangential_restitution = 0, static_friction = 0.6f;
        float sleep_min_speed = 0.1f, sleep_min_wvel = 0.04f;
        int flags = 0; // BF_*
    };
    ContactSettings &Contact() { return contact_; }
    const ContactSettings &Contact() const { return contact_; }
    bool GetFlag(int flag) const { return (contact_.flags & flag) != 0; }
    void SetFlag(int flag, bool on) { contact_.flags = on ? contact_.flags | flag : contact_.flags & ~flag; }
    // The model made again from the application object (its onAddCollisionGeometries); true when
    // that added shapes.
    bool RecomputeCollisionModel();
    // The body's settings, speeds and collision shapes of `source` (not its identifier, markers
    // or forces); NULL is refused with a ChException.
    void Copy(const ChBody *source);
    // Markers and forces the body holds (one reference each); adding one puts it on this body.
    void AddMarker(ChSharedPtr<ChMarker> marker);
    void AddForce(ChSharedPtr<ChForce> force);
    void RemoveAllMarkers();
    void RemoveAllForces();
    int GetNmarkers() const { return (int)markers_.size(); }
    int GetNforces() const { return (int)forces_.size(); }
    ChForce *GetForce(int i) const { return i >= 0 && i < GetNforces() ? forces_[i].get() : nullptr; }
    ChMarker *GetMarker(int i) const { return i >= 0 && i < GetNmarkers() ? markers_[i].get() : nullptr; }
    // Forces and torques added for the next step: a force at an absolute point (or at the
    // centre), a torque in absolute coordinates; Empty_forces_accumulators clears them.
    void Accumulate_force(const ChVector<double> &force, const ChVector<double> &abs_point);
    void Accumulate_torque(const ChVector<double> &torque);
    void Empty_forces_accumulators() { acc_force_ = ChVector<double>(), acc_torque_ = ChVector<double>(); }
    const ChVector<double> &Get_accumulated_force() const { return acc_force_; }
    const ChVector<double> &Get_accumulated_torque() const { return acc_torque_; }
    // The body's markers and forces at `time`.
    void UpdateALL(double time);
    // The inertia tensor in body coordinates.
    ChMatrix33<double> GetInertia() const;
    ChSystem *GetSystem() const { return system_; }
    void SetSystem(ChSystem *s) { system_ = s; }
    ~ChBody() override;
    ChBody(const ChBody &other);
    // Moves the application object of the external object to the body's frame.
    void UpdateExternalGeometry();
    // Version 5: the object's record, the fixed flag, the mass, the frame, the inertia, the
    // density, the centre of mass, then the speeds, the speed limits, the collide flag, the
    // friction and the contact settings. A record of versions 1 to 4 is read too (what later
    // versions added keeps the body's own values); a value that is not finite is refused.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    bool fixed_ = false;
    double mass_ = 1.0;
    ChVector<double> inertiaXX_{1, 1, 1};
    ChVector<double> inertiaXY_{0, 0, 0};
    double density_ = 1000.0;
    ChFrame<double> frame_;
    ChVector<double> cog_;
    ChVector<double> pos_dt_, wvel_, pos_dtdt_, wacc_;
    bool limit_speed_ = false, collide_ = false;
    double max_speed_ = 0.5, max_wvel_ = 2 * M_PI, friction_ = 0.6;
    ContactSettings contact_;
    ChCollisionModel *collision_model_ = nullptr;
    std::vector<ChSharedPtr<ChMarker>> markers_;
    std::vector<ChSharedPtr<ChForce>> forces_;
    ChVector<double> acc_force_, acc_torque_;
    ChSystem *system_ = nullptr;
};

// A frame attached to a body (not owned).
class ChMarker : public ChObj {
    CH_RTTI(ChMarker, ChObj)
  public:
    ChMarker();
    // A copy is on the same body, in no system.
    ChMarker(const ChMarker &other);
    ChMarker &operator=(const ChMarker &) = delete;
    ~ChMarker() override;
    // The frame, rest frame and laws of `source` (not its body or identifier); NULL is refused
    // with a ChException.
    void Copy(const ChMarker *source);
    // Makes the frame on the body `rel`; the rest frame the laws move from becomes the one they
    // move to `rel` at the marker's time (`rel` itself without laws).
    void Impose_Rel_Coord(const ChCoordsys<double> &rel);
    const ChCoordsys<double> &GetRestCoord() const { return rest_; }
    // Laws of time moving the marker on its body from its rest frame: along x, y, z of the body
    // and by an angle about the motion axis (in the rest frame). NULL (the default): none. The
    // marker owns a law given to it.
    ChFunction *GetMotion_X() const { return motion_[0]; }
    ChFunction *GetMotion_Y() const { return motion_[1]; }
    ChFunction *GetMotion_Z() const { return motion_[2]; }
    ChFunction *GetMotion_ang() const { return motion_[3]; }
    void SetMotion_X(ChFunction *f) { set_motion(0, f); }
    void SetMotion_Y(ChFunction *f) { set_motion(1, f); }
    void SetMotion_Z(ChFunction *f) { set_motion(2, f); }
    void SetMotion_ang(ChFunction *f) { set_motion(3, f); }
    const ChVector<double> &GetMotion_axis() const { return motion_axis_; }
    // A zero axis is refused.
    void SetMotion_axis(const ChVector<double> &a);
    // The frame from the rest frame and the laws at `time` (unchanged without laws).
    void UpdateTime(double time);
    void UpdatedExternalTime(double prev_time, double time) { (void)prev_time, UpdateTime(time); }
    // The time the laws were last evaluated at (0 at first).
    double GetChTime() const { return time_; }
    // How the marker moves: 0 by its laws, 1 keyframed by the user, 2 by the program.
    int GetMotionType() const { return motion_type_; }
    void SetMotionType(int type) { motion_type_ = type; }
    // Speeds and accelerations at the marker's time, from its laws: on the body (the linear ones
    // in the body's frame, the angular ones in the marker's own), and absolute (the angular
    // acceleration in the marker's own frame), the body's motion added.
    ChVector<double> GetRelPos_dt() const;
    ChVector<double> GetRelPos_dtdt() const;
    ChVector<double> GetRelWvel_loc() const;
    ChVector<double> GetRelWacc_loc() const;
    ChVector<double> GetAbsPos_dt() const;
    ChVector<double> GetAbsWvel_par() const;
    ChVector<double> GetAbsPos_dtdt() const;
    ChVector<double> GetAbsWacc_loc() const;
    ChBody *GetBody() const { return body_; }
    void SetBody(ChBody *body) { body_ = body; }
    // The system that holds the marker, NULL while none does.
    ChSystem *GetSystem() const { return system_; }
    void SetSystem(ChSystem *system) { system_ = system; }
    ChFrame<double> &Frame() { return frame_; }
    const ChFrame<double> &Frame() const { return frame_; }
    // The absolute frame: the body's frame applied to the marker's own.
    ChCoordsys<double> GetAbsCoord() const;
    // Makes the absolute frame `abs`: the marker's own frame becomes `abs` seen from its body.
    void Impose_Abs_Coord(const ChCoordsys<double> &abs);
    void UpdateExternalGeometry();
    // Version 2: the object's record (name, identifier), the frame on the body, the rest frame,
    // the motion axis, the motion type and the four laws; the body and the time (the animation's)
    // are not stored. A value that is not finite is refused. Version 1 records (the frame alone,
    // also the rest frame) still read.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    friend class ChLinkMarkers;
    void set_motion(int i, ChFunction *f);
    // The rest frame moved by the laws at `time`.
    ChCoordsys<double> moved_rest(double time) const;
    ChBody *body_ = nullptr;
    ChSystem *system_ = nullptr;
    // The links that refer to the marker (once per reference): its end clears theirs.
    std::vector<ChLinkMarkers *> referring_;
    ChFrame<double> frame_;
    ChCoordsys<double> rest_;
    ChFunction *motion_[4] = {};
    ChVector<double> motion_axis_{0, 0, 1};
    double time_ = 0;
    int motion_type_ = 0;
    // The laws' first (order 1) or second (order 2) derivatives at the marker's time: along x, y,
    // z of the body, and about the motion axis.
    ChVector<double> law_rate(int order) const;
    double angle_rate(int order) const;
};

class ChSystem;

// A force (or torque) applied to a body (not owned): its direction and point given in the
// body's frame or in absolute coordinates, its size mforce times a modulation of time, and laws
// of time for its x, y, z components (each added when set) in the direction's frame.
class ChForce : public ChObj {
    CH_RTTI(ChForce, ChObj)
  public:
    enum { FORCE = 0, TORQUE = 1 };
    enum { BODY = 0, WORLD = 1 };
    ChForce();
    ChForce(const ChForce &other);
    ChForce &operator=(const ChForce &) = delete;
    ~ChForce() override;
    // The settings and duplicates of the laws of `source` (not its body); NULL is refused with a
    // ChException.
    void Copy(const ChForce *source);
    ChBody *GetBody() const { return body_; }
    void SetBody(ChBody *body) { body_ = body; }
    int GetMode() const { return mode_; }
    void SetMode(int m) { mode_ = m == TORQUE ? TORQUE : FORCE; }
    int GetFrame() const { return frame_; }
    void SetFrame(int f) { frame_ = f == WORLD ? WORLD : BODY; }
    int GetAlign() const { return align_; }
    void SetAlign(int a) { align_ = a == WORLD ? WORLD : BODY; }
    // The point: absolute (vpoint) or on the body (vrelpoint), by the frame setting.
    ChVector<double> GetVpoint() const;
    void SetVpoint(const ChVector<double> &p);
    const ChVector<double> &GetVrelpoint() const { return vrelpoint_; }
    void SetVrelpoint(const ChVector<double> &p) { vrelpoint_ = p; }
    // The direction (unit), absolute or in the body's frame by the align setting.
    ChVector<double> GetDir() const;
    void SetDir(const ChVector<double> &d);
    const ChVector<double> &GetRelDir() const { return vreldir_; }
    void SetRelDir(const ChVector<double> &d);
    double GetMforce() const { return mforce_; }
    void SetMforce(double f) { mforce_ = std::isfinite(f) ? f : mforce_; }
    // The modulation (owned; the constant 1 at first) and the component laws (owned; NULL).
    ChFunction *GetModulation() const { return modula_; }
    void SetModulation(ChFunction *f);
    ChFunction *GetF_x() const { return comp_[0]; }
    ChFunction *GetF_y() const { return comp_[1]; }
    ChFunction *GetF_z() const { return comp_[2]; }
    void SetF_x(ChFunction *f) { set_comp(0, f); }
    void SetF_y(ChFunction *f) { set_comp(1, f); }
    void SetF_z(ChFunction *f) { set_comp(2, f); }
    // Laws of time for the point's x, y, z in the point's frame (owned; NULL, the default: that
    // coordinate stays).
    ChFunction *GetMove_x() const { return move_[0]; }
    ChFunction *GetMove_y() const { return move_[1]; }
    ChFunction *GetMove_z() const { return move_[2]; }
    void SetMove_x(ChFunction *f) { set_move(0, f); }
    void SetMove_y(ChFunction *f) { set_move(1, f); }
    void SetMove_z(ChFunction *f) { set_move(2, f); }
    // The time of the last UpdateTime (0 at first).
    double GetChTime() const { return time_; }
    // The absolute point of application now, kept (not stored, not copied) for the body the
    // force is given next: TakeKeptPoint after that sets it there once. False when none is kept.
    void KeepPoint() { kept_point_ = GetVpoint(), point_kept_ = true; }
    bool TakeKeptPoint();
    // The absolute force (or torque) at `time`, and the absolute point it acts at.
    ChVector<double> GetForce(double time) const;
    // The point moved by its laws to `time`, then the force at `time`.
    void UpdateTime(double time);
    const ChVector<double> &GetLastForce() const { return force_; }
    // Version 2: the object's record, the mode, frame and alignment, the point and direction on
    // the body, the modulus, the modulation, the three components and the three laws of the
    // point (NULL marked). Version 1 records (no laws of the point) still read.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    void set_comp(int i, ChFunction *f);
    void set_move(int i, ChFunction *f);
    ChFunction *move_[3] = {};
    ChVector<double> kept_point_;
    bool point_kept_ = false;
    ChBody *body_ = nullptr;
    int mode_ = FORCE, frame_ = BODY, align_ = BODY;
    ChVector<double> vrelpoint_, vreldir_{0, 0, 1};
    double mforce_ = 0, time_ = 0;
    ChFunction *modula_ = nullptr;
    ChFunction *comp_[3] = {};
    ChVector<double> force_;
};

// A recorder of simulation values: the system makes it record at the end of each dynamics or
// kinematics frame and at RecordAllProbes; it tells its external object.
class ChProbe : public ChObj {
    CH_RTTI(ChProbe, ChObj)
  public:
    ChProbe();
    void Copy(const ChProbe *source);
    virtual void Record(double time);
    virtual void Reset();
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;
};

// A control panel's scripts: files run at the start, at each update, at each integration step
// and at each view step, and the panel window's file.
class ChControls : public ChObj {
    CH_RTTI(ChControls, ChObj)
  public:
    static constexpr size_t MAX_NAME = 4096;
    ChControls();
    void Copy(const ChControls *source);
    // Names longer than MAX_NAME are refused (false).
    bool SetJsForStartFile(const char *name) { return keep(js_start_, name); }
    bool SetJsForUpdateFile(const char *name) { return keep(js_update_, name); }
    bool SetJsForStepFile(const char *name) { return keep(js_step_, name); }
    bool SetJsFor3DStepFile(const char *name) { return keep(js_3dstep_, name); }
    bool SetPanelWindowFile(const char *name) { return keep(panel_, name); }
    const char *GetJsForStartFile() const { return js_start_.c_str(); }
    const char *GetJsForUpdateFile() const { return js_update_.c_str(); }
    const char *GetJsForStepFile() const { return js_step_.c_str(); }
    const char *GetJsFor3DStepFile() const { return js_3dstep_.c_str(); }
    const char *GetPanelWindowFile() const { return panel_.c_str(); }
    // Runs the script file (none named: nothing); false when it could not run.
    bool ExecuteJsForStart();
    bool ExecuteJsForUpdate();
    bool ExecuteJsForStep();
    bool ExecuteJsFor3DStep();
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    static bool keep(std::string &field, const char *name);
    std::string js_start_, js_update_, js_step_, js_3dstep_, panel_;
};

// Runs a script file through the library's script engine; true when it ran (an empty name runs
// nothing and is true).
bool ChExecuteScriptFile(const std::string &name);

// A ring of the last event codes of a system (1-12); index 0 is the newest.
class ChEvents {
  public:
    enum {
        CHEVENT_NONE = 0,
        CHEVENT_SETUP = 1,
        CHEVENT_UPDATE = 2,
        CHEVENT_INTSTEP = 3,
        CHEVENT_REDOSTEP = 4,
        CHEVENT_ASSEMBLY = 5,
        CHEVENT_LIMIT = 6,
        CHEVENT_NQSTEP = 7,
        CHEVENT_COMPUTEYDT = 8,
        CHEVENT_TIMESTEP = 9,
        CHEVENT_COLLISION = 10,
        CHEVENT_UNILATERAL = 11,
        CHEVENT_REWIND = 12,
    };
    explicit ChEvents(int capacity = 100);
    void Record(int code);
    // The code recorded i events ago; 0 beyond what was recorded.
    int GetN(int i) const;
    int GetCapacity() const { return (int)ring_.size(); }
    int GetCount() const { return count_; }
    void Reset() { count_ = 0, newest_ = 0; }
    // The name of a code; "[No event..]" for 0 and any code not listed.
    static const char *GetEventName(int code);

  private:
    std::vector<int> ring_;
    int newest_ = 0, count_ = 0;
};

// A constraint or force between parts of a system; the kinds of links are subclasses.
class ChLink : public ChObj {
    CH_RTTI(ChLink, ChObj)
  public:
    ChLink();
    // A copy is in no system.
    ChLink(const ChLink &other) : ChObj(other), valid_(other.valid_), disabled_(other.disabled_) {}
    // A copy; the caller owns it.
    virtual ChLink *new_Duplicate() { return new ChLink(*this); }
    ChSystem *GetSystem() const { return system_; }
    void SetSystem(ChSystem *system) { system_ = system; }
    // The link at the system's time.
    virtual void Update(double time) { (void)time; }
    // Valid: bound to what it joins (a marker link: both markers referenced by its system). A
    // link that is not valid is left out of the application's drawing and synchronisation.
    bool IsValid() const { return valid_; }
    void SetValid(bool valid) { valid_ = valid; }
    // Disabled: kept in its system, but no constraint or force of it acts.
    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }
    // The application's time moved from `prev_time` to `time` outside a simulation.
    virtual void UpdatedExternalTime(double prev_time, double time) { (void)prev_time, (void)time; }
    // The link's time-dependent data at `time`, which becomes its current time.
    virtual void UpdateTime(double time) { ChTime = time; }
    double GetChTime() const { return ChTime; }
    // Version 2: the object's record and the disabled flag (a version 1 record, which has no
    // flag, reads as enabled).
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double ChTime = 0;

  private:
    ChSystem *system_ = nullptr;
    bool valid_ = true, disabled_ = false;
};

// A link between two markers, which it refers to as long as each exists (a marker that goes
// away clears the link's reference to it), and also knows by their
// identifiers: a link read back from a stream has only the identifiers until its system
// references the markers again.
class ChLinkMarkers : public ChLink {
    CH_RTTI(ChLinkMarkers, ChLink)
  public:
    ChLinkMarkers() = default;
    // A copy refers to the same markers.
    ChLinkMarkers(const ChLinkMarkers &other);
    ChLinkMarkers &operator=(const ChLinkMarkers &) = delete;
    ~ChLinkMarkers() override;
    ChLink *new_Duplicate() override { return new ChLinkMarkers(*this); }
    ChMarker *GetMarker1() const { return marker1_; }
    ChMarker *GetMarker2() const { return marker2_; }
    int GetMarkID1() const { return markID1_; }
    int GetMarkID2() const { return markID2_; }
    void SetMarkID1(int id) { markID1_ = id; }
    void SetMarkID2(int id) { markID2_ = id; }
    // Takes both markers (NULL: none) and their identifiers; valid when it has both.
    void ReferenceMarkers(ChMarker *m1, ChMarker *m2);
    // Takes both markers (NULL: none), keeping the identifiers the link knows them by.
    void SetMarkers(ChMarker *m1, ChMarker *m2) { SetMarker1(m1), SetMarker2(m2); }
    void SetMarker1(ChMarker *m) { attach(marker1_, m); }
    void SetMarker2(ChMarker *m) { attach(marker2_, m); }
    // Forgets a marker that goes away; its identifier is kept.
    void ForgetMarker(ChMarker *marker);
    // Marker 1 seen from marker 2 at the last update, and the angle (radians, 0 to pi) and
    // axis of that relative rotation.
    const ChCoordsys<double> &GetRelM() const { return relM; }
    const ChCoordsys<double> &GetRelM_dt() const { return relM_dt; }
    // The second derivative, by difference of the first from the previous update.
    const ChCoordsys<double> &GetRelM_dtdt() const { return relM_dtdt; }
    double GetRelAngle() const { return relAngle; }
    const ChVector<double> &GetRelAxis() const { return relAxis; }
    // The relative coordinates from the two markers (unchanged while one is missing); the
    // derivative by difference from the previous update when the time moved forward.
    void UpdateRelMarkerCoords(double time);
    void UpdateTime(double time) override;
    // After the link's own record, the two marker identifiers.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    friend class ChMarker;
    // Refers to `m` in `slot`, letting go of the marker the slot referred to.
    void attach(ChMarker *&slot, ChMarker *m);
    ChMarker *marker1_ = nullptr;
    ChMarker *marker2_ = nullptr;
    int markID1_ = 0;
    int markID2_ = 0;

  protected:
    ChCoordsys<double> relM;
    ChCoordsys<double> relM_dt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
    ChCoordsys<double> relM_dtdt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
    double relAngle = 0;
    ChVector<double> relAxis{0, 0, 1};
    double relTime = 0;
};

// A contact between two bodies, found by the collision step: the two absolute points (on the
// surface of each body), the normal from body 1 towards body 2, the distance along it (below 0
// while they interpenetrate) and its state scalar, the normal reaction of the last step.
class ChLinkContact : public ChLink {
    CH_RTTI(ChLinkContact, ChLink)
  public:
    ChLinkContact() = default;
    ChLink *new_Duplicate() override { return new ChLinkContact(*this); }
    ChBody *body1 = nullptr, *body2 = nullptr;
    ChVector<double> p1, p2, normal{0, 0, 1};
    double distance = 0;
    double react = 0;
    double friction = 0.6;
    ChVector<double> react_tangent;
};

// A multibody system: the bodies, markers and links it holds, each by one reference, its probes
// and control panels, its settings, and the analyses: dynamics, kinematics, assembly and
// statics. The dynamics steps at the velocity level: the forces, then the constraints (each
// active mask constraint, each limit that is hit, each contact) by projected successive
// over-relaxation on the speeds, then the positions, which a closing pass brings back onto
// the constraints.
class ChSystem : public ChObj {
    CH_RTTI(ChSystem, ChObj)
  public:
    enum { INT_ANITESCU = 0, INT_TASORA = 6 };
    enum { LCP_ITERATIVE_SOR = 0, LCP_ITERATIVE_SYMMSOR = 1 };
    // At most `max_objects` bodies (markers and links are not bounded), in a scene about
    // `scene_size` wide.
    explicit ChSystem(unsigned max_objects = 16000, double scene_size = 500.0);
    ~ChSystem() override;
    // Adds the body (one more reference to it); false when the system is full or holds it already.
    bool AddBody(ChSharedPtr<ChBody> body);
    bool RemoveBody(ChBody *body);
    // Adds the marker (one more reference); false when the system holds it already.
    bool AddMarker(ChSharedPtr<ChMarker> marker);
    // Removes the marker; the links on it forget it.
    bool RemoveMarker(ChMarker *marker);
    // Adds the link (one more reference) and makes it the system's; false when held already.
    bool AddLink(ChSharedPtr<ChLink> link);
    bool RemoveLink(ChLink *link);
    // Probes and control panels (one more reference each); false when held already.
    bool AddProbe(ChSharedPtr<ChProbe> probe);
    bool AddControls(ChSharedPtr<ChControls> controls);
    int GetNprobes() const { return (int)probes_.size(); }
    int GetNcontrols() const { return (int)controls_.size(); }
    // Links, then markers, then bodies, probes and control panels; the contacts go too.
    void Clear();
    int GetNbodies() const { return (int)bodies_.size(); }
    ChBody *GetBody(int i) const { return i >= 0 && i < GetNbodies() ? bodies_[i].get() : nullptr; }
    int GetNmarkers() const { return (int)markers_.size(); }
    ChMarker *GetMarker(int i) const { return i >= 0 && i < GetNmarkers() ? markers_[i].get() : nullptr; }
    int GetNlinks() const { return (int)links_.size(); }
    ChLink *GetLink(int i) const { return i >= 0 && i < GetNlinks() ? links_[i].get() : nullptr; }
    // The marker of that identifier, NULL when the system holds none and for 0 (no identifier).
    ChMarker *SearchMarker(int identifier) const;
    // Every marker link takes the markers of its two identifiers again (and is valid); a link of
    // which a marker is not in the system is removed, letting go of both markers it had (it
    // keeps the identifiers) and not valid. The number of links removed.
    int Reference_LM_byID();
    unsigned GetMaxObjects() const { return max_objects_; }
    double GetSceneSize() const { return scene_size_; }

    // ---- settings ----
    double GetChTime() const { return ChTime; }
    void SetChTime(double t) { ChTime = std::isfinite(t) ? t : ChTime; }
    double GetStep() const { return step_; }
    // The largest step of the dynamics; refused unless above 0.
    bool SetStep(double dt);
    double GetStepMin() const { return step_min_; }
    double GetStepMax() const { return step_max_; }
    bool SetStepMin(double dt);
    bool SetStepMax(double dt);
    const ChVector<double> &Get_G_acc() const { return G_acc_; }
    void Set_G_acc(const ChVector<double> &g) { G_acc_ = g; }
    // The geometric tolerance of assembly and statics, and their iterations.
    double GetTol() const { return tol_; }
    void SetTol(double t) { tol_ = t > 0 ? t : tol_; }
    int GetMaxiter() const { return maxiter_; }
    void SetMaxiter(int n) { maxiter_ = n > 0 ? n : maxiter_; }
    // Iterations of the speed solver and of the position closing pass of each step.
    int GetIterLCPmaxItersSpeed() const { return iters_speed_; }
    void SetIterLCPmaxItersSpeed(int n) { iters_speed_ = n > 0 ? n : iters_speed_; }
    int GetIterLCPmaxItersStab() const { return iters_stab_; }
    void SetIterLCPmaxItersStab(int n) { iters_stab_ = n >= 0 ? n : iters_stab_; }
    // The over-relaxation of the solver (0 < omega < 2).
    double GetLcpOmega() const { return omega_; }
    void SetLcpOmega(double w) { omega_ = w > 0 && w < 2 ? w : omega_; }
    int GetIntegrationType() const { return integration_type_; }
    // INT_ANITESCU (0) or INT_TASORA (6); other types are kept as 0.
    void SetIntegrationType(int t) { integration_type_ = t == INT_TASORA ? INT_TASORA : INT_ANITESCU; }
    int GetLcpSolverType() const { return lcp_solver_type_; }
    // SOR (0) or symmetric SOR (1, a forward then a backward sweep); others as 0.
    void SetLcpSolverType(int t) { lcp_solver_type_ = t == LCP_ITERATIVE_SYMMSOR ? t : LCP_ITERATIVE_SOR; }
    // The highest speed at which the solver pushes interpenetrating contacts apart.
    double GetMaxPenetrationRecoverySpeed() const { return max_recovery_speed_; }
    void SetMaxPenetrationRecoverySpeed(double v) { max_recovery_speed_ = v >= 0 ? v : max_recovery_speed_; }
    // The step control and contact settings the application keeps with the system (its
    // property page shows them; the analyses here do not read them): the error norm (0 norm
    // two, 1 norm infinite), fixed (0) or variable (1) steps, the Newton-Raphson closing of the
    // links in the dynamics and every how many steps it closes positions and speeds, the
    // factors of the tolerance by which a step is repeated, the stiff predictor and its order,
    // the collision prediction's iterations, the lowest bounce speed, three integers the
    // application keeps for itself, and whether a body the user moves assembles the mechanism.
    // The setters keep only values inside these ranges.
    struct StepSettings {
        int norm_type = 0, step_adaption = 0, nr_closure = 0;
        int pos_closure_cycle = 1, speed_closure_cycle = 3;
        double impact_tol_factor = 1, integration_tol_factor = 1, constraint_tol_factor = 1;
        int stiff_predictor = 0, predictor_order = 1;
        double prediction_tol_factor = 1;
        int collision_prediction = 5;
        double min_bounce_speed = 0.01;
        int application[3] = {0, 0, 0};
        int keep_assembled = 0;
        // Every value finite and inside its range: norm and adaption 0 or 1, flags 0 or 1,
        // cycles and order at least 1, the factors and the bounce speed not negative (the
        // constraints' factor at least 1), the iterations not negative.
        bool Valid() const;
    };
    const StepSettings &GetStepSettings() const { return step_settings_; }
    // Refused (false) unless Valid().
    bool SetStepSettings(const StepSettings &s);
    // The version of the record the last StreamIN read (0 before any).
    int GetVersionRead() const { return version_read_; }
    // The local integration error of the last step; 0, as no scheme here estimates it.
    double GetIntegrationError() const { return 0; }

    // ---- analyses ----
    // Gathers what the analyses need: the counts of coordinates, constraints and freedom.
    void Setup();
    // The links and the items at the current time.
    void Update();
    // Each item's external object moves its application object (onChronoChanged).
    void UpdateExternalGeometry();
    // Steps the dynamics from the current time to `end_time` (at most GetStep() a step; a time
    // not after the current one does nothing); the probes record at the end. 0 when it failed.
    int DoFrameDynamics(double end_time);
    // One step of the dynamics of `dt`.
    int DoStepDynamics(double dt);
    // Moves the time to `end_time`, where the laws put the mechanism: positions by assembly,
    // speeds from the constraints; the probes record at the end.
    int DoFrameKinematics(double end_time);
    // Closes the constraints: `action` bit 1 the positions, 2 the speeds, 4 the accelerations
    // (7 all; the bodies keep the accelerations the forces and the constraints give them, their
    // positions and speeds stay); `mflags` is kept for callers (0). 0 when the positions could not be closed within
    // the tolerance.
    enum { ASS_POSITION = 1, ASS_SPEED = 2, ASS_ACCEL = 4 };
    int DoAssembly(int action, int mflags = 0);
    // Finds the position of rest under the forces (springs, link forces, gravity); speeds 0.
    // 0 when it did not converge.
    int DoStaticRelaxing();
    // The constraints found redundant (the Jacobian's rank is less than their count); marks
    // nothing. DoRemoveRedundancy marks them redundant (kept out of the solution and the counts)
    // and answers how many.
    int OnRedundantCostraints();
    int DoRemoveRedundancy();
    // Every probe records / resets (each through its external object).
    void RecordAllProbes();
    void ResetAllProbes();
    // ---- counts ----
    int GetNcoords() const { return ncoords_; }
    int GetNdoc() const { return ndoc_; }
    int GetNdof() const { return ndof_; }
    int GetNredundancy() const { return nredundancy_; }
    int GetNcontacts() const { return (int)contacts_.size(); }
    ChLinkContact *GetContact(int i) const { return i >= 0 && i < GetNcontacts() ? contacts_[i].get() : nullptr; }
    // The largest constraint violation after the last analysis.
    double GetMaxConstraintViolation() const { return max_violation_; }
    // ---- timers (seconds of processor time, summed over the steps) ----
    double GetTimerStep() const { return timer_step_; }
    double GetTimerUpdate() const { return timer_update_; }
    double GetTimerLcp() const { return timer_lcp_; }
    double GetTimerCollisionBroad() const { return timer_collision_broad_; }
    double GetTimerCollisionNarrow() const { return timer_collision_narrow_; }
    void ResetTimers()
    {
        timer_step_ = timer_update_ = timer_lcp_ = timer_collision_broad_ = timer_collision_narrow_ = 0;
    }
    ChEvents *GetEvents() { return &events_; }
    // ---- scripts ----
    bool SetJsForStartFile(const char *name) { return script_.SetJsForStartFile(name); }
    bool SetJsForUpdateFile(const char *name) { return script_.SetJsForUpdateFile(name); }
    bool SetJsForStepFile(const char *name) { return script_.SetJsForStepFile(name); }
    bool SetJsFor3DStepFile(const char *name) { return script_.SetJsFor3DStepFile(name); }
    const char *GetJsForStartFile() const { return script_.GetJsForStartFile(); }
    const char *GetJsForUpdateFile() const { return script_.GetJsForUpdateFile(); }
    const char *GetJsForStepFile() const { return script_.GetJsForStepFile(); }
    const char *GetJsFor3DStepFile() const { return script_.GetJsFor3DStepFile(); }
    bool ExecuteJsForStart() { return script_.ExecuteJsForStart(); }
    bool ExecuteJsFor3DStep() { return script_.ExecuteJsFor3DStep(); }
    // The scripts of every control panel (each panel's own); false when one failed.
    bool ExecuteControlsJsForStart();
    bool ExecuteControlsJsFor3DStep();
    // A text listing of the system: settings, bodies, markers and links.
    void FileWriteCHR(ChStreamOutAscii &out);
    // Version 2: the object's record, the settings, the step settings and the four script
    // file names (the items are streamed by their owners). A version 1 record (without the
    // step settings and the script files) is read too, keeping those of the system.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    friend class ChSystemSolver;
    bool full() const { return bodies_.size() >= max_objects_; }
    std::vector<ChSharedPtr<ChBody>> bodies_;
    std::vector<ChSharedPtr<ChMarker>> markers_;
    std::vector<ChSharedPtr<ChLink>> links_;
    std::unordered_set<const ChObj *> held_; // the bodies, markers and links above, to add each once
    std::vector<ChSharedPtr<ChProbe>> probes_;
    std::vector<ChSharedPtr<ChControls>> controls_;
    std::vector<ChSharedPtr<ChLinkContact>> contacts_;
    unsigned max_objects_;
    double scene_size_;
    double ChTime = 0;
    double step_ = 0.001, step_min_ = 1e-6, step_max_ = 0.1;
    ChVector<double> G_acc_{0, -9.81, 0};
    double tol_ = 1e-6;
    int maxiter_ = 30;
    int iters_speed_ = 60, iters_stab_ = 10;
    double omega_ = 1.0;
    int integration_type_ = INT_ANITESCU, lcp_solver_type_ = LCP_ITERATIVE_SOR;
    double max_recovery_speed_ = 0.6;
    StepSettings step_settings_;
    int version_read_ = 0;
    int ncoords_ = 0, ndoc_ = 0, ndof_ = 0, nredundancy_ = 0;
    double max_violation_ = 0;
    double timer_step_ = 0, timer_update_ = 0, timer_lcp_ = 0, timer_collision_broad_ = 0, timer_collision_narrow_ = 0;
    ChEvents events_;
    ChControls script_;
};

} // namespace chrono
