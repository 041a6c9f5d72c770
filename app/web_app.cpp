// The browser build's start-up: the same world and script runner as the window, on the page's
// canvas, with a hook object on the page (Module.sorvane) through which tests read the runner's
// fields, find where a button is on the page and read the frame figures. Compiled into the app
// layer of the web build in place of app/window_main.cpp.
#include <emscripten.h>

#include <iostream>
#include <memory>

#include "app/app.h"
#include "app/register.h"
#include "app/screenshot.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/web/web_window.h"
#include "engine/registry.h"
#include "engine/script.h"

namespace sorvane {

namespace {

struct WebApp {
  ComponentRegistry registry;
  std::unique_ptr<WebWindow> window;
  std::unique_ptr<World> world;
  std::unique_ptr<ScriptRunner> runner;
  std::string script_status = "none";  // none, running, finished, or "failed: ..."
  std::string answer;                  // the latest hook's answer, read by the page at once
};

// How the script ended, reported to the page once the run has ended with it.
struct ScriptOutcome {
  std::string status;  // "passed" or "failed"
  int line = 0;
  std::string reason;
};

// Module.sorvane: every method answers from the current frame's state.
// clang-format off
EM_JS(void, sorvane_install_hooks, (void* app), {
  function withString(s, f) {
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    try {
      return f(p);
    } finally {
      _free(p);
    }
  }
  function json(p) { return JSON.parse(UTF8ToString(p)); }
  Module.sorvane = {
    dump: function() { return json(_sorvane_web_dump(app)); },
    field: function(name) {
      return withString(name, function(p) { return json(_sorvane_web_field(app, p)); });
    },
    locate: function(name) {
      var at = withString(name, function(p) { return json(_sorvane_web_locate(app, p)); });
      if (!at) return null;
      var r = Module.canvas.getBoundingClientRect();
      return {x: r.left + at.x, y: r.top + at.y};
    },
    active: function(path) {
      return withString(path, function(p) { return _sorvane_web_active(app, p); });
    },
    logContains: function(text) {
      return withString(text, function(p) { return _sorvane_web_log_contains(app, p) != 0; });
    },
    figures: function() { return json(_sorvane_web_figures(app)); },
    resetFigures: function() { _sorvane_web_reset_figures(app); },
    script: function() { return UTF8ToString(_sorvane_web_script(app)); },
    result: function() { return Module.sorvaneScript; },
    back: function() { _sorvane_web_back(app); },
  };
  if (Module.onHooks) Module.onHooks(Module.sorvane);
});
// The script's outcome as the headless runner gives it (passed, or failed with the line and the
// reason), kept on the page after the game has quit.
EM_JS(void, sorvane_report_script, (const char* status, int line, const char* reason), {
  Module.sorvaneScript = {status: UTF8ToString(status), line: line, reason: UTF8ToString(reason)};
  if (Module.onScriptEnd && Module.sorvaneScript.status != 'running')
    Module.onScriptEnd(Module.sorvaneScript);
});
// clang-format on

const char* answer(WebApp& app, std::string text) {
  app.answer = std::move(text);
  return app.answer.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* sorvane_web_dump(WebApp* app) {
  return answer(*app, app->world->dumpFields().dump());
}

EMSCRIPTEN_KEEPALIVE const char* sorvane_web_field(WebApp* app, const char* name) {
  auto v = app->world->field(name);
  return answer(*app, v ? v->dump() : "null");
}

// Where the runner's `tap NAME` would press: the topmost active collider of that name (or path
// ending) whose centre is on screen, in CSS pixels from the canvas's corner; null when none.
EMSCRIPTEN_KEEPALIVE const char* sorvane_web_locate(WebApp* app, const char* name) {
  World& world = *app->world;
  Camera* cam = world.mainCamera();
  const Vec2 screen = world.screenSize();
  const std::string wanted = name;
  std::optional<Vec2> best;
  if (cam) {
    for (Collider2D* col : activeCollidersInDrawOrder(world)) {
      const GameObject& o = col->gameObject();
      const std::string p = o.path();
      const bool named = o.name() == wanted || (p.size() > wanted.size() &&
                                                p.compare(p.size() - wanted.size() - 1,
                                                          std::string::npos, "/" + wanted) == 0);
      if (!named) continue;
      const Vec2 s = cam->worldToScreen(col->worldCenter(), screen);
      if (s.x < 0 || s.y < 0 || s.x >= screen.x || s.y >= screen.y) continue;
      best = s;  // later in draw order is on top
    }
  }
  if (!best) return answer(*app, "null");
  const Vec2 css = app->window->toCanvasCss(*best);
  Value at = Value::object();
  at.set("x", static_cast<double>(css.x));
  at.set("y", static_cast<double>(css.y));
  return answer(*app, at.dump());
}

// 1 active in the hierarchy, 0 inactive, -1 no such object.
EMSCRIPTEN_KEEPALIVE int sorvane_web_active(WebApp* app, const char* path) {
  const GameObject* o = app->world->find(path);
  return o ? (o->activeInHierarchy() ? 1 : 0) : -1;
}

EMSCRIPTEN_KEEPALIVE int sorvane_web_log_contains(WebApp* app, const char* text) {
  return app->world->log().contains(text) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* sorvane_web_figures(WebApp* app) {
  const WebFigures f = app->window->figures();
  Value v = Value::object();
  v.set("first_frame_ms", f.first_frame_ms);
  v.set("frames", static_cast<double>(f.frames));
  v.set("drawn", static_cast<double>(f.drawn));
  v.set("work_median_ms", f.work_median_ms);
  v.set("work_p99_ms", f.work_p99_ms);
  v.set("interval_median_ms", f.interval_median_ms);
  return answer(*app, v.dump());
}

EMSCRIPTEN_KEEPALIVE void sorvane_web_reset_figures(WebApp* app) {
  app->window->resetFigures();
}

EMSCRIPTEN_KEEPALIVE void sorvane_web_back(WebApp* app) {
  app->world->input().pushBack();
}

EMSCRIPTEN_KEEPALIVE const char* sorvane_web_script(WebApp* app) {
  return app->script_status.c_str();
}

}  // extern "C"

int runWindow(const AppOptions& o, WorldOptions wo) {
  ScriptParse parsed;
  if (!loadScript(o, parsed)) {
    sorvane_report_script("failed", parsed.error_line,
                          parsed.error_line ? parsed.error.c_str() : "the script cannot be read");
    return 1;
  }
  auto app = std::make_unique<WebApp>();
  registerAllComponents(app->registry);
  std::string why;
  app->window = WebWindow::open(why);
  if (!app->window) {
    std::cerr << "sorvane: cannot draw on the page (" << why << ")\n";
    return 1;
  }
  app->world = std::make_unique<World>(app->registry, app->window->platform(), std::move(wo));
  app->window->attach(*app->world);
  if (!app->world->loadScene(o.scene)) return 1;

  ScriptHooks hooks;
  hooks.print = [](const std::string& line) { std::cout << line << std::endl; };
  hooks.screenshot = [](const std::string&) {
    return std::string("screenshots of the page are the browser's (its own screenshot tools)");
  };
  if (!o.script.empty()) {
    app->runner = std::make_unique<ScriptRunner>(std::move(parsed.commands), *app->world, hooks);
    app->script_status = "running";
    sorvane_report_script("running", 0, "");
    // The headless runner's clock: each step is 1/60 s, so a script gives the same results.
    app->window->useVirtualClock();
  }
  WebApp* a = app.get();
  sorvane_install_hooks(a);
  // As headless, the script's end (its last line, quit, or a failing line) ends the run: the loop
  // stops, the canvas keeps the last frame, and the outcome is reported once the world has quit,
  // so nothing is logged after it.
  auto outcome = std::make_shared<ScriptOutcome>();
  // From here the page's loop owns the app; its world is freed when the game quits.
  a->window->start(
      *a->world,
      [a, outcome] {
        if (!a->runner) return true;
        switch (a->runner->advance()) {
          case ScriptRunner::Status::Failed:
            a->script_status = "failed: " + a->runner->error();
            std::cerr << "script " << a->runner->error() << "\n";
            *outcome = {"failed", a->runner->errorLine(), a->runner->errorReason()};
            return false;
          case ScriptRunner::Status::Finished:
            a->script_status = "finished";
            *outcome = {"passed", 0, ""};
            return false;
          case ScriptRunner::Status::RunFrame:
            return true;
        }
        return true;
      },
      [a, outcome, scripted = a->runner != nullptr] {
        EM_ASM({ delete Module.sorvane; });
        // The game goes; the canvas keeps its renderer, and so its last frame, for the page's life.
        a->runner.reset();
        a->world.reset();
        // A game that quits by itself ends a script as headless does: passed.
        if (scripted)
          sorvane_report_script(outcome->status.empty() ? "passed" : outcome->status.c_str(),
                                outcome->line, outcome->reason.c_str());
      });
  app.release();
  return 0;
}

std::string saveScreenshot(World&, const std::string&, const std::string&) {
  return "unavailable in the browser build (the browser takes screenshots of the page)";
}

std::string saveLayout(World&, const std::string&, const std::string&) {
  return "unavailable in the browser build (the headless and window runs write layout reports)";
}

}  // namespace sorvane
