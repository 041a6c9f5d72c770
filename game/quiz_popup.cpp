// The quiz popup: a run of yes/no questions drawn from the deck, with a question page, an answer
// page and an end page. Every page change moves the rectangle ad placements.
#include <string>

#include "data/data_code.h"
#include "engine/object.h"
#include "engine/renderables.h"
#include "engine/world.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {

void setText(GameObject* root, const std::string& path, const std::string& text) {
  GameObject* o = root ? root->find(path) : nullptr;
  if (TextMesh* t = o ? o->getComponent<TextMesh>() : nullptr) t->text = text;
}

void setUIText(GameObject* root, const std::string& path, const std::string& text) {
  GameObject* o = root ? root->find(path) : nullptr;
  if (UIText* t = o ? o->getComponent<UIText>() : nullptr) t->text = text;
}

constexpr const char* kPages[] = {"question", "next", "end"};  // by popup_qa_status

}  // namespace

void MainProcessCode::showQAPopup(int count) {
  popup_qa_status = 0;
  popup_qa_count = 1;
  popup_qa_count_max = count;
  popup_qa_input_str.clear();
  drawQuestion();
  showPopup(&MainProcessCode::popup_qa);  // the first page, switched on
  showTrap(false);
}

// Exactly one page shows; its counter reads "count/max".
void MainProcessCode::updateQAPopup() {
  if (popup_qa_status < 0 || popup_qa_status > 2) return;
  GameObject* p = objectPopupQABase;
  const std::string page = std::string("anim/base/") + kPages[popup_qa_status];
  const std::string counter =
      std::to_string(popup_qa_count) + "/" + std::to_string(popup_qa_count_max);
  setText(p, page + "/count/text", counter);
  if (popup_qa_status == 0) {
    const std::string none;
    setUIText(p, page + "/Canvas/Text", dataCode ? dataCode->DATA_QA_MES : none);
    setText(p, page + "/INPUT_BUTTON_QA_YES/text", dataCode ? dataCode->DATA_QA_YES : none);
    setText(p, page + "/INPUT_BUTTON_QA_NO/text", dataCode ? dataCode->DATA_QA_NO : none);
  } else {
    setText(p, page + "/selected/text", popup_qa_input_str);
  }
  for (int i = 0; i < 3; ++i)
    if (GameObject* o = p ? p->find(std::string("anim/base/") + kPages[i]) : nullptr)
      o->setActive(i == popup_qa_status);
}

// The answer shown back is the chosen button's own text; the quiz keeps no score.
int MainProcessCode::checkInputPopupQA(int data) {
  if (dataCode)
    popup_qa_input_str = data != 0 ? dataCode->DATA_QA_NO : dataCode->DATA_QA_YES;
  else
    popup_qa_input_str.clear();
  popup_qa_count += 1;
  if (popup_qa_count <= popup_qa_count_max) return 1;
  popup_qa_count = popup_qa_count_max;
  return 2;
}

// Questions are drawn independently, so one may come up twice in a run.
void MainProcessCode::drawQuestion() {
  const int index = world().randomRange(0, DataCode::QA_MAX);
  if (dataCode) dataCode->setQA(index);
}

}  // namespace sorvane
