// The library's data objects.
#include "chrono/chobjects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "chrono/chglobals.h"

namespace chrono {

namespace {

// A frame as its position and quaternion.
void write_frame(ChStreamOutBinary &out, const ChFrame<double> &f)
{
    const ChCoordsys<double> &c = f.GetCoord();
    out << c.pos.x << c.pos.y << c.pos.z << c.rot.e0 << c.rot.e1 << c.rot.e2 << c.rot.e3;
}

// Every value of a stored record is finite, or the record is refused.
void check_finite(std::initializer_list<double> values, const char *what)
{
    for (double v : values)
        if (!std::isfinite(v)) throw ChException(std::string("A stored ") + what + " holds a value that is not finite");
}

ChCoordsys<double> read_coord(ChStreamInBinary &in, const char *what)
{
    ChCoordsys<double> c;
    in >> c.pos.x >> c.pos.y >> c.pos.z >> c.rot.e0 >> c.rot.e1 >> c.rot.e2 >> c.rot.e3;
    check_finite({c.pos.x, c.pos.y, c.pos.z, c.rot.e0, c.rot.e1, c.rot.e2, c.rot.e3}, what);
    return c;
}

int next_identifier() { return GLOBAL_Vars ? GLOBAL_Vars->GetUniqueIntID() : 0; }

} // namespace

ChObj::ChObj(const ChObj &other) : ChShared(other), name_(other.name_), identifier_(other.identifier_)
{
    if (other.external_) external_ = other.external_->new_Duplicate();
}

ChObj::~ChObj() { delete external_; }

void ChObj::SetExternalObject(ChExternalObject *external)
{
    ChExternalObject *copy = external ? external->new_Duplicate() : nullptr;
    delete external_;
    external_ = copy;
}

void ChObj::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    out << name_ << identifier_;
}

void ChObj::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored object");
    in >> name_ >> identifier_;
}

ChBody::ChBody() { SetIdentifier(next_identifier()); }

void ChBody::UpdateExternalGeometry()
{
    if (ChExternalObject *ext = GetExternalObject()) ext->SetPos(frame_.GetCoord());
}

// Version 2 adds the inertia after the frame, version 3 the density after the inertia; a body of
// an older version keeps the unit inertia and the density of a new body. The body's own fields
// are kept only when all of them were read and are finite.
void ChBody::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(3);
    ChObj::StreamOUT(out);
    out << fixed_ << mass_;
    write_frame(out, frame_);
    out << inertiaXX_.x << inertiaXX_.y << inertiaXX_.z << inertiaXY_.x << inertiaXY_.y << inertiaXY_.z;
    out << density_;
}

void ChBody::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version < 1 || version > 3) throw ChException("Unknown version of a stored body");
    ChObj::StreamIN(in);
    bool fixed = false;
    double mass = 0, density = 1000.0;
    in >> fixed >> mass;
    const ChCoordsys<double> coord = read_coord(in, "body");
    ChVector<double> xx(1, 1, 1), xy;
    if (version >= 2) in >> xx.x >> xx.y >> xx.z >> xy.x >> xy.y >> xy.z;
    if (version >= 3) in >> density;
    check_finite({mass, xx.x, xx.y, xx.z, xy.x, xy.y, xy.z, density}, "body");
    fixed_ = fixed, mass_ = mass, density_ = density;
    frame_.SetCoord(coord);
    inertiaXX_ = xx, inertiaXY_ = xy;
}

ChMarker::ChMarker() { SetIdentifier(next_identifier()); }

ChCoordsys<double> ChMarker::GetAbsCoord() const
{
    if (!body_) return frame_.GetCoord();
    const ChCoordsys<double> &b = body_->Frame().GetCoord();
    const ChCoordsys<double> &m = frame_.GetCoord();
    return ChCoordsys<double>(b.TrasformLocalToParent(m.pos), b.rot * m.rot);
}

void ChMarker::Impose_Abs_Coord(const ChCoordsys<double> &abs)
{
    if (!body_) {
        frame_.SetCoord(abs);
        return;
    }
    const ChCoordsys<double> &b = body_->Frame().GetCoord();
    frame_.SetCoord(ChCoordsys<double>(b.TrasformParentToLocal(abs.pos), b.rot.GetConjugate() * abs.rot));
}

void ChMarker::UpdateExternalGeometry()
{
    if (ChExternalObject *ext = GetExternalObject()) ext->SetPos(GetAbsCoord());
}

void ChMarker::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChObj::StreamOUT(out);
    write_frame(out, frame_);
}

void ChMarker::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored marker");
    ChObj::StreamIN(in);
    frame_.SetCoord(read_coord(in, "marker"));
}

ChLink::ChLink() { SetIdentifier(next_identifier()); }

void ChLink::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChObj::StreamOUT(out);
}

void ChLink::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored link");
    ChObj::StreamIN(in);
}

void ChLinkMarkers::ReferenceMarkers(ChMarker *m1, ChMarker *m2)
{
    marker1_ = m1, marker2_ = m2;
    markID1_ = m1 ? m1->GetIdentifier() : 0;
    markID2_ = m2 ? m2->GetIdentifier() : 0;
}

void ChLinkMarkers::ForgetMarker(ChMarker *marker)
{
    if (marker1_ == marker) marker1_ = nullptr;
    if (marker2_ == marker) marker2_ = nullptr;
}

void ChLinkMarkers::UpdateRelMarkerCoords(double time)
{
    if (!marker1_ || !marker2_) return;
    const ChCoordsys<double> a = marker1_->GetAbsCoord(), b = marker2_->GetAbsCoord();
    ChCoordsys<double> rel(b.TrasformParentToLocal(a.pos), b.rot.GetConjugate() * a.rot);
    if (rel.rot.e0 < 0) rel.rot = ChQuaternion<double>(-rel.rot.e0, -rel.rot.e1, -rel.rot.e2, -rel.rot.e3);
    const double dt = time - relTime;
    if (dt > 0 && std::isfinite(dt)) {
        relM_dt.pos = (rel.pos - relM.pos) * (1.0 / dt);
        relM_dt.rot = Qscale(Qsub(rel.rot, relM.rot), 1.0 / dt);
    }
    relM = rel;
    relTime = time;
    const double s = rel.rot.GetVector().Length();
    relAngle = 2 * std::atan2(s, rel.rot.e0);
    relAxis = s > 1e-20 ? rel.rot.GetVector() * (1.0 / s) : ChVector<double>(0, 0, 1);
}

void ChLinkMarkers::UpdateTime(double time)
{
    ChLink::UpdateTime(time);
    UpdateRelMarkerCoords(time);
}

void ChLinkMarkers::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLink::StreamOUT(out);
    out << markID1_ << markID2_;
}

void ChLinkMarkers::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored marker link");
    ChLink::StreamIN(in);
    in >> markID1_ >> markID2_;
    marker1_ = marker2_ = nullptr;
}

ChSystem::ChSystem(unsigned max_objects, double scene_size) : max_objects_(max_objects), scene_size_(scene_size)
{
    SetIdentifier(next_identifier());
}

ChSystem::~ChSystem() { Clear(); }

bool ChSystem::AddBody(ChSharedPtr<ChBody> body)
{
    if (!body || full()) return false;
    for (const ChSharedPtr<ChBody> &b : bodies_)
        if (b.get() == body.get()) return false;
    bodies_.push_back(body);
    return true;
}

bool ChSystem::RemoveBody(ChBody *body)
{
    auto it =
        std::find_if(bodies_.begin(), bodies_.end(), [body](const ChSharedPtr<ChBody> &b) { return b.get() == body; });
    if (it == bodies_.end()) return false;
    // Markers on it stay in the system, on no body.
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetBody() == body) m->SetBody(nullptr);
    bodies_.erase(it);
    return true;
}

namespace {

template <class T>
bool holds(const std::vector<ChSharedPtr<T>> &list, const T *obj)
{
    for (const ChSharedPtr<T> &p : list)
        if (p.get() == obj) return true;
    return false;
}

template <class T>
bool drop(std::vector<ChSharedPtr<T>> &list, const T *obj)
{
    auto it = std::find_if(list.begin(), list.end(), [obj](const ChSharedPtr<T> &p) { return p.get() == obj; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

} // namespace

bool ChSystem::AddMarker(ChSharedPtr<ChMarker> marker)
{
    if (!marker || full() || holds(markers_, marker.get())) return false;
    markers_.push_back(marker);
    marker->SetSystem(this);
    return true;
}

bool ChSystem::RemoveMarker(ChMarker *marker)
{
    if (!holds(markers_, marker)) return false;
    for (const ChSharedPtr<ChLink> &l : links_)
        if (ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(l.get())) lm->ForgetMarker(marker);
    marker->SetSystem(nullptr);
    return drop(markers_, marker);
}

bool ChSystem::AddLink(ChSharedPtr<ChLink> link)
{
    if (!link || full() || holds(links_, link.get())) return false;
    links_.push_back(link);
    link->SetSystem(this);
    return true;
}

bool ChSystem::RemoveLink(ChLink *link)
{
    if (!holds(links_, link)) return false;
    link->SetSystem(nullptr);
    return drop(links_, link);
}

ChMarker *ChSystem::SearchMarker(int identifier) const
{
    if (identifier == 0) return nullptr; // no identifier: markers not given one are never found
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetIdentifier() == identifier) return m.get();
    return nullptr;
}

int ChSystem::Reference_LM_byID()
{
    int removed = 0;
    for (size_t i = 0; i < links_.size();) {
        ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(links_[i].get());
        if (!lm) {
            i++;
            continue;
        }
        ChMarker *m1 = SearchMarker(lm->GetMarkID1()), *m2 = SearchMarker(lm->GetMarkID2());
        if (m1 && m2) {
            lm->ReferenceMarkers(m1, m2);
            i++;
            continue;
        }
        lm->SetSystem(nullptr);
        links_.erase(links_.begin() + (long)i);
        removed++;
    }
    return removed;
}

void ChSystem::Clear()
{
    for (const ChSharedPtr<ChLink> &l : links_) l->SetSystem(nullptr);
    links_.clear();
    for (const ChSharedPtr<ChMarker> &m : markers_) m->SetSystem(nullptr);
    markers_.clear();
    bodies_.clear();
}

static ChClassRegister<ChBody> register_body;
static ChClassRegister<ChMarker> register_marker;
static ChClassRegister<ChForce> register_force;
static ChClassRegister<ChLink> register_link;
static ChClassRegister<ChLinkMarkers> register_link_markers;

} // namespace chrono
