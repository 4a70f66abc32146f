// The library's kinds of marker links.
#include "chrono/chlinks.h"

#include <cmath>

namespace chrono {

namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(const ChVector<double> &v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(const ChQuaternion<double> &q) { return finite(q.e0) && finite(q.e1) && finite(q.e2) && finite(q.e3); }
bool finite(const ChCoordsys<double> &c) { return finite(c.pos) && finite(c.rot); }

// Stores `v` in `field` when it is finite and passes `ok`.
template <class F>
bool set_if(double &field, double v, F ok)
{
    if (!finite(v) || !ok(v)) return false;
    field = v;
    return true;
}
bool any(double) { return true; }
bool positive(double v) { return v > 0; }
bool not_negative(double v) { return v >= 0; }
bool not_zero(double v) { return v != 0; }

void put(ChStreamOutBinary &out, const ChVector<double> &v) { out << v.x << v.y << v.z; }
void put(ChStreamOutBinary &out, const ChQuaternion<double> &q) { out << q.e0 << q.e1 << q.e2 << q.e3; }
void put(ChStreamOutBinary &out, const ChCoordsys<double> &c) { put(out, c.pos), put(out, c.rot); }
void put(ChStreamOutBinary &out, const ChFrame<double> &f) { put(out, f.GetCoord()); }

// Stored numbers are refused when they are not finite, so that no link keeps a NaN from a file.
double take(ChStreamInBinary &in)
{
    double v = 0;
    in >> v;
    if (!finite(v)) throw ChException("A stored link holds a value that is not finite");
    return v;
}
void take(ChStreamInBinary &in, ChVector<double> &v) { v.x = take(in), v.y = take(in), v.z = take(in); }
void take(ChStreamInBinary &in, ChQuaternion<double> &q)
{
    q.e0 = take(in), q.e1 = take(in), q.e2 = take(in), q.e3 = take(in);
}
void take(ChStreamInBinary &in, ChCoordsys<double> &c) { take(in, c.pos), take(in, c.rot); }
void take(ChStreamInBinary &in, ChFrame<double> &f)
{
    ChCoordsys<double> c;
    take(in, c);
    f.SetCoord(c);
}

void version(ChStreamInBinary &in, const char *what)
{
    if (in.VersionRead() != 1) throw ChException(std::string("Unknown version of a stored ") + what);
}

// The distance of marker 1's origin from marker 2's, 0 while a marker is missing.
double marker_distance(const ChLinkMarkers &l)
{
    if (!l.GetMarker1() || !l.GetMarker2()) return 0;
    return (l.GetMarker1()->GetAbsCoord().pos - l.GetMarker2()->GetAbsCoord().pos).Length();
}

// The line of `line` and a flag, the line written by its class.
void put_line(ChStreamOutBinary &out, geometry::ChLine *line)
{
    out << (line != nullptr);
    if (line) out.AbstractWrite(line);
}

geometry::ChLine *take_line(ChStreamInBinary &in)
{
    bool has = false;
    in >> has;
    return has ? in.AbstractReadCreate<geometry::ChLine>() : nullptr;
}

geometry::ChLine *duplicate_line(const geometry::ChLine *line)
{
    return line ? static_cast<geometry::ChLine *>(const_cast<geometry::ChLine *>(line)->Duplicate()) : nullptr;
}

} // namespace

// ---- masked and lock links ----

int ChLinkMasked::GetDOC() const
{
    int n = 0;
    for (int b = 0; b < 6; b++) n += (mask >> b) & 1;
    return n;
}

void ChLinkMasked::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkMarkers::StreamOUT(out);
    out << mask;
}

void ChLinkMasked::StreamIN(ChStreamInBinary &in)
{
    version(in, "masked link");
    ChLinkMarkers::StreamIN(in);
    int m = 0;
    in >> m;
    if (m < 0 || m > MASK_ALL) throw ChException("A stored link has an unknown mask");
    mask = m;
}

ChLinkLock::ChLinkLock() { mask = MaskOfType(LNK_LOCK); }

int ChLinkLock::MaskOfType(int lock_type)
{
    const int xyz = MASK_X | MASK_Y | MASK_Z, rot = MASK_RX | MASK_RY | MASK_RZ;
    switch (lock_type) {
    case LNK_LOCK: return MASK_ALL;
    case LNK_SPHERICAL: return xyz;
    case LNK_POINTPLANE: return MASK_Z;
    case LNK_POINTLINE: return MASK_Y | MASK_Z;
    case LNK_CYLINDRICAL: return MASK_X | MASK_Y | MASK_RX | MASK_RY;
    case LNK_PRISMATIC: return MASK_X | MASK_Y | rot;
    case LNK_PLANEPLANE: return MASK_Z | MASK_RX | MASK_RY;
    case LNK_OLDHAM: return MASK_Z | rot;
    case LNK_REVOLUTE: return xyz | MASK_RX | MASK_RY;
    case LNK_FREE: return 0;
    case LNK_HOOK: return xyz | MASK_RZ;
    case LNK_ALIGN: return rot;
    case LNK_PARALLEL: return MASK_RX | MASK_RY;
    case LNK_PERPEND: return MASK_RZ;
    case LNK_UNIVERSAL: return xyz | MASK_RZ;
    case LNK_CARDANO: return MASK_RZ;
    default: return -1;
    }
}

bool ChLinkLock::ChangeLinkType(int new_type)
{
    const int m = MaskOfType(new_type);
    if (m < 0) return false;
    type = new_type;
    mask = m;
    return true;
}

void ChLinkLock::CopyLock(const ChLinkLock &src)
{
    SetName(src.GetName());
    SetMarkID1(src.GetMarkID1()), SetMarkID2(src.GetMarkID2());
    SetMarkers(src.GetMarker1(), src.GetMarker2());
    relM = src.relM, relM_dt = src.relM_dt, relAngle = src.relAngle, relAxis = src.relAxis, relTime = src.relTime;
    ChTime = src.ChTime;
    type = src.type, mask = src.mask, motion_axis = src.motion_axis;
    deltaC = src.deltaC, deltaC_dt = src.deltaC_dt, deltaC_dtdt = src.deltaC_dtdt;
}

bool ChLinkLock::SetMotion_axis(const ChVector<double> &axis)
{
    ChVector<double> a = axis;
    if (!finite(a) || !(a.Length() > 1e-20)) return false;
    a.Normalize();
    motion_axis = a;
    return true;
}

bool ChLinkLock::SetDeltaC(const ChCoordsys<double> &c) { return finite(c) ? (deltaC = c, true) : false; }
bool ChLinkLock::SetDeltaC_dt(const ChCoordsys<double> &c) { return finite(c) ? (deltaC_dt = c, true) : false; }
bool ChLinkLock::SetDeltaC_dtdt(const ChCoordsys<double> &c) { return finite(c) ? (deltaC_dtdt = c, true) : false; }

void ChLinkLock::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkMasked::StreamOUT(out);
    out << type;
    put(out, motion_axis);
    put(out, deltaC), put(out, deltaC_dt), put(out, deltaC_dtdt);
}

void ChLinkLock::StreamIN(ChStreamInBinary &in)
{
    version(in, "lock link");
    ChLinkMasked::StreamIN(in);
    int t = 0;
    in >> t;
    if (t < 0 || t > 99) throw ChException("A stored lock link has an unknown type");
    ChVector<double> axis;
    take(in, axis);
    if (!(axis.Length() > 1e-20)) throw ChException("A stored lock link has no motion axis");
    take(in, deltaC), take(in, deltaC_dt), take(in, deltaC_dtdt);
    type = t;
    motion_axis = axis.GetNormalized();
}

// ---- point-spline and trajectory ----

ChLinkPointSpline::ChLinkPointSpline()
{
    SetTypeAndMask(LNK_POINTSPLINE, MASK_Y | MASK_Z);
    trajectory_line = new geometry::ChLine();
}

ChLinkPointSpline::ChLinkPointSpline(const ChLinkPointSpline &other)
    : ChLinkLock(other), trajectory_line(duplicate_line(other.trajectory_line))
{
}

ChLinkPointSpline::~ChLinkPointSpline() { delete trajectory_line; }

void ChLinkPointSpline::Copy(const ChLinkPointSpline *source)
{
    if (!source || source == this) return;
    CopyLock(*source);
    Set_trajectory_line(duplicate_line(source->trajectory_line));
}

void ChLinkPointSpline::Set_trajectory_line(geometry::ChLine *line)
{
    if (line == trajectory_line) return;
    delete trajectory_line;
    trajectory_line = line;
}

void ChLinkPointSpline::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    put_line(out, trajectory_line);
}

void ChLinkPointSpline::StreamIN(ChStreamInBinary &in)
{
    version(in, "point-spline link");
    ChLinkLock::StreamIN(in);
    Set_trajectory_line(take_line(in));
}

ChLinkTrajectory::ChLinkTrajectory()
{
    SetTypeAndMask(LNK_TRAJECTORY, MASK_X | MASK_Y | MASK_Z);
    trajectory_line = new geometry::ChLine();
}

ChLinkTrajectory::ChLinkTrajectory(const ChLinkTrajectory &other)
    : ChLinkLock(other), trajectory_line(duplicate_line(other.trajectory_line)), duration(other.duration),
      trajectory_point(other.trajectory_point)
{
}

ChLinkTrajectory::~ChLinkTrajectory() { delete trajectory_line; }

void ChLinkTrajectory::Copy(const ChLinkTrajectory *source)
{
    if (!source || source == this) return;
    CopyLock(*source);
    duration = source->duration, trajectory_point = source->trajectory_point;
    Set_trajectory_line(duplicate_line(source->trajectory_line));
}

void ChLinkTrajectory::Set_trajectory_line(geometry::ChLine *line)
{
    if (line == trajectory_line) return;
    delete trajectory_line;
    trajectory_line = line;
}

bool ChLinkTrajectory::Set_duration(double d) { return set_if(duration, d, positive); }

double ChLinkTrajectory::GetLineParameter(double time) const
{
    const double u = time / duration;
    return !(u > 0) ? 0 : u > 1 ? 1 : u;
}

void ChLinkTrajectory::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    ChVector<double> p;
    if (trajectory_line) trajectory_line->Evaluate(p, GetLineParameter(time), 0, 0);
    if (finite(p)) trajectory_point = p;
    deltaC.pos = trajectory_point;
}

void ChLinkTrajectory::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << duration;
    put_line(out, trajectory_line);
}

void ChLinkTrajectory::StreamIN(ChStreamInBinary &in)
{
    version(in, "trajectory link");
    ChLinkLock::StreamIN(in);
    const double d = take(in);
    if (!(d > 0)) throw ChException("A stored trajectory link has no duration");
    duration = d;
    Set_trajectory_line(take_line(in));
}

// ---- gear ----

ChLinkGear::ChLinkGear() { SetTypeAndMask(LNK_GEAR, MASK_RZ); }

bool ChLinkGear::Set_tau(double t) { return set_if(tau, t, not_zero); }
bool ChLinkGear::Set_phase(double p) { return set_if(phase, p, any); }

void ChLinkGear::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << tau << phase << epicyclic;
    put(out, local_shaft1), put(out, local_shaft2);
}

void ChLinkGear::StreamIN(ChStreamInBinary &in)
{
    version(in, "gear link");
    ChLinkLock::StreamIN(in);
    const double t = take(in), p = take(in);
    if (t == 0) throw ChException("A stored gear link has no ratio");
    bool e = false;
    in >> e;
    ChFrame<double> s1, s2;
    take(in, s1), take(in, s2);
    tau = t, phase = p, epicyclic = e, local_shaft1 = s1, local_shaft2 = s2;
}

// ---- engine ----

ChLinkEngine::ChLinkEngine() { SetTypeAndMask(LNK_ENGINE, MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY); }

bool ChLinkEngine::Set_eng_mode(int mode)
{
    if (mode < ENG_MODE_ROTATION || mode > ENG_MODE_KEY_POLAR) return false;
    eng_mode = mode;
    return true;
}

bool ChLinkEngine::Set_mot_tau(double t) { return set_if(mot_tau, t, not_zero); }

void ChLinkEngine::Set_mot_values(double rot, double rot_dt, double rot_dtdt)
{
    if (!finite(rot) || !finite(rot_dt) || !finite(rot_dtdt)) return;
    mot_rot = rot, mot_rot_dt = rot_dt, mot_rot_dtdt = rot_dtdt;
    mot_rerot = rot / mot_tau, mot_rerot_dt = rot_dt / mot_tau, mot_rerot_dtdt = rot_dtdt / mot_tau;
}

void ChLinkEngine::Set_last_r3(double time, double rot, double rot_dt, const ChQuaternion<double> &relm_rot,
                               const ChQuaternion<double> &relm_rot_dt)
{
    if (!finite(time) || !finite(rot) || !finite(rot_dt) || !finite(relm_rot) || !finite(relm_rot_dt)) return;
    last_r3time = time, last_r3mot_rot = rot, last_r3mot_rot_dt = rot_dt;
    last_r3relm_rot = relm_rot, last_r3relm_rot_dt = relm_rot_dt;
}

bool ChLinkEngine::SetKeyedPolarRotation(const ChQuaternion<double> &q)
{
    if (!finite(q) || !(q.Length() > 1e-12)) return false;
    keyed_polar_rotation = Qnorm(q);
    return true;
}

void ChLinkEngine::UpdatedExternalTime(double prev_time, double time)
{
    (void)prev_time, (void)time;
    last_r3time = ChTime;
    last_r3mot_rot = mot_rot;
    last_r3mot_rot_dt = mot_rot_dt;
    last_r3relm_rot = GetRelM().rot;
    last_r3relm_rot_dt = GetRelM_dt().rot;
}

void ChLinkEngine::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << eng_mode << mot_tau << mot_rot << mot_rot_dt << mot_rot_dtdt;
    out << last_r3time << last_r3mot_rot << last_r3mot_rot_dt;
    put(out, last_r3relm_rot), put(out, last_r3relm_rot_dt), put(out, keyed_polar_rotation);
}

void ChLinkEngine::StreamIN(ChStreamInBinary &in)
{
    version(in, "engine link");
    ChLinkLock::StreamIN(in);
    int mode = 0;
    in >> mode;
    if (mode < ENG_MODE_ROTATION || mode > ENG_MODE_KEY_POLAR) throw ChException("A stored engine has no known mode");
    const double tau = take(in);
    if (tau == 0) throw ChException("A stored engine has no ratio");
    const double r = take(in), rdt = take(in), rdtdt = take(in);
    const double lt = take(in), lr = take(in), lrdt = take(in);
    ChQuaternion<double> q1, q2, key;
    take(in, q1), take(in, q2), take(in, key);
    eng_mode = mode, mot_tau = tau;
    Set_mot_values(r, rdt, rdtdt);
    Set_last_r3(lt, lr, lrdt, q1, q2);
    keyed_polar_rotation = key.Length() > 1e-12 ? Qnorm(key) : QUNIT;
}

// ---- brake, clearance, screw ----

ChLinkBrake::ChLinkBrake() { SetTypeAndMask(LNK_BRAKE, MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY); }
bool ChLinkBrake::Set_brake_torque(double t) { return set_if(brake_torque, t, not_negative); }
bool ChLinkBrake::Set_stick_ratio(double r) { return set_if(stick_ratio, r, not_negative); }

void ChLinkBrake::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    brake_rot = GetRelAngle();
}

void ChLinkBrake::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << brake_torque << stick_ratio;
}

void ChLinkBrake::StreamIN(ChStreamInBinary &in)
{
    version(in, "brake link");
    ChLinkLock::StreamIN(in);
    const double t = take(in), r = take(in);
    if (t < 0 || r < 0) throw ChException("A stored brake has a negative setting");
    brake_torque = t, stick_ratio = r;
}

ChLinkClearance::ChLinkClearance() { SetTypeAndMask(LNK_CLEARANCE, MASK_Z | MASK_RX | MASK_RY); }
bool ChLinkClearance::Set_clearance(double c) { return set_if(clearance, c, not_negative); }
bool ChLinkClearance::Set_diameter(double d) { return set_if(diameter, d, positive); }
bool ChLinkClearance::Set_c_friction(double f) { return set_if(c_friction, f, not_negative); }
bool ChLinkClearance::Set_c_restitution(double r) { return set_if(c_restitution, r, not_negative); }

void ChLinkClearance::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    const ChVector<double> &p = GetRelM().pos;
    eccentricity = std::sqrt(p.x * p.x + p.y * p.y);
}

void ChLinkClearance::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << clearance << diameter << c_friction << c_restitution;
}

void ChLinkClearance::StreamIN(ChStreamInBinary &in)
{
    version(in, "clearance link");
    ChLinkLock::StreamIN(in);
    const double c = take(in), d = take(in), f = take(in), r = take(in);
    if (c < 0 || !(d > 0) || f < 0 || r < 0) throw ChException("A stored clearance link has a wrong setting");
    clearance = c, diameter = d, c_friction = f, c_restitution = r;
}

ChLinkScrew::ChLinkScrew() { SetTypeAndMask(LNK_SCREW, MASK_X | MASK_Y | MASK_RX | MASK_RY); }
bool ChLinkScrew::Set_thread(double t) { return set_if(thread, t, any); }

void ChLinkScrew::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    // The angle about the motion axis, signed by the direction of the relative axis.
    const double sign = GetRelAxis().Dot(motion_axis) < 0 ? -1 : 1;
    screw_shift = thread * sign * GetRelAngle() / (2 * 3.141592653589793);
}

void ChLinkScrew::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << thread;
}

void ChLinkScrew::StreamIN(ChStreamInBinary &in)
{
    version(in, "screw link");
    ChLinkLock::StreamIN(in);
    thread = take(in);
}

// ---- spring ----

bool ChLinkSpring::Set_SpringRestLength(double l) { return set_if(rest_length, l, not_negative); }
bool ChLinkSpring::Set_SpringK(double v) { return set_if(k, v, any); }
bool ChLinkSpring::Set_SpringR(double v) { return set_if(r, v, any); }
bool ChLinkSpring::Set_SpringF(double v) { return set_if(f, v, any); }

void ChLinkSpring::UpdateTime(double time)
{
    ChLinkMarkers::UpdateTime(time);
    const double l = marker_distance(*this), dt = time - length_time;
    length_dt = dt > 0 && finite(dt) ? (l - length) / dt : 0;
    length = l;
    length_time = time;
    react = f - k * (length - rest_length) - r * length_dt;
}

void ChLinkSpring::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkMarkers::StreamOUT(out);
    out << rest_length << k << r << f;
}

void ChLinkSpring::StreamIN(ChStreamInBinary &in)
{
    version(in, "spring link");
    ChLinkMarkers::StreamIN(in);
    const double l = take(in), kk = take(in), rr = take(in), ff = take(in);
    if (l < 0) throw ChException("A stored spring has a negative rest length");
    rest_length = l, k = kk, r = rr, f = ff;
}

// ---- actuators and wheel ----

ChLinkLinActuator::ChLinkLinActuator() { SetTypeAndMask(LNK_LINACTUATOR, MASK_X); }
bool ChLinkLinActuator::Set_lin_offset(double o) { return set_if(offset, o, any); }
bool ChLinkLinActuator::Set_stroke(double s) { return set_if(stroke, s, any); }
bool ChLinkLinActuator::Set_mot_tau(double t) { return set_if(mot_tau, t, not_zero); }

void ChLinkLinActuator::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    dist = marker_distance(*this);
    deltaC.pos = ChVector<double>(offset + stroke, 0, 0);
}

void ChLinkLinActuator::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << offset << stroke << mot_tau;
}

void ChLinkLinActuator::StreamIN(ChStreamInBinary &in)
{
    version(in, "linear actuator");
    ChLinkLock::StreamIN(in);
    const double o = take(in), s = take(in), t = take(in);
    if (t == 0) throw ChException("A stored actuator has no ratio");
    offset = o, stroke = s, mot_tau = t;
}

ChLinkPneumaticActuator::ChLinkPneumaticActuator() { SetTypeAndMask(LNK_PNEUMATIC, 0); }
bool ChLinkPneumaticActuator::Set_lin_offset(double o) { return set_if(offset, o, any); }
bool ChLinkPneumaticActuator::Set_pneu_L(double l) { return set_if(stroke_length, l, positive); }
bool ChLinkPneumaticActuator::Set_pneu_A(double a) { return set_if(area, a, positive); }
bool ChLinkPneumaticActuator::Set_pneu_ps(double p) { return set_if(ps, p, not_negative); }

bool ChLinkPneumaticActuator::Set_pneu_pressures(double a, double b)
{
    if (!finite(a) || !finite(b) || a < 0 || b < 0) return false;
    pa = a, pb = b;
    return true;
}

void ChLinkPneumaticActuator::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    const double p = marker_distance(*this) - offset;
    pos = p < 0 ? 0 : p > stroke_length ? stroke_length : p;
    force = (pa - pb) * area;
}

void ChLinkPneumaticActuator::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << offset << stroke_length << area << ps << pa << pb;
}

void ChLinkPneumaticActuator::StreamIN(ChStreamInBinary &in)
{
    version(in, "pneumatic actuator");
    ChLinkLock::StreamIN(in);
    const double o = take(in), l = take(in), a = take(in), s = take(in), pA = take(in), pB = take(in);
    if (!(l > 0) || !(a > 0) || s < 0 || pA < 0 || pB < 0)
        throw ChException("A stored pneumatic actuator has a wrong setting");
    offset = o, stroke_length = l, area = a, ps = s, pa = pA, pb = pB;
}

ChLinkWheel::ChLinkWheel() { SetTypeAndMask(LNK_WHEEL, MASK_Z); }
bool ChLinkWheel::Set_radius(double r) { return set_if(radius, r, positive); }
bool ChLinkWheel::Set_thickness(double t) { return set_if(thickness, t, not_negative); }
bool ChLinkWheel::Set_friction(double f) { return set_if(friction, f, not_negative); }

void ChLinkWheel::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    penetration = GetRelM().pos.z - radius;
}

void ChLinkWheel::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << radius << thickness << friction << wheel_rotation;
}

void ChLinkWheel::StreamIN(ChStreamInBinary &in)
{
    version(in, "wheel link");
    ChLinkLock::StreamIN(in);
    const double r = take(in), t = take(in), f = take(in);
    bool w = true;
    in >> w;
    if (!(r > 0) || t < 0 || f < 0) throw ChException("A stored wheel has a wrong setting");
    radius = r, thickness = t, friction = f, wheel_rotation = w;
}

static ChClassRegister<ChLinkMasked> register_masked;
static ChClassRegister<ChLinkLock> register_lock;
static ChClassRegister<ChLinkPointSpline> register_pointspline;
static ChClassRegister<ChLinkTrajectory> register_trajectory;
static ChClassRegister<ChLinkGear> register_gear;
static ChClassRegister<ChLinkEngine> register_engine;
static ChClassRegister<ChLinkBrake> register_brake;
static ChClassRegister<ChLinkClearance> register_clearance;
static ChClassRegister<ChLinkScrew> register_screw;
static ChClassRegister<ChLinkSpring> register_spring;
static ChClassRegister<ChLinkLinActuator> register_linactuator;
static ChClassRegister<ChLinkPneumaticActuator> register_pneumatic;
static ChClassRegister<ChLinkWheel> register_wheel;

} // namespace chrono
