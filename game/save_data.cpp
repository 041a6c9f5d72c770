// The save data: the data_ fields of the game controller mirrored in the key-value store. One
// slot, no versioning; the "check" key tells a first launch from a later one.
#include <string>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {
std::string indexed(const char* prefix, int i) {
  return prefix + std::to_string(i) + "]";
}
}  // namespace

void MainProcessCode::loadData() {
  KeyValueStore& store = world().store();
  if (store.getInt("check") != 0) {
    world().log().info("=== CONTINUE DATA ===");
    data_is_review = store.getInt("data_is_review");
    data_volume = store.getFloat("data_volume");
    data_launch_count = store.getInt("data_launch_count");
    data_review_count = store.getInt("data_review_count");
    data_tuto = store.getInt("data_tuto");
    for (int i = 0; i < SAVE_STAGE_COUNT; ++i) {
      data_open[i] = store.getInt(indexed("data_open[", i));
      data_step[i] = store.getInt(indexed("data_step[", i));
      data_step_finish[i] = store.getInt(indexed("data_step_finish[", i));
    }
    return;
  }
  // First launch, or a wiped store: only the marker is written now; the creation step saves
  // everything right after.
  world().log().info("=== RESET DATA ===");
  store.setInt("check", 1);
  data_is_review = 0;
  data_volume = 1.0f;
  data_launch_count = 0;
  data_review_count = 0;
  data_tuto = 0;
  for (int i = 0; i < SAVE_STAGE_COUNT; ++i) {
    data_open[i] = 0;
    data_step[i] = 0;
  }
  data_open[0] = 1;  // the first character is unlocked from the start
}

void MainProcessCode::saveData() {
  world().log().info("=== SAVE DATA ===");
  KeyValueStore& store = world().store();
  store.setInt("check", 1);
  store.setInt("data_is_review", data_is_review);
  store.setFloat("data_volume", data_volume);
  store.setInt("data_launch_count", data_launch_count);
  store.setInt("data_review_count", data_review_count);
  store.setInt("data_tuto", data_tuto);
  for (int i = 0; i < SAVE_STAGE_COUNT; ++i) {
    store.setInt(indexed("data_open[", i), data_open[i]);
    store.setInt(indexed("data_step[", i), data_step[i]);
    store.setInt(indexed("data_step_finish[", i), data_step_finish[i]);
  }
}

}  // namespace sorvane
