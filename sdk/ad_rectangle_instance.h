// One instance of the second rectangle ad SDK stand-in: a location id, an ad type and an
// alignment, then initialise (the ad appears once loaded), show, hide, load and finish.
#pragma once

#include <string>

namespace sorvane {

class AdView;
class RectangleAdSdk;

class RectangleAdInstance {
 public:
  explicit RectangleAdInstance(RectangleAdSdk& sdk) : sdk_(sdk) {}

  void setLocationIdIos(const std::string& id) { location_ios_ = id; }
  void setLocationIdAndroid(const std::string& id) { location_android_ = id; }
  void setAdType(const std::string& type) { ad_type_ = type; }           // "RECT"
  void setHorizontal(const std::string& align) { horizontal_ = align; }  // "CENTER"
  void setVertical(const std::string& align) { vertical_ = align; }      // "CENTER" or "BOTTOM"
  void setCallbackObject(const std::string& name) { callback_object_ = name; }  // "": none

  void initialise();  // creates the view and loads; the ad shows as soon as it has loaded
  void show();
  void hide();
  void load();    // a fresh ad for the next show; nothing before initialise
  void finish();  // the view goes; initialise starts again from nothing

  bool initialised() const { return view_ != nullptr; }
  std::string visibleState() const;  // "none", "hidden", "showing" or "empty"
  const AdView* view() const { return view_; }
  void forgetView() { view_ = nullptr; }  // the SDK's object is going away

 private:
  RectangleAdSdk& sdk_;
  AdView* view_ = nullptr;
  std::string location_ios_, location_android_;
  std::string ad_type_, horizontal_, vertical_, callback_object_;
};

}  // namespace sorvane
