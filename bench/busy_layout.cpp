// Writes what one of the busiest frames draws as a plain list of pictures, shapes and texts in
// screen pixels, for the bare-SDL baseline to draw with the same counts and sizes; also counts
// them, and for looking into a frame: saves it as a PNG (as a screen at rest shows it), lists
// what keeps changing on a screen that should be still, times its drawing frame by frame, or
// lists its sprites with their boxes on screen.
//   busy_layout --list
//   busy_layout (--scene NAME | --script FILE) [--layout FILE] [--png FILE] [--changes FRAMES]
//               [--time FRAMES] [--items] [--motion FRAMES]
// --motion writes that many consecutive frames into the layout file, each after a "frame" line:
// the screen's motion, for a baseline to play back.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/busy_scenes.h"
#include "bench/game_session.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/platform/sdl/draw_list.h"
#include "engine/platform/sdl/frame_renderer.h"
#include "engine/platform/sdl/offscreen.h"
#include "engine/renderables.h"
#include "engine/resources.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace sorvane::bench {
namespace {

constexpr float kUiUnitsPerPixel = 10.0f / 1136.0f;  // as the window's renderer

struct View {
  const Camera* camera = nullptr;
  Vec2 size;
  float ppu = 96;
  Vec2 at(Vec3 p) const {
    return camera ? camera->worldToScreen(p.xy(), size)
                  : Vec2{size.x / 2 + p.x * ppu, size.y / 2 - p.y * ppu};
  }
};

View viewOf(World& w) {
  View v;
  v.size = w.screenSize();
  v.camera = w.mainCamera();
  if (v.camera) {
    const float ortho = v.camera->orthographicSize;
    v.ppu = ortho > 0 ? v.size.y * v.camera->rect.h / (2 * ortho) : 0;
  } else {
    v.ppu = v.size.y / 10;
  }
  return v;
}

std::string oneLine(std::string s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

struct Counts {
  int images = 0, shapes = 0, texts = 0;
};

// A picture as the baseline reads it: its own file, or "PAGE#X,Y,W,H" for its rectangle of an
// atlas page, which the baseline cuts out into a texture of its own; "" when there is no such file.
std::string pictureFile(World& w, const std::string& image) {
  if (image.empty()) return {};
  if (const AtlasPlace* p = w.resources().atlasPlace(image)) {
    const std::string page = w.resources().imagePath(p->page);
    if (!std::filesystem::exists(page)) return {};
    return page + "#" + std::to_string(p->x) + "," + std::to_string(p->y) + "," +
           std::to_string(p->w) + "," + std::to_string(p->h);
  }
  const std::string file = w.resources().imagePath(image);
  return std::filesystem::exists(file) ? file : std::string();
}

// Lines: "clear R G B", "image FILE CX CY W H R G B A", "shape KIND CX CY HW HH RADIUS OUTLINE
// R G B A OR OG OB OA", "poly N X Y ... R G B A", "text PX WRAP X Y COLF ROWF R G B A TEXT".
// Colours 0..255; positions in pixels of the game area.
Counts writeLayout(World& w, std::ostream& out) {
  const View v = viewOf(w);
  Counts n;
  auto rgba = [](Color c, float alpha) {
    auto ch = [](float x) {
      return static_cast<int>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255));
    };
    return std::to_string(ch(c.r)) + " " + std::to_string(ch(c.g)) + " " + std::to_string(ch(c.b)) +
           " " + std::to_string(ch(c.a * alpha));
  };
  const Color bg = v.camera ? v.camera->background : Color{0.98f, 0.95f, 0.92f, 1};
  out << "size " << v.size.x << " " << v.size.y << "\n";
  out << "clear " << rgba(bg, 1).substr(0, rgba(bg, 1).rfind(' ')) << "\n";
  for (const DrawItem& item : collectDrawList(w)) {
    const Vec2 c = v.at(item.position);
    const Renderer* r = item.renderer;
    const float sx = std::fabs(item.scale.x), sy = std::fabs(item.scale.y);
    if (auto* s = dynamic_cast<const Sprite*>(r)) {
      const float hw = s->size.x * sx * v.ppu / 2, hh = s->size.y * sy * v.ppu / 2;
      if (s->shape == Sprite::Shape::Image) {
        std::string file = "-";
        if (!s->texture) {
          file = pictureFile(w, s->image);
          if (file.empty()) continue;  // draws nothing
        }
        out << "image " << file << " " << c.x << " " << c.y << " " << 2 * hw << " " << 2 * hh << " "
            << rgba(s->color, item.alpha) << "\n";
        ++n.images;
      } else if (s->shape == Sprite::Shape::Polygon) {
        out << "poly " << s->points.size();
        for (const Vec2& p : s->points)
          out << " " << c.x + p.x * item.scale.x * v.ppu << " " << c.y - p.y * item.scale.y * v.ppu;
        out << " " << rgba(s->color, item.alpha) << "\n";
        ++n.shapes;
      } else {
        const char* kind = s->shape == Sprite::Shape::Rect          ? "rect"
                           : s->shape == Sprite::Shape::RoundedRect ? "rounded"
                                                                    : "ellipse";
        const float k = std::min(sx, sy) * v.ppu;
        out << "shape " << kind << " " << c.x << " " << c.y << " " << hw << " " << hh << " "
            << s->cornerRadius * k << " " << s->outlineWidth * k << " "
            << rgba(s->color, item.alpha) << " " << rgba(s->outlineColor, item.alpha) << "\n";
        ++n.shapes;
      }
    } else if (auto* t = dynamic_cast<const TextMesh*>(r)) {
      const int px =
          static_cast<int>(std::lround(t->fontSize * t->characterSize / 10 * sy * v.ppu));
      if (px < 2 || t->text.empty()) continue;
      const int col = static_cast<int>(t->anchor) % 3, row = static_cast<int>(t->anchor) / 3;
      out << "text " << px << " 0 " << c.x << " " << c.y << " " << 0.5 * col << " " << 0.5 * row
          << " " << rgba(t->color, item.alpha) << " " << oneLine(t->text) << "\n";
      ++n.texts;
    } else if (auto* u = dynamic_cast<const UIText*>(r)) {
      const int px = static_cast<int>(std::lround(u->fontSize * kUiUnitsPerPixel * sy * v.ppu));
      if (px < 2 || u->text.empty()) continue;
      const float box = u->size.x * sx * v.ppu;
      const bool left = u->alignment == TextMesh::Alignment::Left,
                 right = u->alignment == TextMesh::Alignment::Right;
      out << "text " << px << " " << (u->wrap ? std::max(1, static_cast<int>(box)) : 0) << " "
          << (left    ? c.x - box / 2
              : right ? c.x + box / 2
                      : c.x)
          << " " << c.y << " "
          << (left    ? 0.0
              : right ? 1.0
                      : 0.5)
          << " 0.5 " << rgba(u->color, item.alpha) << " " << oneLine(u->text) << "\n";
      ++n.texts;
    } else if (auto* i = dynamic_cast<const UIImage*>(r)) {
      const float hw = std::fabs(i->size.x * item.scale.x) * v.ppu / 2,
                  hh = std::fabs(i->size.y * item.scale.y) * v.ppu / 2;
      std::string file = i->texture ? "-" : pictureFile(w, i->image);
      if (!i->texture && file.empty()) {
        if (!i->image.empty()) continue;
        out << "shape rect " << c.x << " " << c.y << " " << hw << " " << hh << " 0 0 "
            << rgba(i->color, item.alpha) << " 0 0 0 0\n";
        ++n.shapes;
        continue;
      }
      out << "image " << file << " " << c.x << " " << c.y << " " << 2 * hw << " " << 2 * hh << " "
          << rgba(i->color, item.alpha) << "\n";
      ++n.images;
    }
  }
  return n;
}

// What each drawn item looks like, to find what changes on a screen that should be still.
std::map<std::string, std::string> looks(World& w) {
  std::map<std::string, std::string> m;
  int k = 0;
  for (const DrawItem& item : collectDrawList(w)) {
    std::ostringstream s;
    s << item.position.x << "," << item.position.y << "," << item.position.z << " s" << item.scale.x
      << "," << item.scale.y << " a" << item.alpha << " c" << item.renderer->color.r << ","
      << item.renderer->color.g << "," << item.renderer->color.b << "," << item.renderer->color.a;
    if (auto* t = dynamic_cast<const TextMesh*>(item.renderer)) s << " '" << t->text << "'";
    if (auto* u = dynamic_cast<const UIText*>(item.renderer)) s << " '" << u->text << "'";
    if (auto* sp = dynamic_cast<const Sprite*>(item.renderer)) s << " " << sp->image;
    m[item.renderer->gameObject().path() + "#" + std::to_string(k++)] = s.str();
  }
  return m;
}

int usage() {
  std::fprintf(stderr,
               "usage: busy_layout --list | (--scene NAME | --script FILE) [--layout FILE] "
               "[--png FILE] [--changes FRAMES] [--time FRAMES] [--items] [--motion FRAMES]\n");
  return 2;
}

}  // namespace
}  // namespace sorvane::bench

int main(int argc, char** argv) {
  using namespace sorvane;
  using namespace sorvane::bench;
  std::string scene, layout, png, script_file;
  int changes = 0, time_frames = 0, motion = 0;
  bool items = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--list") {
      for (const BusyScene& s : busyScenes())
        std::printf("%s\t%s\n", s.name.c_str(), s.description.c_str());
      return 0;
    }
    if (a == "--scene")
      scene = next();
    else if (a == "--script")
      script_file = next();
    else if (a == "--layout")
      layout = next();
    else if (a == "--png")
      png = next();
    else if (a == "--changes")
      changes = std::atoi(next().c_str());
    else if (a == "--time")
      time_frames = std::atoi(next().c_str());
    else if (a == "--items")
      items = true;
    else if (a == "--motion")
      motion = std::atoi(next().c_str());
    else
      return usage();
  }
  BusyScene from_file;
  if (!script_file.empty()) {
    std::ifstream in(script_file);
    std::stringstream ss;
    ss << in.rdbuf();
    from_file = {script_file, script_file, ss.str(), "", ""};
  }
  const BusyScene* s = script_file.empty() ? findBusyScene(scene) : &from_file;
  if (!s) return usage();
  GameSession session;
  std::string why;
  if (!session.ok() || !reachBusyScene(session, *s, why)) {
    std::fprintf(stderr, "busy_layout: %s\n", session.ok() ? why.c_str() : session.error().c_str());
    return 1;
  }
  World& w = session.world();
  std::ostringstream text;
  const Counts n = writeLayout(w, text);
  if (!layout.empty() && motion > 0) {
    std::ofstream out(layout);
    for (int f = 0; f < motion; ++f) {
      if (f > 0 && !session.run("frames 1\n")) {
        std::fprintf(stderr, "busy_layout: %s\n", session.error().c_str());
        return 1;
      }
      out << "frame\n";
      writeLayout(w, out);
    }
  } else if (!layout.empty()) {
    std::ofstream(layout) << text.str();
  }
  std::printf("%s images %d shapes %d texts %d\n", s->name.c_str(), n.images, n.shapes, n.texts);
  if (!png.empty()) {
    // The third frame of one renderer: what a screen at rest shows, from the raster cache.
    OffscreenRenderer off;
    std::shared_ptr<Texture> frame;
    for (int i = 0; i < 3; ++i) frame = off.render(w, 540, 960, &why);
    if (!frame || !writePng(*frame, png))
      std::fprintf(stderr, "busy_layout: no png: %s\n", why.c_str());
  }
  if (time_frames > 0) {
    // The frame drawn again and again, as the benchmark does, for a quick look at any state.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    auto frame = std::make_unique<FrameRenderer>(renderer);
    for (int i = 0; i < time_frames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      frame->render(w, {0, 0, 540, 960});
      uint32_t px;
      SDL_Rect one{0, 0, 1, 1};
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
      std::printf(
          "frame %d: %.2f ms calls %d triangles %d\n", i + 1,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
          frame->stats().draw_calls, frame->stats().triangles);
    }
    frame.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  if (items) {
    for (const DrawItem& item : collectDrawList(w)) {
      auto* sp = dynamic_cast<const Sprite*>(item.renderer);
      if (!sp) continue;
      const View v = viewOf(w);
      const Vec2 c = v.at(item.position);
      std::printf("%s %.0f,%.0f %.0fx%.0f a%.2f\n", item.renderer->gameObject().path().c_str(), c.x,
                  c.y, sp->size.x * std::fabs(item.scale.x) * v.ppu,
                  sp->size.y * std::fabs(item.scale.y) * v.ppu, item.alpha * sp->color.a);
    }
  }
  if (changes > 0) {
    auto before = looks(w);
    std::string frames = "frames " + std::to_string(changes) + "\n";
    session.run(frames);
    auto after = looks(w);
    for (const auto& [k, v] : after) {
      auto it = before.find(k);
      if (it == before.end())
        std::printf("new  %s %s\n", k.c_str(), v.c_str());
      else if (it->second != v)
        std::printf("diff %s %s -> %s\n", k.c_str(), it->second.c_str(), v.c_str());
    }
    for (const auto& [k, v] : before)
      if (!after.count(k)) std::printf("gone %s\n", k.c_str());
  }
  return 0;
}
