#include "ui/ManageUI.h"

#include "platform/runtime/ActionArgs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/GlobalVars.h"

namespace by {

void ManageUI::Awake() {
  RegisterAction("SetPanel", [this](const std::string& a) {
    ActionArgs args(a, "panel name");
    args.Count(1);
    // A name no panel has would hide every panel and leave the player with a blank screen.
    bool known = false;
    for (auto& ref : panels)
      if (GameObject* p = ref.get()) known = known || p->name == args.Word(0);
    if (!known) args.Fail("no panel named \"" + args.Word(0) + "\"");
    SetPanel(args.Word(0));
  });
  RegisterAction("SetPrevPanel", [this](const std::string& a) {
    ActionArgs::None(a);
    SetPrevPanel();
  });
  // The whole argument is the message, blanks and commas included.
  RegisterAction("SetMessage", [this](const std::string& a) { SetMessage(a); });
  RegisterAction("SetInventoryBarTransform", [this](const std::string& arg) {
    ActionArgs a(arg, "parent index");
    a.Count(1);
    const int i = a.Int(0);
    if (i < 0 || i >= static_cast<int>(inventory_bar_parents.size())) a.Fail("no bar parent " + a.Word(0));
    SetInventoryBarTransform(i);
  });
  // Every panel manager comes up on the title panel alone, the first of a run and those of
  // later loads of the scene alike (after the settings are reset, or back from another
  // scene): otherwise every panel the scene holds would show at once.
  SetPanel("pnl_title");
  GlobalVars::first_launch = false;
}

void ManageUI::SetPanel(std::string pnl_name) {
  prev_pnl = curr_pnl;
  curr_pnl = pnl_name;
  for (auto& ref : panels) {
    GameObject* p = ref.get();
    if (!p) continue;
    bool on = p->name == pnl_name;
    if (auto* rt = p->GetComponent<RectTransform>()) rt->SetAnchoredPosition(on ? v_on : v_off);
    p->SetActive(on);
  }
}

void ManageUI::SetMessage(const std::string& str) {
  if (Text* t = message.get()) t->text = str;
  SetPanel("pnl_message");
}

void ManageUI::SetInventoryBarTransform(int i) {
  GameObject* bar = inventory_bar.get();
  if (!bar || i < 0 || i >= static_cast<int>(inventory_bar_parents.size())) return;
  GameObject* parent = inventory_bar_parents[static_cast<size_t>(i)].get();
  if (!parent) return;
  bar->transform.SetParent(&parent->transform, false);
}

GameObject* PlacePopUp(const GameObject* popup_template) {
  GameObject* canvas = RT().Find("Canvas");
  if (!popup_template || !canvas) return nullptr;
  GameObject* copy = Instantiate(popup_template, Vector3(0.0f), QuaternionIdentity());
  copy->transform.SetParent(&canvas->transform, true);
  if (auto* rt = copy->GetComponent<RectTransform>()) {
    rt->SetAnchoredPosition(Vector2(0.0f));
    rt->SetOffsetMin(Vector2(0.0f));
    rt->SetOffsetMax(Vector2(0.0f));
  }
  copy->transform.localScale = Vector3(1.0f);
  copy->transform.SetAsLastSibling();
  return copy;
}

}  // namespace by
