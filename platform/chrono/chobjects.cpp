// The library's data objects.
#include "chrono/chobjects.h"

#include <algorithm>

#include "chrono/chglobals.h"

namespace chrono {

namespace {

// A frame as its position and quaternion.
void write_frame(ChStreamOutBinary &out, const ChFrame<double> &f)
{
    const ChCoordsys<double> &c = f.GetCoord();
    out << c.pos.x << c.pos.y << c.pos.z << c.rot.e0 << c.rot.e1 << c.rot.e2 << c.rot.e3;
}

void read_frame(ChStreamInBinary &in, ChFrame<double> &f)
{
    ChCoordsys<double> c;
    in >> c.pos.x >> c.pos.y >> c.pos.z >> c.rot.e0 >> c.rot.e1 >> c.rot.e2 >> c.rot.e3;
    f.SetCoord(c);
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

void ChBody::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChObj::StreamOUT(out);
    out << fixed_ << mass_;
    write_frame(out, frame_);
}

void ChBody::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored body");
    ChObj::StreamIN(in);
    in >> fixed_ >> mass_;
    read_frame(in, frame_);
}

ChMarker::ChMarker() { SetIdentifier(next_identifier()); }

ChCoordsys<double> ChMarker::GetAbsCoord() const
{
    if (!body_) return frame_.GetCoord();
    const ChCoordsys<double> &b = body_->Frame().GetCoord();
    const ChCoordsys<double> &m = frame_.GetCoord();
    return ChCoordsys<double>(b.TrasformLocalToParent(m.pos), b.rot * m.rot);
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
    read_frame(in, frame_);
}

ChSystem::ChSystem(unsigned max_objects, double scene_size) : max_objects_(max_objects), scene_size_(scene_size)
{
    SetIdentifier(next_identifier());
}

ChSystem::~ChSystem() { Clear(); }

bool ChSystem::AddBody(ChSharedPtr<ChBody> body)
{
    if (!body || bodies_.size() >= max_objects_) return false;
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
    bodies_.erase(it);
    return true;
}

void ChSystem::Clear() { bodies_.clear(); }

static ChClassRegister<ChBody> register_body;
static ChClassRegister<ChMarker> register_marker;

} // namespace chrono
