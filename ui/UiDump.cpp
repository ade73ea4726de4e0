#include "ui/UiDump.h"

#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "ui/SmallControls.h"
#include "world/GlobalVars.h"

namespace by {

void DumpUi(JsonWriter& j) {
  j.Key("gamestate").Int(GlobalVars::gamestate);
  if (ManageUI* ui = FindObjectOfType<ManageUI>()) {
    j.Key("panels").BeginObject();
    j.Key("curr_pnl").String(ui->curr_pnl);
    j.Key("prev_pnl").String(ui->prev_pnl);
    j.EndObject();
  }
  // On-screen messages are the fading texts.
  j.Key("messages").BeginArray();
  for (FadeTextAlpha* f : FindObjectsOfType<FadeTextAlpha>())
    if (Text* t = f->gameObject()->GetComponent<Text>()) j.String(t->text);
  j.EndArray();
}

}  // namespace by
