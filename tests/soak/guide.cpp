/*
 * Builds a callback that names the button to press next, judging by the game's current state. The
 * master document is parsed once into a table that copies of the callback share, while the
 * components are looked up again on each call. An empty name means no advice, and RandomFinger
 * then makes a random gesture.
 */
#include "soak/guide.h"

#include <array>
#include <memory>

#include "engine/value.h"
#include "engine/world.h"
#include "game/main_process_code.h"
#include "play/play_code.h"

namespace sorvane {

RandomFinger::Guide makeGuide(const std::string& master_document) {
  // answers[chara][step]: the menu item judged "SUCCESS", or -1.
  auto answers = std::make_shared<std::array<std::array<int, 10>, 5>>();
  // If the document does not parse, the entries stay -1 and no cell is ever advised.
  for (auto& row : *answers) row.fill(-1);
  if (ParseResult doc = parseJson(master_document); doc.value) {
    for (int c = 0; c < 5; ++c)
      for (int k = 0; k < 7; ++k)
        for (int s = 0; s < 10; ++s) {
          // Each character owns seven consecutive elements: character 2 with item 3 reads
          // "element17". If several items pass a step, the lowest one is kept.
          const Value& cell = (*doc.value)["stage"]["element" + std::to_string(c * 7 + k)]
                                          ["STEP" + std::to_string(s)];
          if (cell.asString() == "SUCCESS" && (*answers)[c][s] < 0) (*answers)[c][s] = k;
        }
  }
  return [answers](World& world) -> std::string {
    auto* m = world.findComponent<MainProcessCode>();
    auto* play = world.findComponent<PlayCode>();
    if (!m) return "";
    if (m->main_state == MainProcessCode::STATE_INTRO) return "INPUT_BUTTON_START";
    if (m->main_state != MainProcessCode::STATE_PLAY || !play) return "";
    // With the note open the answer comes from the table; the range checks come first because
    // stage and step index it directly.
    if (play->note_mode == 1) {
      const int c = m->current_stage, s = m->current_step;
      if (c < 0 || c >= 5 || s < 0 || s >= 10 || (*answers)[c][s] < 0) return "";
      return "INPUT_BUTTON_CELL_" + std::to_string((*answers)[c][s]);
    }
    if (m->sub_state != 0 || play->popupStepSuccess || play->popupStepMiss) return "";
    if (m->data_tuto == 0 && play->tuto_step == 0) return "INPUT_BUTTON_CULTE";
    if (m->data_tuto == 0 && play->tuto_step == 1) return "INPUT_BUTTON_MONDAI";
    return "INPUT_BUTTON_NOTE";
  };
}

}  // namespace sorvane
