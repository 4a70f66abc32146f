// The scene exporter's writers: each object of the table as the script lines that rebuild it,
// with its name, placement, place in the hierarchy and geometry. Numbers are written so that
// they read back as the same double, texts as string literals no character can end early, and
// lines of any length.
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqobj/nqtrimnurbs.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "plugins/io/js/nqjsio.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjstext.h"

namespace {

using nqjstext::append_number;

// One remembered wrapper path in st->includes. The list hands out NqNODE pointers that are cast
// straight back to IncludeNode, so node has to stay the first member.
struct IncludeNode {
    NqNODE node;
    // The entry's own copy of the path. nqjs_free_includes works out the block's size as strlen +
    // 1, so the text must not change length while it is in the list.
    char *path;
};

// ---- the table ----

enum class Op {
    // Closes every row table. The loops over rows have no count and stop only here, so a table
    // without this row would be read past its end.
    END,
    // From VEC to ENUM one row gives at most one setter line, written by attr_line. The ops from
    // LEVEL on stand for whole blocks and go through block_line. A new op needs its case there or
    // in attr_line, and in type_of, reach_of or lines_of as well, or the allow-list will not cover
    // what its lines set.
    VEC,
    DBL,
    INT,
    BOOL,
    STR,
    ENUM,
    LEVEL,
    LIGHT,
    MAP,
    CURVE,
    MESH,
    PART1,
    PART2,
    PART3,
    POLY,
    TRISET,
    SUBDIV,
    CAMERA,
    SKELETON
};
// How NqWriteObjects orders an object's opening lines. SEP starts with blank space and then asks
// for the include; CUBE does the same without the blank space; SPHERE writes its placement before
// its name; LEVEL has no blank space and asks for its include after name and placement.
enum class Shape { SEP, SPHERE, LEVEL, CUBE };

// One row of a class description, read twice: by the writers to make script lines, and by the
// allow-list to work out which SETs those lines need. Both uses share the tag, so a changed row
// changes the output and the permission together.
struct Line {
    Op op;
    const char *name;          // the attribute's script name
    NqINT tag;                 // POLY: the tag of the point after the row (0: none)
    const char *const *values; // ENUM: the constants by value, NULL-terminated
    const char *comment;       // written after the line
    // The comment text defaults to none, so that most rows can leave it out.
    constexpr Line(Op o, const char *n, NqINT t, const char *const *v, const char *c = nullptr)
        : op(o), name(n), tag(t), values(v), comment(c)
    {
    }
};

// Everything the exporter knows about one object class: the script class to construct, the wrapper
// script that defines it, the order of the opening lines and the rows that follow them.
struct ClassRow {
    NqCLID clid;
    const char *script_class;
    const char *path;
    Shape shape;
    const Line *lines;
};

// In this and the following tables the position is the attribute's value: type 2 is written as
// NqSUBDIVTYPE_SMOOTHTRIANGLE. Entries must keep the order of the values, and the closing null is
// what enum_line counts up to.
const char *const subdiv_types[] = {"NqSUBDIVTYPE_SMOOTH", "NqSUBDIVTYPE_SMOOTHBILINEAR", "NqSUBDIVTYPE_SMOOTHTRIANGLE",
                                    "NqSUBDIVTYPE_POLYGONAL", nullptr};
const char *const select_res[] = {"NqSUBDIVR_POINT", "NqSUBDIVR_EDGE", "NqSUBDIVR_FACE", nullptr};
const char *const level_booleans[] = {"NqBOOL_OR", "NqBOOL_AND", "NqBOOL_BRT", "NqBOOL_MAP", nullptr};
const char *const level_simulations[] = {"NqSIT_INACTIVE", "NqSIT_BOTH", "NqSIT_SUBJECT", "NqSIT_OBJECT", nullptr};
const char *const falloffs[] = {"NqLFO_NONE", "NqLFO_LOCAL", "NqFLO_DISTANCE", "NqFLO_DISTANCESQUARED", nullptr};
const char *const shadows[] = {"NqLSS_NONE", "NqLSS_RAYTRACED", "NqLSS_MAPPED", nullptr};
const char *const angle_systems[] = {"NqSKS_HPT", "NqSKS_HPB", nullptr};
const char *const anim_methods[] = {"NqANIMMTH_ANGLES", "NqANIMMTH_POSITION", "NqANIMMTH_NONE", nullptr};
const char *const skeleton_types[] = {"NqSKI_ANGLE", "NqSKI_QUATERNION", nullptr};

// clang-format off
const Line rows_128[] = {{Op::LEVEL, nullptr, 0, nullptr},
    {Op::BOOL, "ClosedU", NqNUMA_ClosedU, nullptr},
    {Op::BOOL, "ClosedV", NqNUMA_ClosedV, nullptr},
    {Op::INT, "OrderU", NqNUMA_OrderU, nullptr},
    {Op::INT, "OrderV", NqNUMA_OrderV, nullptr},
    {Op::INT, "CountU", NqNUMA_CountU, nullptr},
    {Op::INT, "CountV", NqNUMA_CountV, nullptr},
    {Op::MESH, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// Rows are written from top to bottom, so the script has set Closed, Order and Count before the
// first point or knot line of the CURVE block arrives. The mesh, triset and subdivision tables
// keep the same order, sizes before elements.
const Line rows_130[] = {{Op::BOOL, "Closed", NqNUA_Closed, nullptr},
    {Op::INT, "Order", NqNUA_Order, nullptr},
    {Op::INT, "Count", NqNUA_Count, nullptr},
    {Op::CURVE, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_131[] = {{Op::VEC, "Center", NqSPHA_Center, nullptr},
    {Op::VEC, "A", NqSPHA_A, nullptr},
    {Op::VEC, "B", NqSPHA_B, nullptr},
    {Op::VEC, "C", NqSPHA_C, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// No rows of its own: an instance is written as its include, construction, name and placement,
// which NqWriteObjects writes for each class.
const Line rows_132[] = {{Op::END, nullptr, 0, nullptr}};
const Line rows_133[] = {{Op::SKELETON, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_143[] = {{Op::LEVEL, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_151[] = {{Op::VEC, "P0", NqRECTA_P0, nullptr},
    {Op::VEC, "P1", NqRECTA_P1, nullptr},
    {Op::VEC, "P2", NqRECTA_P2, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_152[] = {{Op::VEC, "P0", NqCUBEA_P0, nullptr},
    {Op::VEC, "P1", NqCUBEA_P1, nullptr},
    {Op::VEC, "P2", NqCUBEA_P2, nullptr},
    {Op::VEC, "P3", NqCUBEA_P3, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqCUBEA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_155[] = {{Op::VEC, "P0", NqPYRAA_P0, nullptr},
    {Op::VEC, "P1", NqPYRAA_P1, nullptr},
    {Op::VEC, "P2", NqPYRAA_P2, nullptr},
    {Op::VEC, "P3", NqPYRAA_P3, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_156[] = {{Op::VEC, "P0", NqCUTPA_P0, nullptr},
    {Op::VEC, "P1", NqCUTPA_P1, nullptr},
    {Op::VEC, "P2", NqCUTPA_P2, nullptr},
    {Op::VEC, "P3", NqCUTPA_P3, nullptr},
    {Op::VEC, "P4", NqCUTPA_P4, nullptr},
    {Op::VEC, "P5", NqCUTPA_P5, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqCUTPA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_159[] = {{Op::VEC, "Center", NqELLIPSEA_Center, nullptr},
    {Op::VEC, "A", NqELLIPSEA_A, nullptr},
    {Op::VEC, "B", NqELLIPSEA_B, nullptr},
    {Op::DBL, "AS", NqELLIPSEA_AS, nullptr},
    {Op::DBL, "AE", NqELLIPSEA_AE, nullptr},
    {Op::BOOL, "Sector", NqELLIPSEA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_172[] = {{Op::VEC, "Center", NqCYLA_Center, nullptr},
    {Op::VEC, "A", NqCYLA_A, nullptr},
    {Op::VEC, "B", NqCYLA_B, nullptr},
    {Op::VEC, "C", NqCYLA_C, nullptr},
    {Op::VEC, "P1", NqCYLA_P1, nullptr},
    {Op::VEC, "N1", NqCYLA_N1, nullptr},
    {Op::VEC, "M1", NqCYLA_M1, nullptr},
    {Op::VEC, "P2", NqCYLA_P2, nullptr},
    {Op::VEC, "N2", NqCYLA_N2, nullptr},
    {Op::VEC, "M2", NqCYLA_M2, nullptr},
    {Op::DBL, "AS", NqCYLA_AS, nullptr},
    {Op::DBL, "AE", NqCYLA_AE, nullptr},
    {Op::BOOL, "Sector", NqCYLA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqCYLA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_173[] = {{Op::VEC, "Center", NqCONEA_Center, nullptr},
    {Op::VEC, "A", NqCONEA_A, nullptr},
    {Op::VEC, "B", NqCONEA_B, nullptr},
    {Op::VEC, "C", NqCONEA_C, nullptr},
    {Op::VEC, "P", NqCONEA_P, nullptr},
    {Op::VEC, "N", NqCONEA_N, nullptr},
    {Op::VEC, "M", NqCONEA_M, nullptr},
    {Op::DBL, "AS", NqCONEA_AS, nullptr},
    {Op::DBL, "AE", NqCONEA_AE, nullptr},
    {Op::BOOL, "Sector", NqCONEA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_175[] = {{Op::VEC, "Center", NqCUTCONEA_Center, nullptr},
    {Op::VEC, "A", NqCUTCONEA_A, nullptr},
    {Op::VEC, "B", NqCUTCONEA_B, nullptr},
    {Op::VEC, "C", NqCUTCONEA_C, nullptr},
    {Op::VEC, "P1", NqCUTCONEA_P1, nullptr},
    {Op::VEC, "N1", NqCUTCONEA_N1, nullptr},
    {Op::VEC, "M1", NqCUTCONEA_M1, nullptr},
    {Op::VEC, "P2", NqCUTCONEA_P2, nullptr},
    {Op::VEC, "N2", NqCUTCONEA_N2, nullptr},
    {Op::VEC, "M2", NqCUTCONEA_M2, nullptr},
    {Op::DBL, "AS", NqCUTCONEA_AS, nullptr},
    {Op::DBL, "AE", NqCUTCONEA_AE, nullptr},
    {Op::BOOL, "Sector", NqCUTCONEA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqCUTCONEA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_177[] = {{Op::VEC, "Center", NqHYPA_Center, nullptr},
    {Op::VEC, "A", NqHYPA_A, nullptr},
    {Op::VEC, "B", NqHYPA_B, nullptr},
    {Op::VEC, "C", NqHYPA_C, nullptr},
    {Op::VEC, "P1", NqHYPA_P1, nullptr},
    {Op::VEC, "N1", NqHYPA_N1, nullptr},
    {Op::VEC, "M1", NqHYPA_M1, nullptr},
    {Op::VEC, "P2", NqHYPA_P2, nullptr},
    {Op::VEC, "N2", NqHYPA_N2, nullptr},
    {Op::VEC, "M2", NqHYPA_M2, nullptr},
    {Op::DBL, "AS", NqHYPA_AS, nullptr},
    {Op::DBL, "AE", NqHYPA_AE, nullptr},
    {Op::BOOL, "Sector", NqHYPA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqHYPA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_179[] = {{Op::VEC, "Center", NqELLSEGA_Center, nullptr},
    {Op::VEC, "A", NqELLSEGA_A, nullptr},
    {Op::VEC, "B", NqELLSEGA_B, nullptr},
    {Op::VEC, "C", NqELLSEGA_C, nullptr},
    {Op::VEC, "P1", NqELLSEGA_P1, nullptr},
    {Op::VEC, "N1", NqELLSEGA_N1, nullptr},
    {Op::VEC, "M1", NqELLSEGA_M1, nullptr},
    {Op::VEC, "P2", NqELLSEGA_P2, nullptr},
    {Op::VEC, "N2", NqELLSEGA_N2, nullptr},
    {Op::VEC, "M2", NqELLSEGA_M2, nullptr},
    {Op::DBL, "AS", NqELLSEGA_AS, nullptr},
    {Op::DBL, "AE", NqELLSEGA_AE, nullptr},
    {Op::BOOL, "Sector", NqELLSEGA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqELLSEGA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// The curve rows of rows_130 with four switches added. They stand before CURVE, so the points and
// knots come last here too.
const Line rows_215[] = {{Op::BOOL, "Closed", NqNUA_Closed, nullptr},
    {Op::INT, "Order", NqNUA_Order, nullptr},
    {Op::INT, "Count", NqNUA_Count, nullptr},
    {Op::BOOL, "Cut", NqTMNUA_Cut, nullptr},
    {Op::BOOL, "Invert", NqTMNUA_Invert, nullptr},
    {Op::BOOL, "WrapU", NqTMNUA_WrapU, nullptr},
    {Op::BOOL, "WrapV", NqTMNUA_WrapV, nullptr},
    {Op::CURVE, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_309[] = {{Op::PART1, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_310[] = {{Op::PART2, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_311[] = {{Op::PART3, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_332[] = {{Op::CAMERA, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_501[] = {{Op::LIGHT, nullptr, 0, nullptr},
    {Op::VEC, "Center", NqLSPA_Center, nullptr},
    {Op::VEC, "Ray", NqLSPA_Ray, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_505[] = {{Op::LIGHT, nullptr, 0, nullptr},
    {Op::VEC, "Center", NqLSDA_Center, nullptr},
    {Op::VEC, "Ray", NqLSDA_Ray, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_509[] = {{Op::LIGHT, nullptr, 0, nullptr},
    {Op::VEC, "Center", NqLSSA_Center, nullptr},
    {Op::VEC, "Ray", NqLSSA_Ray, nullptr},
    {Op::VEC, "A1", NqLSSA_A1, nullptr},
    {Op::VEC, "A2", NqLSSA_A2, nullptr},
    {Op::STR, "Material", NqLSA_Material, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// Two shared blocks and nothing else. The LEVEL block writes lines only if the object really is of
// the level kind, which nqputs_level asks at run time.
const Line rows_512[] = {{Op::LEVEL, nullptr, 0, nullptr},
    {Op::LIGHT, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_515[] = {{Op::MAP, nullptr, 0, nullptr},
    {Op::VEC, "P0", NqPARMAPA_P0, nullptr},
    {Op::VEC, "P1", NqPARMAPA_P1, nullptr},
    {Op::VEC, "P2", NqPARMAPA_P2, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// There is no MAP row here, so this mapping writes its Translate row but neither a source line nor
// the other lines of map_lines. The tables for 524 and 530 are built the same way.
const Line rows_520[] = {{Op::VEC, "Center", NqCYLMAPA_Center, nullptr},
    {Op::VEC, "A", NqCYLMAPA_A, nullptr},
    {Op::VEC, "B", NqCYLMAPA_B, nullptr},
    {Op::VEC, "C", NqCYLMAPA_C, nullptr},
    {Op::VEC, "P1", NqCYLMAPA_P1, nullptr},
    {Op::VEC, "N1", NqCYLMAPA_N1, nullptr},
    {Op::VEC, "M1", NqCYLMAPA_M1, nullptr},
    {Op::VEC, "P2", NqCYLMAPA_P2, nullptr},
    {Op::VEC, "N2", NqCYLMAPA_N2, nullptr},
    {Op::VEC, "M2", NqCYLMAPA_M2, nullptr},
    {Op::DBL, "AS", NqCYLMAPA_AS, nullptr},
    {Op::DBL, "AE", NqCYLMAPA_AE, nullptr},
    {Op::VEC, "Translate", NqMAPA_Translate, nullptr},
    {Op::BOOL, "Sector", NqCYLMAPA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::BOOL, "Uncovered2", NqCYLMAPA_Uncovered2, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_524[] = {{Op::VEC, "Center", NqDSKMAPA_Center, nullptr},
    {Op::VEC, "A", NqDSKMAPA_A, nullptr},
    {Op::VEC, "B", NqDSKMAPA_B, nullptr},
    {Op::DBL, "AS", NqDSKMAPA_AS, nullptr},
    {Op::DBL, "AE", NqDSKMAPA_AE, nullptr},
    {Op::VEC, "Translate", NqMAPA_Translate, nullptr},
    {Op::BOOL, "Sector", NqDSKMAPA_Sector, nullptr},
    {Op::BOOL, "Uncovered1", NqPRIMA_Uncovered1, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_530[] = {{Op::VEC, "Center", NqSPHMAPA_Center, nullptr},
    {Op::VEC, "A", NqSPHMAPA_A, nullptr},
    {Op::VEC, "B", NqSPHMAPA_B, nullptr},
    {Op::VEC, "C", NqSPHMAPA_C, nullptr},
    {Op::VEC, "Translate", NqMAPA_Translate, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_532[] = {{Op::LEVEL, nullptr, 0, nullptr},
    {Op::INT, "PointCount", NqTRISA_PointCount, nullptr},
    {Op::INT, "FaceCount", NqTRISA_FaceCount, nullptr},
    {Op::TRISET, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_1235[] = {{Op::LEVEL, nullptr, 0, nullptr},
    {Op::INT, "PointCount", NqSUBDIVA_PointCount, nullptr},
    {Op::INT, "FaceCount", NqSUBDIVA_FaceCount, nullptr},
    {Op::ENUM, "Type", NqSUBDIVA_Type, subdiv_types},
    {Op::INT, "Quality", NqSUBDIVA_Quality, nullptr},
    {Op::ENUM, "SelectResolution", NqSUBDIVA_SelectResolution, select_res},
    {Op::SUBDIV, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_1557[] = {{Op::MAP, nullptr, 0, nullptr},
    {Op::VEC, "P0", NqPYRMAPA_P0, nullptr},
    {Op::VEC, "P1", NqPYRMAPA_P1, nullptr},
    {Op::VEC, "P2", NqPYRMAPA_P2, nullptr},
    {Op::VEC, "P3", NqPYRMAPA_P3, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// The tag 0 tells poly_block that no further point follows the row of points.
const Line rows_1648[] = {{Op::POLY, nullptr, 0, nullptr},
    {Op::END, nullptr, 0, nullptr}};
// Here the tag is not the row's own attribute but that of the extra point, which poly_block writes
// at the index after the last one.
const Line rows_1654[] = {{Op::POLY, nullptr, NqPOLYHEDRONA_Extrusion, nullptr},
    {Op::END, nullptr, 0, nullptr}};
const Line rows_1658[] = {{Op::POLY, nullptr, NqPOLYMIDA_Apex, nullptr},
    {Op::END, nullptr, 0, nullptr}};

// The supported classes. row_of searches this table by clid, so a clid may stand here once; the
// order is free for the writers and only decides the order of the allow-list's rows. A class
// missing here makes NqWriteObjects answer 0 and gets no create permission.
const ClassRow classes[] = {
    {128, "nqNumesh", "objects/nqnumesh.js", Shape::SEP, rows_128},
    {130, "nqNurbs", "objects/nqnurbs.js", Shape::SEP, rows_130},
    {131, "nqSphere", "objects/nqsphere.js", Shape::SPHERE, rows_131},
    {132, "nqInstance", "objects/nqinstnc.js", Shape::SEP, rows_132},
    {133, "nqSkeleton", "objects/nqskel.js", Shape::SEP, rows_133},
    {143, "nqLevel", "objects/nqlevel.js", Shape::LEVEL, rows_143},
    {151, "nqRect", "objects/nqrect.js", Shape::SEP, rows_151},
    {152, "nqCube", "objects/nqcube.js", Shape::CUBE, rows_152},
    {155, "nqPyramid", "objects/nqpyrami.js", Shape::SEP, rows_155},
    {156, "nqCutpyramid", "objects/nqcutpyr.js", Shape::SEP, rows_156},
    {159, "nqEllipse", "objects/nqellips.js", Shape::SEP, rows_159},
    {172, "nqCylinder", "objects/nqcylind.js", Shape::SEP, rows_172},
    {173, "nqCone", "objects/nqcone.js", Shape::SEP, rows_173},
    {175, "nqCutcone", "objects/nqcutcon.js", Shape::SEP, rows_175},
    {177, "nqHyperboloid", "objects/nqhyperb.js", Shape::SEP, rows_177},
    {179, "nqEllseg", "objects/nqellseg.js", Shape::SEP, rows_179},
    {215, "nqTrimnurbs", "objects/nqtrmnrb.js", Shape::SEP, rows_215},
    {309, "nqParticle1d", "objects/nqparticle1d.js", Shape::SEP, rows_309},
    {310, "nqParticle2d", "objects/nqparticle2d.js", Shape::SEP, rows_310},
    {311, "nqParticle3d", "objects/nqparticle3d.js", Shape::SEP, rows_311},
    {332, "nqCamera", "objects/nqcamera.js", Shape::SEP, rows_332},
    {501, "nqLightpoint", "objects/nqlsp.js", Shape::SEP, rows_501},
    {505, "nqDistantlight", "objects/nqlsd.js", Shape::SEP, rows_505},
    {509, "nqSpotlight", "objects/nqlss.js", Shape::SEP, rows_509},
    {512, "nqSpeciallight", "objects/nqlse.js", Shape::SEP, rows_512},
    {515, "nqParallelmapping", "objects/nqparmap.js", Shape::SEP, rows_515},
    {520, "nqCylindermapping", "objects/nqcylmap.js", Shape::SEP, rows_520},
    {524, "nqDiskmapping", "objects/nqdskmap.js", Shape::SEP, rows_524},
    {530, "nqSpheremapping", "objects/nqsphmap.js", Shape::SEP, rows_530},
    {532, "nqTriset", "objects/nqtriset.js", Shape::SEP, rows_532},
    {1235, "nqSubdivision", "objects/nqsubdiv.js", Shape::SEP, rows_1235},
    {1557, "nqPyramidmapping", "objects/nqpyrmap.js", Shape::SEP, rows_1557},
    {1648, "nqPolygon", "objects/nqpolygon.js", Shape::SEP, rows_1648},
    {1654, "nqPolyhedron", "objects/nqpolyhedron.js", Shape::SEP, rows_1654},
    {1658, "nqPolymid", "objects/nqpolymid.js", Shape::SEP, rows_1658}};

// clang-format on

// The lines of the blocks several classes share, and of the long blocks.
const Line level_lines[] = {{Op::ENUM, "Boolean", NqLEVA_Boolean, level_booleans},
                            {Op::ENUM, "Simulation", NqLEVA_Simulation, level_simulations},
                            {Op::END, nullptr, 0, nullptr}};
// Shared by the classes with a LIGHT row. Center and Ray are left to each class's own rows,
// because their tags differ from class to class.
const Line light_lines[] = {{Op::DBL, "Intensity", NqLSA_Intensity, nullptr},
                            {Op::DBL, "FalloffRadius", NqLSA_FalloffRadius, nullptr},
                            {Op::ENUM, "Falloff", NqLSA_Falloff, falloffs},
                            {Op::ENUM, "CastShadow", NqLSA_CastShadow, shadows},
                            {Op::BOOL, "DiffuseOnly", NqLSA_DiffuseOnly, nullptr},
                            {Op::BOOL, "VolumeLighting", NqLSA_VolumeLighting, nullptr},
                            {Op::BOOL, "MaterialSensitive", NqLSA_MaterialSensitive, nullptr},
                            {Op::INT, "MapResolution", NqLSA_MapResolution, nullptr, "Shadow map resolution"},
                            {Op::END, nullptr, 0, nullptr}};
// A mapping's source: one of its material, its effect, or its effect object with its class.
const Line map_sources[] = {{Op::STR, "MaterialName", NqMAPA_MaterialName, nullptr, "material"},
                            {Op::STR, "EffectName", NqMAPA_EffectName, nullptr, "particle effect"},
                            {Op::STR, "EffectObject", NqMAPA_Name, nullptr, "effect object"},
                            {Op::INT, "SourceBaseClid", NqMAPA_SourceBaseClid, nullptr, "type of the effect"},
                            {Op::END, nullptr, 0, nullptr}};
// The lines every MAP block ends with, whichever source was chosen from map_sources. The
// allow-list permits the rows of both tables.
const Line map_lines[] = {{Op::VEC, "Translate", NqMAPA_Translate, nullptr, "Material space transformation"},
                          {Op::VEC, "Scale", NqMAPA_Scale, nullptr},
                          {Op::VEC, "Rotate", NqMAPA_Rotate, nullptr},
                          {Op::VEC, "Skew", NqMAPA_Skew, nullptr},
                          {Op::BOOL, "FiniteX", NqMAPA_FiniteX, nullptr},
                          {Op::BOOL, "FiniteY", NqMAPA_FiniteY, nullptr},
                          {Op::BOOL, "FiniteZ", NqMAPA_FiniteZ, nullptr},
                          {Op::DBL, "Scope", NqMAPA_Scope, nullptr},
                          {Op::DBL, "FadeX", NqMAPA_FadeX, nullptr},
                          {Op::DBL, "FadeY", NqMAPA_FadeY, nullptr},
                          {Op::DBL, "FadeZ", NqMAPA_FadeZ, nullptr},
                          {Op::INT, "Priority", NqMAPA_Priority, nullptr},
                          {Op::END, nullptr, 0, nullptr}};
// Written after the camera's position and direction, which are not rows here because they go
// through SETPOINTLOCAL and not through a setter; camera_reach names their tags instead.
const Line camera_lines[] = {{Op::DBL, "Angle", NqCAMA_Angle, nullptr},
                             {Op::DBL, "AspectRatio", NqCAMA_AspectRatio, nullptr},
                             {Op::DBL, "FilmWidth", NqCAMA_FilmWidth, nullptr},
                             {Op::DBL, "FilmHeight", NqCAMA_FilmHeight, nullptr},
                             {Op::DBL, "FilmSensitivity", NqCAMA_FilmSensitivity, nullptr},
                             {Op::BOOL, "DepthOfField", NqCAMA_DepthOfField, nullptr},
                             {Op::DBL, "FocalLength", NqCAMA_FocalLength, nullptr},
                             {Op::DBL, "Fstop", NqCAMA_Fstop, nullptr},
                             {Op::DBL, "FocusingDistance", NqCAMA_FocusingDistance, nullptr},
                             {Op::DBL, "SafeWidth", NqCAMA_SafeWidth, nullptr},
                             {Op::DBL, "SafeHeight", NqCAMA_SafeHeight, nullptr},
                             {Op::INT, "Projection", NqCAMA_Projection, nullptr},
                             {Op::BOOL, "NoVertPersp", NqCAMA_NoVertPersp, nullptr},
                             {Op::BOOL, "IsCurrent", NqCAMA_IsCurrent, nullptr},
                             {Op::VEC, "Flash", NqCAMA_Flash, nullptr},
                             {Op::STR, "LensFlare", NqCAMA_LensFlare, nullptr},
                             {Op::END, nullptr, 0, nullptr}};
const Line skeleton_lines[] = {{Op::INT, "JointCount", NqSKA_JointCount, nullptr},
                               {Op::VEC, "ParentOffset", NqSKA_ParentOffset, nullptr},
                               {Op::ENUM, "AngleSystem", NqSKA_AngleSystem, angle_systems},
                               {Op::INT, "CurrentMap", NqSKA_CurrentMap, nullptr},
                               {Op::BOOL, "UseMapVolume", NqSKA_UseMapVolume, nullptr},
                               {Op::ENUM, "PreferredAnimMth", NqSKA_PreferredAnimMth, anim_methods},
                               {Op::DBL, "MapRadius", NqSKA_MapRadius, nullptr},
                               {Op::INT, "IKSampling", NqSKA_IKSampling, nullptr},
                               {Op::INT, "IKDepth", NqSKA_IKDepth, nullptr},
                               {Op::ENUM, "Type", NqSKA_Type, skeleton_types},
                               {Op::INT, "ParentIndex", NqSKA_ParentIndex, nullptr},
                               {Op::BOOL, "AttachOrientation", NqSKA_AttachOrientation, nullptr},
                               {Op::BOOL, "AnimRootPos", NqSKA_AnimRootPos, nullptr},
                               {Op::END, nullptr, 0, nullptr}};

// ---- what the lines reach ----
// A loaded scene may do what its lines do, no more (the allow-list of NqJSExportAllowList). A
// line of the table reaches the SET of its attribute through the wrapper's setter (NqSet of the
// tag with the op's type); the bulk lines of a block (points, knots, faces, the point after a
// polygon's row) reach what these rows name, as the wrapper scripts send it when the last
// element has come.
constexpr NqTYPEID kNoType = (NqTYPEID)0;

// What a method's p1, p2 and p3 may be (NqJSO_) and the class of an object among them.
struct Params {
    // One entry for each of p1, p2 and p3, in that order. For SetParent the first two are
    // NqJSO_NONE and the third is NqJSO_MADE, the object being put into the level.
    NqUBYTE what[3];
    NqCLID clid[3];
};

// One attribute that a block's bulk lines touch, without the class: AllowList::lines adds the clid
// of the class being listed. Each list ends with an NqJSG_END row.
struct Reach {
    int kind; // NqJSG_SET or NqJSG_NATIVE
    NqINT tag;
    NqTYPEID type;
    NqUWORD flags;
};

// SETPOINTLOCAL and SETKNOT arrive one element at a time, but what they finally set is the whole
// array, hence the array flag. The scalar attributes of the curve are missing here because they
// have rows of their own.
const Reach curve_reach[] = {{NqJSG_SET, NqNUA_Points, NqTID_VECTOR4, NqTNF_ARRAY},
                             {NqJSG_SET, NqNUA_Knots, NqTID_FLOAT, NqTNF_ARRAY},
                             {NqJSG_END, 0, kNoType, 0}};
const Reach mesh_reach[] = {{NqJSG_SET, NqNUMA_Points, NqTID_VECTOR4, NqTNF_ARRAY},
                            {NqJSG_SET, NqNUMA_KnotsU, NqTID_FLOAT, NqTNF_ARRAY},
                            {NqJSG_SET, NqNUMA_KnotsV, NqTID_FLOAT, NqTNF_ARRAY},
                            {NqJSG_END, 0, kNoType, 0}};
// Count is listed in the particle lists because particle_block writes that setter itself; the
// particle tables hold no INT row from which the permission could come. poly_reach names its Count
// for the same reason.
const Reach part1_reach[] = {{NqJSG_SET, NqPAA_Count, NqTID_INTEGER, 0},
                             {NqJSG_SET, NqPA1DA_Points, NqTID_VECTOR, NqTNF_ARRAY},
                             {NqJSG_END, 0, kNoType, 0}};
const Reach part2_reach[] = {{NqJSG_SET, NqPAA_Count, NqTID_INTEGER, 0},
                             {NqJSG_SET, NqPA2DA_Axes, NqTID_VECTOR, NqTNF_ARRAY},
                             {NqJSG_END, 0, kNoType, 0}};
const Reach part3_reach[] = {{NqJSG_SET, NqPAA_Count, NqTID_INTEGER, 0},
                             {NqJSG_SET, NqPA3DA_Particles, NqTID_VECTOR, NqTNF_ARRAY},
                             {NqJSG_END, 0, kNoType, 0}};
const Reach poly_reach[] = {{NqJSG_SET, NqPOLYGONA_Count, NqTID_INTEGER, 0},
                            {NqJSG_SET, NqPOLYGONA_Points, NqTID_VECTOR, NqTNF_ARRAY},
                            {NqJSG_END, 0, kNoType, 0}};
// The points are an ordinary array SET, while the faces are granted as NqJSG_NATIVE and carry no
// type. SETFACEINDICES and SETFACENORMALS both serve this one attribute.
const Reach triset_reach[] = {{NqJSG_SET, NqTRISA_Points, NqTID_VECTOR, NqTNF_ARRAY},
                              {NqJSG_NATIVE, NqTRISA_Faces, kNoType, 0},
                              {NqJSG_END, 0, kNoType, 0}};
const Reach subdiv_reach[] = {{NqJSG_SET, NqSUBDIVA_Points, NqTID_VECTOR, NqTNF_ARRAY},
                              {NqJSG_NATIVE, NqSUBDIVA_Faces, kNoType, 0},
                              {NqJSG_END, 0, kNoType, 0}};
const Reach camera_reach[] = {{NqJSG_SET, NqCAMA_Position, NqTID_VECTOR, 0},
                              {NqJSG_SET, NqCAMA_Direction, NqTID_VECTOR, 0},
                              {NqJSG_END, 0, kNoType, 0}};
// Every object: its name, the parts of its matrix and the matrix itself.
const Reach object_reach[] = {{NqJSG_SET, NqRA_Name, NqTID_STRING, 0},
                              {NqJSG_SET, NqPRIMA_MatrixTranslate, NqTID_VECTOR, 0},
                              {NqJSG_SET, NqPRIMA_MatrixScale, NqTID_VECTOR, 0},
                              {NqJSG_SET, NqPRIMA_MatrixRotate, NqTID_VECTOR, 0},
                              {NqJSG_SET, NqPRIMA_MatrixSkew, NqTID_VECTOR, 0},
                              {NqJSG_SET, NqPRIMA_Matrix, NqTID_MATRIX, 0},
                              {NqJSG_END, 0, kNoType, 0}};

// A linear search by exact class id. A class derived from a listed one is not found through its
// parent; the answer is then null, which the callers turn into 0.
const ClassRow *row_of(NqCLID clid)
{
    for (const ClassRow &c : classes)
        if (c.clid == clid) return &c;
    return nullptr;
}

// ---- reading attributes ----
// Every value is preset to a mark no object answers (NaN, INT_MIN, a null text): an attribute
// the object does not have writes no line.

// Vector attributes are answered by value.
bool get_vector(NqOBJ *obj, NqINT tag, NqVECTOR *v)
{
    *v = NqVECTOR{NAN, NAN, NAN};
    // Tag 0 stands for no attribute and is never asked for. The value then keeps its NaN mark and
    // the caller writes no line.
    if (!tag) return false;
    NqGetAttrs(obj, tag, v, NqTAG_END);
    // One NaN component is enough to drop the whole vector, so a line with a number missing can
    // never be written.
    return !isnan(v->r) && !isnan(v->s) && !isnan(v->t);
}

bool get_double(NqOBJ *obj, NqINT tag, double *d)
{
    *d = NAN;
    // The same rule as for vectors: tag 0 and an attribute left at NaN both count as absent.
    if (!tag) return false;
    NqGetAttrs(obj, tag, d, NqTAG_END);
    return !isnan(*d);
}

bool get_int(NqOBJ *obj, NqINT tag, NqINT *i)
{
    *i = INT_MIN;
    if (!tag) return false;
    NqGetAttrs(obj, tag, i, NqTAG_END);
    // INT_MIN is reserved as the mark for absent, so it is never written as a value. Booleans and
    // enums are read through this function too.
    return *i != INT_MIN;
}

// Reads an attribute whose value is a pointer to elements of type T. T must match what the tag
// delivers, since nothing here can check it.
template <class T>
T *get_array(NqOBJ *obj, NqINT tag)
{
    // Stays null if the object does not answer. The block writers test the pointer in their loop
    // conditions, so a missing array writes no element lines and is not a failure. They read
    // through the pointer and do not free it; the number of elements has to be asked for
    // separately.
    T *p = nullptr;
    NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}

// ---- line text ----

void append_vector(std::string &s, const NqVECTOR &v)
{
    // Gives a script array of three numbers, the form the vector setters and the point lines of
    // polygons, trisets, subdivisions and cameras take. Text already in s stays in front, so
    // callers can begin a call and then append its argument.
    s += '[';
    append_number(s, v.r);
    s += ", ";
    append_number(s, v.s);
    s += ", ";
    append_number(s, v.t);
    s += ']';
}

// The bare list without brackets, so that the caller can wrap it as an array or as the arguments
// of a constructor such as nqVect4. With n at 0 nothing is appended.
void append_numbers(std::string &s, const double *v, int n)
{
    for (int i = 0; i < n; i++) {
        if (i) s += ", ";
        append_number(s, v[i]);
    }
}

int text_line(NqJSEXPORT *st, const std::string &text, const char *comment = nullptr)
{
    // The text goes in as an argument of "%s" and not as the format itself: an object or material
    // name holding a percent sign would otherwise be taken for a conversion.
    return nqputs(st->work, st->depth, comment, "%s", text.c_str());
}

// The value must already be script text: a number, a constant, an array or a quoted literal. With
// name Center and a vector text the line becomes obj.SetCenter([...]);. The result is 0 if the
// line could not be written.
int setter(NqJSEXPORT *st, const char *name, const std::string &value, const char *comment = nullptr)
{
    return text_line(st, std::string("obj.Set") + name + "(" + value + ");", comment);
}

int enum_line(NqJSEXPORT *st, const char *name, NqINT value, const char *const *table, const char *comment)
{
    // Counts the names up to the closing null. The level_booleans table gives 4, so value 1 is
    // written as NqBOOL_AND, while 7 or -1 is written as that number.
    int n = 0;
    while (table[n]) n++;
    // A value outside the table is written as its number: nothing is lost.
    return setter(st, name, value >= 0 && value < n ? std::string(table[value]) : std::to_string(value), comment);
}

// One line of the table; 1 also when the object lacks the attribute (no line).
int attr_line(NqJSEXPORT *st, NqOBJ *obj, const Line &l)
{
    // In each case a missing attribute answers 1 and only a failed write answers 0. The form "!get
    // || setter" says just that: without a value the setter is not reached and the result is true.
    switch (l.op) {
    case Op::VEC: {
        NqVECTOR v;
        if (!get_vector(obj, l.tag, &v)) return 1;
        std::string s;
        append_vector(s, v);
        return setter(st, l.name, s, l.comment);
    }
    case Op::DBL: {
        double d;
        return !get_double(obj, l.tag, &d) || setter(st, l.name, nqjstext::number(d), l.comment);
    }
    case Op::INT: {
        NqINT i;
        return !get_int(obj, l.tag, &i) || setter(st, l.name, std::to_string(i), l.comment);
    }
    case Op::BOOL: {
        NqINT i;
        // Any value other than 0 becomes TRUE, so a flag that is stored as 4, for example, is read
        // back as a plain truth value.
        return !get_int(obj, l.tag, &i) || setter(st, l.name, i ? "TRUE" : "FALSE", l.comment);
    }
    case Op::ENUM: {
        NqINT i;
        return !get_int(obj, l.tag, &i) || enum_line(st, l.name, i, l.values, l.comment);
    }
    case Op::STR: {
        char *s = nullptr;
        NqGetAttrs(obj, l.tag, &s, NqTAG_END);
        // A null text writes no line, but an empty one does: the setter is then called with an
        // empty literal. literal does the quoting, so the text must not be quoted beforehand.
        return !s || setter(st, l.name, nqjstext::literal(s), l.comment);
    }
    // Block ops and END have no single line. block_line takes the block ops before they get here.
    default: return 1;
    }
}

int attr_lines(NqJSEXPORT *st, NqOBJ *obj, const Line *lines)
{
    // Stops at the first line that cannot be written and passes the 0 up, so that the export ends
    // there instead of going on with a gap.
    for (const Line *l = lines; l->op != Op::END; l++)
        if (!attr_line(st, obj, *l)) return 0;
    return 1;
}

// ---- blocks ----

int curve_block(NqJSEXPORT *st, NqOBJ *obj)
{
    // Preset to 0, so an attribute the curve does not answer gives an empty loop and not a random
    // count.
    NqINT count = 0, order = 0, closed = 0;
    NqGetAttrs(obj, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqTAG_END);
    const double *points = get_array<double>(obj, NqNUA_Points);
    for (NqINT i = 0; points && i < count; i++) {
        std::string s = "obj.SETPOINTLOCAL(" + std::to_string(i) + ", [";
        // The points lie in one flat row of doubles, four to a point, so point 2 starts at index
        // 8.
        append_numbers(s, points + 4 * i, 4);
        if (!text_line(st, s + "]);")) return 0;
    }
    const double *knots = get_array<double>(obj, NqNUA_Knots);
    // A closed curve has more knots than an open one. With order 4 and count 6 an open curve has 6
    // + 4 = 10 knots and a closed one 2 * 4 + 6 - 1 = 13. The number must match the object's
    // array: a larger one would read past its end, a smaller one would lose knots.
    const NqINT k = closed ? 2 * order + count - 1 : count + order;
    for (NqINT i = 0; knots && i < k; i++)
        if (!text_line(st, "obj.SETKNOT(" + std::to_string(i) + ", " + nqjstext::number(knots[i]) + ");")) return 0;
    return 1;
}

int mesh_block(NqJSEXPORT *st, NqOBJ *obj)
{
    NqINT cu = 0, cv = 0, ou = 0, ov = 0, closed_u = 0, closed_v = 0;
    NqGetAttrs(obj, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov, NqNUMA_ClosedU,
               &closed_u, NqNUMA_ClosedV, &closed_v, NqTAG_END);
    const NqVECTOR4 *points = get_array<NqVECTOR4>(obj, NqNUMA_Points);
    for (NqINT v = 0; points && v < cv; v++)
        for (NqINT u = 0; u < cu; u++) {
            // U runs fastest: with 5 points in U, the point u = 2, v = 3 is at 3 * 5 + 2 = 17. The
            // script line gives u first and v second.
            const NqVECTOR4 &p = points[v * cu + u];
            const double c[4] = {p.x, p.y, p.z, p.w};
            std::string s = "obj.SETPOINTLOCAL(" + std::to_string(u) + ", " + std::to_string(v) + ", new nqVect4(";
            append_numbers(s, c, 4);
            if (!text_line(st, s + "));")) return 0;
        }
    // The two knot directions differ only in these values, so one loop writes both. The name is
    // the script constant that tells SETKNOT which direction is meant.
    struct Dir {
        NqINT tag, count, order, closed;
        const char *name;
    } dirs[2] = {{NqNUMA_KnotsU, cu, ou, closed_u, "NqNUMD_U"}, {NqNUMA_KnotsV, cv, ov, closed_v, "NqNUMD_V"}};
    for (const Dir &d : dirs) {
        const double *knots = get_array<double>(obj, d.tag);
        // The rule of curve_block, applied to each direction by itself, since a mesh may be closed
        // in one and open in the other. Count 5 and order 3, open, give 8 knots; count 6 and order
        // 4, closed, give 13.
        const NqINT k = d.closed ? 2 * d.order + d.count - 1 : d.count + d.order;
        for (NqINT i = 0; knots && i < k; i++)
            if (!text_line(st, "obj.SETKNOT(" + std::to_string(i) + ", " + d.name + ", " + nqjstext::number(knots[i]) +
                                   ");"))
                return 0;
    }
    return 1;
}

int particle_block(NqJSEXPORT *st, NqOBJ *obj, int kind)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPAA_Count, &count, NqTAG_END);
    // Particles have no INT row for the count, so it is written here, before the elements that are
    // numbered by it.
    if (!setter(st, "Count", std::to_string(count))) return 0;
    const NqINT tags[3] = {NqPA1DA_Points, NqPA2DA_Axes, NqPA3DA_Particles};
    // kind is 1, 2 or 3 as passed by block_line and picks the array. All three arrays are rows of
    // vectors and differ in how many vectors make up one particle.
    const NqVECTOR *v = get_array<NqVECTOR>(obj, tags[kind - 1]);
    for (NqINT i = 0; v && i < count; i++) {
        std::string s;
        const std::string at = std::to_string(i);
        if (kind == 1) {
            s = "obj.SETVECTPROP(" + at + ", NqPRIMA_Points, ";
            append_vector(s, v[i]);
            s += ");";
        } else {
            // An axis takes two vectors and a coordinate system four. Particle 5 of kind 3
            // therefore starts at vector 4 * 5 = 20 and uses 20 to 23.
            const int n = kind == 2 ? 2 : 4;
            s = std::string(kind == 2 ? "obj.SETAXISPROP(" : "obj.SETCSPROP(") + at + ", NqPRIMA_Points, new " +
                (kind == 2 ? "nqAxis(" : "nqCoordsys(");
            for (int k = 0; k < n; k++) {
                // Copied into a small array because append_numbers wants adjacent doubles. The
                // constructors take all coordinates as one flat list: 6 numbers for nqAxis, 12 for
                // nqCoordsys.
                const double c[3] = {v[n * i + k].r, v[n * i + k].s, v[n * i + k].t};
                if (k) s += ", ";
                append_numbers(s, c, 3);
            }
            s += "));";
        }
        if (!text_line(st, s)) return 0;
    }
    return 1;
}

// extra is the tag of the point after the row, or 0 for a plain polygon.
int poly_block(NqJSEXPORT *st, NqOBJ *obj, NqINT extra)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqPOLYGONA_Count, &count, NqTAG_END);
    if (!setter(st, "Count", std::to_string(count))) return 0;
    const NqVECTOR *p = get_array<NqVECTOR>(obj, NqPOLYGONA_Points);
    for (NqINT i = 0; p && i < count; i++) {
        std::string s = "obj.SETPOINTLOCAL(" + std::to_string(i) + ", ";
        append_vector(s, p[i]);
        if (!text_line(st, s + ");")) return 0;
    }
    if (!p || !extra) return 1;
    // The point after the row: where a polyhedron's point 0 is swept to, a polymid's apex. The
    // object keeps it as an attribute of its own (the row's tag), not in the row.
    NqVECTOR more = p[0];
    // The point starts as a copy of point 0, so an object that does not answer the tag still gets
    // a complete line with real numbers.
    NqGetAttrs(obj, extra, &more, NqTAG_END);
    // The extra point takes the first index after the row: a polymid with 4 base points writes
    // them as 0 to 3 and its apex as 4.
    std::string s = "obj.SETPOINTLOCAL(" + std::to_string(count) + ", ";
    append_vector(s, more);
    return text_line(st, s + ");");
}

int triset_block(NqJSEXPORT *st, NqOBJ *obj)
{
    NqINT points = 0, faces = 0;
    NqGetAttrs(obj, NqTRISA_PointCount, &points, NqTRISA_FaceCount, &faces, NqTAG_END);
    const NqVECTOR *p = get_array<NqVECTOR>(obj, NqTRISA_Points);
    for (NqINT i = 0; p && i < points; i++) {
        std::string s = "obj.SETPOINTLOCAL(" + std::to_string(i) + ", ";
        append_vector(s, p[i]);
        if (!text_line(st, s + ");")) return 0;
    }
    const NqTRISETFACE *f = get_array<NqTRISETFACE>(obj, NqTRISA_Faces);
    for (NqINT i = 0; f && i < faces; i++) {
        const std::string at = std::to_string(i);
        // Each face takes two lines: first its three point indices, then its three normals, one
        // for each corner in the same order.
        std::string s = "obj.SETFACEINDICES(" + at + ", [" + std::to_string(f[i].vertexind[0]) + ", " +
                        std::to_string(f[i].vertexind[1]) + ", " + std::to_string(f[i].vertexind[2]) + "]);";
        if (!text_line(st, s)) return 0;
        s = "obj.SETFACENORMALS(" + at + ", [";
        for (int k = 0; k < 3; k++) {
            const double c[3] = {f[i].normal[k].r, f[i].normal[k].s, f[i].normal[k].t};
            if (k) s += ", ";
            s += "new nqVect(";
            append_numbers(s, c, 3);
            s += ")";
        }
        if (!text_line(st, s + "]);")) return 0;
    }
    return 1;
}

int subdiv_block(NqJSEXPORT *st, NqOBJ *obj)
{
    NqINT points = 0, faces = 0;
    NqGetAttrs(obj, NqSUBDIVA_PointCount, &points, NqSUBDIVA_FaceCount, &faces, NqTAG_END);
    const NqVECTOR *p = get_array<NqVECTOR>(obj, NqSUBDIVA_Points);
    for (NqINT i = 0; p && i < points; i++) {
        std::string s = "obj.SETPOINTLOCAL(" + std::to_string(i) + ", ";
        append_vector(s, p[i]);
        if (!text_line(st, s + ");")) return 0;
    }
    const NqSUBDIVFACE *f = get_array<NqSUBDIVFACE>(obj, NqSUBDIVA_Faces);
    for (NqINT i = 0; f && i < faces; i++) {
        // The face is built as text first, because its length has to be known before anything of
        // it is written.
        std::string list = "[";
        for (NqINT k = 0; k < f[i].vcount && f[i].vertexindices; k++) {
            list += std::to_string(f[i].vertexindices[k]);
            if (k + 1 < f[i].vcount) {
                list += ", ";
                // Breaks a long list after each 128 indices so that no text line grows without
                // end. With 300 indices the breaks come after the 128th and the 256th; with
                // exactly 128 there is none, because a break needs a further index behind it. The
                // list stays one script array.
                if ((k + 1) % 128 == 0) list += "\n\t";
            }
        }
        list += "]";
        // The limit counts the characters of the list, with brackets, commas and breaks, not its
        // indices. An oversized face raises an error and ends the export before its line is begun;
        // the faces before it have already been written.
        if (list.size() > NqJSIO_MAXFACELIST) {
            NqErrPos("nqjswrite", __LINE__);
            Nq_Error("Too large array");
            return 0;
        }
        if (!text_line(st,
                       "obj.SETFACE(" + std::to_string(i) + ", " + std::to_string(f[i].vcount) + ", " + list + ");"))
            return 0;
    }
    return 1;
}

int camera_block(NqJSEXPORT *st, NqOBJ *obj)
{
    NqVECTOR pos, dir;
    // Position and direction are addressed by named constants where other objects use an index.
    // Each one is skipped by itself if the camera does not answer it.
    if (get_vector(obj, NqCAMA_Position, &pos)) {
        std::string s = "obj.SETPOINTLOCAL(CAMP_POSITION, ";
        append_vector(s, pos);
        if (!text_line(st, s + ");")) return 0;
    }
    if (get_vector(obj, NqCAMA_Direction, &dir)) {
        std::string s = "obj.SETPOINTLOCAL(CAMP_DIRECTION, ";
        append_vector(s, dir);
        if (!text_line(st, s + ");")) return 0;
    }
    return attr_lines(st, obj, camera_lines);
}

int skeleton_block(NqJSEXPORT *st, NqOBJ *obj) { return attr_lines(st, obj, skeleton_lines); }

// Decides how one row is written. The shared level, light and map blocks are the public nqputs_
// functions; the others are local. An op that is not a block falls through to attr_line.
int block_line(NqJSEXPORT *st, NqOBJ *obj, const Line &l)
{
    switch (l.op) {
    case Op::LEVEL: return nqputs_level(st, obj);
    case Op::LIGHT: return nqputs_light(st, obj);
    case Op::MAP: return nqputs_map(st, obj);
    case Op::CURVE: return curve_block(st, obj);
    case Op::MESH: return mesh_block(st, obj);
    case Op::PART1: return particle_block(st, obj, 1);
    case Op::PART2: return particle_block(st, obj, 2);
    case Op::PART3: return particle_block(st, obj, 3);
    case Op::POLY: return poly_block(st, obj, l.tag);
    case Op::TRISET: return triset_block(st, obj);
    case Op::SUBDIV: return subdiv_block(st, obj);
    case Op::CAMERA: return camera_block(st, obj);
    case Op::SKELETON: return skeleton_block(st, obj);
    default: return attr_line(st, obj, l);
    }
}

bool has_children(NqOBJ *obj)
{
    // The kind is tested first, so that the level message is sent only to levels. Asking for the
    // child at position 0 is enough: any child at all means there is a first one. This answer
    // decides whether the level gets a block in the script and who inserts the root.
    return NqObjectIsOfKind(obj, NqCLID_LEVEL) &&
           NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)) != NULL;
}

// A top-level object goes into the project once: right after its lines, or for a level with
// children when its block closes.
int insert_root(NqJSEXPORT *st)
{
    // Written at depth 0, as the object is complete and its block closed by then. It uses the
    // variable root and not obj, because obj holds the last child by the time a level closes.
    return nqputs(st->work, 0, NULL, "") &&
           nqputs(st->work, 0, NULL, "// Insert the root level into the current project") &&
           nqputs(st->work, 0, NULL, "primLayer.ADD(root);");
}

// Shared by all calls of nqputs, which is therefore not meant to run in two threads at once.
std::string line_buffer; // reused: no allocation per line once it has grown

} // namespace

// Every line of the script goes out through here: indentation, formatted text, optional comment,
// newline. It answers 1 only if the whole line was taken. The text may hold newlines of its own;
// those are written as they are, without indentation after them.
int nqputs(NqOBJ *file, int depth, const char *comment, const char *format, ...)
{
    if (!file || !format) return 0;
    std::string &line = line_buffer;
    // Four spaces for each level, so depth 3 gives 12. The depth is clamped to 0 through
    // NqJSIO_MAXDEPTH, which keeps a negative value from turning into a huge size.
    line.assign((size_t)(depth < 0 ? 0 : depth > NqJSIO_MAXDEPTH ? NqJSIO_MAXDEPTH : depth) * 4, ' ');
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args. A long line is formatted a second time and needs a fresh
    // copy, which has to be taken before that first call.
    va_copy(again, args);
    char small[512];
    // vsnprintf answers the full length the text needs, without the terminator, even if it did not
    // fit. A text of up to 511 characters fits the small buffer; from 512 on the second pass runs.
    const int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return 0;
    }
    if ((size_t)n < sizeof small) {
        line.append(small, (size_t)n);
    } else {
        const size_t at = line.size();
        // One byte more than the text, because vsnprintf writes a terminator as well. The resize
        // after the call takes that byte off again, so no zero byte ends up in the file.
        line.resize(at + (size_t)n + 1);
        vsnprintf(&line[at], (size_t)n + 1, format, again);
        line.resize(at + (size_t)n);
    }
    va_end(again);
    // The comment goes behind the text on the same line, so it must not contain a newline: the
    // rest of it would be read as script.
    if (comment) line += std::string(" // ") + comment;
    line += '\n';
    // The line is sent as size() items of one byte. A short write answers another number and so
    // counts as a failure.
    return NqSendMsgA3(file, NqFM_FWRITE, (void *)(uintptr_t)1, (void *)(uintptr_t)line.size(), (void *)line.data()) ==
           (void *)(uintptr_t)line.size();
}

int nqputs_load(NqJSEXPORT *st, const char *path)
{
    // Each path is included once per export. The walk ends at a node without a successor, which is
    // the list's end mark and holds no path. Paths are compared exactly, so two spellings of one
    // path would count as two.
    for (NqNODE *n = st->includes.head; n && n->next; n = n->next)
        if (!strcmp(((IncludeNode *)n)->path, path)) return 1;
    IncludeNode *node = (IncludeNode *)NqAllocMem(sizeof(IncludeNode), NqMEMF_CLEAR);
    if (node) {
        // The entry keeps its own copy, so the caller's text need not outlive the call. If memory
        // runs out, the path is simply not remembered: the include line is still written, and a
        // later object of the class writes it again.
        node->path = (char *)NqAllocMem((NqSIZE)strlen(path) + 1, 0);
        if (node->path) {
            strcpy(node->path, path);
            NqAddTail(&st->includes, &node->node);
        } else {
            NqFreeMem(node, sizeof(IncludeNode));
        }
    }
    // Goes to st->target, while the object lines go to st->work. The place of this call among an
    // object's lines therefore decides the order of the includes, not that of the object's own
    // lines.
    return nqputs(st->target, 0, NULL, "include(%s);", nqjstext::literal(path).c_str());
}

void nqjs_free_includes(NqJSEXPORT *st)
{
    NqNODE *n;
    // A null head means that the list was never set up and there is nothing to free. Each node is
    // taken out before its memory goes, so the list is valid at every step and empty at the end.
    while (st->includes.head && (n = NqRemHead(&st->includes)) != NULL) {
        IncludeNode *node = (IncludeNode *)n;
        NqFreeMem(node->path, (NqSIZE)strlen(node->path) + 1);
        NqFreeMem(node, sizeof(IncludeNode));
    }
}

int nqputs_new(NqJSEXPORT *st, const char *script_class)
{
    // The declaration is written once, before the first object; each later object assigns to the
    // same obj. The setter lines that follow refer to this variable, so an object's lines must be
    // finished before the next object is begun.
    if (st->first && !nqputs(st->work, st->depth, NULL, "var obj;")) return 0;
    if (!nqputs(st->work, st->depth, NULL, "obj = new %s(0);", script_class)) return 0;
    if (st->first) {
        // Cleared only after the construction line has been written. The first object declares
        // root along with its value, which is why the plain assignment below is for later ones.
        st->first = 0;
        return nqputs(st->work, st->depth, NULL, "var root = obj;");
    }
    // A further top-level object becomes the new root. A child leaves root alone, so that the
    // lines closing the outermost level still insert that level.
    return st->depth > 0 || nqputs(st->work, st->depth, NULL, "root = obj;");
}

int nqputs_root(NqJSEXPORT *st, NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    // The line is written even without a name, as an empty literal, so an unnamed object is named
    // the same way on every load.
    return nqputs(st->work, st->depth, NULL, "obj.SetName(%s);", nqjstext::literal(name ? name : "").c_str());
}

int nqputs_prim(NqJSEXPORT *st, NqOBJ *obj)
{
    // The number is the current depth: directly inside the outermost level it is parent1, the
    // variable NqJSBeginLevel declared when it opened that block. An object at depth 0 has no
    // parent line and is inserted through root.
    if (st->depth > 0 && !nqputs(st->work, st->depth, NULL, "obj.SetParent(parent%d);", st->depth)) return 0;
    const NqINT tags[4] = {NqPRIMA_MatrixTranslate, NqPRIMA_MatrixScale, NqPRIMA_MatrixRotate, NqPRIMA_MatrixSkew};
    const char *names[4] = {"MatrixTranslate", "MatrixScale", "MatrixRotate", "MatrixSkew"};
    for (int i = 0; i < 4; i++) {
        NqVECTOR v;
        // A part the object does not answer is passed over, and the other parts are still tried.
        if (!get_vector(obj, tags[i], &v)) continue;
        // A scale is written unless it is exactly (1, 1, 1): a negative component mirrors.
        const bool written = i == 1 ? (v.r != 1 || v.s != 1 || v.t != 1) : (v.r != 0 || v.s != 0 || v.t != 0);
        // A part that changes nothing is left out: zero for translation, rotation and skew, one
        // for the scale. A translation of (0, 0, 5) is written, a scale of (1, 1, 1) is not.
        if (!written) continue;
        std::string s;
        append_vector(s, v);
        if (!setter(st, names[i], s)) return 0;
    }
    // The parts give the matrix back only within rounding (a rotation, a mirror): the matrix
    // itself follows, so that a load has the same bits and a second export writes the same file.
    NqFLOAT(*m)[4] = nullptr;
    // The attribute answers a pointer to the object's matrix. It stays null if there is none, and
    // then the parts written above are all there is.
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    static const NqFLOAT identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    if (!m || !memcmp(m, identity, sizeof identity)) return 1; // bit for bit: -0 is written
    std::string s = "[";
    // The 4 x 4 matrix is written as one flat list of 16 numbers, row after row, from m[0][0] to
    // m[3][3]. It has to follow the parts: a part set afterwards would change the matrix again.
    append_numbers(s, &m[0][0], 16);
    return setter(st, "Matrix", s + "]");
}

int nqputs_level(NqJSEXPORT *st, NqOBJ *obj)
{
    // A class without them (not every class with level lines is a level) writes none.
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return 1;
    // The allow-list does not ask for the kind: each class with a LEVEL row is granted these
    // attributes, even if its objects write none of them here.
    return attr_lines(st, obj, level_lines);
}

int nqputs_light(NqJSEXPORT *st, NqOBJ *obj) { return attr_lines(st, obj, light_lines); }

int nqputs_map(NqJSEXPORT *st, NqOBJ *obj)
{
    char *material = nullptr, *effect = nullptr, *name = nullptr;
    NqGetAttrs(obj, NqMAPA_MaterialName, &material, NqMAPA_EffectName, &effect, NqMAPA_Name, &name, NqTAG_END);
    // The first source with a text wins, in the order material, effect, effect object; null and
    // empty both count as missing. A mapping that has a material and an effect is written with its
    // material alone.
    if (material && *material) {
        if (!attr_line(st, obj, map_sources[0])) return 0;
    } else if (effect && *effect) {
        if (!attr_line(st, obj, map_sources[1])) return 0;
    } else { // the effect object's name has a setter of its own: "SetName" names the mapping
        // The name alone does not tell what kind of effect object is meant, so its base class id
        // is written right behind it. Both lines are written even if the name is missing, then
        // with an empty literal and, if the object does not answer, a 0.
        NqINT base = 0;
        NqGetAttrs(obj, NqMAPA_SourceBaseClid, &base, NqTAG_END);
        if (!setter(st, map_sources[2].name, nqjstext::literal(name ? name : ""), map_sources[2].comment) ||
            !setter(st, map_sources[3].name, std::to_string(base), map_sources[3].comment))
            return 0;
    }
    return attr_lines(st, obj, map_lines);
}

// Writes one object by itself, without its children. For a level with children the caller goes on
// with NqJSBeginLevel, the children and NqJSEndLevel. A result of 0 means that the class is not in
// the table or that a write failed, in which case part of the object may already be in the work
// file.
int NqWriteObjects(NqCLASS *, NqJSEXPORT *st, NqOBJ *obj)
{
    if (!st || !obj) return 0;
    NqCLID clid = 0;
    NqGetAttrs(obj, NqRA_ClassID, &clid, NqTAG_END);
    // The class is looked up before anything is written, so an unsupported object leaves no
    // half-finished lines behind.
    const ClassRow *c = row_of(clid);
    if (!c) return 0;
    const int top = st->depth == 0;
    // nqputs adds a newline of its own, so this gives two line ends, the first behind the usual
    // indentation.
    if (c->shape != Shape::LEVEL && c->shape != Shape::CUBE && !nqputs(st->work, st->depth, NULL, "\n")) return 0;
    if (c->shape != Shape::LEVEL && !nqputs_load(st, c->path)) return 0;
    if (!nqputs_new(st, c->script_class)) return 0;
    if (c->shape == Shape::SPHERE) {
        // A sphere has its placement before its name, all others the name first. The setters
        // called are the same; only the order of the lines in the file differs.
        if (!nqputs_prim(st, obj) || !nqputs_root(st, obj)) return 0;
    } else {
        if (!nqputs_root(st, obj) || !nqputs_prim(st, obj)) return 0;
    }
    if (c->shape == Shape::LEVEL && !nqputs_load(st, c->path)) return 0;
    // The class's rows come after the common lines, so obj exists and has its name and parent when
    // its geometry is set.
    for (const Line *l = c->lines; l->op != Op::END; l++)
        if (!block_line(st, obj, *l)) return 0;
    // An outermost object without children is finished here and can be inserted at once. With
    // children that has to wait until they are in it, so NqJSEndLevel writes the insertion. Both
    // ask has_children, which is why an object is inserted by exactly one of the two.
    if (top && !has_children(obj)) return insert_root(st);
    return 1;
}

// Tells how a class appears in the script without writing anything. Either output may be null if
// it is not wanted. For an unknown class both are left untouched, so the caller must look at the
// result first. The texts belong to the table and must not be freed.
int NqJSExportClass(NqCLID clid, const char **script_class, const char **wrapper_path)
{
    const ClassRow *c = row_of(clid);
    if (!c) return 0;
    if (script_class) *script_class = c->script_class;
    if (wrapper_path) *wrapper_path = c->path;
    return 1;
}

namespace {

// The type each setter passes on. An op that is more than a single setter gives kNoType, which is
// zero and which AllowList::lines takes as a sign to add no SET for the row itself.
NqTYPEID type_of(Op op)
{
    switch (op) {
    case Op::VEC: return NqTID_VECTOR;
    case Op::DBL: return NqTID_FLOAT;
    case Op::INT: return NqTID_INTEGER;
    case Op::BOOL: return NqTID_BOOLEAN;
    case Op::ENUM: return NqTID_ENUM;
    case Op::STR: return NqTID_STRING;
    default: return kNoType;
    }
}

// What the bulk lines of a block reach (NULL: nothing beyond its lines).
const Reach *reach_of(Op op)
{
    switch (op) {
    case Op::CURVE: return curve_reach;
    case Op::MESH: return mesh_reach;
    case Op::PART1: return part1_reach;
    case Op::PART2: return part2_reach;
    case Op::PART3: return part3_reach;
    case Op::POLY: return poly_reach;
    case Op::TRISET: return triset_reach;
    case Op::SUBDIV: return subdiv_reach;
    case Op::CAMERA: return camera_reach;
    default: return nullptr;
    }
}

// The lines a block writes through the table's own rows.
const Line *lines_of(Op op)
{
    // MAP is missing here on purpose of its two tables, source and mapping lines: AllowList::lines
    // adds both itself. The tables returned hold plain rows only, so the recursion over them goes
    // one step deep.
    switch (op) {
    case Op::LEVEL: return level_lines;
    case Op::LIGHT: return light_lines;
    case Op::CAMERA: return camera_lines;
    case Op::SKELETON: return skeleton_lines;
    default: return nullptr;
    }
}

// Collects the permissions while walking the same tables the writers use. Rows are appended as
// they come; duplicates are not removed.
struct AllowList {
    std::vector<NqJSGRANT> rows;
    void add(int kind, NqUBYTE target, NqCLID clid, NqINT id, NqTYPEID type = kNoType, NqUWORD flags = 0,
             Params params = {})
    {
        // Left out, the parameters are all zero. They are filled in for the METHOD rows, the only
        // ones that say what p1 to p3 may be.
        NqJSGRANT g = NqJSGrantRow(kind, target, clid, id, type, flags);
        for (int i = 0; i < 3; i++) {
            g.param[i] = params.what[i];
            g.param_class[i] = params.clid[i];
        }
        rows.push_back(g);
    }
    // Turns a class's rows into permissions for that class. For a point light, the LIGHT row has
    // no type of its own and brings in the rows of light_lines; Center and Ray then add one vector
    // SET each. A null table is allowed and adds nothing, which is what lines_of gives for most
    // ops.
    void lines(NqCLID clid, const Line *l)
    {
        for (; l && l->op != Op::END; l++) {
            if (type_of(l->op)) add(NqJSG_SET, NqJSO_MADE, clid, l->tag, type_of(l->op));
            lines(clid, lines_of(l->op));
            for (const Reach *r = reach_of(l->op); r && r->kind != NqJSG_END; r++)
                add(r->kind, NqJSO_MADE, clid, r->tag, r->type, r->flags);
            // The extra point of a polyhedron or polymid is a separate attribute whose tag stands
            // only in the class's row, so poly_reach, shared by all three polygon classes, cannot
            // name it.
            if (l->op == Op::POLY && l->tag) add(NqJSG_SET, NqJSO_MADE, clid, l->tag, NqTID_VECTOR);
            if (l->op == Op::MAP) { // the source it names and the mapping's own lines
                lines(clid, map_sources);
                lines(clid, map_lines);
            }
        }
    }
};

} // namespace

// Gives the list of all that a script written by this exporter needs to do. It is built at the
// first call and kept until the program ends, so the pointer stays valid and must not be freed.
const NqJSGRANT *NqJSExportAllowList(void)
{
    static const std::vector<NqJSGRANT> table = [] {
        AllowList a;
        for (const ClassRow &c : classes) {
            // Each class gets its create permission first, then the attributes common to all
            // objects, then those of its own rows. NqJSO_MADE limits the SETs to objects the scene
            // has made; existing objects appear only in the NqJSO_LIVE rows at the end.
            a.add(NqJSG_CREATE, NqJSO_MADE, c.clid, (NqINT)c.clid);
            for (const Reach *r = object_reach; r->kind != NqJSG_END; r++)
                a.add(r->kind, NqJSO_MADE, c.clid, r->tag, r->type, r->flags);
            a.lines(c.clid, c.lines);
        }
        // "obj.SetParent(parentN)": the object goes into a level the scene made.
        a.add(NqJSG_METHOD, NqJSO_MADE, NqCLID_LEVEL, NqLEVM_ADDTAIL, kNoType, 0,
              Params{{NqJSO_NONE, NqJSO_NONE, NqJSO_MADE}, {0, 0, 0}});
        // The header's layer calls and "primLayer.ADD(root)": the current layer of the layer list,
        // its primitive layer, the scene root under which the root object goes (or the layer's
        // top without a root).
        a.add(NqJSG_GET, NqJSO_LIVE, NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, NqTID_OBJECT);
        a.add(NqJSG_GET, NqJSO_LIVE, NqCLID_LAYER, NqLAYA_Prims, NqTID_OBJECT);
        a.add(NqJSG_GET, NqJSO_LIVE, NqCLID_PRIMLAYER, NqPLAYA_Root, NqTID_OBJECT);
        a.add(NqJSG_METHOD, NqJSO_LIVE, NqCLID_PRIMLAYER, NqPLAYM_INSERTTO, kNoType, 0,
              Params{{NqJSO_LIVE, NqJSO_NONE, NqJSO_MADE}, {NqCLID_LEVEL, 0, 0}});
        a.add(NqJSG_METHOD, NqJSO_LIVE, NqCLID_OBJECTLAYER, NqOLAYM_INSERT, kNoType, 0,
              Params{{NqJSO_NONE, NqJSO_NONE, NqJSO_MADE}, {0, 0, 0}});
        // The pointer is returned without a length, so this row is what tells a reader where the
        // list ends. It must stay last.
        a.add(NqJSG_END, 0, 0, 0);
        return a.rows;
    }();
    return table.data();
}

// Opens the script block for a level's children, after the level's own lines, while obj still
// refers to it. Without children nothing is written and the answer is 1, so it may be called for
// any object.
int NqJSBeginLevel(NqJSEXPORT *st, NqOBJ *level)
{
    if (!has_children(level)) return 1;
    // Refused before the brace is written or the depth is changed, so a level that is too deep
    // leaves no open block. The deepest allowed block has depth NqJSIO_MAXDEPTH, which is also
    // where nqputs stops indenting further.
    if (st->depth >= NqJSIO_MAXDEPTH)
        NqFAIL(0, "nqjsio: levels nested more than %d deep are not written", NqJSIO_MAXDEPTH);
    if (!nqputs(st->work, st->depth, NULL, "if(obj) {")) return 0;
    st->depth++;
    // The children overwrite obj, so the level is kept under a name that carries its depth. A
    // level at depth 0 becomes parent1, one inside it parent2. Two neighbouring levels use the
    // same name in turn, which works because the first block is finished before the second begins.
    return nqputs(st->work, st->depth, NULL, "var parent%d = obj;", st->depth);
}

// Closes what NqJSBeginLevel opened. Both decide by has_children, so the level must not gain its
// first child or lose its last one between the two calls: brace and depth would no longer match.
int NqJSEndLevel(NqJSEXPORT *st, NqOBJ *level)
{
    if (!has_children(level) || st->depth <= 0) return 1;
    // Lowered before the brace is written, so that it lines up with the "if(obj) {" that opened
    // the block.
    st->depth--;
    if (!nqputs(st->work, st->depth, NULL, "}")) return 0;
    // Back at depth 0 the outermost level is complete with all its children, and only now is it
    // inserted into the project. An inner level is already in its parent through SetParent.
    return st->depth > 0 || insert_root(st);
}
