// Stand-in for the analytics SDK: initialised once with its built-in settings, it records that
// start in the analytics file where a real SDK would open its session.
#pragma once

namespace sorvane {

class Analytics;

class AnalyticsSdk {
 public:
  explicit AnalyticsSdk(Analytics& analytics) : analytics_(&analytics) {}

  void initWithDefaults();
  bool isInitialized() const { return initialized_; }

 private:
  Analytics* analytics_;
  bool initialized_ = false;
};

}  // namespace sorvane
