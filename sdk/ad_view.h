// One ad view of an SDK stand-in: a standard banner or a medium rectangle at the bottom or the
// centre of the screen that loads an ad from the stand-in network and draws it above the game.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "sdk/ad_event.h"

namespace sorvane {

class GameObject;
class World;

class AdView : public Component {
 public:
  enum class Size { Banner, MediumRectangle };
  enum class Position { Bottom, Center };

  // What the creative looks like; each SDK stand-in has its own.
  struct Style {
    std::string label;              // the network's name on its test ads
    Color color{0.3f, 0.5f, 0.8f};  // the creative's card
    int sortingOrder = 1500;        // above every band of the game, as native views are
  };

  static constexpr int SORTING_ORDER = 1500;
  static constexpr float DESIGN_HALF_HEIGHT = 5.0f;    // world units from the centre to the bottom
  static constexpr float BOTTOM_FRAME_MARGIN = 0.15f;  // under a medium rectangle at the bottom
  static Vec2 sizeOf(Size size);  // world units: banner 3.2 x 0.5, medium rectangle 3.0 x 2.5

  // A new view under parent, shown (as the SDKs create them) and without an ad.
  static AdView* create(World& world, GameObject* parent, const std::string& name, Size size,
                        Position position, const Style& style);

  void update() override;  // the load answer, the place on screen, clicks

  void load();  // asks the network for an ad; the current one stays until the answer
  void show();
  void hide();
  void destroy();  // the view is gone at the end of the frame; forget the pointer now
  void setBackgroundColor(Color color);
  void setPosition(Position position) { position_ = position; }
  void setRetryAfter(float seconds) { retry_after_ = seconds; }  // 0 (default): no retry

  bool shown() const { return shown_; }
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }
  int adsLoaded() const { return serial_; }  // ads received since creation
  // "hidden", "showing" (an ad on screen) or "empty" (shown without an ad: nothing drawn).
  std::string visibleState() const;

  AdEvent<> onLoaded;
  AdEvent<int> onLoadFailed;  // error code
  AdEvent<> onClicked;        // the player tapped the ad (and, on a phone, left the app)

 private:
  void build(const Style& style);
  void refresh();
  void place();
  void answer();

  Size size_ = Size::Banner;
  Position position_ = Position::Bottom;
  bool shown_ = true;
  bool loaded_ = false;
  bool loading_ = false;
  float wait_ = 0;  // seconds until the load answer, or until the retry
  float retry_after_ = 0;
  bool retry_pending_ = false;
  int serial_ = 0;
  Color background_{0, 0, 0, 0};
  GameObject* content_ = nullptr;
  GameObject* background_object_ = nullptr;
  GameObject* creative_ = nullptr;
};

}  // namespace sorvane
