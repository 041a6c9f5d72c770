// The layout of the current frame as data, for tools/check_layout.py: every element the frame
// draws, in drawing order, with its drawn box and opacity, and for a text its ink, its own box
// and the box of the element it sits on. Boxes are pixels of the output, [left, top, right,
// bottom].
#pragma once

#include <string>

namespace sorvane {

class World;
class Value;

// The report of the world's current frame drawn at width x height pixels.
Value layoutReport(World& world, int width, int height);
// Writes it as NAME.json into dir at the world's screen size; "" on success, else the reason.
std::string saveLayoutReport(World& world, const std::string& dir, const std::string& name);

}  // namespace sorvane
