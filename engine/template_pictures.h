// The pictures a template shows when built: the image names of its shown objects, for a window
// that reads them ahead of the screen that needs them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class Resources;

// Image names ("Art/Bg/bg0") of the objects that are active in the template as written, nested
// templates and their overrides included, each once, in build order. Hidden objects are left
// out: a screen that shows one later reads it then. Objects at switched_on (paths below the
// template's root, "anim/base/portrait/s2") count as active: the screen switches them on as it
// is built.
std::vector<std::string> templatePictures(Resources& resources, std::string_view name,
                                          const std::vector<std::string>& switched_on = {});

}  // namespace sorvane
