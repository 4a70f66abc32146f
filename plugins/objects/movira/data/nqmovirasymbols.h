// The link tools' symbol scenes, written by nqmoviradata: one for every symbol the link-type
// table names and the scene of the body parts.
#pragma once

#include <string>

#include "oops/nqoops.h"

// The data writer's scene file: `model` as the one child of a scene saved at `path`; the model
// goes with it (nqmoviradata.cpp).
bool write_data_scene(NqOBJ *model, const std::string &path);

// A link symbol: the cursor marks of the two body steps (on their frames), the frames of the
// two markers and the bar stretched from the first marker to the cursor while the second is
// placed.
bool write_link_symbol(const std::string &path);
// The ground, the two body marks and the contact mark.
bool write_link_bodies(const std::string &path);
