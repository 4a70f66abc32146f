// The pictures of the camera control's buttons (24 x 24, five colours), which the drop-able
// camera control's button shows too: an icon record each (NqICONA_Data: name, picture).
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_VCPICTURES_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_VCPICTURES_H

namespace vcpictures {

struct Picture {
    const char *name;
    const char *const *xpm;
};

extern const Picture rotate, zoom, pan, distance;

} // namespace vcpictures

#endif
