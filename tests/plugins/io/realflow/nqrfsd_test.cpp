// RealFlow ".sd" scenes: written from the scene over the animator's frames, read back into
// animated sets and a camera, and files of other versions and damaged ones read as the format
// says.
#include <math.h>

#include "rftest_support.h"

namespace {

using rftest::Bytes;
using rftest::RealFlowTest;

using SdTest = RealFlowTest;

// 30 bytes of text, the version at 30, header size at 34, frame size at 38, camera flag at 42, an
// int at 43, 24 bytes from 47, then object count at 71, first frame at 75 and last frame at 79: 83
// bytes. The offsets in the export tests come from this layout.
constexpr size_t kHeader6 = 83;

// The byte size of an object record of version 6.
size_t record_size(const std::string &name, const std::string &texture, int points, int faces)
{
    // In order: type, a vector of three floats, name with its length, texture with its length, the
    // point and face counts, then the points and faces. A face takes 64 bytes: 12 for its point
    // numbers, 36 and 16 for the rest. For "box" with 4 points and 2 faces this gives 1 + 12 + 7 +
    // 4 + 8 + 48 + 128 = 208.
    return 1 + 12 + 4 + name.size() + 4 + texture.size() + 4 + 4 + 12 * (size_t)points + 64 * (size_t)faces;
}

const std::vector<NqVECTOR> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Two triangles that share the diagonal from point 0 to point 2, so that all four points are in
// use.
const std::vector<std::vector<int>> kQuadFaces = {{0, 1, 2}, {0, 2, 3}};

// A scene with one static set over frames 0-2 and no camera: 83-byte header, one record of type
// 0, three frame records of 4 + (4 + name + 168) bytes; the patched sizes tell where and how long.
TEST_F(SdTest, ExportOverThreeFramesWritesTheHeaderRecordsAndPatchedSizes)
{
    NqOBJ *set = triset("box", kQuad, kQuadFaces);
    NqOBJ *cam = scene->add((NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "cam", NqTAG_END));
    frames(0, 2);
    NqOBJ *m = model(1, 0); // camera option off: the camera is collected, not written
    ASSERT_EQ(export_sd(path("out.sd"), m, {set, cam}), 1) << (errors().empty() ? "" : errors().back());
    NqObjectDelete(m);
    const std::string b = rftest::slurp(path("out.sd"));
    ASSERT_GE(b.size(), kHeader6);
    EXPECT_EQ(b.substr(0, 11), "Nordquil 3D");
    // The 11 characters of the text are filled up with zeros to the field's 30 bytes, so the
    // version sits at a fixed offset.
    EXPECT_EQ(b.substr(11, 19), std::string(19, '\0'));
    EXPECT_EQ(rftest::float_at(b, 30), 6.0f);
    EXPECT_EQ(b[42], 0) << "no camera is written with the option off";
    EXPECT_EQ(rftest::int_at(b, 43), 1);
    EXPECT_EQ(rftest::int_at(b, 71), 1);
    EXPECT_EQ(rftest::int_at(b, 75), 0);
    EXPECT_EQ(rftest::int_at(b, 79), 2);
    EXPECT_EQ(b[kHeader6], 0) << "a static set is of type 0";
    // 83 + 208 = 291 bytes up to the first frame, the value expected at offset 34.
    const size_t header = kHeader6 + record_size("box", "", 4, 2);
    // The frame number, then the name's length, its 3 characters and 168 bytes of placement data:
    // 179. The frame size stored at 38 counts the frame number too.
    const size_t frame = 4 + (4 + 3 + 168);
    EXPECT_EQ(rftest::int_at(b, 34), (int32_t)header);
    EXPECT_EQ(rftest::int_at(b, 38), (int32_t)frame);
    ASSERT_EQ(b.size(), header + 3 * frame);
    // Each frame starts with its own number, so finding 0, 1 and 2 at steps of 179 bytes shows
    // that every record has the stated length.
    for (int f = 0; f < 3; f++) EXPECT_EQ(rftest::int_at(b, header + frame * (size_t)f), f);
}

TEST_F(SdTest, AnEmptySceneWritesOnlyFrameNumbers)
{
    frames(3, 5);
    // The camera option is on here, yet the flag at 42 must be 0 because there is no camera to
    // write.
    NqOBJ *m = model(0, 1);
    ASSERT_EQ(export_sd(path("empty.sd"), m, {}), 1);
    NqObjectDelete(m);
    const std::string b = rftest::slurp(path("empty.sd"));
    ASSERT_EQ(b.size(), kHeader6 + 3 * 4);
    EXPECT_EQ(rftest::int_at(b, 71), 0);
    EXPECT_EQ(b[42], 0);
    EXPECT_EQ(rftest::int_at(b, 34), (int32_t)kHeader6);
    EXPECT_EQ(rftest::int_at(b, 38), 4);
    // The third number, 8 bytes into the frames, is 5: the frames carry the scene's own numbers 3,
    // 4 and 5 and are not counted from 0.
    EXPECT_EQ(rftest::int_at(b, kHeader6 + 8), 5);
}

// Without a play range the frames run from 0 to the animator's frame count - 1.
TEST_F(SdTest, WithoutAPlayRangeTheAnimatorsFramesAreWritten)
{
    // The last argument leaves the play range off, so the 3 and 5 must not show up in the file.
    // With 4 animator frames the header says 0 to 3, and four bare frame numbers follow it.
    frames(3, 5, false);
    NqSetAttrs(scene->animator, NqARA_Frames, NqIntToWord(4), NqTAG_END);
    NqOBJ *m = model(0, 0);
    ASSERT_EQ(export_sd(path("all.sd"), m, {}), 1);
    NqObjectDelete(m);
    const std::string b = rftest::slurp(path("all.sd"));
    EXPECT_EQ(rftest::int_at(b, 75), 0);
    EXPECT_EQ(rftest::int_at(b, 79), 3);
    EXPECT_EQ(b.size(), kHeader6 + 4 * 4);
}

// Of two cameras the current one gives the field of view and every camera frame record.
TEST_F(SdTest, TheCurrentCameraIsTheOneWritten)
{
    const double wide = 1.25, narrow = 0.5;
    const NqVECTOR first_at = {1, 2, 3}, second_at = {-4, 5, 6};
    NqOBJ *a = scene->add((NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "a", NqCAMA_Angle, &wide, NqCAMA_Position,
                                                  &first_at, NqTAG_END));
    NqOBJ *b2 = scene->add((NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "b", NqCAMA_Angle, &narrow,
                                                   NqCAMA_Position, &second_at, NqTAG_END));
    // Both flags are set outright, so the outcome does not hang on which camera was current after
    // adding. The current one is passed second to the export, so picking simply the first would
    // fail.
    NqSetAttrs(a, NqCAMA_IsCurrent, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(b2, NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    frames(0, 1);
    NqOBJ *m = model(0, 1);
    ASSERT_EQ(export_sd(path("cams.sd"), m, {a, b2}), 1);
    NqObjectDelete(m);
    const std::string b = rftest::slurp(path("cams.sd"));
    EXPECT_EQ(b[42], 1);
    EXPECT_EQ(rftest::float_at(b, kHeader6), 0.5f);
    EXPECT_NEAR(rftest::float_at(b, kHeader6 + 4), 0.1f, 1e-7);
    EXPECT_EQ(rftest::float_at(b, kHeader6 + 8), 100.0f);
    // A camera adds 24 bytes between the 83-byte header and the frames. They start with its angle,
    // then 0.1 and 100.
    const size_t header = kHeader6 + 24;
    EXPECT_EQ(rftest::int_at(b, 34), (int32_t)header);
    // With no objects a frame is its number and 104 bytes of camera data, 108 in all. The position
    // starts after the number and the first 64 of those bytes.
    const size_t frame = 4 + 64 + 36 + 4;
    EXPECT_EQ(rftest::int_at(b, 38), (int32_t)frame);
    ASSERT_EQ(b.size(), header + 2 * frame);
    for (int f = 0; f < 2; f++) {
        const size_t at = header + frame * (size_t)f + 4 + 64;
        // -4 and 6 come from the second camera's position; the first camera would give 1 and 3.
        EXPECT_EQ(rftest::float_at(b, at), -4.0f) << "frame " << f;
        EXPECT_EQ(rftest::float_at(b, at + 8), 6.0f) << "frame " << f;
    }
}

// Keys recorded on a set and a camera the way a recording bracket keeps them.
void key(NqOBJ *obj, double t, const std::function<void()> &set, std::initializer_list<NqINT> tags)
{
    // The time goes first, so that set() changes the object at time t. The tags are announced only
    // after that, when the new values are in place to be recorded.
    NqSendMsgA3(obj, NqTTM_TIME, NULL, NULL, &t);
    set();
    for (NqINT tag : tags) NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}
// Brackets the calls of key(): begin and the record flag before the first key, end and the flag
// cleared after the last.
void record(NqOBJ *obj, bool on)
{
    NqSendMsgA3(obj, on ? NqTTM_BEGINANIM : NqTTM_ENDANIM, NULL, NULL, NULL);
    NqSetAttrs(obj, NqTTA_AnimRecord, NqIntToWord(on ? 1 : 0), NqTAG_END);
}

// Returns a copy, since the set's own array changes when the scene moves to another time. A set
// without points gives an empty vector.
std::vector<NqVECTOR> points_of(NqOBJ *set)
{
    NqINT n = 0;
    NqVECTOR *p = nullptr;
    NqGetAttrs(set, NqTRISA_PointCount, &n, NqTRISA_Points, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}
// Copies the 4 by 4 matrix row by row into 16 numbers, so index 3 is the last element of the first
// row, which holds the translation in x. Without a matrix the result is empty, hence the size
// checks before indexing.
std::vector<double> matrix_of(NqOBJ *obj)
{
    NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    return m ? std::vector<double>(&m[0][0], &m[0][0] + 16) : std::vector<double>();
}

// A deforming set and a camera written over three frames and read back: names, face UVs, the
// texture, the camera's angle, and at each frame's time the matrices and points of that frame.
TEST_F(SdTest, ADeformingSetAndACameraRoundTrip)
{
    // Coordinates such as 0.5 and 1 are exact in 32-bit floats, so they can be compared for
    // equality after the trip through the file.
    NqTRISETFACEUV uvs[2] = {{{{0, 0}, {1, 0}, {1, 1}}}, {{{0, 0}, {1, 1}, {0, 0.5}}}};
    NqOBJ *set = triset("wave", kQuad, kQuadFaces, uvs);
    NqSetAttrs(set, NqPRIMA_UVTextureMap, "water.png", NqTAG_END);
    const double angle = 0.75;
    NqOBJ *cam = scene->add((NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqRA_Name, "view", NqCAMA_Angle, &angle,
                                                    NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END));
    std::vector<std::vector<NqVECTOR>> shapes;
    std::vector<NqVECTOR> moves = {{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}};
    std::vector<NqVECTOR> eyes = {{0, 0, 10}, {0, 1, 10}, {0, 2, 10}};
    record(set, true);
    record(cam, true);
    for (int f = 0; f < 3; f++) {
        // Frames are 1/25 second apart here, so frame 2 lies at 0.08. The same formula is used for
        // recording, for looking at the scene and for reading back; a different one in any of the
        // three would compare different moments.
        const double t = f / 25.0;
        std::vector<NqVECTOR> shape = kQuad;
        // A single coordinate of one point moves, to 0, 0.5 and 1, so the points truly differ from
        // frame to frame.
        shape[2].t = 0.5 * f;
        shapes.push_back(shape);
        key(set, t,
            [&] {
                NqSetAttrs(set, NqTRISA_Points, shape.data(), NqPRIMA_MatrixTranslate, &moves[(size_t)f], NqTAG_END);
            },
            {NqPRIMA_Points, NqPRIMA_MatrixTranslate});
        key(cam, t, [&] { NqSetAttrs(cam, NqCAMA_Position, &eyes[(size_t)f], NqTAG_END); }, {NqCAMA_Position});
    }
    record(set, false);
    record(cam, false);
    // The recording must have left animated points on the set, as the record type 1 expected below
    // depends on it.
    EXPECT_NE(NqSendMsgA3(set, NqTTM_TAGISANIMATED, NqIntToWord(NqPRIMA_Points), NULL, NqIntToWord(-1)), nullptr);
    frames(0, 2);
    NqOBJ *m = model(1, 1);
    ASSERT_EQ(export_sd(path("round.sd"), m, {set, cam}), 1) << (errors().empty() ? "" : errors().back());
    const std::string b = rftest::slurp(path("round.sd"));
    ASSERT_GT(b.size(), kHeader6);
    EXPECT_EQ(b[kHeader6], 1) << "a set with animated points is of type 1";
    // What the scene showed at each frame, as written.
    std::vector<std::vector<double>> written_matrices;
    std::vector<std::vector<NqVECTOR>> written_points;
    for (int f = 0; f < 3; f++) {
        const double t = f / 25.0;
        NqSendMsgA3(scene->level, NqTTM_TIME, NULL, NqIntToWord(f), (void *)&t);
        // The expected values are taken from the scene at each frame and not from the lists above,
        // so the import is held against what the set itself gave at that time.
        written_matrices.push_back(matrix_of(set));
        written_points.push_back(points_of(set));
        EXPECT_EQ(written_points.back()[2].t, 0.5 * f);
    }
    // The scene is emptied before the import, so whatever is found later came from the file. The
    // pointers set and cam must not be used after this.
    NqSendMsgA3(scene->prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    ASSERT_TRUE(objects().empty());

    clearErrors();
    // The model that served the export is used again, with both options on; the version read from
    // it below is the one the import put there.
    ASSERT_EQ(import(NqCLID_REALFLOWSD, path("round.sd"), m), 1) << (errors().empty() ? "" : errors().back());
    EXPECT_TRUE(errors().empty()) << errors().front();
    NqINT version = 0;
    NqGetAttrs(m, NqRFMA_Version, &version, NqTAG_END);
    EXPECT_EQ(version, 6);
    NqObjectDelete(m);
    const std::vector<NqOBJ *> sets = of_kind(NqCLID_TRISET), cams = of_kind(NqCLID_CAMERA);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(cams.size(), 1u);
    EXPECT_EQ(name_of(sets[0]), "wave");
    // The camera's own name "view" does not survive: an imported camera is called "RealFlow".
    EXPECT_EQ(name_of(cams[0]), "RealFlow");
    char *texture = nullptr;
    NqTRISETFACEUV *read_uvs = nullptr;
    NqGetAttrs(sets[0], NqPRIMA_UVTextureMap, &texture, NqTRISA_FaceUVs, &read_uvs, NqTAG_END);
    EXPECT_STREQ(texture, "water.png");
    ASSERT_NE(read_uvs, nullptr);
    // The first face has 1 at this place, so the 0.5 also shows that the faces kept their order.
    EXPECT_EQ(read_uvs[1].uv[2][1], 0.5);
    EXPECT_EQ(read_uvs[0].uv[1][0], 1.0);
    double read_angle = 0;
    NqGetAttrs(cams[0], NqCAMA_Angle, &read_angle, NqTAG_END);
    EXPECT_EQ(read_angle, 0.75);
    NqINT first = -1, last = -1;
    // The import sets the animator's play range from the first and last frame of the file.
    NqGetAttrs(scene->animator, NqARA_RangeFirstFrame, &first, NqARA_RangeLastFrame, &last, NqTAG_END);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE(f);
        const double t = f / 25.0;
        // The whole level is moved to the frame's time, so the set and the camera are both read at
        // that moment.
        NqSendMsgA3(scene->level, NqTTM_TIME, NULL, NqIntToWord(f), (void *)&t);
        const std::vector<double> M = matrix_of(sets[0]);
        ASSERT_EQ(M.size(), 16u);
        // The file holds 32-bit floats while the scene works in doubles, so equality is only
        // expected within a small tolerance.
        for (size_t i = 0; i < 16; i++) EXPECT_NEAR(M[i], written_matrices[(size_t)f][i], 1e-5) << i;
        const std::vector<NqVECTOR> p = points_of(sets[0]);
        ASSERT_EQ(p.size(), 4u);
        for (size_t i = 0; i < 4; i++) {
            EXPECT_NEAR(p[i].r, written_points[(size_t)f][i].r, 1e-5);
            EXPECT_NEAR(p[i].t, written_points[(size_t)f][i].t, 1e-5);
        }
        NqVECTOR eye{};
        NqGetAttrs(cams[0], NqCAMA_Position, &eye, NqTAG_END);
        // Only this coordinate changes between the frames, 0, 1 and 2, so it alone tells which
        // frame's camera position was read.
        EXPECT_NEAR(eye.s, eyes[(size_t)f].s, 1e-6);
    }
}

// A scene file written field by field: version, camera flag, first and last frame and object
// records given by the caller.
struct SdFile {
    // The bytes so far; tests also append to them directly to build odd or broken records.
    Bytes f;
    // The layout that the methods write, not always the value stored in the file: a field that is
    // not usable still gets the layout of version 6.
    int version;
    // Where the header size stands, with the frame size 4 bytes after it. It is set from version 5
    // on; in older layouts it stays 0, so patch() must not be used with it there.
    size_t header_field = 0;
    // The range is tested before the cast because turning NAN or an infinity into an int is
    // undefined. A field of 5.5 gives layout 5, while 6.01 and -1 fall back to layout 6.
    SdFile(float version_field, int objects, int first, int last, bool camera = false)
        : version(std::isfinite(version_field) && version_field >= 0 && version_field <= 6 ? (int)version_field : 6)
    {
        f.chars("test", 30).f32(version_field);
        if (version >= 5) {
            header_field = f.size();
            // The sizes are not known yet, so zeros hold their place until a test patches them. A
            // test that leaves them alone keeps 0.
            f.i32(0).i32(0);
        }
        if (version >= 2) f.c8(camera ? 1 : 0);
        // With the optional parts left out, as in version 1, the header is 30 + 4 + 4 + 24 + 12 =
        // 74 bytes; version 6 adds two sizes and the flag for 83.
        f.i32(1).zeros(24).i32(objects).i32(first).i32(last);
    }
    // A set of the unit quad pair (types 0 and 1), or a record without geometry.
    SdFile &object(char type, const std::string &name)
    {
        f.c8(type).vec(1, 1, 1).str(name);
        // The texture name exists from version 3 on, and is always empty here.
        if (version >= 3) f.str("");
        if (type != 0 && type != 1) return *this; // no geometry
        f.i32(4).i32(2);
        for (const NqVECTOR &p : kQuad) f.vec((float)p.r, (float)p.s, (float)p.t);
        for (const auto &t : kQuadFaces) {
            f.i32(t[0]).i32(t[1]).i32(t[2]);
            // These 36 bytes per face also begin with version 3: a face takes 12 + 16 = 28 bytes
            // before it and 64 from then on.
            if (version >= 3) f.zeros(36);
            f.zeros(16);
        }
        return *this;
    }
    // Overwrites four bytes already written, lowest byte first, so it never moves what follows.
    // 291, or 0x123, becomes 23 01 00 00. The shift works on the unsigned value, so negative
    // numbers keep their bit pattern.
    void patch(size_t at, int32_t v)
    {
        for (int i = 0; i < 4; i++) f.b[at + (size_t)i] = (char)((uint32_t)v >> (8 * i));
    }
    // One object frame record translating by (x, 0, 0).
    SdFile &object_frame(const std::string &name, float x)
    {
        // Frame records carry the name from version 5 on. In older files only the order of the
        // records ties them to their sets.
        if (version >= 5) f.str(name);
        f.vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(x, 0, 0); // the stored matrix, not read back
        f.vec(x, 0, 0).vec(0, 0, 0).vec(1, 1, 1).vec(0, 0, 0);
        // 96 bytes of vectors stand before this point, and the 72 added from version 4 on make the
        // 168 bytes that the size sums use.
        if (version >= 4) f.zeros(72);
        return *this;
    }
};

TEST_F(SdTest, AVersionOneFileHasNoSizesNoCameraFlagAndShortFaces)
{
    SdFile s(1.0f, 1, 0, 0);
    ASSERT_EQ(s.f.size(), 74u);
    s.object(0, "old");
    // 132 bytes of record: type, vector, name with length, two counts, four points and two faces
    // of 28 bytes. There is no texture length in version 1.
    ASSERT_EQ(s.f.size(), 74u + 1 + 12 + 4 + 3 + 8 + 48 + 2 * 28);
    // Every frame opens with its number, which object_frame() does not write, so the caller adds
    // it once before the frame's records.
    s.f.i32(0);
    s.object_frame("old", 2);
    ASSERT_TRUE(s.f.save(path("v1.sd")));
    NqOBJ *m = model(1, 0);
    ASSERT_EQ(import(NqCLID_REALFLOWSD, path("v1.sd"), m), 1) << (errors().empty() ? "" : errors().back());
    NqINT version = -1;
    NqGetAttrs(m, NqRFMA_Version, &version, NqTAG_END);
    EXPECT_EQ(version, 1);
    NqObjectDelete(m);
    ASSERT_EQ(of_kind(NqCLID_TRISET).size(), 1u);
    EXPECT_EQ(name_of(of_kind(NqCLID_TRISET)[0]), "old");
    EXPECT_TRUE(errors().empty()) << "no sizes are checked before version 5";
    const std::vector<double> M = matrix_of(of_kind(NqCLID_TRISET)[0]);
    ASSERT_EQ(M.size(), 16u);
    EXPECT_NEAR(M[3], 2.0, 1e-9) << "the frame's translation";
}

// The field itself is held against 6, not its integer part: 6.01 would give 6 but is refused,
// while 5.5 is read as version 5.
TEST_F(SdTest, VersionFieldsAreReadByTheirIntegerPartOrRefused)
{
    struct Case {
        float field;
        int version; // -1: refused
    };
    for (const Case &c : {Case{5.5f, 5}, Case{6.0f, 6}, Case{0.0f, 0}, Case{6.01f, -1}, Case{NAN, -1},
                          Case{INFINITY, -1}, Case{-INFINITY, -1}, Case{-1.0f, -1}}) {
        SCOPED_TRACE(c.field);
        clearErrors();
        SdFile s(c.field, 0, 0, 0);
        ASSERT_TRUE(s.f.save(path("v.sd")));
        NqOBJ *m = model(0, 0);
        // Opening is enough to accept or refuse a file and to fill in the version, so nothing is
        // imported here.
        NqOBJ *io = open(NqCLID_REALFLOWSD, path("v.sd"), m);
        EXPECT_EQ(io != nullptr, c.version >= 0);
        NqINT version = -1;
        NqGetAttrs(m, NqRFMA_Version, &version, NqTAG_END);
        if (c.version >= 0) {
            EXPECT_EQ(version, c.version);
        } else {
            EXPECT_TRUE(reported("Need newer version to read this RealFlow .sd file"));
            // A refused file leaves the 0 of a fresh model. That looks the same as a true version
            // 0, which is why the returned object is checked as well.
            EXPECT_EQ(version, 0);
        }
        if (io) NqObjectDelete(io);
        NqObjectDelete(m);
    }
}

// Seven stray bytes between the frame number and the name length: the name is found 15 bytes
// into the record, reading goes on after it, and the record's length then differs from the
// frame size.
TEST_F(SdTest, AStrayRecordIsFoundAgainByTheSetsName)
{
    SdFile s(6.0f, 1, 0, 0);
    s.object(0, "box");
    const size_t header = s.f.size();
    // Both sizes are right for an undamaged file, 291 and 179, so the reports below come from the
    // stray bytes alone.
    s.patch(s.header_field, (int32_t)header);
    s.patch(s.header_field + 4, 4 + 4 + 3 + 168);
    s.f.i32(0).chars("\x07\x07\x07\x07\x07\x07\x07", 7);
    s.object_frame("box", 3);
    ASSERT_TRUE(s.f.save(path("stray.sd")));
    NqOBJ *m = model(1, 0);
    ASSERT_EQ(import(NqCLID_REALFLOWSD, path("stray.sd"), m), 1);
    NqObjectDelete(m);
    EXPECT_TRUE(reported("Reading our of sync by 15 bytes"));
    // 171 is the 3 characters of the name plus 168 bytes: the length is counted from where the
    // name was found, without the frame number, the stray bytes and the name's length. 179 is the
    // size from the header.
    EXPECT_TRUE(reported("Frame size doesn't match: 171 179"));
    ASSERT_EQ(of_kind(NqCLID_TRISET).size(), 1u);
    const std::vector<double> M = matrix_of(of_kind(NqCLID_TRISET)[0]);
    ASSERT_EQ(M.size(), 16u);
    EXPECT_NEAR(M[3], 3.0, 1e-9) << "the frame after the name was read";
}

// Bytes between the records and the frames: the header size says where the frames start; a
// frame size that differs from the records read is reported, and both leave the reading going.
TEST_F(SdTest, SizesThatDoNotMatchAreReportedAndReadingGoesOn)
{
    SdFile s(6.0f, 1, 0, 0);
    s.object(0, "box");
    const size_t header = s.f.size();
    // With "box" the records end at 291 and the header claims 295. The four bytes between them
    // hold -1, which would be taken for the frame number if reading did not move on to 295.
    s.patch(s.header_field, (int32_t)header + 4);
    s.patch(s.header_field + 4, 100);
    s.f.i32(-1).i32(0);
    s.object_frame("box", 1);
    ASSERT_TRUE(s.f.save(path("sizes.sd")));
    NqOBJ *m = model(1, 0);
    EXPECT_EQ(import(NqCLID_REALFLOWSD, path("sizes.sd"), m), 1);
    NqObjectDelete(m);
    EXPECT_TRUE(reported("Header size doesn't match: " + std::to_string(header) + " " + std::to_string(header + 4)));
    // The frame itself is complete and takes 179 bytes; only the stated 100 is wrong, and the
    // translation of 1 is still read.
    EXPECT_TRUE(reported("Frame size doesn't match: 179 100"));
    ASSERT_EQ(of_kind(NqCLID_TRISET).size(), 1u);
    EXPECT_NEAR(matrix_of(of_kind(NqCLID_TRISET)[0])[3], 1.0, 1e-9);
}

TEST_F(SdTest, WithAnimationOffOnlyTheStaticSetsAreImported)
{
    SdFile s(6.0f, 2, 0, 1);
    // The second record is of type 2, which brings no points or faces, and no set named "mark" may
    // come out of the import.
    s.object(0, "a").object(2, "mark");
    const size_t header = s.f.size();
    s.patch(s.header_field, (int32_t)header);
    // The 25 bytes for "mark" are type, vector, name length, 4 characters and an empty texture's
    // length. The frames of such an object are written like any other.
    ASSERT_EQ(header, kHeader6 + record_size("a", "", 4, 2) + 1 + 12 + 4 + 4 + 4) << "a type 2 record has no geometry";
    for (int f = 0; f < 2; f++) {
        s.f.i32(f);
        // The translations 5 and 6 are there to be ignored: the 0 expected at the end would turn
        // into one of them if a frame were read.
        s.object_frame("a", (float)f + 5);
        s.object_frame("mark", 0);
    }
    ASSERT_TRUE(s.f.save(path("static.sd")));
    NqOBJ *m = model(0, 0);
    ASSERT_EQ(import(NqCLID_REALFLOWSD, path("static.sd"), m), 1);
    NqObjectDelete(m);
    const std::vector<NqOBJ *> sets = of_kind(NqCLID_TRISET);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(name_of(sets[0]), "a");
    // No animation may be attached to the matrix when the option is off, although the file covers
    // two frames.
    EXPECT_EQ(NqSendMsgA3(sets[0], NqTTM_TAGISANIMATED, NqIntToWord(NqPRIMA_Matrix), NULL, NqIntToWord(-1)), nullptr);
    EXPECT_EQ(matrix_of(sets[0])[3], 0.0) << "no frame was read";
}

TEST_F(SdTest, RecordsThatCannotFitInsertNothing)
{
    // The count goes into the header on its own and build writes the records, so the two can be
    // made to disagree. Each case names a piece of the message it expects.
    struct Case {
        const char *what;
        std::function<void(SdFile &)> build;
        int objects;
        const char *report;
    };
    const std::vector<Case> cases = {
        {"object count beyond the file", [](SdFile &s) { s.object(0, "a"); }, 1000000, "Cannot read geometry"},
        {"negative object count", [](SdFile &) {}, -1, "Cannot read geometry"},
        {"name length beyond the file", [](SdFile &s) { s.f.c8(0).vec(0, 0, 0).i32(0x7ffffff0).zeros(40); }, 1,
         "Cannot read geometry"},
        {"negative name length", [](SdFile &s) { s.f.c8(0).vec(0, 0, 0).i32(-4).zeros(40); }, 1,
         "Cannot read geometry"},
        {"vertex count beyond the file",
         [](SdFile &s) { s.f.c8(0).vec(0, 0, 0).str("a").str("").i32(0x10000000).i32(1).zeros(40); }, 1,
         "Cannot read geometry"},
        {"negative face count", [](SdFile &s) { s.f.c8(0).vec(0, 0, 0).str("a").str("").i32(0).i32(-1).zeros(40); }, 1,
         "Cannot read geometry"},
        {"a face past the points",
         [](SdFile &s) {
             // Three points of 12 bytes are the first 36 zeros. The face then names points 0, 1
             // and 3, one past the last valid number 2, and the 52 zeros complete its 64 bytes, so
             // the file is long enough and only the point number is wrong.
             s.f.c8(0).vec(0, 0, 0).str("a").str("").i32(3).i32(1).zeros(36).i32(0).i32(1).i32(3).zeros(52);
         },
         1, "names point 3 of 3 points"},
        {"a second record cut short", [](SdFile &s) { s.object(0, "a").f.c8(0).vec(0, 0, 0).i32(10); }, 2,
         "Cannot read geometry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        // The sizes stay 0 in these files; each case already fails while the object records are
        // read.
        SdFile s(6.0f, c.objects, 0, 0);
        c.build(s);
        ASSERT_TRUE(s.f.save(path("bad.sd")));
        EXPECT_EQ(import(NqCLID_REALFLOWSD, path("bad.sd")), 0);
        // Nothing may be left behind, even where the first record was whole: in the last case set
        // "a" is complete and only the second record breaks off.
        EXPECT_TRUE(objects().empty());
        EXPECT_TRUE(reported(c.report)) << (errors().empty() ? "no report" : errors().back());
    }
}

TEST_F(SdTest, OnlySdNamesOpenForReading)
{
    SdFile s(6.0f, 0, 0, 0);
    // The same bytes are saved under both names, so the name alone decides. "SD" in capitals is
    // accepted, and an extension that merely begins with "sd" is not.
    ASSERT_TRUE(s.f.save(path("scene.SD")) && s.f.save(path("scene.sdx")));
    NqOBJ *io = open(NqCLID_REALFLOWSD, path("scene.SD"));
    EXPECT_NE(io, nullptr);
    if (io) NqObjectDelete(io);
    EXPECT_EQ(open(NqCLID_REALFLOWSD, path("scene.sdx")), nullptr);
    // Starting at -1 makes it visible that the call wrote the 0: a name of another kind yields no
    // object, but no error code either.
    NqINT error = -1;
    EXPECT_EQ(NqObjectCreate(NqCLID_REALFLOWSD, NqIEA_FileName, path("scene.sdx").c_str(), NqIEA_Mode, NqIntToWord(1),
                             NqRA_Error, &error, NqTAG_END),
              nullptr);
    EXPECT_EQ(error, 0);
}

} // namespace
