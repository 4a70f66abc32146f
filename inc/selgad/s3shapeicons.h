// The pictures of the solids and plane shapes the creation tools of the analytic and NURBS
// libraries share (24 x 24 XPM texts).
#ifndef NQ_SELGAD_S3SHAPEICONS_H
#define NQ_SELGAD_S3SHAPEICONS_H

extern const char *const s3shape_cube_xpm[30];
extern const char *const s3shape_rectangle_xpm[28];
extern const char *const s3shape_pyramid_xpm[30];
extern const char *const s3shape_cutpyramid_xpm[30];
extern const char *const s3shape_sphere_xpm[30];
extern const char *const s3shape_circle_xpm[27];
extern const char *const s3shape_cylinder_xpm[30];
extern const char *const s3shape_cone_xpm[30];
extern const char *const s3shape_cutcone_xpm[30];
extern const char *const s3shape_disk_xpm[28];

#endif
