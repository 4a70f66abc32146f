// The system's analyses: dynamics, kinematics, assembly, statics and redundancy.
//
// Each constraint is one scalar row C(x) = 0 (or >= 0 for a unilateral one) with its Jacobian
// on the speeds of the two bodies, J = (l1, a1, l2, a2) so that dC/dt = J v + ct. The dynamics
// takes the forces into the speeds, solves the rows' impulses by projected successive
// over-relaxation, moves the positions with the new speeds, and then brings the positions back
// onto the rows by a few projection passes that leave the speeds alone.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <eigen3/Eigen/Dense>

#include "chrono/chcollision.h"
#include "chrono/chlinks.h"
#include "chrono/chobjects.h"

namespace chrono {

namespace {

using V = ChVector<double>;
using M3 = ChMatrix33<double>;

// A plain 3 x 3 matrix for the solver's inner loops (the library's matrices keep their elements
// on the heap and check every access).
struct R3 {
    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    R3() = default;
    explicit R3(const ChQuaternion<double> &q)
    {
        const double e0 = q.e0, e1 = q.e1, e2 = q.e2, e3 = q.e3;
        m[0][0] = 2 * (e0 * e0 + e1 * e1) - 1, m[0][1] = 2 * (e1 * e2 - e0 * e3), m[0][2] = 2 * (e1 * e3 + e0 * e2);
        m[1][0] = 2 * (e1 * e2 + e0 * e3), m[1][1] = 2 * (e0 * e0 + e2 * e2) - 1, m[1][2] = 2 * (e2 * e3 - e0 * e1);
        m[2][0] = 2 * (e1 * e3 - e0 * e2), m[2][1] = 2 * (e2 * e3 + e0 * e1), m[2][2] = 2 * (e0 * e0 + e3 * e3) - 1;
    }
    explicit R3(const M3 &a)
    {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) m[r][c] = a(r, c);
    }
    double operator()(int r, int c) const { return m[r][c]; }
    V Matr_x_Vect(const V &v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    V MatrT_x_Vect(const V &v) const
    {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    V Get_A_Xaxis() const { return {m[0][0], m[1][0], m[2][0]}; }
    V Get_A_Yaxis() const { return {m[0][1], m[1][1], m[2][1]}; }
    V Get_A_Zaxis() const { return {m[0][2], m[1][2], m[2][2]}; }
    // a b and a b^T
    static R3 mul(const R3 &a, const R3 &b, bool bt = false)
    {
        R3 r;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                double s = 0;
                for (int k = 0; k < 3; k++) s += a.m[i][k] * (bt ? b.m[j][k] : b.m[k][j]);
                r.m[i][j] = s;
            }
        return r;
    }
};

// The step timers' clock (read without a call into the kernel).
double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Row {
    int b1 = -1, b2 = -1; // body indices, -1 for a fixed body or none
    V l1, a1, l2, a2;
    V ia1, ia2;    // the inverse inertias times a1 and a2 (the turn an impulse gives)
    double C = 0;  // the violation
    double ct = 0; // the speed the row's laws give: J v + ct = 0
    double lo = -1e300, hi = 1e300;
    double fmax = -1; // a force (torque) bound: the impulse within +-fmax dt when not negative
    bool unilateral = false, speed_only = false;
    int normal = -1; // a friction row's normal row
    double mu = 0;
    double lambda = 0, denom = 0;
    double bias = 0;   // a speed the row may close (contacts' gap)
    double target = 0; // the speed J v the row drives to, -(ct + bias)
    ChLcpConstraintTwoBodies *constr = nullptr;
    ChLinkMasked *link = nullptr;
    int entry = -1;     // the link's place in the solver's list of links
    int component = -1; // 0-5: the force or torque component of the link's reaction
    ChLinkContact *contact = nullptr;
};

} // namespace

// The working data of one analysis of a system.
class ChSystemSolver {
  public:
    // A link of the system with what the analyses ask of it, looked up once.
    struct Entry {
        ChLink *link = nullptr;
        ChLinkSpring *spring = nullptr;
        ChLinkMasked *masked = nullptr;
        ChLinkLock *lock = nullptr;
        ChLinkEngine *engine = nullptr;
        ChLinkGear *gear = nullptr;
        ChLinkScrew *screw = nullptr;
        ChLinkBrake *brake = nullptr;
        ChLinkLinActuator *linact = nullptr;
        ChLinkPneumaticActuator *pneumatic = nullptr;
        ChLinkClearance *clearance = nullptr;
        ChLinkWheel *wheel = nullptr;
        ChLinkPointSpline *spline = nullptr;
        ChMarker *m1 = nullptr, *m2 = nullptr; // a masked link's markers, both or neither
        ChBody *B1 = nullptr, *B2 = nullptr;
        int i1 = -1, i2 = -1;
    };

    explicit ChSystemSolver(ChSystem &s) : sys(s)
    {
        const size_t n = sys.bodies_.size();
        bodies.reserve(n);
        index.reserve(n);
        for (const ChSharedPtr<ChBody> &b : sys.bodies_) {
            index.emplace_back(b.get(), (int)bodies.size());
            bodies.push_back(b.get());
        }
        std::sort(index.begin(), index.end());
        minv.assign(n, 0);
        Iinv.assign(n, R3());
        Ilocal_inv.assign(n, R3());
        v.assign(n, V());
        w.assign(n, V());
        dX.assign(n, V());
        dT.assign(n, V());
        c.assign(n, V());
        for (size_t i = 0; i < n; i++) {
            ChBody *b = bodies[i];
            c[i] = centre(b);
            v[i] = b->GetPos_dt(), w[i] = b->GetWvel_par();
            if (moving(b)) {
                minv[i] = 1.0 / b->GetMass();
                Ilocal_inv[i] = local_inverse_inertia(b);
                inertia_world(i);
            }
        }
        entries.reserve(sys.links_.size());
        for (const ChSharedPtr<ChLink> &l : sys.links_) {
            if (l->IsDisabled()) continue; // no constraint or force of it acts
            Entry e;
            e.link = l.get();
            e.spring = dynamic_cast<ChLinkSpring *>(l.get());
            e.masked = dynamic_cast<ChLinkMasked *>(l.get());
            if (e.masked) {
                e.lock = dynamic_cast<ChLinkLock *>(e.masked);
                e.engine = dynamic_cast<ChLinkEngine *>(e.masked);
                e.gear = dynamic_cast<ChLinkGear *>(e.masked);
                e.screw = dynamic_cast<ChLinkScrew *>(e.masked);
                e.brake = dynamic_cast<ChLinkBrake *>(e.masked);
                e.linact = dynamic_cast<ChLinkLinActuator *>(e.masked);
                e.pneumatic = dynamic_cast<ChLinkPneumaticActuator *>(e.masked);
                e.clearance = dynamic_cast<ChLinkClearance *>(e.masked);
                e.wheel = dynamic_cast<ChLinkWheel *>(e.masked);
                e.spline = dynamic_cast<ChLinkPointSpline *>(e.masked);
                ChMarker *m1 = e.masked->GetMarker1(), *m2 = e.masked->GetMarker2();
                if (m1 && m2) {
                    e.m1 = m1, e.m2 = m2;
                    e.B1 = m1->GetBody(), e.B2 = m2->GetBody();
                    e.i1 = idx(e.B1), e.i2 = idx(e.B2);
                }
            }
            entries.push_back(e);
        }
        rows.reserve(7 * entries.size());
    }

    static bool moving(const ChBody *b) { return !b->GetBodyFixed() && b->GetMass() > 0; }

    static R3 local_inverse_inertia(const ChBody *b)
    {
        Eigen::Matrix3d I;
        const V xx = b->GetInertiaXX(), xy = b->GetInertiaXY();
        I << xx.x, xy.x, xy.y, xy.x, xx.y, xy.z, xy.y, xy.z, xx.z;
        Eigen::Matrix3d inv = Eigen::Matrix3d::Zero();
        if (I.determinant() > 1e-300) inv = I.inverse();
        R3 il;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) il.m[r][c] = inv(r, c);
        return il;
    }

    void inertia_world(size_t i)
    {
        const R3 A(bodies[i]->GetRot());
        Iinv[i] = R3::mul(R3::mul(A, Ilocal_inv[i]), A, true);
    }

    int idx(ChBody *b) const
    {
        if (!b) return -1;
        auto it = std::lower_bound(index.begin(), index.end(), std::pair<ChBody *, int>(b, -1));
        if (it == index.end() || it->first != b || !moving(b)) return -1;
        return it->second;
    }

    V speed_at(int i, const V &p) const
    {
        if (i < 0) return V();
        return v[i] + w[i].Cross(p - c[(size_t)i]);
    }

    // ---- rows ----

    // A new row at the end, all its settings at their defaults (copied: clearing a row in
    // place costs more).
    Row &new_row()
    {
        static const Row blank;
        rows.push_back(blank);
        return rows.back();
    }

    // A translation row along the absolute direction d between the point p1 of body 1 and the
    // point p2 of body 2 (i1 and i2 their indices): C = d . (p1 - p2) - target, with d turning
    // with body 2.
    Row &translation(int i1, int i2, const ChBody *B1, const ChBody *B2, const V &p1, const V &p2, const V &d,
                     double target, double target_dt)
    {
        Row &r = new_row();
        r.b1 = i1, r.b2 = i2;
        r.l1 = d;
        (void)B1, (void)B2;
        r.a1 = i1 >= 0 ? (p1 - c[(size_t)i1]).Cross(d) : V();
        r.l2 = -d;
        r.a2 = i2 >= 0 ? -((p1 - c[(size_t)i2]).Cross(d)) : V();
        r.C = d.Dot(p1 - p2) - target;
        r.ct = -target_dt;
        return r;
    }

    Row &translation(ChBody *B1, ChBody *B2, const V &p1, const V &p2, const V &d, double target, double target_dt)
    {
        return translation(idx(B1), idx(B2), B1, B2, p1, p2, d, target, target_dt);
    }

    // A rotation row keeping s (a . b) at 0, a an axis of body 1 and b one of body 2 (turned by
    // the laws at the angular speed w_imposed).
    Row &rotation(int i1, int i2, const V &a, const V &b, double s, const V &w_imposed)
    {
        Row &r = new_row();
        r.b1 = i1, r.b2 = i2;
        const V axb = a.Cross(b) * s;
        r.a1 = axb;
        r.a2 = -axb;
        r.C = s * a.Dot(b);
        r.ct = -axb.Dot(w_imposed);
        return r;
    }

    void add_masked(int entry, bool with_limits)
    {
        const Entry &e = entries[(size_t)entry];
        ChLinkMasked *L = e.masked;
        if (!e.m1) return;
        ChBody *B1 = e.B1, *B2 = e.B2;
        const int i1 = e.i1, i2 = e.i2;
        if (i1 < 0 && i2 < 0) return;
        if (e.gear) {
            add_gear(e.gear, B1, B2, entry);
            return;
        }
        const ChCoordsys<double> A1 = e.m1->GetAbsCoord(), A2 = e.m2->GetAbsCoord();
        ChLinkLock *lock = e.lock;
        ChLinkEngine *engine = e.engine;
        static const ChCoordsys<double> still_c, still_c_dt(V(), ChQuaternion<double>(0, 0, 0, 0));
        const ChCoordsys<double> &dc = lock ? lock->GetDeltaC() : still_c;
        const ChCoordsys<double> &dc_dt = lock ? lock->GetDeltaC_dt() : still_c_dt;
        ChLinkMask &mask = L->GetLinkMask();
        const R3 R2(A2.rot);
        const V dirs[3] = {R2.Get_A_Xaxis(), R2.Get_A_Yaxis(), R2.Get_A_Zaxis()};
        const double tpos[3] = {dc.pos.x, dc.pos.y, dc.pos.z}, tvel[3] = {dc_dt.pos.x, dc_dt.pos.y, dc_dt.pos.z};
        // The linear actuator's x is the markers' distance, the wheel's z its contact and the
        // point-spline's y and z the line's normals: their own rows below.
        const bool own[3] = {e.linact != nullptr, e.spline != nullptr, e.spline || e.wheel};
        for (int k = 0; k < 3; k++) {
            ChLcpConstraintTwoBodies *c = mask.Constr_N(k);
            if (!c->IsActive() || own[k]) continue;
            Row &r = translation(i1, i2, B1, B2, A1.pos, A2.pos, dirs[k], tpos[k], tvel[k]);
            r.constr = c, r.link = L, r.entry = entry, r.component = k;
        }
        if (e.linact) add_actuator(e, entry, A1.pos, A2.pos);
        if (e.spline) add_spline(e, entry, A1.pos, A2);
        if (e.wheel) add_wheel(e, entry, A1, A2);
        // The target frame of the rotations: marker 2 turned by the imposed rotation (and, for an
        // engine in rotation mode, by the motor's angle about z).
        bool rz_by_engine = false, polar = false;
        double ang = 0, ang_dt = 0;
        ChQuaternion<double> q_polar;
        V w_polar;
        if (engine) {
            const double t = sys.ChTime;
            // A learning engine imposes nothing: its law records what the markers do.
            switch (engine->Get_learn() ? -1 : engine->Get_eng_mode()) {
            case ChLinkEngine::ENG_MODE_ROTATION: {
                // Before the reducer the law is the motor's: the shaft turns by the ratio of it.
                const double k = engine->Get_impose_reducer() ? engine->Get_mot_tau() : 1;
                ang = k * engine->Get_rot_funct()->Get_y(t), ang_dt = k * engine->Get_rot_funct()->Get_y_dx(t);
                engine->Set_mot_values(ang, ang_dt, k * engine->Get_rot_funct()->Get_y_dxdx(t));
                rz_by_engine = true;
                break;
            }
            case ChLinkEngine::ENG_MODE_KEY_ROTATION:
                engine->GetKeyedRotation(t, ang, ang_dt);
                engine->Set_mot_values(ang, ang_dt, 0);
                rz_by_engine = true;
                break;
            case ChLinkEngine::ENG_MODE_KEY_POLAR:
                engine->GetKeyedPolarRotation(t, q_polar, w_polar), polar = true;
                break;
            default: break;
            }
        }
        bool on[3];
        for (int k = 0; k < 3; k++) on[k] = mask.Constr_N(4 + k)->IsActive() || (k == 2 && rz_by_engine) || polar;
        if (on[0] || on[1] || on[2]) {
            // Without imposed rotation (the usual case) the target frame is marker 2's own and
            // turns with it.
            R3 RT = R2;
            V wimp;
            if (rz_by_engine || polar || !(dc.rot == QUNIT) || !(dc_dt.rot == QNULL)) {
                ChQuaternion<double> qimp = Qnorm(dc.rot);
                V wimp_local;
                {
                    const ChQuaternion<double> wq = Qscale(dc.rot.GetConjugate() * dc_dt.rot, 2);
                    wimp_local = qimp.Rotate(wq.GetVector());
                }
                if (rz_by_engine) {
                    qimp = Q_from_AngAxis(ang, V(0, 0, 1));
                    wimp_local = V(0, 0, ang_dt);
                }
                if (polar) qimp = q_polar, wimp_local = w_polar;
                RT = R3(A2.rot * qimp);
                wimp = R2.Matr_x_Vect(wimp_local);
            }
            const R3 R1(A1.rot);
            const V x1 = R1.Get_A_Xaxis(), z1 = R1.Get_A_Zaxis();
            const V xT = RT.Get_A_Xaxis(), yT = RT.Get_A_Yaxis();
            struct {
                V a, b;
                double s;
            } rot[3] = {{z1, yT, -1}, {z1, xT, 1}, {x1, yT, 1}};
            for (int k = 0; k < 3; k++) {
                if (!on[k]) continue;
                ChLcpConstraintTwoBodies *c = mask.Constr_N(4 + k);
                Row &r = rotation(i1, i2, rot[k].a, rot[k].b, rot[k].s, wimp);
                r.constr = c->IsActive() ? c : nullptr, r.link = L, r.entry = entry, r.component = 3 + k;
            }
        }
        if (engine && engine->Get_eng_mode() == ChLinkEngine::ENG_MODE_SPEED) {
            const double spe =
                engine->Get_spe_funct()->Get_y(sys.ChTime) * (engine->Get_impose_reducer() ? engine->Get_mot_tau() : 1);
            Row &r = new_row();
            r.b1 = i1, r.b2 = i2;
            r.a1 = dirs[2], r.a2 = -dirs[2];
            r.ct = -spe, r.speed_only = true, r.link = L, r.entry = entry, r.component = 5;
            engine->Set_mot_values(engine->Get_mot_rot(), spe, 0);
        }
        if (e.screw) add_screw(e, entry, A1, A2, dirs[2]);
        if (e.brake) add_brake(e, entry, A1.pos, dirs);
        if (with_limits && e.pneumatic) add_stroke_ends(e, entry, A1.pos, A2.pos);
        if (with_limits && e.clearance) add_clearance(e, entry, A1.pos, A2, dirs[2]);
        if (with_limits && lock) add_limits(lock, entry, A1, A2, dirs);
    }

    // A row on the distance |p1 - p2| along its direction u: C and the speed ct its laws give.
    Row &distance(const Entry &e, const V &p1, const V &p2, const V &u, double C, double ct)
    {
        Row &r = new_row();
        r.b1 = e.i1, r.b2 = e.i2;
        r.l1 = u;
        r.a1 = e.i1 >= 0 ? (p1 - c[(size_t)e.i1]).Cross(u) : V();
        r.l2 = -u;
        r.a2 = e.i2 >= 0 ? -((p2 - c[(size_t)e.i2]).Cross(u)) : V();
        r.C = C, r.ct = ct;
        return r;
    }

    // The actuator's distance follows its law (nothing while it learns).
    void add_actuator(const Entry &e, int entry, const V &p1, const V &p2)
    {
        ChLinkLinActuator *a = e.linact;
        ChLcpConstraintTwoBodies *c = a->GetLinkMask().Constr_N(0);
        if (a->Get_learn() || !c->IsActive()) return;
        const V d = p1 - p2;
        const double len = d.Length();
        if (!(len > 1e-12)) return;
        double speed = 0;
        const double target = a->GetImposedDistance(sys.ChTime, &speed);
        Row &r = distance(e, p1, p2, d * (1 / len), len - target, -speed);
        r.constr = c, r.link = a, r.entry = entry, r.component = 0;
    }

    // The piston's two ends: the distance stays within [offset, offset + stroke length].
    void add_stroke_ends(const Entry &e, int entry, const V &p1, const V &p2)
    {
        ChLinkPneumaticActuator *a = e.pneumatic;
        const V d = p1 - p2;
        const double len = d.Length();
        if (!(len > 1e-12)) return;
        const V u = d * (1 / len);
        const double low = len - a->Get_lin_offset(), high = a->Get_lin_offset() + a->Get_pneu_L() - len;
        if (low < envelope) {
            Row &r = distance(e, p1, p2, u, low, 0);
            r.unilateral = true, r.lo = 0, r.link = a, r.entry = entry, r.component = 0;
        }
        if (high < envelope) {
            Row &r = distance(e, p1, p2, u * -1.0, high, 0);
            r.unilateral = true, r.lo = 0, r.link = a, r.entry = entry, r.component = 0;
        }
    }

    // The shaft stays within the clearance of the hole's axis.
    void add_clearance(const Entry &e, int entry, const V &p1, const ChCoordsys<double> &A2, const V &axis)
    {
        ChLinkClearance *cl = e.clearance;
        const V rel = A2.TrasformParentToLocal(p1);
        const double ecc = std::sqrt(rel.x * rel.x + rel.y * rel.y);
        if (!(ecc > 1e-12) || cl->Get_clearance() - ecc >= envelope) return;
        // The outward radial direction, perpendicular to the axis.
        V radial = p1 - A2.pos;
        radial = radial - axis * axis.Dot(radial);
        radial.Normalize();
        Row &r = translation(e.i1, e.i2, e.B1, e.B2, p1, A2.pos, radial * -1.0, -cl->Get_clearance(), 0);
        r.unilateral = true, r.lo = 0, r.link = cl, r.entry = entry, r.component = 0;
    }

    // z - tau theta = 0 for the relative angle theta about the axis, on the turn of the helix
    // nearest to the current translation.
    void add_screw(const Entry &e, int entry, const ChCoordsys<double> &A1, const ChCoordsys<double> &A2, const V &axis)
    {
        const double tau = e.screw->Get_tau();
        const ChQuaternion<double> qrel = A2.rot.GetConjugate() * A1.rot;
        double theta = 2 * std::atan2(qrel.e3, qrel.e0);
        const double z = axis.Dot(A1.pos - A2.pos);
        if (tau != 0) theta += 2 * M_PI * std::round((z / tau - theta) / (2 * M_PI));
        Row &r = translation(e.i1, e.i2, e.B1, e.B2, A1.pos, A2.pos, axis, tau * theta, 0);
        r.a1 = r.a1 - axis * tau, r.a2 = r.a2 + axis * tau;
        r.link = e.screw, r.entry = entry, r.component = 2;
    }

    // The brake's friction: a speed row on the relative rotation about z (or translation along
    // x) whose impulse stays within the braking torque (times the stick ratio once stopped).
    void add_brake(const Entry &e, int entry, const V &p1, const V dirs[3])
    {
        ChLinkBrake *b = e.brake;
        if (!(b->Get_brake_torque() > 0)) return;
        const bool linear = b->Get_brake_mode() == ChLinkBrake::BRAKE_TRANSLATEX;
        Row &r = linear ? translation(e.i1, e.i2, e.B1, e.B2, p1, p1, dirs[0], 0, 0) : new_row();
        if (!linear) r.b1 = e.i1, r.b2 = e.i2, r.a1 = dirs[2], r.a2 = -dirs[2];
        r.C = 0, r.speed_only = true, r.link = b, r.entry = entry, r.component = linear ? 0 : 5;
        // Stopped at the step's start: the speeds before this step's forces.
        auto start = [&](const ChBody *B, int i) -> double {
            if (i < 0) return 0;
            return linear ? dirs[0].Dot(B->GetPos_dt() + B->GetWvel_par().Cross(p1 - c[(size_t)i]))
                          : dirs[2].Dot(B->GetWvel_par());
        };
        const bool stopped = std::fabs(start(e.B1, e.i1) - start(e.B2, e.i2)) < 1e-6;
        r.fmax = b->Get_brake_torque() * (stopped ? std::max(b->Get_stick_ratio(), 1.0) : 1.0);
    }

    // What a wheel rolls on: the ground's normal n, a point Q of the ground, the body the
    // ground belongs to (its index i, -1 when it does not move) and the rim's lowest point P
    // towards the ground.
    struct WheelGround {
        V n, Q, P;
        int i = -1;
        ChBody *body = nullptr;
    };

    static V rim_point(const ChCoordsys<double> &A1, double radius, const V &n)
    {
        const V a = R3(A1.rot).Get_A_Zaxis();
        V down = a * n.Dot(a) - n;
        if (down.Length() > 1e-9)
            down.Normalize();
        else
            down = n * -1.0;
        return A1.pos + down * radius;
    }

    // The ground of the wheel: marker 2's XY plane; for a wheel that detects everything, the
    // surface of the collision shape (a box or a sphere of a colliding body other than the
    // wheel's) nearest below its rim, none when there is no such shape.
    bool wheel_ground(const Entry &e, const ChCoordsys<double> &A1, const ChCoordsys<double> &A2, WheelGround &g)
    {
        const double radius = e.wheel->Get_radius();
        if (e.wheel->Get_wcollision() != ChLinkWheel::WCOLLISION_GLOBAL) {
            g.n = R3(A2.rot).Get_A_Zaxis(), g.Q = A2.pos, g.i = e.i2, g.body = e.B2;
            g.P = rim_point(A1, radius, g.n);
            return true;
        }
        using K = collision::ChCollisionModel::ShapeKind;
        const V C = A1.pos;
        double best = 1e300;
        bool found = false;
        for (const Geom &s : shapes()) {
            if (s.body == e.B1) continue;
            V n, Q;
            if (s.kind == K::SPHERE) {
                const V d = C - s.center;
                const double l = d.Length();
                if (!(l > 1e-12)) continue;
                n = d * (1 / l), Q = s.center + n * s.half.x;
            } else {
                const V local = s.rot.MatrT_x_Vect(C - s.center);
                const double comp[3] = {local.x, local.y, local.z}, half[3] = {s.half.x, s.half.y, s.half.z};
                double q[3], nv[3] = {0, 0, 0};
                bool inside = true;
                for (int k = 0; k < 3; k++) {
                    q[k] = std::clamp(comp[k], -half[k], half[k]);
                    inside = inside && q[k] == comp[k];
                }
                if (inside) { // the centre inside the box: out through the nearest face
                    int k = 0;
                    for (int j = 1; j < 3; j++)
                        if (half[j] - std::fabs(comp[j]) < half[k] - std::fabs(comp[k])) k = j;
                    nv[k] = comp[k] < 0 ? -1 : 1;
                    q[k] = nv[k] * half[k];
                } else {
                    const V d(comp[0] - q[0], comp[1] - q[1], comp[2] - q[2]);
                    const double l = d.Length();
                    nv[0] = d.x / l, nv[1] = d.y / l, nv[2] = d.z / l;
                }
                n = s.rot.Matr_x_Vect(V(nv[0], nv[1], nv[2])), Q = s.center + s.rot.Matr_x_Vect(V(q[0], q[1], q[2]));
            }
            const V P = rim_point(A1, radius, n);
            const double h = n.Dot(P - Q);
            if (!std::isfinite(h) || h >= best) continue;
            best = h, found = true;
            g.n = n, g.Q = Q, g.P = P, g.body = s.body, g.i = idx(s.body);
        }
        if (found)
            e.wheel->SetGround(g.n, g.Q, speed_at(g.i, g.P));
        else
            e.wheel->ClearGround();
        return found;
    }

    // The rim's lowest point on the ground: a contact row (unilateral or not) and two friction
    // rows there.
    void add_wheel(const Entry &e, int entry, const ChCoordsys<double> &A1, const ChCoordsys<double> &A2)
    {
        ChLinkWheel *wl = e.wheel;
        ChLcpConstraintTwoBodies *c = wl->GetLinkMask().Constr_N(2);
        if (!c->IsActive()) return;
        WheelGround ground;
        if (!wheel_ground(e, A1, A2, ground)) return;
        const V a = R3(A1.rot).Get_A_Zaxis(), n = ground.n, P = ground.P;
        const double h = n.Dot(P - ground.Q);
        // A yielding tyre: its force (applied with the others) bounds the friction.
        const bool yielding = wl->Get_rad_k() > 0;
        const double radial = yielding ? std::fabs(tyre_force(e, ground, true)) : 0;
        if ((wl->Get_unilateral() || yielding) && (yielding ? !(radial > 0) : h >= envelope)) return;
        int normal = -1;
        if (!yielding) {
            Row &r = translation(e.i1, ground.i, e.B1, ground.body, P, ground.Q, n, 0, 0);
            r.unilateral = wl->Get_unilateral(), r.lo = r.unilateral ? 0 : r.lo;
            r.constr = c, r.link = wl, r.entry = entry, r.component = 2;
            normal = (int)rows.size() - 1;
        }
        V t1 = a.Cross(n);
        if (t1.Length() < 1e-9) t1 = std::fabs(n.x) < 0.9 ? n.Cross(V(1, 0, 0)) : n.Cross(V(0, 1, 0));
        t1.Normalize();
        const V t2 = n.Cross(t1);
        for (const V &t : {t1, t2}) {
            Row &f = translation(e.i1, ground.i, e.B1, ground.body, P, P, t, 0, 0);
            f.speed_only = true, f.normal = normal, f.link = wl, f.entry = entry, f.component = 0;
            // The coefficient of the contact as the last update found it.
            f.mu = wl->FrictionFor(wl->Get_slipping(),
                                   yielding ? radial : std::fabs(R3(A2.rot).Matr_x_Vect(wl->Get_react_force()).Dot(n)));
            if (yielding) f.fmax = f.mu * radial;
        }
        // A fast model turns the wheel about its axis at the speed its rotation law gives.
        const int fast = wl->Get_speed_handled();
        if (fast != ChLinkWheel::WFAST_NONE) {
            ChFunction *law = wl->Get_wheel_rotation_funct();
            const double t = sys.ChTime;
            const double spe = fast == ChLinkWheel::WFAST_SPEED ? law->Get_y(t) : law->Get_y_dx(t);
            if (std::isfinite(spe)) {
                Row &s = new_row();
                s.b1 = e.i1, s.b2 = e.i2, s.a1 = a, s.a2 = a * -1.0;
                s.ct = -spe, s.speed_only = true, s.link = wl, s.entry = entry, s.component = 5;
            }
        }
    }

    // Marker 1 on the line's point nearest to it: two rows along the line's normals there.
    void add_spline(const Entry &e, int entry, const V &p1, const ChCoordsys<double> &A2)
    {
        ChLinkPointSpline *ps = e.spline;
        geometry::ChLine *line = ps->Get_trajectory_line();
        ChLcpConstraintTwoBodies *c[2] = {ps->GetLinkMask().Constr_N(1), ps->GetLinkMask().Constr_N(2)};
        if (!line || (!c[0]->IsActive() && !c[1]->IsActive())) return;
        const V local = A2.TrasformParentToLocal(p1);
        auto at = [line](double u) {
            V p;
            line->Evaluate(p, u, 0, 0);
            return p;
        };
        auto gap = [&](double u) { return (at(u) - local).Length2(); };
        // The nearest of a few samples, then narrowed down around it.
        const int samples = 64;
        double best = 0, best_gap = gap(0);
        for (int k = 1; k <= samples; k++) {
            const double u = (double)k / samples, g = gap(u);
            if (g < best_gap) best = u, best_gap = g;
        }
        double lo = std::max(0.0, best - 1.0 / samples), hi = std::min(1.0, best + 1.0 / samples);
        for (int it = 0; it < 40; it++) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (gap(m1) < gap(m2))
                hi = m2;
            else
                lo = m1;
        }
        const double u = (lo + hi) / 2, h = 1e-6;
        const V Q = at(u);
        V T = at(std::min(1.0, u + h)) - at(std::max(0.0, u - h));
        if (!std::isfinite(Q.x + Q.y + Q.z) || !(T.Length() > 1e-15)) return;
        T.Normalize();
        V N1 = std::fabs(T.x) < 0.9 ? T.Cross(V(1, 0, 0)) : T.Cross(V(0, 1, 0));
        N1.Normalize();
        const V N2 = T.Cross(N1);
        const R3 R2(A2.rot);
        const V Qabs = A2.TrasformLocalToParent(Q);
        const V normals[2] = {R2.Matr_x_Vect(N1), R2.Matr_x_Vect(N2)};
        for (int k = 0; k < 2; k++) {
            if (!c[k]->IsActive()) continue;
            Row &r = translation(e.i1, e.i2, e.B1, e.B2, p1, Qabs, normals[k], 0, 0);
            r.constr = c[k], r.link = ps, r.entry = entry, r.component = 1 + k;
        }
    }

    // Limits hit: a unilateral row that keeps the coordinate inside.
    void add_limits(ChLinkLock *L, int entry, const ChCoordsys<double> &A1, const ChCoordsys<double> &A2,
                    const V dirs[3])
    {
        const Entry &e = entries[(size_t)entry];
        // A hard limit on a coordinate the mask leaves free.
        auto hard = [L](int k, int constr) {
            const ChLinkLimit *lim = L->GetLimit(k);
            return lim->Get_active() && !lim->Get_penalty() && !L->GetLinkMask().Constr_N(constr)->IsActive();
        };
        if (hard(0, 0) || hard(1, 1) || hard(2, 2)) {
            const V rel = A2.TrasformParentToLocal(A1.pos);
            const double x[3] = {rel.x, rel.y, rel.z};
            for (int k = 0; k < 3; k++) {
                if (!hard(k, k)) continue;
                ChLinkLimit *lim = L->GetLimit(k);
                const bool low = x[k]<lim->Get_min(), high = x[k]> lim->Get_max();
                if (!low && !high) continue;
                Row &r = translation(e.i1, e.i2, e.B1, e.B2, A1.pos, A2.pos, dirs[k],
                                     low ? lim->Get_min() : lim->Get_max(), 0);
                if (high) r.l1 = -r.l1, r.a1 = -r.a1, r.l2 = -r.l2, r.a2 = -r.a2, r.C = -r.C;
                r.unilateral = true, r.lo = 0, r.link = L, r.entry = entry, r.component = k;
                sys.events_.Record(ChEvents::CHEVENT_LIMIT);
            }
        }
        if (!hard(3, 4) && !hard(4, 5) && !hard(5, 6)) return;
        const ChQuaternion<double> qrel = A2.rot.GetConjugate() * A1.rot;
        const V ang = L->RotationToAngles(qrel);
        const double a[3] = {ang.x, ang.y, ang.z};
        for (int k = 0; k < 3; k++) {
            if (!hard(3 + k, 4 + k)) continue;
            ChLinkLimit *lim = L->GetLimit(3 + k);
            const bool low = a[k]<lim->Get_min(), high = a[k]> lim->Get_max();
            if (!low && !high) continue;
            // The angle's axis: the angle-axis set turns about the motion axis, the others are
            // taken about marker 2's axes.
            const V axis = L->Get_angleset() == ChLinkLock::ANGLESET_ANGLE_AXIS
                               ? R3(A2.rot).Matr_x_Vect(L->GetMotion_axis())
                               : dirs[k];
            Row &r = new_row();
            r.b1 = e.i1, r.b2 = e.i2;
            const double s = low ? 1 : -1;
            r.a1 = axis * s, r.a2 = axis * -s;
            r.C = low ? a[k] - lim->Get_min() : lim->Get_max() - a[k];
            r.unilateral = true, r.lo = 0, r.link = L, r.entry = entry, r.component = 3 + k;
            sys.events_.Record(ChEvents::CHEVENT_LIMIT);
        }
    }

    // tau w1 . a1 + w2 . a2 = 0: the second shaft turns at -tau times the first.
    void add_gear(ChLinkGear *g, ChBody *B1, ChBody *B2, int entry)
    {
        if (!B1 || !B2) return;
        const Entry &e = entries[(size_t)entry];
        const V a1 = B1->GetRot().Rotate(R3(g->Get_local_shaft1().GetRot()).Get_A_Zaxis());
        const V a2 = B2->GetRot().Rotate(R3(g->Get_local_shaft2().GetRot()).Get_A_Zaxis());
        Row &r = new_row();
        r.b1 = e.i1, r.b2 = e.i2;
        r.a1 = a1 * g->Get_tau(), r.a2 = a2;
        r.speed_only = true, r.link = g, r.entry = entry, r.component = 5;
    }

    void build_rows(bool with_limits, bool with_contacts)
    {
        rows.clear();
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i].masked) add_masked((int)i, with_limits);
        if (with_contacts) add_contacts();
    }

    // ---- contacts ----

    struct Geom {
        ChBody *body;
        collision::ChCollisionModel::ShapeKind kind;
        V center, half;
        R3 rot;
    };

    std::vector<Geom> shapes()
    {
        std::vector<Geom> g;
        for (ChBody *b : bodies) {
            if (!b->GetCollide()) continue;
            for (const auto &s : b->GetCollisionModel()->GetShapes()) {
                if (s.kind != collision::ChCollisionModel::ShapeKind::BOX &&
                    s.kind != collision::ChCollisionModel::ShapeKind::SPHERE)
                    continue;
                Geom e{b, s.kind, b->Frame().TrasformLocalToParent(s.pos), s.size, R3::mul(R3(b->GetRot()), R3(s.rot))};
                g.push_back(e);
            }
        }
        return g;
    }

    void contact(const Geom &a, const Geom &b, const V &pa, const V &n, double dist)
    {
        ChSharedPtr<ChLinkContact> c(new ChLinkContact());
        c->body1 = a.body, c->body2 = b.body;
        c->normal = n, c->distance = dist;
        c->p1 = pa, c->p2 = pa + n * dist;
        c->friction = std::sqrt(a.body->GetFriction() * b.body->GetFriction());
        found_->push_back(c);
    }

    // Sphere a against sphere or box b; a box's vertices against the other box (either way).
    void collide(const Geom &a, const Geom &b, double envelope)
    {
        using K = collision::ChCollisionModel::ShapeKind;
        if (a.kind == K::SPHERE && b.kind == K::SPHERE) {
            V d = b.center - a.center;
            const double l = d.Length();
            const double dist = l - a.half.x - b.half.x;
            if (dist > envelope || !(l > 1e-12)) return;
            const V n = d * (1 / l);
            contact(a, b, a.center + n * a.half.x, n, dist);
            return;
        }
        if (a.kind == K::SPHERE && b.kind == K::BOX) {
            const V local = b.rot.MatrT_x_Vect(a.center - b.center);
            V q(std::clamp(local.x, -b.half.x, b.half.x), std::clamp(local.y, -b.half.y, b.half.y),
                std::clamp(local.z, -b.half.z, b.half.z));
            V d = local - q;
            double l = d.Length();
            V nl;
            double depth;
            if (l > 1e-12) {
                nl = d * (1 / l);
                depth = l;
            } else { // the centre inside the box: out through the nearest face
                const double gaps[3] = {b.half.x - std::fabs(local.x), b.half.y - std::fabs(local.y),
                                        b.half.z - std::fabs(local.z)};
                const int k = (int)(std::min_element(gaps, gaps + 3) - gaps);
                const double comp[3] = {local.x, local.y, local.z};
                double nv[3] = {0, 0, 0};
                nv[k] = comp[k] < 0 ? -1 : 1;
                nl = V(nv[0], nv[1], nv[2]);
                depth = -gaps[k];
                q = local - nl * depth;
            }
            const double dist = depth - a.half.x;
            if (dist > envelope) return;
            const V n = b.rot.Matr_x_Vect(nl) * -1.0; // from the sphere towards the box
            contact(a, b, a.center + n * a.half.x, n, dist);
            return;
        }
        if (a.kind == K::BOX && b.kind == K::SPHERE) {
            collide(b, a, envelope);
            return;
        }
        box_vertices(a, b, envelope, false);
        box_vertices(b, a, envelope, true);
    }

    // Each vertex of box a near or inside box b: a contact along b's face the vertex is nearest
    // to leaving.
    void box_vertices(const Geom &a, const Geom &b, double envelope, bool swapped)
    {
        for (int i = 0; i < 8; i++) {
            const V corner((i & 1 ? 1 : -1) * a.half.x, (i & 2 ? 1 : -1) * a.half.y, (i & 4 ? 1 : -1) * a.half.z);
            const V p = a.center + a.rot.Matr_x_Vect(corner);
            const V local = b.rot.MatrT_x_Vect(p - b.center);
            const double comp[3] = {local.x, local.y, local.z}, half[3] = {b.half.x, b.half.y, b.half.z};
            double best = 1e300;
            int k = -1;
            bool inside_others = true;
            for (int j = 0; j < 3; j++) {
                const double out = std::fabs(comp[j]) - half[j]; // > 0 outside along j
                if (out > envelope) inside_others = false;
            }
            if (!inside_others) continue;
            // The face of least penetration (or of the gap, when outside along one axis only).
            int outside = 0;
            for (int j = 0; j < 3; j++)
                if (std::fabs(comp[j]) > half[j]) outside++;
            if (outside > 1) continue;
            for (int j = 0; j < 3; j++) {
                const double out = std::fabs(comp[j]) - half[j];
                const double score = outside ? (out > 0 ? -out : 1e300) : -out;
                if (score < best) best = score, k = j;
            }
            if (k < 0) continue;
            const double dist = std::fabs(comp[k]) - half[k];
            double nv[3] = {0, 0, 0};
            nv[k] = comp[k] < 0 ? -1 : 1;
            const V nb = b.rot.Matr_x_Vect(V(nv[0], nv[1], nv[2])); // outward from b at the vertex
            if (!swapped)
                contact(a, b, p, nb * -1.0, dist); // from a (the vertex) towards b
            else
                contact(b, a, p + nb * -dist, nb, dist);
        }
    }

    void find_contacts(std::vector<ChSharedPtr<ChLinkContact>> &out)
    {
        const double t0 = seconds();
        out.clear();
        found_ = &out;
        std::vector<Geom> g = shapes();
        std::vector<std::pair<size_t, size_t>> pairs;
        // Broad phase: bounding spheres.
        for (size_t i = 0; i < g.size(); i++)
            for (size_t j = i + 1; j < g.size(); j++) {
                if (g[i].body == g[j].body) continue;
                if (!moving(g[i].body) && !moving(g[j].body)) continue;
                const double ri = g[i].half.Length(), rj = g[j].half.Length();
                if ((g[i].center - g[j].center).Length() <= ri + rj + envelope) pairs.emplace_back(i, j);
            }
        const double t1 = seconds();
        for (auto &p : pairs) collide(g[p.first], g[p.second], envelope);
        sys.timer_collision_broad_ += t1 - t0;
        sys.timer_collision_narrow_ += seconds() - t1;
        if (!out.empty()) sys.events_.Record(ChEvents::CHEVENT_COLLISION);
    }

    void add_contacts()
    {
        for (const ChSharedPtr<ChLinkContact> &c : sys.contacts_) {
            Row &r = translation(c->body2, c->body1, c->p2, c->p1, c->normal, 0, 0);
            // C = n . (p2 - p1) = distance: kept >= 0.
            r.C = c->distance;
            r.unilateral = true, r.lo = 0, r.contact = c.get();
            const int normal = (int)rows.size() - 1;
            V t1 = std::fabs(c->normal.x) < 0.9 ? c->normal.Cross(V(1, 0, 0)) : c->normal.Cross(V(0, 1, 0));
            t1.Normalize();
            const V t2 = c->normal.Cross(t1);
            for (const V &t : {t1, t2}) {
                Row &f = translation(c->body2, c->body1, c->p2, c->p1, t, 0, 0);
                f.C = 0, f.speed_only = true, f.normal = normal, f.mu = c->friction, f.contact = c.get();
            }
        }
    }

    // ---- the speed solver ----

    double jv(const Row &r) const
    {
        double s = 0;
        if (r.b1 >= 0) s += r.l1.Dot(v[r.b1]) + r.a1.Dot(w[r.b1]);
        if (r.b2 >= 0) s += r.l2.Dot(v[r.b2]) + r.a2.Dot(w[r.b2]);
        return s;
    }

    void apply(const Row &r, double dl)
    {
        if (r.b1 >= 0) {
            v[r.b1] = v[r.b1] + r.l1 * (minv[r.b1] * dl);
            w[r.b1] = w[r.b1] + r.ia1 * dl;
        }
        if (r.b2 >= 0) {
            v[r.b2] = v[r.b2] + r.l2 * (minv[r.b2] * dl);
            w[r.b2] = w[r.b2] + r.ia2 * dl;
        }
    }

    // The row's turns per impulse and its effective inverse mass, from the inertias at the
    // current positions.
    void weigh(Row &r) const
    {
        double d = 0;
        if (r.b1 >= 0) {
            r.ia1 = Iinv[(size_t)r.b1].Matr_x_Vect(r.a1);
            d += minv[(size_t)r.b1] * r.l1.Length2() + r.a1.Dot(r.ia1);
        }
        if (r.b2 >= 0) {
            r.ia2 = Iinv[(size_t)r.b2].Matr_x_Vect(r.a2);
            d += minv[(size_t)r.b2] * r.l2.Length2() + r.a2.Dot(r.ia2);
        }
        r.denom = d;
    }

    void sweep(size_t i, double omega)
    {
        Row &r = rows[i];
        if (!(r.denom > 1e-300)) return;
        double lo = r.lo, hi = r.hi;
        if (r.normal >= 0) {
            const double n = std::fabs(rows[(size_t)r.normal].lambda);
            lo = -r.mu * n, hi = r.mu * n;
        }
        const double d = omega * (r.target - jv(r)) / r.denom;
        const double l = std::clamp(r.lambda + d, lo, hi);
        const double dl = l - r.lambda;
        r.lambda = l;
        if (dl != 0) apply(r, dl);
    }

    void solve_speeds(int iterations, double dt)
    {
        const double t0 = seconds();
        for (Row &r : rows) {
            weigh(r);
            r.lambda = 0;
            // A contact or a stop may close the gap it has within the step, no more.
            r.bias = r.unilateral ? std::max(r.C, 0.0) / dt : 0;
            if (r.fmax >= 0) r.lo = -r.fmax * dt, r.hi = r.fmax * dt;
            r.target = -(r.ct + r.bias);
        }
        const bool symmetric = sys.lcp_solver_type_ == ChSystem::LCP_ITERATIVE_SYMMSOR;
        const double omega = sys.omega_;
        for (int it = 0; it < iterations; it++) {
            for (size_t i = 0; i < rows.size(); i++) sweep(i, omega);
            if (symmetric)
                for (size_t i = rows.size(); i-- > 0;) sweep(i, omega);
        }
        sys.timer_lcp_ += seconds() - t0;
    }

    // ---- positions ----

    // The centre of mass by dx, the body turned about it by dth.
    void move(int i, const V &dx, const V &dth)
    {
        ChBody *b = bodies[(size_t)i];
        const double a = dth.Length();
        if (a > 0) b->SetRot(Q_from_AngAxis(a, dth) * b->GetRot());
        V &ci = c[(size_t)i];
        ci = ci + dx;
        const V &cog = b->GetCenterOfMass();
        b->SetPos(cog == V() ? ci : ci - b->GetRot().Rotate(cog));
    }

    // The body's frame set anew.
    void place(int i, const ChCoordsys<double> &frame)
    {
        bodies[(size_t)i]->Frame().SetCoord(frame);
        c[(size_t)i] = centre(bodies[(size_t)i]);
    }

    static V centre(const ChBody *b) { return b->GetCenterOfMass() == V() ? b->GetPos() : b->GetCenterOfMassAbs(); }

    void integrate(double dt)
    {
        for (size_t i = 0; i < bodies.size(); i++) {
            ChBody *b = bodies[i];
            if (!moving(b)) continue;
            move((int)i, v[i] * dt, w[i] * dt);
            inertia_world(i);
        }
    }

    // Brings the positions onto the rows in up to `sweeps` sweeps: each takes the least weighted
    // correction of each row in turn, each row seeing the corrections before it through its
    // Jacobian (contacts only while they interpenetrate). The rows of one build, at the
    // positions then, serve up to SWEEPS_PER_BUILD sweeps (fewer once their corrections close
    // them); then the bodies move by their corrections and the rows are built anew.
    static constexpr int SWEEPS_PER_BUILD = 5;
    void project_positions(int sweeps, bool with_contacts)
    {
        int done = 0;
        while (done < sweeps) {
            build_rows(true, false);
            if (with_contacts) {
                find_contacts(found_pass);
                for (const ChSharedPtr<ChLinkContact> &c : found_pass)
                    if (c->distance < 0) {
                        Row &r = translation(c->body2, c->body1, c->p2, c->p1, c->normal, 0, 0);
                        r.C = c->distance;
                        r.unilateral = true;
                    }
            }
            double worst = 0;
            for (const Row &r : rows)
                if (!r.speed_only && !(r.unilateral && r.C >= 0)) worst = std::max(worst, std::fabs(r.C));
            if (worst < sys.tol_) break;
            std::fill(dX.begin(), dX.end(), V());
            std::fill(dT.begin(), dT.end(), V());
            for (Row &r : rows)
                if (!r.speed_only) weigh(r);
            const int n = std::min(SWEEPS_PER_BUILD, sweeps - done);
            for (int sweep = 0; sweep < n; sweep++) {
                done++;
                double left = 0; // the largest violation a row still had when its turn came
                for (Row &r : rows) {
                    if (r.speed_only) continue;
                    double C = r.C;
                    if (r.b1 >= 0) C += r.l1.Dot(dX[(size_t)r.b1]) + r.a1.Dot(dT[(size_t)r.b1]);
                    if (r.b2 >= 0) C += r.l2.Dot(dX[(size_t)r.b2]) + r.a2.Dot(dT[(size_t)r.b2]);
                    if (r.unilateral && C >= 0) continue;
                    if (!(r.denom > 1e-300)) continue;
                    left = std::max(left, std::fabs(C));
                    const double dl = -C / r.denom;
                    if (r.b1 >= 0) {
                        dX[(size_t)r.b1] = dX[(size_t)r.b1] + r.l1 * (minv[(size_t)r.b1] * dl);
                        dT[(size_t)r.b1] = dT[(size_t)r.b1] + r.ia1 * dl;
                    }
                    if (r.b2 >= 0) {
                        dX[(size_t)r.b2] = dX[(size_t)r.b2] + r.l2 * (minv[(size_t)r.b2] * dl);
                        dT[(size_t)r.b2] = dT[(size_t)r.b2] + r.ia2 * dl;
                    }
                }
                if (left < 0.1 * sys.tol_) break;
            }
            for (size_t i = 0; i < bodies.size(); i++)
                if (moving(bodies[i])) {
                    move((int)i, dX[i], dT[i]);
                    inertia_world(i);
                }
        }
    }

    // ---- forces ----

    struct Wrench {
        V f, t;
    };

    void add_force(std::vector<Wrench> &F, ChBody *b, const V &f, const V &at)
    {
        const int i = idx(b);
        if (i < 0) return;
        F[(size_t)i].f = F[(size_t)i].f + f;
        F[(size_t)i].t = F[(size_t)i].t + (at - c[(size_t)i]).Cross(f);
    }

    void add_torque(std::vector<Wrench> &F, ChBody *b, const V &t)
    {
        const int i = idx(b);
        if (i >= 0) F[(size_t)i].t = F[(size_t)i].t + t;
    }

    // The speeds the forces F give the moving bodies over dt.
    void kick(const std::vector<Wrench> &F, double dt)
    {
        for (size_t i = 0; i < bodies.size(); i++) {
            if (!moving(bodies[i])) continue;
            v[i] = v[i] + F[i].f * (minv[i] * dt);
            w[i] = w[i] + Iinv[i].Matr_x_Vect(F[i].t) * dt;
        }
    }

    // Every applied force at the current positions and speeds (the speeds of `use_speeds`).
    std::vector<Wrench> forces(double time, bool use_speeds)
    {
        std::vector<Wrench> F(bodies.size());
        for (size_t i = 0; i < bodies.size(); i++) {
            ChBody *b = bodies[i];
            if (!moving(b)) continue;
            F[i].f = sys.G_acc_ * b->GetMass() + b->Get_accumulated_force();
            F[i].t = b->Get_accumulated_torque();
            for (int k = 0; k < b->GetNforces(); k++) {
                ChForce *f = b->GetForce(k);
                const V value = f->GetForce(time);
                if (f->GetMode() == ChForce::TORQUE)
                    F[i].t = F[i].t + value;
                else
                    add_force(F, b, value, f->GetVpoint());
            }
            if (use_speeds) {
                // The gyroscopic torque - w x (I w).
                const R3 A(b->GetRot());
                const V wl = A.MatrT_x_Vect(w[i]);
                const V I = b->GetInertiaXX(), Ixy = b->GetInertiaXY();
                const V Il(I.x * wl.x + Ixy.x * wl.y + Ixy.y * wl.z, Ixy.x * wl.x + I.y * wl.y + Ixy.z * wl.z,
                           Ixy.y * wl.x + Ixy.z * wl.y + I.z * wl.z);
                const V Iw = A.Matr_x_Vect(Il);
                F[i].t = F[i].t - w[i].Cross(Iw);
            }
        }
        for (const Entry &e : entries) {
            if (e.spring) spring(F, e.spring, time, use_speeds);
            if (e.masked) link_forces(F, e, time, use_speeds);
            if (e.pneumatic && e.m1) pneumatic(F, e);
            if (e.wheel && e.m1) tyre(F, e, use_speeds);
        }
        return F;
    }

    void spring(std::vector<Wrench> &F, ChLinkSpring *s, double time, bool use_speeds)
    {
        ChMarker *m1 = s->GetMarker1(), *m2 = s->GetMarker2();
        if (!m1 || !m2) return;
        const V p1 = m1->GetAbsCoord().pos, p2 = m2->GetAbsCoord().pos;
        V d = p1 - p2;
        const double len = d.Length();
        if (!(len > 1e-12)) return;
        const V u = d * (1 / len);
        const double len_dt =
            use_speeds ? u.Dot(speed_at(idx(m1->GetBody()), p1) - speed_at(idx(m2->GetBody()), p2)) : 0;
        const double f = s->Force(len, len_dt, time);
        add_force(F, m1->GetBody(), u * f, p1);
        add_force(F, m2->GetBody(), u * -f, p2);
    }

    // A yielding tyre's force on the wheel along the ground's normal at the rim's lowest point,
    // from how far that point is below the ground and how fast it sinks.
    double tyre_force(const Entry &e, const WheelGround &g, bool use_speeds) const
    {
        const double def = -g.n.Dot(g.P - g.Q);
        const double def_dt = use_speeds ? -g.n.Dot(speed_at(e.i1, g.P) - speed_at(g.i, g.P)) : 0;
        return e.wheel->RadialForce(def, def_dt);
    }

    void tyre(std::vector<Wrench> &F, const Entry &e, bool use_speeds)
    {
        ChLinkWheel *wl = e.wheel;
        if (!(wl->Get_rad_k() > 0) || !wl->GetLinkMask().Constr_N(2)->IsActive()) {
            wl->Set_radial_force(0);
            return;
        }
        const ChCoordsys<double> A1 = e.m1->GetAbsCoord(), A2 = e.m2->GetAbsCoord();
        WheelGround g;
        if (!wheel_ground(e, A1, A2, g)) {
            wl->Set_radial_force(0);
            return;
        }
        const double f = tyre_force(e, g, use_speeds);
        wl->Set_radial_force(f);
        add_force(F, e.B1, g.n * f, g.P);
        add_force(F, g.body, g.n * -f, g.P);
    }

    // The chambers' pressures push marker 1 away from marker 2 along their line.
    void pneumatic(std::vector<Wrench> &F, const Entry &e)
    {
        const ChLinkPneumaticActuator *a = e.pneumatic;
        const V p1 = e.m1->GetAbsCoord().pos, p2 = e.m2->GetAbsCoord().pos, d = p1 - p2;
        const double len = d.Length();
        if (!(len > 1e-12)) return;
        const V f = d * ((a->Get_pneu_pa() - a->Get_pneu_pb()) * a->Get_pneu_A() / len);
        add_force(F, e.B1, f, p1);
        add_force(F, e.B2, f * -1.0, p2);
    }

    // The link's forces on the relative coordinates of marker 1 in marker 2's frame.
    void link_forces(std::vector<Wrench> &F, const Entry &e, double time, bool use_speeds)
    {
        ChMarker *m1 = e.m1, *m2 = e.m2;
        if (!m1 || !m2) return;
        ChLinkMasked *L = e.masked;
        ChLinkLock *lock = e.lock;
        ChLinkEngine *engine = e.engine;
        bool any = engine && engine->Get_eng_mode() == ChLinkEngine::ENG_MODE_TORQUE;
        for (int k = 0; k < ChLinkMasked::NFORCES; k++) any = any || L->GetForce(k)->Get_active();
        if (lock)
            for (int k = 0; k < ChLinkLock::NLIMITS; k++)
                any = any || (lock->GetLimit(k)->Get_active() && lock->GetLimit(k)->Get_penalty());
        if (!any) return;
        ChBody *B1 = e.B1, *B2 = e.B2;
        const ChCoordsys<double> A1 = m1->GetAbsCoord(), A2 = m2->GetAbsCoord();
        const R3 R2(A2.rot);
        const V rel = A2.TrasformParentToLocal(A1.pos);
        const int i1 = e.i1, i2 = e.i2;
        V vrel, wrel;
        if (use_speeds) {
            const V w2 = i2 >= 0 ? w[(size_t)i2] : V();
            vrel = R2.MatrT_x_Vect(speed_at(i1, A1.pos) - speed_at(i2, A1.pos));
            wrel = R2.MatrT_x_Vect((i1 >= 0 ? w[(size_t)i1] : V()) - w2);
        }
        const ChQuaternion<double> qrel = A2.rot.GetConjugate() * A1.rot;
        const double sn = qrel.GetVector().Length();
        const double angle = 2 * std::atan2(sn, qrel.e0);
        const V axis = sn > 1e-20 ? qrel.GetVector() * (1 / sn) : V(0, 0, 1);
        const V rotvec = axis * angle;
        V fl, tl; // in marker 2's frame
        const double xs[3] = {rel.x, rel.y, rel.z}, vs[3] = {vrel.x, vrel.y, vrel.z};
        const double rs[3] = {rotvec.x, rotvec.y, rotvec.z}, ws[3] = {wrel.x, wrel.y, wrel.z};
        double fcomp[3] = {0, 0, 0}, tcomp[3] = {0, 0, 0};
        for (int k = 0; k < 3; k++) {
            fcomp[k] += L->GetForce(ChLinkMasked::FORCE_X + k)->Get_Force(xs[k], vs[k], time);
            tcomp[k] += L->GetForce(ChLinkMasked::FORCE_RX + k)->Get_Force(rs[k], ws[k], time);
            if (lock) {
                fcomp[k] += lock->GetLimit(k)->GetForce(xs[k], vs[k]);
                tcomp[k] += lock->GetLimit(3 + k)->GetForce(rs[k], ws[k]);
            }
        }
        fl = V(fcomp[0], fcomp[1], fcomp[2]);
        tl = V(tcomp[0], tcomp[1], tcomp[2]);
        const double dist = rel.Length();
        if (dist > 1e-12) {
            const V u = rel * (1 / dist);
            double fd = L->GetForce_D()->Get_Force(dist, u.Dot(vrel), time);
            if (lock) fd += lock->GetLimit_D()->GetForce(dist, u.Dot(vrel));
            fl = fl + u * fd;
        }
        tl = tl + axis * L->GetForce_R()->Get_Force(angle, axis.Dot(wrel), time);
        if (engine && engine->Get_eng_mode() == ChLinkEngine::ENG_MODE_TORQUE)
            tl = tl + V(0, 0, engine->GetImposedTorque(time, wrel.z));
        const V fa = R2.Matr_x_Vect(fl), ta = R2.Matr_x_Vect(tl);
        add_force(F, B1, fa, A1.pos);
        add_force(F, B2, fa * -1.0, A1.pos);
        add_torque(F, B1, ta);
        add_torque(F, B2, ta * -1.0);
        L->Set_C_force(fl, tl);
    }

    // ---- reactions ----

    void store_reactions(double dt)
    {
        std::vector<std::pair<V, V>> react(entries.size());
        for (const Row &r : rows) {
            const double f = r.lambda / dt;
            if (r.constr) r.constr->Set_l_i(f);
            if (r.contact) {
                if (r.normal < 0) r.contact->react = f;
                continue;
            }
            if (!r.link || r.entry < 0 || r.component < 0) continue;
            ChMarker *m2 = r.link->GetMarker2();
            if (!m2) continue;
            const R3 R2(m2->GetAbsCoord().rot);
            auto &p = react[(size_t)r.entry];
            // The row's force on body 1, seen in marker 2's frame.
            if (r.component < 3)
                p.first = p.first + R2.MatrT_x_Vect(r.l1 * f);
            else
                p.second = p.second + R2.MatrT_x_Vect(r.a1 * f);
        }
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i].masked) entries[i].masked->Set_react(react[i].first, react[i].second);
    }

    void store_speeds()
    {
        for (size_t i = 0; i < bodies.size(); i++) {
            ChBody *b = bodies[i];
            if (!moving(b)) {
                continue;
            }
            b->SetPos_dt(v[i]);
            b->SetWvel_par(w[i]);
        }
    }

    // ---- dense linear algebra for assembly, statics and redundancy ----

    int ncols() const { return 6 * (int)bodies.size(); }

    Eigen::MatrixXd jacobian(const std::vector<const Row *> &use) const
    {
        Eigen::MatrixXd J = Eigen::MatrixXd::Zero((Eigen::Index)use.size(), ncols());
        for (size_t k = 0; k < use.size(); k++) {
            const Row &r = *use[k];
            auto put = [&](int b, const V &l, const V &a) {
                if (b < 0) return;
                const double vals[6] = {l.x, l.y, l.z, a.x, a.y, a.z};
                for (int c = 0; c < 6; c++) J((Eigen::Index)k, 6 * b + c) += vals[c];
            };
            put(r.b1, r.l1, r.a1);
            put(r.b2, r.l2, r.a2);
        }
        return J;
    }

    // The weights of the corrections: the inverse masses and inertias of the moving bodies.
    Eigen::MatrixXd inverse_mass() const
    {
        Eigen::MatrixXd W = Eigen::MatrixXd::Zero(ncols(), ncols());
        for (size_t i = 0; i < bodies.size(); i++) {
            const Eigen::Index o = 6 * (Eigen::Index)i;
            for (int c = 0; c < 3; c++) W(o + c, o + c) = minv[i];
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++) W(o + 3 + r, o + 3 + c) = Iinv[i](r, c);
        }
        return W;
    }

    void apply_dense(const Eigen::VectorXd &dx)
    {
        for (size_t i = 0; i < bodies.size(); i++) {
            if (!moving(bodies[i])) continue;
            const Eigen::Index o = 6 * (Eigen::Index)i;
            move((int)i, V(dx(o), dx(o + 1), dx(o + 2)), V(dx(o + 3), dx(o + 4), dx(o + 5)));
            inertia_world(i);
        }
    }

    // A row that bounds its impulse (a brake, a friction) constrains no motion.
    static bool bounded(const Row &r) { return r.fmax >= 0 || r.normal >= 0; }

    // The rows that hold as equalities.
    // The speeds brought onto the rows at the current positions by the least weighted change.
    void close_speeds()
    {
        build_rows(false, false);
        const std::vector<const Row *> use = position_rows();
        if (use.empty()) return; // no constraint on the speeds
        const Eigen::MatrixXd J = jacobian(use), W = inverse_mass();
        Eigen::VectorXd b((Eigen::Index)use.size());
        for (size_t k = 0; k < use.size(); k++) b((Eigen::Index)k) = jv(*use[k]) + use[k]->ct;
        const Eigen::MatrixXd A = J * W * J.transpose();
        const Eigen::VectorXd lambda = A.completeOrthogonalDecomposition().solve(-b);
        const Eigen::VectorXd dv = W * J.transpose() * lambda;
        for (size_t i = 0; i < bodies.size(); i++) {
            const Eigen::Index o = 6 * (Eigen::Index)i;
            v[i] = v[i] + V(dv(o), dv(o + 1), dv(o + 2));
            w[i] = w[i] + V(dv(o + 3), dv(o + 4), dv(o + 5));
        }
    }

    std::vector<ChCoordsys<double>> frames() const
    {
        std::vector<ChCoordsys<double>> f;
        f.reserve(bodies.size());
        for (const ChBody *b : bodies) f.push_back(b->Frame().GetCoord());
        return f;
    }

    std::vector<const Row *> position_rows() const
    {
        std::vector<const Row *> use;
        for (const Row &r : rows)
            if (!r.unilateral && !bounded(r)) use.push_back(&r);
        return use;
    }

    ChSystem &sys;
    std::vector<ChBody *> bodies;
    std::vector<std::pair<ChBody *, int>> index; // by address
    std::vector<Entry> entries;                  // the system's links in order
    std::vector<double> minv;
    std::vector<R3> Iinv, Ilocal_inv;
    std::vector<V> v, w;
    std::vector<V> c;      // the bodies' centres of mass, absolute
    std::vector<V> dX, dT; // a projection pass's corrections
    std::vector<Row> rows;
    std::vector<ChSharedPtr<ChLinkContact>> found_pass;
    double envelope = 0.01;
    std::vector<ChSharedPtr<ChLinkContact>> *found_ = nullptr;
};

// ---- the system's analyses ----

void ChSystem::Setup()
{
    events_.Record(ChEvents::CHEVENT_SETUP);
    int moving = 0;
    for (const ChSharedPtr<ChBody> &b : bodies_) moving += ChSystemSolver::moving(b.get());
    ncoords_ = 7 * moving;
    ChSystemSolver s(*this);
    s.build_rows(false, false);
    ndoc_ = 0;
    for (const Row &r : s.rows) ndoc_ += !ChSystemSolver::bounded(r);
    ndof_ = 6 * moving - ndoc_;
}

void ChSystem::Update()
{
    const double t0 = seconds();
    events_.Record(ChEvents::CHEVENT_UPDATE);
    for (const ChSharedPtr<ChBody> &b : bodies_) b->UpdateALL(ChTime);
    for (const ChSharedPtr<ChMarker> &m : markers_) m->UpdateTime(ChTime);
    for (const ChSharedPtr<ChLink> &l : links_) l->UpdateTime(ChTime);
    timer_update_ += seconds() - t0;
}

int ChSystem::DoStepDynamics(double dt)
{
    if (!(dt > 0) || !std::isfinite(dt)) return 0;
    const double t0 = seconds();
    events_.Record(ChEvents::CHEVENT_INTSTEP);
    ChTime += dt;
    Update();
    ChSystemSolver s(*this);
    s.kick(s.forces(ChTime, true), dt);
    s.find_contacts(contacts_);
    s.build_rows(true, true);
    s.solve_speeds(iters_speed_, dt);
    for (size_t i = 0; i < s.bodies.size(); i++) {
        ChBody *b = s.bodies[i];
        if (!b->GetLimitSpeed()) continue;
        if (s.v[i].Length() > b->GetMaxSpeed()) s.v[i] = s.v[i].GetNormalized() * b->GetMaxSpeed();
        if (s.w[i].Length() > b->GetMaxWvel()) s.w[i] = s.w[i].GetNormalized() * b->GetMaxWvel();
    }
    s.store_reactions(dt);
    s.integrate(dt);
    for (size_t i = 0; i < s.bodies.size(); i++) {
        ChBody *b = s.bodies[i];
        if (!ChSystemSolver::moving(b)) continue;
        b->SetAccelerations((s.v[i] - b->GetPos_dt()) * (1 / dt), (s.w[i] - b->GetWvel_par()) * (1 / dt));
    }
    s.store_speeds();
    s.project_positions(iters_stab_, true);
    for (const ChSharedPtr<ChBody> &b : bodies_) b->Empty_forces_accumulators();
    for (const ChSharedPtr<ChLink> &l : links_) l->UpdateTime(ChTime);
    s.build_rows(false, false);
    max_violation_ = 0;
    for (const Row &r : s.rows)
        if (!r.speed_only) max_violation_ = std::max(max_violation_, std::fabs(r.C));
    timer_step_ += seconds() - t0;
    return 1;
}

int ChSystem::DoFrameDynamics(double end_time)
{
    if (!std::isfinite(end_time)) return 0;
    int ok = 1;
    while (ok && ChTime < end_time - 1e-12) {
        const double dt = std::min(step_, end_time - ChTime);
        events_.Record(ChEvents::CHEVENT_TIMESTEP);
        ok = DoStepDynamics(dt);
    }
    RecordAllProbes();
    return ok;
}

int ChSystem::DoAssembly(int action, int mflags)
{
    (void)mflags;
    events_.Record(ChEvents::CHEVENT_ASSEMBLY);
    Update();
    ChSystemSolver s(*this);
    int ok = 1;
    if (action & ASS_POSITION) {
        ok = 0;
        for (int it = 0; it < maxiter_; it++) {
            s.build_rows(false, false);
            std::vector<const Row *> use;
            double worst = 0;
            for (const Row *r : s.position_rows())
                if (!r->speed_only) use.push_back(r), worst = std::max(worst, std::fabs(r->C));
            max_violation_ = worst;
            if (worst < tol_) {
                ok = 1;
                break;
            }
            const Eigen::MatrixXd J = s.jacobian(use), W = s.inverse_mass();
            Eigen::VectorXd C((Eigen::Index)use.size());
            for (size_t k = 0; k < use.size(); k++) C((Eigen::Index)k) = use[k]->C;
            const Eigen::MatrixXd A = J * W * J.transpose();
            const Eigen::VectorXd lambda = A.completeOrthogonalDecomposition().solve(-C);
            s.apply_dense(W * J.transpose() * lambda);
        }
        for (const ChSharedPtr<ChLink> &l : links_) l->UpdateTime(ChTime);
    }
    if (action & ASS_SPEED) {
        s.close_speeds();
        s.store_speeds();
    }
    if (action & ASS_ACCEL) {
        // The speeds a moment h later, closed on the constraints there, less the speeds now:
        // the forces' and the constraints' accelerations (the turning of the constraints with
        // the motion included).
        const double h = 1e-6, t0 = ChTime;
        ChSystemSolver a(*this);
        const std::vector<ChCoordsys<double>> frames = a.frames();
        const std::vector<V> v0 = a.v, w0 = a.w;
        a.kick(a.forces(t0, true), h);
        a.integrate(h);
        ChTime = t0 + h;
        Update();
        a.close_speeds();
        for (size_t i = 0; i < a.bodies.size(); i++) a.place((int)i, frames[i]);
        ChTime = t0;
        Update();
        for (size_t i = 0; i < a.bodies.size(); i++)
            if (ChSystemSolver::moving(a.bodies[i]))
                a.bodies[i]->SetAccelerations((a.v[i] - v0[i]) * (1 / h), (a.w[i] - w0[i]) * (1 / h));
    }
    return ok;
}

int ChSystem::DoFrameKinematics(double end_time)
{
    if (!std::isfinite(end_time)) return 0;
    int ok = 1;
    // In steps of at most the step size: each predicts the positions from the speeds and closes
    // them at the new time.
    do {
        double dt = end_time - ChTime;
        if (std::fabs(dt) > step_) dt = dt > 0 ? step_ : -step_;
        if (dt != 0) {
            ChSystemSolver s(*this);
            s.integrate(dt);
            ChTime += dt;
        }
        ok = DoAssembly(ASS_POSITION | ASS_SPEED, 0) && ok;
    } while (std::fabs(end_time - ChTime) > 1e-12);
    RecordAllProbes();
    return ok;
}

int ChSystem::DoStaticRelaxing()
{
    Update();
    ChSystemSolver s(*this);
    const int n = s.ncols();
    int ok = 0;
    for (ChBody *b : s.bodies) b->SetPos_dt(V()), b->SetWvel_par(V());
    std::fill(s.v.begin(), s.v.end(), V());
    std::fill(s.w.begin(), s.w.end(), V());
    auto generalized = [&]() {
        const std::vector<ChSystemSolver::Wrench> F = s.forces(ChTime, false);
        Eigen::VectorXd g = Eigen::VectorXd::Zero(n);
        for (size_t i = 0; i < F.size(); i++) {
            const double vals[6] = {F[i].f.x, F[i].f.y, F[i].f.z, F[i].t.x, F[i].t.y, F[i].t.z};
            for (int c = 0; c < 6; c++) g(6 * (Eigen::Index)i + c) = vals[c];
        }
        return g;
    };
    for (int it = 0; it < maxiter_; it++) {
        s.build_rows(false, false);
        std::vector<const Row *> use;
        for (const Row *r : s.position_rows())
            if (!r->speed_only) use.push_back(r);
        const Eigen::Index m = (Eigen::Index)use.size();
        if (n + m == 0) { // nothing to relax
            ok = 1;
            break;
        }
        const Eigen::MatrixXd J = s.jacobian(use);
        const Eigen::VectorXd F = generalized();
        // The stiffness by differences of the forces.
        Eigen::MatrixXd K(n, n);
        const double h = 1e-6;
        for (int j = 0; j < n; j++) {
            const int body = j / 6, c = j % 6;
            if (!ChSystemSolver::moving(s.bodies[(size_t)body])) {
                K.col(j).setZero();
                continue;
            }
            const double e[3] = {c % 3 == 0 ? h : 0, c % 3 == 1 ? h : 0, c % 3 == 2 ? h : 0};
            const V d(e[0], e[1], e[2]);
            const ChCoordsys<double> saved = s.bodies[(size_t)body]->Frame().GetCoord();
            if (c < 3)
                s.move(body, d, V());
            else
                s.move(body, V(), d);
            K.col(j) = -(generalized() - F) / h;
            s.place(body, saved);
        }
        Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n + m, n + m);
        A.topLeftCorner(n, n) = K;
        A.topRightCorner(n, m) = -J.transpose();
        A.bottomLeftCorner(m, n) = J;
        Eigen::VectorXd b(n + m);
        b.head(n) = F;
        for (Eigen::Index k = 0; k < m; k++) b(n + k) = -use[(size_t)k]->C;
        const Eigen::VectorXd x = A.completeOrthogonalDecomposition().solve(b);
        Eigen::VectorXd dx = x.head(n);
        // The residual force with the constraints' reactions.
        const double residual = (F + J.transpose() * x.tail(m)).norm();
        s.apply_dense(dx);
        if (dx.norm() < tol_ && residual < 1e-6 * (1 + F.norm())) {
            ok = 1;
            break;
        }
    }
    for (const ChSharedPtr<ChLink> &l : links_) l->UpdateTime(ChTime);
    return ok;
}

int ChSystem::OnRedundantCostraints()
{
    Update();
    ChSystemSolver s(*this);
    s.build_rows(false, false);
    std::vector<const Row *> use;
    for (const Row *r : s.position_rows()) use.push_back(r);
    if (use.empty()) return nredundancy_ = 0;
    const Eigen::MatrixXd J = s.jacobian(use);
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(J.transpose());
    qr.setThreshold(1e-9);
    nredundancy_ = (int)use.size() - (int)qr.rank();
    events_.Record(ChEvents::CHEVENT_SETUP);
    return nredundancy_;
}

// The rows in order: one whose Jacobian lies in the span of the rows kept before it is
// redundant and marked so.
int ChSystem::DoRemoveRedundancy()
{
    Update();
    ChSystemSolver s(*this);
    s.build_rows(false, false);
    std::vector<const Row *> use = s.position_rows();
    const Eigen::MatrixXd J = s.jacobian(use);
    std::vector<Eigen::VectorXd> basis;
    int removed = 0;
    for (size_t k = 0; k < use.size(); k++) {
        Eigen::VectorXd r = J.row((Eigen::Index)k).transpose();
        const double norm = r.norm();
        for (const Eigen::VectorXd &q : basis) r -= q.dot(r) * q;
        if (r.norm() <= 1e-9 * std::max(norm, 1.0)) {
            if (use[k]->constr) use[k]->constr->SetRedundant(true);
            removed++;
            continue;
        }
        basis.push_back(r / r.norm());
    }
    nredundancy_ = 0;
    Setup();
    return removed;
}

} // namespace chrono
