/*
 * The host's round analytic primitives, each a primitive (140) keeping the attributes below in
 * the primitive's store (see nqlevel.h): sphere 131, ellipse 159, cylinder 172, cone 173,
 * cut cone 175, hyperboloid 177 and ellipsoid segment 179.
 *
 * Center is a point; A, B and C are the axis vectors from it (A and B span the base, C runs
 * along the height). P*, N* and M* are further points of the shape, AS and AE the start and
 * end angle of a sector (radians). The points AS3D and AE3D are read only: they are the ends
 * of the sector on the base, Center + cos(angle) A + sin(angle) B, computed on every GET; a
 * SET of them is ignored. Switches (Infinite, Sector, Uncovered*) are booleans, every other
 * attribute not named a point is an NqFLOAT *.
 */
#ifndef NQ_NQOBJ_NQANALYTIC_H
#define NQ_NQOBJ_NQANALYTIC_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPHERE 131u
#define NqCLID_ELLIPSE 159u
#define NqCLID_CYLINDER 172u
#define NqCLID_CONE 173u
#define NqCLID_CUTCONE 175u
#define NqCLID_HYPERBOLOID 177u
#define NqCLID_ELLIPSOIDSEGMENT 179u

/* Set to 1 by the pages when a switch removes a cover or the floor: the solid is open. */
#ifndef NqPRIMA_Hollow
#define NqPRIMA_Hollow 141033 /* boolean */
#endif

/* sphere 131
   The surface at the parameters (u, v) (NqPRIMM_EVALUATE, and the parameters the ray engine
   answers for a hit, nqraytr/nqfrengine.h) is
       Center + cos(lon) cos(lat) A + sin(lon) cos(lat) B + sin(lat) C,
       lon = 2 pi u, lat = pi (v - 0.5):
   u makes a full turn from A toward B (whole turns are left out), v runs from the -C pole
   (v = 0) over the equator (v = 0.5) to the +C pole (v = 1) and is kept to [0, 1]. So a sphere
   with A = (-r, 0, 0), B = (0, 0, r) and C = (0, -p, 0) (the earth's geoid) has u =
   (longitude + 180) / 360 and v = (latitude + 90) / 180, longitude 0 on +X and the north pole
   on -Y. Evaluation reads the sphere only and may run on several threads at once. */
#define NqSPHA_Center 131501 /* NqVECTOR * */
#define NqSPHA_A 131502      /* NqVECTOR * */
#define NqSPHA_B 131503      /* NqVECTOR * */
#define NqSPHA_C 131504      /* NqVECTOR * */
#define NqSPHA_Radius 131505
#define NqSPHA_LengthA 131506
#define NqSPHA_LengthB 131507
#define NqSPHA_LengthC 131508
/* p1 NqVECTOR * focus A, p2 NqVECTOR * focus B, p3 NqVECTOR * a point (the sphere's own space):
   the sphere becomes the prolate spheroid with those foci that passes through the point (centre
   midway, axis C along B - A, A and B across it); 1, or NULL (nothing changed) when the foci
   coincide, the point lies on their line or a value is not finite. */
#define NqSPHM_SPHEROID 131000

/* ellipse 159
   The filled ellipse around Center in the plane of A and B; AS3D is the formula's rim point at
   the angle AS. As a surface (NqPRIMM_EVALUATE) it is the cone below with no height:
       Center + v (cos(2 pi u) A + sin(2 pi u) B),
   u a full turn from A toward B (whole turns are left out), v from the centre (v = 0) to the rim
   (v = 1), kept to [0, 1]. The sector and the Unfilled switch do not change the surface. */
#define NqELLIPSEA_Center 159501 /* NqVECTOR * */
#define NqELLIPSEA_A 159502      /* NqVECTOR * */
#define NqELLIPSEA_B 159503      /* NqVECTOR * */
#define NqELLIPSEA_AS 159504
#define NqELLIPSEA_AE 159505
#define NqELLIPSEA_AS3D 159506 /* NqVECTOR *, read only */
#define NqELLIPSEA_AE3D 159507 /* NqVECTOR *, read only */
#define NqELLIPSEA_ALen 159508
#define NqELLIPSEA_BLen 159509
#define NqELLIPSEA_Infinite 159510 /* boolean */
#define NqELLIPSEA_Sector 159511   /* boolean */
#define NqELLIPSEA_Unfilled 159512 /* boolean */

/* cylinder 172 (its tags begin at 172500)
   Its mantle (NqPRIMM_EVALUATE) is Center + cos(2 pi u) A + sin(2 pi u) B + v C: u a full turn
   from A toward B (whole turns are left out), v from the base at Center (v = 0) to the top at
   Center + C (v = 1), kept to [0, 1]. */
#define NqCYLA_Center 172500 /* NqVECTOR * */
#define NqCYLA_A 172501      /* NqVECTOR * */
#define NqCYLA_B 172502      /* NqVECTOR * */
#define NqCYLA_C 172503      /* NqVECTOR * */
#define NqCYLA_P1 172504     /* NqVECTOR * */
#define NqCYLA_N1 172505     /* NqVECTOR * */
#define NqCYLA_M1 172506     /* NqVECTOR * */
#define NqCYLA_P2 172507     /* NqVECTOR * */
#define NqCYLA_N2 172508     /* NqVECTOR * */
#define NqCYLA_M2 172509     /* NqVECTOR * */
#define NqCYLA_AS 172510
#define NqCYLA_AE 172511
#define NqCYLA_AS3D 172512 /* NqVECTOR *, read only */
#define NqCYLA_AE3D 172513 /* NqVECTOR *, read only */
#define NqCYLA_Len 172514
#define NqCYLA_ALen 172515
#define NqCYLA_BLen 172516
#define NqCYLA_Infinite 172517   /* boolean */
#define NqCYLA_Uncovered1 172518 /* boolean */
#define NqCYLA_Uncovered2 172519 /* boolean */
#define NqCYLA_Sector 172520     /* boolean */
#define NqCYLA_Radius 172521
#define NqCYLA_Angle 172522

/* cone 173
   Center is the apex; C runs from it to the centre P of the base, whose ellipse A and B span;
   N and M frame the base cap. Its mantle (NqPRIMM_EVALUATE) is
       Center + v (C + cos(2 pi u) A + sin(2 pi u) B),
   u a full turn from A toward B (whole turns are left out), v from the apex (v = 0) to the base
   rim (v = 1), kept to [0, 1]. The sector switches and angles do not change the surface. */
#define NqCONEA_Center 173501 /* NqVECTOR * */
#define NqCONEA_A 173502      /* NqVECTOR * */
#define NqCONEA_B 173503      /* NqVECTOR * */
#define NqCONEA_C 173504      /* NqVECTOR * */
#define NqCONEA_P 173505      /* NqVECTOR * */
#define NqCONEA_N 173506      /* NqVECTOR * */
#define NqCONEA_M 173507      /* NqVECTOR * */
#define NqCONEA_AS 173508
#define NqCONEA_AE 173509
#define NqCONEA_AS3D 173510      /* NqVECTOR *, read only */
#define NqCONEA_AE3D 173511      /* NqVECTOR *, read only */
#define NqCONEA_Infinite 173512  /* boolean */
#define NqCONEA_Sector 173513    /* boolean */
#define NqCONEA_Uncovered 173514 /* boolean */
#define NqCONEA_Radius 173515
#define NqCONEA_Len 173516
#define NqCONEA_Radius2 173517

/* cut cone 175
   The zone of the cone with the apex Center (A, B and C as the cone's: the ring at Center + C
   is spanned by A and B) between its two faces, whose centres P1 and P2 lie on the axis (N1, M1
   and N2, M2 frame them). Its mantle (NqPRIMM_EVALUATE) is
       Center + z (C + cos(2 pi u) A + sin(2 pi u) B),  z = z1 + v (z2 - z1),
   z1 and z2 the heights of P1 and P2 along C (in lengths of C), u a full turn from A toward B
   (whole turns are left out), v from the rim at P1 (v = 0) to the rim at P2 (v = 1), kept to
   [0, 1]. */
#define NqCUTCONEA_Center 175501 /* NqVECTOR * */
#define NqCUTCONEA_A 175502      /* NqVECTOR * */
#define NqCUTCONEA_B 175503      /* NqVECTOR * */
#define NqCUTCONEA_C 175504      /* NqVECTOR * */
#define NqCUTCONEA_P1 175505     /* NqVECTOR * */
#define NqCUTCONEA_N1 175506     /* NqVECTOR * */
#define NqCUTCONEA_M1 175507     /* NqVECTOR * */
#define NqCUTCONEA_P2 175508     /* NqVECTOR * */
#define NqCUTCONEA_N2 175509     /* NqVECTOR * */
#define NqCUTCONEA_M2 175510     /* NqVECTOR * */
#define NqCUTCONEA_AS 175511
#define NqCUTCONEA_AE 175512
#define NqCUTCONEA_AS3D 175513       /* NqVECTOR *, read only */
#define NqCUTCONEA_AE3D 175514       /* NqVECTOR *, read only */
#define NqCUTCONEA_Infinite 175515   /* boolean */
#define NqCUTCONEA_Sector 175516     /* boolean */
#define NqCUTCONEA_Uncovered1 175517 /* boolean */
#define NqCUTCONEA_Uncovered2 175518 /* boolean */
#define NqCUTCONEA_Len 175519
#define NqCUTCONEA_Radius 175520
#define NqCUTCONEA_Radius2 175521
#define NqCUTCONEA_Radius3 175522
#define NqCUTCONEA_Radius4 175523

/* hyperboloid 177
   The hyperboloid of one sheet around Center: its waist ellipse is spanned by A and B, C runs
   along its axis, and the ring at the height z (in lengths of C) is the waist ellipse widened
   by sqrt(1 + z^2). P1 and P2 are the centres of its two caps (N1, M1 and N2, M2 frame them).
   Its mantle (NqPRIMM_EVALUATE) is the zone between the caps:
       Center + sqrt(1 + z^2) (cos(2 pi u) A + sin(2 pi u) B) + z C,  z = z1 + v (z2 - z1),
   z1 and z2 the heights of P1 and P2 along C, u a full turn from A toward B (whole turns are
   left out), v from the rim at P1 (v = 0) to the rim at P2 (v = 1), kept to [0, 1]. */
#define NqHYPA_Center 177501 /* NqVECTOR * */
#define NqHYPA_A 177502      /* NqVECTOR * */
#define NqHYPA_B 177503      /* NqVECTOR * */
#define NqHYPA_C 177504      /* NqVECTOR * */
#define NqHYPA_P1 177505     /* NqVECTOR * */
#define NqHYPA_N1 177506     /* NqVECTOR * */
#define NqHYPA_M1 177507     /* NqVECTOR * */
#define NqHYPA_P2 177508     /* NqVECTOR * */
#define NqHYPA_N2 177509     /* NqVECTOR * */
#define NqHYPA_M2 177510     /* NqVECTOR * */
#define NqHYPA_AS 177511
#define NqHYPA_AE 177512
#define NqHYPA_AS3D 177513       /* NqVECTOR *, read only */
#define NqHYPA_AE3D 177514       /* NqVECTOR *, read only */
#define NqHYPA_Infinite 177515   /* boolean */
#define NqHYPA_Sector 177516     /* boolean */
#define NqHYPA_Uncovered1 177517 /* boolean */
#define NqHYPA_Uncovered2 177518 /* boolean */
#define NqHYPA_Radius 177519
#define NqHYPA_Len 177520
#define NqHYPA_Radius2 177521
#define NqHYPA_Angle1 177522
#define NqHYPA_Angle2 177523

/* ellipsoid segment 179
   The zone of the ellipsoid around Center with the semi-axes A, B and C between its two caps,
   whose centres are P1 and P2 (N1, M1 and N2, M2 frame them). Its surface (NqPRIMM_EVALUATE) is
       Center + sqrt(1 - z^2) (cos(2 pi u) A + sin(2 pi u) B) + z C,  z = z1 + v (z2 - z1),
   z1 and z2 the heights of P1 and P2 along C (in lengths of C), u a full turn from A toward B
   (whole turns are left out), v from the rim at P1 (v = 0) to the rim at P2 (v = 1), kept to
   [0, 1]. A cap at a pole (z = -1 or 1) closes the zone there; beyond a pole a ring has no
   radius. */
#define NqELLSEGA_Center 179501 /* NqVECTOR * */
#define NqELLSEGA_A 179502      /* NqVECTOR * */
#define NqELLSEGA_B 179503      /* NqVECTOR * */
#define NqELLSEGA_C 179504      /* NqVECTOR * */
#define NqELLSEGA_P1 179505     /* NqVECTOR * */
#define NqELLSEGA_N1 179506     /* NqVECTOR * */
#define NqELLSEGA_M1 179507     /* NqVECTOR * */
#define NqELLSEGA_P2 179508     /* NqVECTOR * */
#define NqELLSEGA_N2 179509     /* NqVECTOR * */
#define NqELLSEGA_M2 179510     /* NqVECTOR * */
#define NqELLSEGA_AS 179511
#define NqELLSEGA_AE 179512
#define NqELLSEGA_AS3D 179513 /* NqVECTOR *, read only */
#define NqELLSEGA_AE3D 179514 /* NqVECTOR *, read only */
#define NqELLSEGA_Len 179515
#define NqELLSEGA_Sector 179516     /* boolean */
#define NqELLSEGA_Uncovered1 179517 /* boolean */
#define NqELLSEGA_Uncovered2 179518 /* boolean */
#define NqELLSEGA_Radius 179519
#define NqELLSEGA_LengthA 179520
#define NqELLSEGA_LengthB 179521
#define NqELLSEGA_LengthC 179522

/* Registrations (nonzero when the class exists after the call; the primitive is registered
   first). The host registers them with its object classes. */
int NqRegisterSphereClass(NqAPP *app);
int NqRegisterEllipseClass(NqAPP *app);
int NqRegisterCylinderClass(NqAPP *app);
int NqRegisterConeClass(NqAPP *app);
int NqRegisterCutConeClass(NqAPP *app);
int NqRegisterHyperboloidClass(NqAPP *app);
int NqRegisterEllipsoidSegmentClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
