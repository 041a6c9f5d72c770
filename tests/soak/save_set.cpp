/*
 * Builds a SaveSet from one of three sources, then judges, compares or prints it. The store and a
 * parsed map of values both go through the template read, so they use the same keys and differ
 * only in how a value is looked up; the controller's fields are copied directly. problems looks at
 * one set alone and differences at two sets, and both return one text per finding, so an empty
 * vector means nothing was found.
 */
#include "soak/save_set.h"

#include <sstream>

#include "engine/store.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {

// The prefix brings the opening bracket and this adds the rest: "data_open[" and 2 give
// "data_open[2]".
std::string indexed(const char* prefix, size_t i) {
  return std::string(prefix) + std::to_string(i) + "]";
}

// get serves the integer entries and getf the volume, the one float. Six single keys and three
// groups of five make up the set.
template <class Get, class GetF>
SaveSet read(Get get, GetF getf) {
  SaveSet s;
  s.check = get("check");
  s.is_review = get("data_is_review");
  s.volume = getf("data_volume");
  s.launch_count = get("data_launch_count");
  s.review_count = get("data_review_count");
  s.tuto = get("data_tuto");
  for (size_t i = 0; i < 5; ++i) {
    s.open[i] = get(indexed("data_open[", i));
    s.step[i] = get(indexed("data_step[", i));
    s.step_finish[i] = get(indexed("data_step_finish[", i));
  }
  return s;
}

}  // namespace

SaveSet SaveSet::fromStore(const KeyValueStore& store) {
  return read([&](const std::string& k) { return store.getInt(k); },
              [&](const std::string& k) { return store.getFloat(k); });
}

// A key that is absent or holds the other type reads as 0, because get_if then gives null: a
// data_volume held as the int 1 comes out as 0.0.
SaveSet SaveSet::fromValues(const std::map<std::string, std::variant<int, float>, std::less<>>& v) {
  auto get = [&](const std::string& k) {
    auto it = v.find(k);
    const int* i = it == v.end() ? nullptr : std::get_if<int>(&it->second);
    return i ? *i : 0;
  };
  auto getf = [&](const std::string& k) {
    auto it = v.find(k);
    const float* f = it == v.end() ? nullptr : std::get_if<float>(&it->second);
    return f ? *f : 0.0f;
  };
  return read(get, getf);
}

SaveSet SaveSet::fromController(const MainProcessCode& m) {
  SaveSet s;
  // Compared with a store whose check is still 0, this 1 shows up as a difference.
  s.check = 1;
  s.is_review = m.data_is_review;
  s.volume = m.data_volume;
  s.launch_count = m.data_launch_count;
  s.review_count = m.data_review_count;
  s.tuto = m.data_tuto;
  s.open = m.data_open;
  s.step = m.data_step;
  s.step_finish = m.data_step_finish;
  return s;
}

std::vector<std::string> SaveSet::problems(const std::array<int, 5>& step_max) const {
  std::vector<std::string> out;
  auto flag = [&](const std::string& key, int v) {
    if (v != 0 && v != 1) out.push_back(key + " is " + std::to_string(v) + ", not 0 or 1");
  };
  flag("check", check);
  flag("data_is_review", is_review);
  flag("data_tuto", tuto);
  if (volume != 0.0f && volume != 1.0f)
    out.push_back("data_volume is " + std::to_string(volume) + ", not 0.0 or 1.0");
  if (launch_count < 0) out.push_back("data_launch_count is negative");
  if (review_count < 0) out.push_back("data_review_count is negative");
  for (size_t i = 0; i < 5; ++i) {
    flag(indexed("data_open[", i), open[i]);
    // Both ends are allowed: with a maximum of 12, a step of 12 passes and 13 is reported.
    for (auto [name, v] : {std::pair{"data_step[", step[i]}, {"data_step_finish[", step_finish[i]}})
      if (v < 0 || v > step_max[i])
        out.push_back(indexed(name, i) + " is " + std::to_string(v) + ", outside 0.." +
                      std::to_string(step_max[i]));
  }
  // Asked only once check is 1, so a store with nothing written yet, all zeros, has no problems.
  if (open[0] != 1 && check == 1) out.push_back("data_open[0] is not 1");
  return out;
}

// Each text gives this set's value first and the other's second. A relaunch raises the launch
// count, so callers compare that themselves.
std::vector<std::string> SaveSet::differences(const SaveSet& o) const {
  std::vector<std::string> out;
  auto cmp = [&](const std::string& key, auto a, auto b) {
    if (a != b) {
      std::ostringstream s;
      s << key << " " << a << " != " << b;
      out.push_back(s.str());
    }
  };
  cmp("check", check, o.check);
  cmp("data_is_review", is_review, o.is_review);
  cmp("data_volume", volume, o.volume);
  cmp("data_review_count", review_count, o.review_count);
  cmp("data_tuto", tuto, o.tuto);
  for (size_t i = 0; i < 5; ++i) {
    cmp(indexed("data_open[", i), open[i], o.open[i]);
    cmp(indexed("data_step[", i), step[i], o.step[i]);
    cmp(indexed("data_step_finish[", i), step_finish[i], o.step_finish[i]);
  }
  return out;
}

std::string SaveSet::describe() const {
  std::ostringstream s;
  s << "tuto " << tuto << " review " << is_review << " volume " << volume << " launches "
    << launch_count << " open";
  for (int v : open) s << " " << v;
  s << " step";
  for (int v : step) s << " " << v;
  s << " finish";
  for (int v : step_finish) s << " " << v;
  return s.str();
}

}  // namespace sorvane
