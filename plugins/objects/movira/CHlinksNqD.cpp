// The physics plug-in's own link classes.
#include "plugins/objects/movira/CHlinksNqD.h"

#include <cmath>

#include "chrono/chnqconv.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"

namespace chrono {

namespace {

using geometry::ChLineNqDforLink;

// A new line that finds its curve as child 0 of marker 2's host object (or, linked, what that
// child refers to).
ChLineNqDforLink *new_link_line(ChLinkMarkers *owner, bool linked)
{
    // The line keeps a plain pointer back to its owner, through which it reaches the markers on
    // each update.
    ChLineNqDforLink *line = new ChLineNqDforLink();
    line->link = owner;
    line->use_linked_object = linked;
    line->child_index = 0;
    line->marker_number = 2;
    return line;
}

// The host object behind a library object, NULL without one.
NqOBJ *host_of(const ChObj *obj)
{
    // The cast gives null both when there is no external object and when it is of another class,
    // so callers need a single test.
    ChExternalObjectNqD *ext = obj ? dynamic_cast<ChExternalObjectNqD *>(obj->GetExternalObject()) : nullptr;
    return ext ? ext->host_object : nullptr;
}

// The line finds its curve, and the curve's carrier reads its coordinates from the host.
void update_line(ChLineNqDforLink *line, ChLinkMarkers *owner)
{
    // Null comes from Line() when the link holds some other kind of line; such a line is left as
    // it is.
    if (!line) return;
    line->link = owner;
    // The curve is searched for again on every call, so a curve replaced or removed in the host
    // since the last step is not used. The refresh below needs this result and must follow it.
    line->Update();
    if (line->Get_curve()) Ch_ForceUpdateOfNqDcoords(line->Get_curve());
}

} // namespace

// ---- point-spline ----

ChLinkPointSplineNqD::ChLinkPointSplineNqD() { Set_trajectory_line(new_link_line(this, true)); }

// Null when the trajectory line is of another class, which own_line answers by installing a new
// one.
ChLineNqDforLink *ChLinkPointSplineNqD::Line() const { return dynamic_cast<ChLineNqDforLink *>(trajectory_line); }

// Needed after the base class has read or copied a line: its back pointer may be null or may name
// another link. A line of the right class keeps its child index and marker number and only gets
// its owner corrected; otherwise a default one is installed.
void ChLinkPointSplineNqD::own_line()
{
    if (ChLineNqDforLink *line = Line())
        line->link = this;
    else
        Set_trajectory_line(new_link_line(this, true));
}

// This class writes its own version number ahead of the base data, and StreamIN has to take both
// in that order.
void ChLinkPointSplineNqD::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkPointSpline::StreamOUT(out);
}

void ChLinkPointSplineNqD::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLinkPointSpline::StreamIN(in);
    // Must come after the base read, because the line's reader leaves its link pointer null.
    own_line();
}

ChLink *ChLinkPointSplineNqD::new_Duplicate()
{
    ChLinkPointSplineNqD *copy = new ChLinkPointSplineNqD();
    copy->ChLinkPointSpline::Copy(this);
    // Without this the copy's line could look up its curve through the markers of the source link.
    copy->own_line();
    return copy;
}

void ChLinkPointSplineNqD::Copy(ChLinkPointSplineNqD *other)
{
    ChLinkPointSpline::Copy(other);
    own_line();
}

void ChLinkPointSplineNqD::UpdateTime(double time)
{
    // Runs before the base update, so that the base class works with the curve as it is at this
    // step.
    update_line(Line(), this);
    ChLinkPointSpline::UpdateTime(time);
}

// ---- trajectory ----

ChLinkTrajectoryNqD::ChLinkTrajectoryNqD() { Set_trajectory_line(new_link_line(this, false)); }

// The same cast as for the point-spline link; null again means a line of another class.
ChLineNqDforLink *ChLinkTrajectoryNqD::Line() const { return dynamic_cast<ChLineNqDforLink *>(trajectory_line); }

// As for the point-spline link, except that a newly installed line takes the child object itself,
// not one it refers to.
void ChLinkTrajectoryNqD::own_line()
{
    if (ChLineNqDforLink *line = Line())
        line->link = this;
    else
        Set_trajectory_line(new_link_line(this, false));
}

void ChLinkTrajectoryNqD::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkTrajectory::StreamOUT(out);
}

void ChLinkTrajectoryNqD::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLinkTrajectory::StreamIN(in);
    // Gives the line its owner back, since that pointer is not in the stream.
    own_line();
}

ChLink *ChLinkTrajectoryNqD::new_Duplicate()
{
    ChLinkTrajectoryNqD *copy = new ChLinkTrajectoryNqD();
    // Calls the base copy by name, and the line is tied to the new link only afterwards.
    copy->ChLinkTrajectory::Copy(this);
    copy->own_line();
    return copy;
}

void ChLinkTrajectoryNqD::Copy(ChLinkTrajectoryNqD *other)
{
    ChLinkTrajectory::Copy(other);
    own_line();
}

void ChLinkTrajectoryNqD::UpdateTime(double time)
{
    // The curve has to be current before the base class updates the link from it.
    update_line(Line(), this);
    ChLinkTrajectory::UpdateTime(time);
}

// ---- gear ----

void ChLinkGearNqD::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkGear::StreamOUT(out);
}

void ChLinkGearNqD::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLinkGear::StreamIN(in);
}

// The copy constructor does the whole job; unlike the two spline links, this class has no line to
// tie to the copy.
ChLink *ChLinkGearNqD::new_Duplicate() { return new ChLinkGearNqD(*this); }

namespace {

// The shaft of one gear: the absolute frame of the object linked under the marker's host
// object, with unit axes, seen from the marker's body; the identity without such an object.
ChFrame<double> shaft_frame(ChMarker *marker)
{
    NqOBJ *obj = marker ? Ch_GetLinkedParamObject(host_of(marker), 0) : nullptr;
    if (!obj) return ChFrame<double>();
    NqMATRIX m;
    // Gives the matrix a defined value before the object is asked to fill it.
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    ChMatrix33<double> A;
    ChVector<double> p;
    NqMatrix_To_Chrono(m, A, &p);
    ChVector<double> cols[3];
    // Scaling of the object is taken out column by column, since a rotation needs unit axes: (0,
    // 2, 0) has length 2 and becomes (0, 1, 0). A column with almost no length or a non-finite one
    // is replaced by (1, 0, 0), which avoids dividing by it.
    for (int c = 2; c >= 0; c--) {
        ChVector<double> v(A(0, c), A(1, c), A(2, c));
        const double l = v.Length();
        cols[c] = l < 1e-20 || !std::isfinite(l) ? ChVector<double>(1, 0, 0) : v * (1.0 / l);
    }
    A.Set_A_axis(cols[0], cols[1], cols[2]);
    const ChQuaternion<double> q = A.Get_A_quaternion();
    ChBody *body = marker->GetBody();
    // Without a body there is nothing to be relative to, and the absolute frame is returned.
    if (!body) return ChFrame<double>(p, q);
    const ChCoordsys<double> &b = body->Frame().GetCoord();
    // Position and rotation are both brought into the body's frame; for a unit quaternion the
    // conjugate is the inverse, so this takes the body's rotation off q.
    return ChFrame<double>(b.TrasformParentToLocal(p), b.rot.GetConjugate() * q);
}

} // namespace

void ChLinkGearNqD::UpdateTime(double time)
{
    local_shaft1 = ChFrame<double>();
    local_shaft2 = ChFrame<double>();
    // Both shafts are derived afresh from the host objects at each update, before the base class
    // runs.
    local_shaft1 = shaft_frame(GetMarker1());
    local_shaft2 = shaft_frame(GetMarker2());
    ChLinkGear::UpdateTime(time);
}

// ---- engine ----

void ChLinkEngineNqD::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkEngine::StreamOUT(out);
}

void ChLinkEngineNqD::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLinkEngine::StreamIN(in);
}

// All state is carried over by the copy constructor.
ChLink *ChLinkEngineNqD::new_Duplicate() { return new ChLinkEngineNqD(*this); }

// The base update runs for every mode. Only the two keyed modes go on, to replace the relative
// motion with values read from the host object.
void ChLinkEngineNqD::UpdateTime(double time)
{
    ChLinkEngine::UpdateTime(time);
    if (eng_mode != ENG_MODE_KEY_ROTATION && eng_mode != ENG_MODE_KEY_POLAR) return;
    NqOBJ *host = host_of(this);
    const double t = ChTime, dt = t - last_r3time;
    // Speeds are formed only for a step longer than 0 and shorter than 0.1. After a jump, a step
    // back or a repeated time they stay zero, which also rules out division by zero.
    const bool in_window = dt > 0 && dt < 0.1; // false for NaN too
    if (eng_mode == ENG_MODE_KEY_ROTATION) {
        double degrees = 0;
        if (host) NqGetAttrs(host, ChLINKA_KeyAngle, &degrees, NqTAG_END);
        // The host gives degrees, the link works in radians: 180 becomes pi. Without a host object
        // the angle is 0.
        const double a = 3.141592653589793 * degrees / 180;
        double w = 0, acc = 0;
        if (in_window) {
            // Backward differences against the last stored values. With dt = 0.01, an angle going
            // from 0.10 to 0.12 gives w = 2; if the last speed was 1, acc is 100.
            w = (a - last_r3mot_rot) / dt;
            acc = (w - last_r3mot_rot_dt) / dt;
        }
        Set_mot_values(a, w, acc);
        // The axis is known in this mode, so the rotation and both its derivatives are computed
        // from the angle, speed and acceleration.
        const ChQuaternion<double> q = Q_from_AngAxis(a, motion_axis);
        const ChQuaternion<double> q_dt = Qdt_from_AngAxis(q, w, motion_axis);
        deltaC.rot = q;
        deltaC_dt.rot = q_dt;
        deltaC_dtdt.rot = Qdtdt_from_AngAxis(acc, motion_axis, q, q_dt);
        return;
    }
    double key[4] = {0, 0, 0, 0};
    if (host) NqGetAttrs(host, ChLINKA_KeyPolarRot, key, NqTAG_END);
    // Normalised because the four keyed numbers need not form a unit quaternion, which a rotation
    // requires.
    const ChQuaternion<double> q = Qnorm(ChQuaternion<double>(key[0], key[1], key[2], key[3]));
    const double r = GetRelAngle();
    double w = 0, acc = 0;
    ChQuaternion<double> q_dt = QNULL, q_dtdt = QNULL;
    if (in_window) {
        w = (r - last_r3mot_rot) / dt;
        acc = (w - last_r3mot_rot_dt) / dt;
        // No single axis is given in this mode, so the derivatives are component-wise differences
        // of successive quaternions, while w and acc come from the relative angle.
        q_dt = Qscale(Qsub(q, last_r3relm_rot), 1 / dt);
        q_dtdt = Qscale(Qsub(q_dt, last_r3relm_rot_dt), 1 / dt);
    }
    deltaC.rot = q;
    deltaC_dt.rot = q_dt;
    deltaC_dtdt.rot = q_dtdt;
    Set_mot_values(r, w, acc);
}

} // namespace chrono
