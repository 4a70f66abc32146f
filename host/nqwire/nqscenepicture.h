/*
 * The stand-in's picture of a scene: a wireframe drawing of every object under a level, made
 * with the draw calls the wire classes make into the wireframe draw context 687, and a
 * rasteriser that turns the lines drawn into a small RGB image seen from a fixed three-quarter
 * view. The filer stores that image as the scene's thumbnail. Host code includes it as
 * "nqwire/nqscenepicture.h".
 */
#ifndef NQ_HOST_NQWIRE_NQSCENEPICTURE_H
#define NQ_HOST_NQWIRE_NQSCENEPICTURE_H

#include <vector>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "oops/nqoops.h"

namespace nqwire {

// One polyline of a wireframe drawing, in absolute space, in the colour it was drawn with.
struct WireStroke {
    std::vector<NqVECTOR> points;
    NqFLOATCOLOR color;
};

// Draws every object under `scene` (the level itself is not drawn) into the wireframe draw
// context `dc` and appends what was drawn to `strokes`. An object whose class has a wire of its
// own (NqPRIMM_WIREFOROBJECT) is drawn by that wire's NqWIREM_RENDERGEOMETRY; the host's own
// geometry (cube, rectangle, polygon, polyhedron, polygon pyramid, triangle set) is drawn as
// its edges, a NURBS curve as the line through its control points, any other object with
// points by the wire base. Objects hidden in wireframe views
// (NqPRIMA_WfInvisible) are left out with their children. The context's recording is cleared.
void draw_scene(NqOBJ *scene, NqOBJ *dc, std::vector<WireStroke> *strokes);

// An image of width x height pixels, rows from the top, three bytes (R, G, B) per pixel.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// The ground of every picture, and how much of its drawing colour a line keeps (lines are
// always darker than the ground, also those drawn in white).
constexpr unsigned char PICTURE_GROUND[3] = {236, 236, 230};
constexpr double LINE_SHADE = 0.35;

// The strokes seen from the three-quarter view (from the front right, above: the view turned
// 30 degrees about the vertical axis y and tilted 18 degrees down), projected orthographically
// and fitted with a margin to the picture's size by the box around all their points. Lines are
// one pixel wide on the ground colour; without strokes the picture is the plain ground.
RgbPicture rasterise(const std::vector<WireStroke> &strokes, int width, int height);

} // namespace nqwire

/* The size of the scene thumbnails the filer writes: square, as the thumbnail extractor shows
   them. */
#define NqHOST_THUMBNAIL_SIZE 128

/* A raw image (558) of NqHOST_THUMBNAIL_SIZE square pixels with one "Color" channel showing
   the wireframe picture of the objects under `scene`; the caller owns it. NULL (reported) when
   it cannot be made. Needs the wireframe draw context 687 and the raw image classes. */
NqOBJ *NqHostScenePicture(NqOBJ *scene);

#endif
