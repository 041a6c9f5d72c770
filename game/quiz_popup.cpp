// The quiz popup: a run of yes/no questions with a question page, an answer page and an end page.
#include <string>

#include "engine/object.h"
#include "engine/renderables.h"
#include "game/main_process_code.h"

namespace sorvane {

namespace {
void setText(GameObject* root, std::string_view path, const std::string& text) {
  GameObject* o = root ? root->find(path) : nullptr;
  if (TextMesh* t = o ? o->getComponent<TextMesh>() : nullptr) t->text = text;
}
}  // namespace

void MainProcessCode::showQAPopup(int count) {
  popup_qa = true;
  popup_qa_status = 0;
  popup_qa_count = 1;
  popup_qa_count_max = count;
  popup_qa_input_str.clear();
  drawQuestion();
  updateQAPopup();
  if (objectPopupQABase) objectPopupQABase->setActive(true);
  showTrap(false);
}

void MainProcessCode::hideQAPopup() {
  popup_qa = false;
  if (objectPopupQABase) objectPopupQABase->setActive(false);
}

// Exactly one page shows; its counter reads "count/max".
void MainProcessCode::updateQAPopup() {
  static constexpr const char* kPages[] = {"question", "next", "end"};
  if (popup_qa_status < 0 || popup_qa_status > 2 || !objectPopupQABase) return;
  const std::string page = kPages[popup_qa_status];
  const std::string counter =
      std::to_string(popup_qa_count) + "/" + std::to_string(popup_qa_count_max);
  setText(objectPopupQABase, "anim/base/" + page + "/count/text", counter);
  if (popup_qa_status != 0)
    setText(objectPopupQABase, "anim/base/" + page + "/selected/text", popup_qa_input_str);
  for (int i = 0; i < 3; ++i)
    if (GameObject* p = objectPopupQABase->find(std::string("anim/base/") + kPages[i]))
      p->setActive(i == popup_qa_status);
}

int MainProcessCode::checkInputPopupQA(int data) {
  // The chosen answer's text joins when the deck does; the page order is already final.
  (void)data;
  popup_qa_count += 1;
  if (popup_qa_count <= popup_qa_count_max) return 1;
  popup_qa_count = popup_qa_count_max;
  return 2;
}

// The question itself comes from the deck once it is loaded.
void MainProcessCode::drawQuestion() {}

}  // namespace sorvane
