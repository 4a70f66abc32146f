// The radar objects' records: a scene of every class saved, loaded and saved again through the
// filer gives the same bytes and the same values; records of older versions read with their
// defaults; records cut short are refused.
#include <algorithm>
#include <fstream>

#include "nqobj/nqcube.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqraytr/nqrender.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "radar_fixture.h"

namespace {

// Fixture for tests that take an object's saved bytes, alter them and read them back through a
// temporary file. A null result from load means the record was refused; otherwise the caller
// deletes the object it gets.
class RadarRecords : public RadarTest {
  protected:
    void put_bytes(const std::string &p, const std::vector<unsigned char> &b)
    {
        // Binary mode keeps bytes equal to a line feed from being expanded on Windows. The stream
        // closes when the function returns, so load reads a complete file.
        std::ofstream out(p, std::ios::binary);
        out.write((const char *)b.data(), (std::streamsize)b.size());
    }
    NqOBJ *load(const std::vector<unsigned char> &b)
    {
        const std::string p = temp("nqradarrec");
        put_bytes(p, b);
        return storedrec::read(p);
    }
    // The saved record with its class entry's version changed and its last `cut` bytes left out.
    static std::vector<unsigned char> older(std::vector<unsigned char> b, NqCLID clid, int from, int to, size_t cut)
    {
        // The six bytes looked for are the class id's low 16 bits, low byte first, two zeros, the
        // version and a zero. Class id 0x1234 at version 2 is 34 12 00 00 02 00. An id above
        // 0xffff would not be found.
        const unsigned char entry[] = {
            (unsigned char)(clid & 0xff), (unsigned char)(clid >> 8), 0, 0, (unsigned char)from, 0};
        auto at = std::search(b.begin(), b.end(), std::begin(entry), std::end(entry));
        // An empty result means that the record has no entry of this class at version from;
        // callers assert that it is not empty.
        if (at == b.end()) return {};
        at[4] = (unsigned char)to;
        // Bytes are dropped from the end only, so this gives an older layout just when the newer
        // field is the last thing in the record.
        b.resize(b.size() - cut);
        return b;
    }
};

TEST_F(RadarRecords, ASceneOfEveryRadarClassSavesLoadsAndSavesTheSameBytes)
{
    // Float attributes are passed by address, so their values need variables; integers travel in
    // the argument itself through nqw.
    const NqFLOAT wl = 2, power = 30, noise = 0.4, rcs = 0.7, amplitude = 0.3;
    NqOBJ *tx = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTRANSMITTERA_WaveLength, &wl, NqTRANSMITTERA_Power,
                                        &power, NqTRANSMITTERA_Type, nqw(NqTRANSMITTERTYPE_FM), NqTAG_END);
    NqOBJ *rx = (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqRECEIVERA_Noise, &noise, NqRECEIVERA_Type,
                                        nqw(NqRECEIVERTYPE_MOBILE), NqTAG_END);
    const NqVECTOR at = {6.4, 0, 0};
    NqSendMsgA3(rx, NqRECEIVERM_NEWANTENNA, NULL, NULL, (void *)&at);
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTARGETA_RCS, &rcs, NqTARGETA_Type,
                                            nqw(NqTARGETTYPE_FIXEDWING), NqTARGETA_Tracking, nqw(0), NqTAG_END);
    NqOBJ *radar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqBISTATICRADARA_Freshnel, nqw(1),
                                           NqBISTATICRADARA_FreshnelAmplitude, &amplitude, NqTAG_END);
    const NqVECTOR sites[3] = {{6.4, 0, 0.05}, {6.4, 0.1, 0}, {6.4, 0.2, 0}};
    for (int i = 0; i < 3; i++) {
        // The first site becomes a receiver and the other two transmitters. One receiver with two
        // transmitters makes two pairs, which agrees with the two baselines and two spheres
        // expected below.
        NqOBJ *s = (NqOBJ *)NqSendMsgA(radar, i ? NqBISTATICRADARM_NEWTRANSMITTER : NqBISTATICRADARM_NEWRECEIVER, NULL);
        NqSetAttrs(s, NqPRIMA_Position, &sites[i], NqTAG_END);
    }
    // The target's id ties the solution to it and is what FINDSOLUTION looks for after the load.
    // ColorBy is given a value other than NONE so that its loss in the record can be seen.
    NqOBJ *solution = (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqSOLUTIONA_TargetId, nqw(get_int(target, NqBIBASEA_Id)),
                                              NqSOLUTIONA_ColorBy, nqw(NqSOLUTIONCOLOR_RECEIVER), NqTAG_END);
    NqBITARGETREC T = {get_int(target, NqBIBASEA_Id), {1, 0, 0, 1}, {6.401, 0.001, 0}, rcs};
    NqBIRECEIVERREC R = {"R", get_int(rx, NqBIBASEA_Id), {0, 1, 0, 1}, noise, {6.4, 0, 0}};
    NqBITRANSMITTERREC X = {"T", get_int(tx, NqBIBASEA_Id), {0, 0, 1, 1}, {6.4, 0.002, 0}, wl, power};
    ASSERT_NE(NqSendMsgA3(solution, NqSOLUTIONM_MAKESOLUTION, &T, &R, &X), nullptr);
    // The solution is put under the radar, so it is saved and loaded as part of it.
    NqSendMsgA3(radar, NqLEVM_ADDTAIL, NULL, NULL, solution);
    NqOBJ *scene = scene_of({tx, rx, target, radar});
    // The geometry is asked for before the save so that it is in the record; the loaded radar then
    // has to find it again.
    NqOBJ *made_geom = (NqOBJ *)NqSendMsgA(radar, NqBISTATICRADARM_GETGEOMETRY, NULL);
    ASSERT_EQ(of_class(made_geom, NqCLID_BIBASELINE).size(), 2u);
    ASSERT_EQ(of_class(made_geom, NqCLID_SPHERE).size(), 2u);
    const NqINT tx_id = get_int(tx, NqBIBASEA_Id), rx_id = get_int(rx, NqBIBASEA_Id);

    NqHostRunReconstructsUntilQuiet(10); // the target's model loads its parts
    std::vector<unsigned char> first, second;
    NqOBJ *back = save_load_save(scene, &first, &second);
    ASSERT_NE(back, nullptr);
    NqHostRunReconstructsUntilQuiet(10);
    // Without this, two empty saves would count as the same bytes.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "save, load, save: the same bytes";
    // at(0) throws when the class is missing from the loaded scene, so the test fails there and
    // does not go on with a bad pointer.
    NqOBJ *ltx = of_class(back, NqCLID_TRANSMITTER).at(0), *lrx = of_class(back, NqCLID_RECEIVER).at(0);
    NqOBJ *ltarget = of_class(back, NqCLID_TARGET).at(0), *lradar = of_class(back, NqCLID_BISTATICRADAR).at(0);
    EXPECT_EQ(get_int(ltx, NqBIBASEA_Id), tx_id);
    EXPECT_EQ(get_float(ltx, NqTRANSMITTERA_WaveLength), 2);
    EXPECT_EQ(get_float(ltx, NqTRANSMITTERA_Power), 30);
    EXPECT_EQ(get_int(ltx, NqTRANSMITTERA_Type), NqTRANSMITTERTYPE_FM);
    EXPECT_EQ(get_int(lrx, NqBIBASEA_Id), rx_id);
    EXPECT_EQ(get_int(lrx, NqRECEIVERA_Type), NqRECEIVERTYPE_MOBILE);
    // An exact comparison: 0.4 has no exact binary form, so a record that stored it with less
    // precision would give a different number.
    EXPECT_EQ(get_float(lrx, NqRECEIVERA_Noise), 0.4);
    EXPECT_EQ(of_class(lrx, NqCLID_SPHERE).size(), 1u);
    EXPECT_EQ(get_float(ltarget, NqTARGETA_RCS), 0.7);
    EXPECT_EQ(get_int(ltarget, NqTARGETA_Type), NqTARGETTYPE_FIXEDWING);
    EXPECT_EQ(get_int(ltarget, NqTARGETA_Tracking), 0);
    EXPECT_EQ(of_class(ltarget, NqCLID_FILEINSTANCE).size(), 1u) << "the saved model, not a second one";
    // The loaded model names its file at once and shows the parts it showed, before any time step.
    ASSERT_FALSE(children(child(target, 0)).empty());
    // The original is known to have parts at this point, so equal counts cannot both be zero.
    EXPECT_EQ(children(child(ltarget, 0)).size(), children(child(target, 0)).size());
    EXPECT_EQ(get_int(lradar, NqBISTATICRADARA_Freshnel), 1);
    EXPECT_EQ(get_float(lradar, NqBISTATICRADARA_FreshnelAmplitude), 0.3);
    NqOBJ *geom = (NqOBJ *)NqSendMsgA(lradar, NqBISTATICRADARM_GETGEOMETRY, NULL);
    // Counted after GETGEOMETRY was sent, so a second geometry made beside the loaded one would
    // show as 2.
    EXPECT_EQ(of_class(lradar, NqCLID_RADARGEOM).size(), 1u);
    EXPECT_EQ(of_class(geom, NqCLID_BIBASELINE).size(), 2u);
    EXPECT_EQ(of_class(geom, NqCLID_SPHERE).size(), 2u);
    NqOBJ *lsolution =
        (NqOBJ *)NqSendMsgA3(lradar, NqBISTATICRADARM_FINDSOLUTION, NULL, NULL, nqw(get_int(target, NqBIBASEA_Id)));
    ASSERT_NE(lsolution, nullptr);
    EXPECT_EQ(get_int(lsolution, NqSOLUTIONA_ColorBy), NqSOLUTIONCOLOR_NONE) << "colour by is not saved";
    EXPECT_EQ(of_class(lsolution, NqCLID_BISTATIC).size(), 1u);
    NqObjectDelete(back);
    NqObjectDelete(scene);
}

// The scene of sites, a tracked target, a pair and its geometry renders after the load as it did
// before: the same surfaces in the same order (of the host's stand-ins only the NURBS render
// into the recording engine: the track's curve).
TEST_F(RadarRecords, ALoadedSceneRendersAsTheSavedOne)
{
    // The classes are registered only when NqCLID_FRBASE is not there yet, as an earlier test in
    // the same process may have registered them.
    if (!NqClassFind(NqCLID_FRBASE)) {
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
    }
    NqOBJ *tx = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END);
    NqOBJ *rx = (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqTAG_END);
    const NqVECTOR at = {6.4, 0, 0};
    NqSendMsgA3(rx, NqRECEIVERM_NEWANTENNA, NULL, NULL, (void *)&at);
    NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTAG_END);
    NqOBJ *radar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqBISTATICRADARA_Freshnel, nqw(1), NqTAG_END);
    const NqVECTOR sites[3] = {{6.4, 0, 0.05}, {6.4, 0.1, 0}, {6.4, 0.2, 0}};
    for (int i = 0; i < 3; i++) {
        NqOBJ *s = (NqOBJ *)NqSendMsgA(radar, i ? NqBISTATICRADARM_NEWTRANSMITTER : NqBISTATICRADARM_NEWRECEIVER, NULL);
        NqSetAttrs(s, NqPRIMA_Position, &sites[i], NqTAG_END);
    }
    NqOBJ *scene = scene_of({tx, rx, target, radar});
    NqSendMsgA(radar, NqBISTATICRADARM_GETGEOMETRY, NULL);
    NqHostRunReconstructsUntilQuiet(10);
    NqOBJ *rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
    ASSERT_NE(rt, nullptr);
    // Renders a level into the recording engine and returns the class ids of the surfaces begun,
    // in order. Comparing two results therefore checks the kinds, the number and the order
    // together.
    auto surfaces = [&](NqOBJ *level) {
        // The log is emptied first, or the second call would also return the surfaces of the
        // first.
        NqHostRenderClear(rt);
        EXPECT_TRUE(NqSendMsg(level, NqPRIMM_RENDER, NqPRIMA_RenderEngine, rt, NqTAG_END));
        std::vector<NqCLID> out;
        for (const NqRenderRecord &rec : NqHostRenderLog(rt))
            if (rec.method == NqFRM_BEGINSURFACE) out.push_back(rec.clid);
        return out;
    };
    for (int i = 0; i < 3; i++) {
        const NqVECTOR to = {6.4, 0, 0.01 * i};
        // The position is set before the time message, so each time finds the target at its new
        // place: height 0 at time 0, 0.01 at time 1 and 0.02 at time 2. These points give the
        // track its curve.
        NqSetAttrs(target, NqPRIMA_Position, &to, NqTAG_END);
        NqFLOAT time = i;
        NqSendMsgA3(target, NqTTM_TIME, NULL, NULL, &time);
    }
    NqHostRunReconstructsUntilQuiet(10);
    const std::vector<NqCLID> made = surfaces(scene);
    std::vector<unsigned char> first, second;
    NqOBJ *back = save_load_save(scene, &first, &second);
    ASSERT_NE(back, nullptr);
    NqHostRunReconstructsUntilQuiet(10);
    // Two scenes that render nothing would compare equal, so the saved one must have given at
    // least one surface.
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(surfaces(back), made);
    NqObjectDelete(back);
    NqObjectDelete(scene);
    NqObjectDelete(rt);
}

// A version-1 radar record has no amplitude, a version-0 geometry record neither: both read 0.
TEST_F(RadarRecords, OlderRecordsReadWithoutTheAmplitude)
{
    const NqFLOAT amplitude = 0.3;
    // Both objects get a nonzero amplitude and a flag set to 1, so a default read for the first
    // can be told from a stored value kept for the second.
    NqOBJ *radar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqBISTATICRADARA_FreshnelAmplitude, &amplitude,
                                           NqBISTATICRADARA_Freshnel, nqw(1), NqTAG_END);
    NqOBJ *geom = (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqRADARGEOMA_FreshnelAmplitude, &amplitude,
                                          NqRADARGEOMA_Geoid, nqw(1), NqTAG_END);
    struct Case {
        NqOBJ *o;
        NqCLID clid;
        // version has to be the one the class writes now, or older finds no entry to change. The
        // radar goes from 2 back to 1, the geometry from 1 back to 0.
        int version, older;
        NqINT amplitude_tag, flag_tag;
    } cases[] = {{radar, NqCLID_BISTATICRADAR, 2, 1, NqBISTATICRADARA_FreshnelAmplitude, NqBISTATICRADARA_Freshnel},
                 {geom, NqCLID_RADARGEOM, 1, 0, NqRADARGEOMA_FreshnelAmplitude, NqRADARGEOMA_Geoid}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        const std::vector<unsigned char> now = storedrec::written(c.o);
        NqOBJ *same = load(now);
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(get_float(same, c.amplitude_tag), 0.3);
        // The amplitude is the last field of both records, so cutting one NqFLOAT leaves the
        // layout of the version before.
        const std::vector<unsigned char> old = older(now, c.clid, c.version, c.older, sizeof(NqFLOAT));
        // This also proves that the class entry is found, so the refusal of the newer version
        // further down is not merely that of an empty file.
        ASSERT_FALSE(old.empty());
        NqOBJ *back = load(old);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(get_float(back, c.amplitude_tag), 0.0);
        EXPECT_EQ(get_int(back, c.flag_tag), 1) << "the flags before it are read";
        // A record newer than the class is refused.
        EXPECT_EQ(load(older(now, c.clid, c.version, c.version + 1, 0)), nullptr);
        NqObjectDelete(back);
        NqObjectDelete(same);
        // The objects are deleted inside the loop, so each may stand in one row only.
        NqObjectDelete(c.o);
    }
}

// Every class's record cut short, or with flags no version writes, is refused.
TEST_F(RadarRecords, DamagedRecordsAreRefused)
{
    const NqVECTOR at = {6.4, 0, 0};
    NqOBJ *objects[] = {
        (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqPRIMA_Position, &at, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_RADARGEOM, NqTAG_END),
        (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqTAG_END),
    };
    for (NqOBJ *o : objects) {
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(((NqOBJECT *)o)->clid);
        std::vector<unsigned char> b = storedrec::written(o);
        // Keeps every cut below shorter than the record: with 9 bytes the cuts are 1, 4 and 4.
        ASSERT_GT(b.size(), 8u);
        // The untouched record must read and write back the same first, so that the refusals below
        // are due to the cut.
        EXPECT_TRUE(storedrec::rewrites_the_same(o));
        for (size_t cut : {size_t(1), size_t(4), b.size() / 2}) {
            std::vector<unsigned char> shorter(b.begin(), b.end() - cut);
            EXPECT_EQ(load(shorter), nullptr) << cut;
        }
        NqObjectDelete(o);
    }
    // Flags beyond the three switches in a radar pair's record (flags, serial, amplitude last).
    NqOBJ *radar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END);
    std::vector<unsigned char> b = storedrec::written(radar);
    // Counted from the end, past the amplitude, the serial and the flags themselves, so the offset
    // depends on these three staying the last fields.
    const size_t flags = b.size() - sizeof(NqFLOAT) - 2 * sizeof(NqINT);
    // 5 is binary 101: a new pair has the first and third switch on. The check also confirms that
    // the offset hits the flags before they are overwritten.
    ASSERT_EQ(b[flags], 5);
    // 0x48 is binary 1001000, with bits 3 and 6 set and none of the three lowest bits.
    b[flags] = 0x48;
    EXPECT_EQ(load(b), nullptr);
    NqObjectDelete(radar);
}

} // namespace

// ---- the mission's record ----

class MissionRecords : public RadarRecords {
  protected:
    void SetUp() override
    {
        RadarRecords::SetUp();
        // Stops the test here when the mission class is not registered, before any test body
        // creates a mission.
        ASSERT_NE(NqClassFind(NqCLID_MISSION), nullptr);
    }
    static std::string text_of(NqOBJ *o)
    {
        char *t = nullptr;
        NqGetAttrs(o, NqMISSIONA_Text, &t, NqTAG_END);
        return t ? t : "<none>";
    }
    // A mission's record: its text's length stands before the text, ColorBy and AutoSelect.
    static size_t length_at(const std::vector<unsigned char> &b, size_t text) { return b.size() - 8 - text - 4; }
};

// A text longer than any fixed buffer comes back whole, and so do the other fields.
TEST_F(MissionRecords, TextsOfAnyLengthRoundTrip)
{
    // 511 and 512 stand on both sides of a 512-byte limit, with 0 as the empty text and 5000 far
    // beyond.
    for (size_t n : {size_t(0), size_t(3), size_t(511), size_t(512), size_t(5000)}) {
        SCOPED_TRACE(n);
        std::string text(n, 'x');
        // The repeating alphabet shows a lost or shifted piece, which a text of one letter would
        // hide.
        for (size_t i = 0; i < n; i++) text[i] = (char)('a' + i % 26);
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqMISSIONA_Text, text.c_str(), NqMISSIONA_ColorBy,
                                           nqw(NqSOLUTIONCOLOR_RECEIVER), NqMISSIONA_AutoSelect, nqw(1),
                                           NqMISSIONA_ShowBases, nqw(0), NqTAG_END);
        ASSERT_NE(m, nullptr);
        const std::vector<unsigned char> b = storedrec::written(m);
        // For a text of 3 the length starts 15 bytes before the end: 4 bytes of length, 3 of text,
        // 4 of ColorBy and 4 of AutoSelect.
        const size_t at = length_at(b, n);
        // Only the low byte of the length is compared: 255 for 511, 0 for 512 and 136 for 5000.
        EXPECT_EQ(b[at], n & 0xff);
        EXPECT_EQ(std::string(b.begin() + (long)at + 4, b.begin() + (long)at + 4 + (long)n), text);
        NqOBJ *back = load(b);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(text_of(back), text);
        EXPECT_EQ(get_int(back, NqMISSIONA_ColorBy), NqSOLUTIONCOLOR_RECEIVER);
        EXPECT_EQ(get_int(back, NqMISSIONA_AutoSelect), 1);
        EXPECT_EQ(get_int(back, NqMISSIONA_ShowBases), 0);
        EXPECT_TRUE(storedrec::written(back) == b) << "save, load, save: the same bytes";
        NqObjectDelete(back);
        NqObjectDelete(m);
    }
}

TEST_F(MissionRecords, AVersionZeroRecordReadsWithoutAutoSelect)
{
    // AutoSelect is saved as 1, so the 0 expected after the load can only be the default for a
    // record that lacks it.
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqMISSIONA_Text, "abc", NqMISSIONA_AutoSelect, nqw(1),
                                       NqMISSIONA_ColorBy, nqw(NqSOLUTIONCOLOR_TRANSMITTER), NqTAG_END);
    const std::vector<unsigned char> now = storedrec::written(m);
    // The 4 bytes cut are AutoSelect, the last field; ColorBy then ends the record and must still
    // be read.
    const std::vector<unsigned char> old = older(now, NqCLID_MISSION, 1, 0, 4);
    ASSERT_FALSE(old.empty());
    NqOBJ *back = load(old);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqMISSIONA_AutoSelect), 0);
    EXPECT_EQ(get_int(back, NqMISSIONA_ColorBy), NqSOLUTIONCOLOR_TRANSMITTER);
    EXPECT_EQ(text_of(back), "abc");
    EXPECT_EQ(load(older(now, NqCLID_MISSION, 1, 2, 0)), nullptr) << "a record newer than the class";
    NqObjectDelete(back);
    NqObjectDelete(m);
}

// A length that is negative or beyond what the file holds, or a record cut short, is refused;
// the mission that reads it keeps what it had.
TEST_F(MissionRecords, HostileLengthsAndShortRecordsAreRefused)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqMISSIONA_Text, "abc", NqTAG_END);
    const std::vector<unsigned char> b = storedrec::written(m);
    const size_t at = length_at(b, 3);
    // Confirms that the offset points at the text's length before the bytes there are replaced.
    ASSERT_EQ(b[at], 3);
    struct Case {
        const char *what;
        // Kept unsigned so that the bit patterns can be written plainly. Read as signed 32-bit
        // numbers, 0xffffffff is -1, 0x80000000 is the lowest value and 0x7fffffff the highest.
        uint32_t length;
    } cases[] = {{"-1", 0xffffffffu}, {"beyond the file", 1000}, {"huge", 0x7fffffffu}, {"most negative", 0x80000000u}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bad = b;
        // Written low byte first, as the record stores it: 1000 is 0x3e8 and becomes e8 03 00 00.
        for (int i = 0; i < 4; i++) bad[at + (size_t)i] = (unsigned char)(c.length >> (8 * i));
        EXPECT_EQ(load(bad), nullptr);
    }
    // Cuts of 1 and 4 take part or all of AutoSelect, 9 takes both integers and the last letter of
    // the text. The cut of 4 is refused here because the entry still says version 1, while the
    // same bytes marked version 0 are read.
    for (size_t cut : {size_t(1), size_t(4), size_t(9), b.size() / 2}) {
        std::vector<unsigned char> shorter(b.begin(), b.end() - (long)cut);
        EXPECT_EQ(load(shorter), nullptr) << cut;
    }
    NqObjectDelete(m);
}
