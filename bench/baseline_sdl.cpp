// The bare-SDL2 frames that bench/run compares the game's with, each the least an SDL2 program
// must do for the same picture (bench/baseline_present.cpp is the start-up baseline):
//   baseline_sdl [--gpu] [--frames N]   the render benchmark's frame (bench/render_scene.h): one
//                                       texture copied 200 times with a tint, 30 text lines
//                                       rasterised once and copied every frame
//   baseline_sdl --layout FILE [--frames N] [--window] [--linear]
//                                       a busy frame of the game as bench/busy_layout writes it:
//                                       the same pictures, shapes and texts at the same sizes,
//                                       loaded and rasterised once, drawn every frame; pictures
//                                       with SDL's default filter (nearest), or with --linear
//                                       filtered as the game filters the pictures it scales
// Each prints "first_frame_ns T" (the steady clock when its first frame was presented) and, when
// it draws frames, "frame_ms M" and "frame_cpu_ms C" (the mean over the frames, in wall time and
// in this thread's processor time).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/render_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both modes rasterise text with this one font file. A run that cannot open it ends with "no
// font", though a layout without text lines never tries.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The count starts at the steady clock's own epoch, so it means something only against another
// reading of that clock, as with started_ns.
long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}
// Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2000 + 500
// = 2500. Only the difference of two readings on the same thread is of use.
double threadCpuMs() {  // this thread's processor time: other work on the machine is left out
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Owns the renderer and whichever of surface or window it draws to; the other stays null. A failed
// open may leave some members set, and the destructor releases just those. Textures belong to the
// renderer, so the run functions destroy theirs before this goes out of scope.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* r = nullptr;
  // A window as the game opens one (shown, accelerated when it can be), or a software surface.
  // Software frames go to a surface of a window's pixel format, as the game's do.
  bool open(bool window_wanted, bool hidden, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    // Only the window path starts SDL's video; the software renderer draws into plain memory and
    // needs no display.
    if (window_wanted) {
      if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
      window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                sorvane::bench::kAreaW, sorvane::bench::kAreaH,
                                hidden ? SDL_WINDOW_HIDDEN : 0);
      r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, sorvane::bench::kAreaW, sorvane::bench::kAreaH,
                                               32, format);
      r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    return r != nullptr;
  }
  // SDL may batch draw calls, so without this a timed frame could end before its work was done.
  // The pixel read is thrown away; 4 is the byte length of a row one pixel wide.
  void finish() {  // reading a pixel back waits for every queued command
    uint32_t one;
    SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &pixel, SDL_PIXELFORMAT_RGBA32, &one, 4);
  }
  // The renderer goes first because it draws into the window or surface released after it.
  ~Target() {
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
  }
};

// SDL_ttf and SDL_image report through SDL's error string too, so one message serves all three.
// The 1 is handed back as the exit code.
int fail(const char* what) {
  std::fprintf(stderr, "baseline_sdl: %s: %s\n", what, SDL_GetError());
  return 1;
}

// --- The busy frame from a layout file ---

struct Op {
  // Image and Text use tex, dst and colour; FillRect uses dst and colour; Geometry uses only
  // vertices and indices, its colour being stored in each vertex. tex is borrowed: runLayout keeps
  // it in pictures or texts and destroys it from there.
  enum Kind { Image, Geometry, FillRect, Text };
  explicit Op(Kind k) : kind(k) {}
  Kind kind;
  SDL_Texture* tex = nullptr;
  SDL_FRect dst{};
  SDL_Color colour{};
  std::vector<SDL_Vertex> vertices;  // triangle fans, one after another
  std::vector<int> indices;
};

// Points run once round the shape in order, as addFan needs. An ellipse gets 48, a box 36: nine
// for each corner's quarter circle.
std::vector<SDL_FPoint> outline(const std::string& kind, float cx, float cy, float hw, float hh,
                                float radius) {
  std::vector<SDL_FPoint> p;
  const float pi = 3.14159265f;
  if (kind == "ellipse") {
    for (int i = 0; i < 48; ++i)
      p.push_back({cx + hw * std::cos(2 * pi * i / 48), cy + hh * std::sin(2 * pi * i / 48)});
  } else {
    // The clamp keeps arcs from overlapping in a small box and turns a negative radius, which an
    // inset by the edge width can give, into 0.
    radius = std::max(0.0f, std::min({radius, hw, hh}));
    const float corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= 8; ++i) {
        // Corner c sweeps from c to c + 1 quarter turns, so each arc ends at the angle where the
        // next begins and the straight sides need no points. For a box with hw 50, hh 20 and
        // radius 10 about the origin, the first arc runs from (50, 10) to (40, 20) and the second
        // starts at (-40, 20).
        const float a = pi / 2 * (c + i / 8.0f);
        p.push_back({cx + corner[c][0] * (hw - radius) + radius * std::cos(a),
                     cy + corner[c][1] * (hh - radius) + radius * std::sin(a)});
      }
  }
  return p;
}

// Every triangle shares the first point, which fills convex outlines correctly; n points make n -
// 2 triangles, and fewer than three add nothing.
void addFan(Op& op, const std::vector<SDL_FPoint>& pts, SDL_Color c) {
  if (pts.size() < 3) return;
  // Indices count from where this fan's vertices start, so an op can hold several fans. Four
  // points added after 36 others give (36, 37, 38) and (36, 38, 39).
  const int base = static_cast<int>(op.vertices.size());
  for (const SDL_FPoint& p : pts) op.vertices.push_back({p, c, {0, 0}});
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
    op.indices.push_back(base);
    op.indices.push_back(base + i);
    op.indices.push_back(base + i + 1);
  }
}

// The parts are read as int because extracting into a Uint8 would take one character, not a
// number. Parts absent from the end of a line come out as 0.
SDL_Color readColour(std::istream& in) {
  int r = 0, g = 0, b = 0, a = 0;
  in >> r >> g >> b >> a;
  return {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
          static_cast<Uint8>(a)};
}

// A picture of its own file, or "PAGE#X,Y,W,H": that rectangle of an atlas page, copied out, so
// the baseline still draws each picture from a texture of its own.
SDL_Surface* loadPicture(const std::string& name, std::map<std::string, SDL_Surface*>& pages) {
  const size_t hash = name.find('#');
  if (hash == std::string::npos) return IMG_Load(name.c_str());
  // Each page is decoded once and kept in pages, which the caller frees; the returned surface is
  // the caller's as well. "ui.png#64,0,32,48" loads ui.png and copies the 32x48 rectangle at (64,
  // 0).
  SDL_Surface*& page = pages[name.substr(0, hash)];
  if (!page) page = IMG_Load(name.substr(0, hash).c_str());
  SDL_Rect r{};
  if (!page || std::sscanf(name.c_str() + hash + 1, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4)
    return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, page->format->format);
  if (out) {
    // With blending off, the page's alpha is copied as it stands instead of being mixed with the
    // empty destination.
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(page, &r, out, nullptr);
  }
  return out;
}

// Works in two stages: each line of the file becomes an Op with its texture or triangles ready,
// then drawFrame replays the ops. Decoding and rasterising therefore stay out of the timed loop.
int runLayout(const std::string& file, int frames, bool window, bool linear, long long started_ns) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "baseline_sdl: cannot read %s\n", file.c_str());
    return 1;
  }
  Target t;
  if (!t.open(window, true)) return fail("no renderer");
  // The two calls signal failure in opposite ways: TTF_Init returns non-zero, while IMG_Init
  // returns the set of formats it has ready, so 0 means none.
  if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) return fail("no SDL_ttf or SDL_image");
  // This governs filled rectangles and untextured geometry; textures carry a blend mode of their
  // own.
  SDL_SetRenderDrawBlendMode(t.r, SDL_BLENDMODE_BLEND);
  std::map<std::string, SDL_Texture*> pictures;
  std::map<std::string, SDL_Surface*> pages;
  std::map<int, TTF_Font*> fonts;
  std::vector<SDL_Texture*> texts;
  // Ops are drawn in file order, so later lines cover earlier ones. Lines starting with an unknown
  // word add nothing.
  std::vector<Op> ops;
  SDL_Color clear{0, 0, 0, 255};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string what;
    s >> what;
    if (what == "clear") {
      int r, g, b;
      s >> r >> g >> b;
      clear = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255};
    } else if (what == "image") {
      std::string name;
      float cx, cy, w, h;
      s >> name >> cx >> cy >> w >> h;
      Op op(Op::Image);
      op.colour = readColour(s);
      // Ops naming the same picture share one texture, so each file or atlas rectangle is uploaded
      // once.
      SDL_Texture*& tex = pictures[name];
      if (!tex) {
        SDL_Surface* img = name == "-" ? nullptr : loadPicture(name, pages);
        // The name "-" and a picture that fails to load both get the generated 64x64 sprite,
        // stretched to the op's size.
        if (!img) {
          std::vector<uint8_t> px = sorvane::bench::spritePixels(64);
          img = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
          std::memcpy(img->pixels, px.data(), px.size());
        }
        tex = SDL_CreateTextureFromSurface(t.r, img);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        if (linear) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        SDL_FreeSurface(img);
      }
      op.tex = tex;
      op.dst = {cx - w / 2, cy - h / 2, w, h};
      ops.push_back(std::move(op));
    } else if (what == "shape") {
      std::string kind;
      float cx, cy, hw, hh, radius, width;
      s >> kind >> cx >> cy >> hw >> hh >> radius >> width;
      // The fill must be read before the edge, as in the file; declarators in one declaration are
      // evaluated left to right.
      const SDL_Color fill = readColour(s), edge = readColour(s);
      // Only a plain rectangle with no edge can use SDL's rectangle fill; everything else becomes
      // triangles.
      Op op(kind == "rect" && width <= 0 ? Op::FillRect : Op::Geometry);
      op.colour = fill;
      op.dst = {cx - hw, cy - hh, 2 * hw, 2 * hh};
      if (op.kind == Op::Geometry) {
        if (kind == "rect") radius = 0;
        // The edge is a full shape with the fill laid over it, smaller by width on each side. Both
        // share one draw call, where index order puts the edge underneath. With hw 50, radius 12
        // and width 4, the fill has hw 46 and radius 8.
        if (width > 0) addFan(op, outline(kind, cx, cy, hw, hh, radius), edge);
        addFan(op, outline(kind, cx, cy, hw - width, hh - width, radius - width), fill);
      }
      ops.push_back(std::move(op));
    } else if (what == "poly") {
      size_t n = 0;
      s >> n;
      std::vector<SDL_FPoint> pts(n);
      for (SDL_FPoint& p : pts) s >> p.x >> p.y;
      Op op(Op::Geometry);
      addFan(op, pts, readColour(s));
      ops.push_back(std::move(op));
    } else if (what == "text") {
      int px = 0, wrap = 0;
      float x, y, colf, rowf;
      s >> px >> wrap >> x >> y >> colf >> rowf;
      Op op(Op::Text);
      op.colour = readColour(s);
      std::string line_text, text;
      // Takes the rest of the line, so the text may contain spaces; std::ws drops the gap before
      // it.
      std::getline(s >> std::ws, line_text);
      for (size_t i = 0; i < line_text.size(); ++i) {  // "\n" in the layout is a line break
        const bool newline =
            line_text[i] == '\\' && i + 1 < line_text.size() && line_text[i + 1] == 'n';
        text.push_back(newline ? '\n' : line_text[i]);
        // Steps over the "n" as well, so the four characters a\nb become three.
        i += newline ? 1 : 0;
      }
      TTF_Font*& font = fonts[px];
      if (!font) font = TTF_OpenFont(kFont, px);
      if (!font) return fail("no font");
      // Only the wrapped call breaks at newlines, so a text with one uses it even when wrap is 0.
      // Rasterising in white lets the colour modulation in drawFrame give the exact text colour.
      SDL_Surface* raster =
          wrap > 0 || text.find('\n') != std::string::npos
              ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                               static_cast<Uint32>(wrap))
              : TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
      if (!raster) continue;
      op.tex = SDL_CreateTextureFromSurface(t.r, raster);
      texts.push_back(op.tex);
      // colf and rowf say which part of the text sits at (x, y): 0 is its left or top, 0.5 its
      // middle, 1 its right or bottom. With x 270, width 101 and colf 0.5, 219.5 rounds to 220,
      // keeping glyph pixels on whole screen pixels.
      op.dst = {std::round(x - raster->w * colf), std::round(y - raster->h * rowf),
                static_cast<float>(raster->w), static_cast<float>(raster->h)};
      SDL_FreeSurface(raster);
      ops.push_back(std::move(op));
    }
  }
  // Every picture has its own texture by now, so the decoded pages can go before drawing starts.
  for (auto& [_, page] : pages)
    if (page) SDL_FreeSurface(page);
  auto drawFrame = [&] {
    // Set anew each frame, since a FillRect op leaves its own colour in the renderer.
    SDL_SetRenderDrawColor(t.r, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(t.r);
    for (const Op& op : ops) {
      switch (op.kind) {
        case Op::Image:
        case Op::Text:
          // Modulation is stored in the texture, and ops may share one with different tints, so it
          // is set before every copy.
          SDL_SetTextureColorMod(op.tex, op.colour.r, op.colour.g, op.colour.b);
          SDL_SetTextureAlphaMod(op.tex, op.colour.a);
          SDL_RenderCopyF(t.r, op.tex, nullptr, &op.dst);
          break;
        case Op::FillRect:
          SDL_SetRenderDrawColor(t.r, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
          SDL_RenderFillRectF(t.r, &op.dst);
          break;
        case Op::Geometry:
          SDL_RenderGeometry(t.r, nullptr, op.vertices.data(), static_cast<int>(op.vertices.size()),
                             op.indices.data(), static_cast<int>(op.indices.size()));
          break;
      }
    }
    if (t.window) SDL_RenderPresent(t.r);
    t.finish();
  };
  // The first frame is drawn before the timers start, so its one-off costs stay out of the means.
  drawFrame();
  std::printf("first_frame_ns %lld\n", nowNs());
  const auto t0 = Clock::now();
  const double cpu0 = threadCpuMs();
  for (int i = 0; i < frames; ++i) drawFrame();
  std::printf("frame_ms %.4f\nframe_cpu_ms %.4f\nops %zu\nstartup_ms %.2f\n", msSince(t0) / frames,
              (threadCpuMs() - cpu0) / frames, ops.size(), (nowNs() - started_ns) / 1e6);
  // Textures must go while the renderer lives, and fonts before TTF_Quit.
  for (SDL_Texture* x : texts) SDL_DestroyTexture(x);
  for (auto& [_, x] : pictures) SDL_DestroyTexture(x);
  for (auto& [_, f] : fonts) TTF_CloseFont(f);
  TTF_Quit();
  IMG_Quit();
  return 0;
}

// --- The render benchmark's frame ---

int runSprites(bool gpu, int frames) {
  using namespace sorvane::bench;
  const auto start = Clock::now();
  Target t;
  // The surface format of bench_render.cpp, which this is compared with.
  if (!t.open(gpu, true, SDL_PIXELFORMAT_RGBA32) || TTF_Init() != 0) return fail("no renderer");
  SDL_Renderer* r = t.r;
  TTF_Font* font = TTF_OpenFont(kFont, static_cast<int>(kTextPx));
  if (!font) return fail("no font");
  std::vector<uint8_t> px = spritePixels(64);
  SDL_Texture* sprite =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  // 64 * 4 is the row length in bytes: 64 pixels of four bytes each.
  SDL_UpdateTexture(sprite, nullptr, px.data(), 64 * 4);
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  struct Line {
    SDL_Texture* tex;
    int w, h;
  };
  std::vector<Line> lines;
  for (int i = 0; i < kLines; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, textLine(i).c_str(), {255, 255, 255, 255});
    lines.push_back({SDL_CreateTextureFromSurface(r, s), s->w, s->h});
    // Each line has a texture to itself, so its dark tint is set once here; the sprite is shared
    // by all copies and is tinted again before each.
    SDL_SetTextureColorMod(lines.back().tex, 0x20, 0x20, 0x20);
    SDL_FreeSurface(s);
  }
  auto drawFrame = [&] {
    SDL_SetRenderDrawColor(r, 250, 242, 235, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      const SpritePlace p = spritePlace(i);
      SDL_SetTextureColorMod(sprite, p.r, p.g, p.b);
      SDL_SetTextureAlphaMod(sprite, p.a);
      const SDL_FRect dst{p.x - kSpritePx / 2, p.y - kSpritePx / 2, kSpritePx, kSpritePx};
      SDL_RenderCopyF(r, sprite, nullptr, &dst);
    }
    for (int i = 0; i < kLines; ++i) {
      const SDL_Rect dst{static_cast<int>(textLeft()),
                         static_cast<int>(textCentreY(i) - lines[i].h / 2.0f), lines[i].w,
                         lines[i].h};
      SDL_RenderCopy(r, lines[i].tex, nullptr, &dst);
    }
    t.finish();
  };
  drawFrame();
  const double first = msSince(start);
  std::printf("first_frame_ns %lld\n", nowNs());
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) drawFrame();
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  std::printf("frame_ms %.4f\n", msSince(t0) / frames);
  // The summary goes to stderr, leaving stdout to the "name value" lines.
  std::fprintf(stderr,
               "baseline_sdl (%s): %.3f ms per frame over %d frames; first frame %.1f ms after "
               "start\n",
               info.name, msSince(t0) / frames, frames, first);
  for (auto& l : lines) SDL_DestroyTexture(l.tex);
  SDL_DestroyTexture(sprite);
  TTF_CloseFont(font);
  TTF_Quit();
  return 0;
}

}  // namespace

// With --layout, --gpu has no effect; without it, --window and --linear have none. Unknown
// arguments, and a --frames or --layout with no value after it, are passed over.
int main(int argc, char** argv) {
  const long long started_ns = nowNs();
  bool gpu = false, window = false, linear = false;
  // The run functions divide by frames, so it must stay at least 1; "--frames 0" or a word that is
  // no number becomes 1.
  int frames = 300;
  std::string layout;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--gpu"))
      gpu = true;
    else if (!std::strcmp(argv[i], "--window"))
      window = true;
    else if (!std::strcmp(argv[i], "--linear"))
      linear = true;
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--layout") && i + 1 < argc)
      layout = argv[++i];
  }
  if (!layout.empty()) return runLayout(layout, frames, window, linear, started_ns);
  return runSprites(gpu, frames);
}
