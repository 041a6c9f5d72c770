// Stand-in for the social SDK: initialisation with a completion handler and app-activation events.
// Nothing leaves the device; each call is one line in the analytics file instead.
#pragma once

#include <functional>

namespace sorvane {

class Analytics;

class SocialSdk {
 public:
  explicit SocialSdk(Analytics& analytics) : analytics_(&analytics) {}

  bool isInitialized() const { return initialized_; }
  // Initialises and then calls on_done; the stand-in has nothing to fetch, so it completes at once.
  void init(const std::function<void()>& on_done);
  void activateApp();  // the app-activation event

  int activations() const { return activations_; }

 private:
  Analytics* analytics_;
  bool initialized_ = false;
  int activations_ = 0;
};

}  // namespace sorvane
