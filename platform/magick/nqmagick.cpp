// Our layer over MagickCore 6: reading an image with its size, density and extent, and its
// rows as normalised doubles through an authentic pixel view.
#include "nqmagick/nqmagick.h"

#include <magick/MagickCore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

// Wraps one image read through MagickCore, together with everything that must live as long as it
// does. NqMagickGenesis comes before any read; NqMagickRead then builds the handle and, if an
// extent is asked for, fits the image to it. Rows are fetched between NqMagickBeginRows, which
// opens the pixel view, and NqMagickEndRows, while NqMagickExportRGBA works without a view.
// Failures reach the caller only as null or 0, and NqMagickFree releases whatever the handle
// holds.
struct nqmagickimage {
    ImageInfo *info = nullptr;
    ExceptionInfo *exception = nullptr;
    Image *image = nullptr;
    CacheView *view = nullptr;
};

namespace {

// Frees the old string first, so a null text leaves the field cleared.
void set_text(char **field, const char *text)
{
    if (*field) *field = DestroyString(*field);
    if (text) *field = AcquireString(text);
}

// Centres the image on a transparent canvas of w x h.
void extend(NqMAGICKIMAGE *m, int w, int h)
{
    Image *image = m->image;
    if ((int)image->columns == w && (int)image->rows == h) return;
    // Turning alpha on as opaque keeps the picture solid while the added border can be
    // transparent.
    if (!image->matte) SetImageAlphaChannel(image, OpaqueAlphaChannel);
    image->background_color.red = image->background_color.green = image->background_color.blue = QuantumRange;
    // MagickCore 6 stores opacity, not alpha, so QuantumRange is fully transparent.
    image->background_color.opacity = QuantumRange;
    const long dx = (long)w - (long)image->columns, dy = (long)h - (long)image->rows;
    RectangleInfo geometry;
    geometry.width = (size_t)w;
    geometry.height = (size_t)h;
    // The offset is negative when the canvas is larger: 100 columns extended to 160 give dx 60 and
    // x -30, so the picture starts at column 30. From 200 to 160, x is 20 and 20 columns are cut
    // from each side.
    geometry.x = (ssize_t)(-(dx / 2));
    geometry.y = (ssize_t)(-(dy / 2));
    Image *extended = ExtentImage(image, &geometry, m->exception);
    // On failure the image stays at the size it was read with.
    if (!extended) return;
    DestroyImageList(m->image);
    m->image = extended;
}

} // namespace

extern "C" {

int NqMagickGenesis(const char *client, const char *config_dir)
{
    if (config_dir && *config_dir) {
        std::string path = config_dir;
        if (const char *before = getenv("MAGICK_CONFIGURE_PATH"))
            if (*before && std::string(before).find(config_dir) == std::string::npos) path += std::string(":") + before;
        // Must precede MagickCoreGenesis, so that the library finds the path when it looks for its
        // configuration.
        setenv("MAGICK_CONFIGURE_PATH", path.c_str(), 1);
    }
    MagickCoreGenesis(client, MagickFalse);
    return 1;
}

void NqMagickTerminus(void) { MagickCoreTerminus(); }

NqMAGICKIMAGE *NqMagickRead(const NqMAGICKREAD *r)
{
    // A name that would not fit info->filename is refused rather than cut short by the copy below.
    if (!r || !r->filename || strlen(r->filename) >= MaxTextExtent) return nullptr;
    NqMAGICKIMAGE *m = new (std::nothrow) NqMAGICKIMAGE;
    if (!m) return nullptr;
    m->exception = AcquireExceptionInfo();
    m->info = CloneImageInfo(nullptr);
    if (!m->exception || !m->info) {
        NqMagickFree(m);
        return nullptr;
    }
    CopyMagickString(m->info->filename, r->filename, MaxTextExtent);
    m->info->pointsize = 1.0;
    set_text(&m->info->size, r->size);
    set_text(&m->info->density, r->density);
    m->info->background_color.red = m->info->background_color.green = m->info->background_color.blue = QuantumRange;
    m->info->background_color.opacity = QuantumRange;
    m->image = ReadImage(m->info, m->exception);
    if (!m->image) {
        NqMagickFree(m);
        return nullptr;
    }
    if (r->extent_width > 0 && r->extent_height > 0) extend(m, r->extent_width, r->extent_height);
    return m;
}

void NqMagickFree(NqMAGICKIMAGE *m)
{
    if (!m) return;
    // The view refers to the image's pixels, so it goes first. The null checks let NqMagickRead
    // pass a half-built handle here.
    NqMagickEndRows(m);
    if (m->image) DestroyImageList(m->image);
    if (m->info) DestroyImageInfo(m->info);
    if (m->exception) DestroyExceptionInfo(m->exception);
    delete m;
}

int NqMagickColumns(const NqMAGICKIMAGE *m) { return m && m->image ? (int)m->image->columns : 0; }
int NqMagickRows(const NqMAGICKIMAGE *m) { return m && m->image ? (int)m->image->rows : 0; }
int NqMagickHasAlpha(const NqMAGICKIMAGE *m) { return m && m->image && m->image->matte; }

int NqMagickBeginRows(NqMAGICKIMAGE *m)
{
    if (!m || !m->image) return 0;
    // A view already open is reused, so repeated calls do not leak one.
    if (!m->view) m->view = AcquireAuthenticCacheView(m->image, m->exception);
    return m->view != nullptr;
}

void NqMagickEndRows(NqMAGICKIMAGE *m)
{
    if (m && m->view) m->view = DestroyCacheView(m->view);
    if (m) m->view = nullptr;
}

int NqMagickRow(NqMAGICKIMAGE *m, int y, int layout, double *to)
{
    if (!m || !m->view || !to || y < 0 || y >= (int)m->image->rows) return 0;
    if (layout != NqMAGICKROW_RGBA && layout != NqMAGICKROW_RGB && layout != NqMAGICKROW_ALPHA) return 0;
    const size_t columns = m->image->columns;
    const PixelPacket *p = GetCacheViewAuthenticPixels(m->view, 0, y, columns, 1, m->exception);
    if (!p) return 0;
    const bool alpha = m->image->matte != MagickFalse;
    const double scale = 1.0 / NqMAGICK_QUANTUMRANGE;
    for (size_t x = 0; x < columns; ++x, ++p) {
        // Opacity is turned into alpha: 0 gives 1.0, QuantumRange gives 0.0.
        const double a = alpha ? (QuantumRange - (double)GetPixelOpacity(p)) * scale : 1.0;
        if (layout == NqMAGICKROW_ALPHA) {
            to[x] = a;
            continue;
        }
        // RGB also steps four doubles per pixel and leaves the fourth untouched, so both colour
        // layouts need 4 * columns doubles; the alpha layout needs only columns.
        double *px = to + 4 * x;
        px[0] = (double)GetPixelRed(p) * scale;
        px[1] = (double)GetPixelGreen(p) * scale;
        px[2] = (double)GetPixelBlue(p) * scale;
        if (layout == NqMAGICKROW_RGBA) px[3] = a;
    }
    return 1;
}

int NqMagickExportRGBA(NqMAGICKIMAGE *m, double *to)
{
    if (!m || !m->image || !to) return 0;
    // The buffer must hold 4 * columns * rows doubles.
    return ExportImagePixels(m->image, 0, 0, m->image->columns, m->image->rows, "RGBA", DoublePixel, to,
                             m->exception) != MagickFalse;
}

} // extern "C"
