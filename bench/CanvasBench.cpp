// The canvas' cost per frame with a game-sized interface: about 500 elements (an inventory
// grid of atlas icons, a bar, steering buttons, texts), one finger dragging on it, layout,
// pointer dispatch and the draw list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/Text.h"

using namespace by;

namespace {

// Times the CPU side of a canvas frame on a synthetic interface, with a hit-test benchmark beside
// it. BuildGameSizedUi resets the global runtime and input, builds the tree through Element, then
// leaves pointer 0 pressed. Each frame must then follow one order: inject a move, update the
// input, let the service begin its frame, fill the draw list. main runs the registered benchmarks
// first, then rebuilds the interface and times the same sequence by hand for the budget line.
struct Ui {
  CanvasService* service = nullptr;
  int elements = 0;
};

GameObject* Element(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Ui& ui) {
  GameObject* go = CreateUiObject(name, parent);
  auto* rt = go->GetComponent<RectTransform>();
  // Anchors and pivot all at zero make pos an offset from the parent's own zero corner, so a
  // slot's position is relative to its row, not to the screen.
  rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  ++ui.elements;
  return go;
}

Ui BuildGameSizedUi() {
  // The library may call a benchmark function several times while choosing its iteration count, so
  // each build starts from an emptied runtime.
  Runtime::Reset();
  Input::Reset();
  Screen::width = 2400;
  Screen::height = 1080;
  Ui ui;
  ui.service = RT().AddService<CanvasService>();
  GameObject* canvas = CreateCanvasObject();
  auto atlas = std::make_shared<Texture2D>();
  atlas->Create(256, 256);
  GameObject* panel = Element("pnl_inventory", canvas, {0, 0}, {1280, 720}, ui);
  panel->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  for (int row = 1; row <= 16; ++row) {
    GameObject* r = Element("row" + std::to_string(row), panel, {40, 700 - 40.0f * row}, {1000, 40}, ui);
    for (int slot = 1; slot <= 10; ++slot) {
      GameObject* s = Element("slot" + std::to_string(slot), r, {45.0f * slot, 0}, {40, 40}, ui);
      s->AddComponent<Image>();
      GameObject* icon = Element("item", s, {4, 4}, {32, 32}, ui);
      auto* raw = icon->AddComponent<RawImage>();
      raw->texture = atlas;
      // Every icon shares one texture but takes its own sixteenth-wide tile: slot 3 in row 2
      // starts at (0.1875, 0.125).
      raw->uvRect = Rect(slot / 16.0f, row / 16.0f, 1 / 16.0f, 1 / 16.0f);
    }
  }
  GameObject* bar = Element("bar", canvas, {340, 10}, {600, 80}, ui);
  for (int i = 0; i < 6; ++i) Element("bar" + std::to_string(i), bar, {i * 100.0f, 0}, {80, 80}, ui)->AddComponent<Image>();
  const char* captions[] = {"Fly", "Run", "Jump", "Up", "Down", "Save", "Load", "Menu"};
  for (int i = 0; i < 8; ++i) {
    GameObject* b = Element(captions[i], canvas, {20, 100 + 60.0f * i}, {120, 50}, ui);
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    GameObject* t = Element("caption", b, {0, 0}, {120, 50}, ui);
    auto* text = t->AddComponent<Text>();
    text->text = captions[i];
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
  }
  for (int i = 0; i < 20; ++i) {
    auto* t = Element("msg" + std::to_string(i), canvas, {900, 100 + 25.0f * i}, {360, 24}, ui)->AddComponent<Text>();
    t->text = "Message number " + std::to_string(i);
    t->fontSize = 18;
  }
  RT().StartServices();
  // The press goes through one untimed frame here, so the moves that callers inject later continue
  // a held pointer.
  Input::InjectPointer(0, PointerPhase::Down, {1200, 540});
  Input::Update();
  ui.service->BeginFrame();
  return ui;
}

void BM_CanvasFrame(benchmark::State& state) {
  Ui ui = BuildGameSizedUi();
  UiDrawList list;
  float x = 1200;
  for (auto _ : state) {
    // Steps through 1203, 1206 and so on to 1803, then returns to 1200, so the pointer moves on
    // every iteration.
    x = x > 1800 ? 1200 : x + 3;
    Input::InjectPointer(0, PointerPhase::Move, {x, 540});
    Input::Update();
    ui.service->BeginFrame();  // layout + pointer dispatch
    CanvasService::FillDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMicrosecond);

void BM_CanvasHitTest(benchmark::State& state) {
  // The returned Ui is dropped because CanvasHitTest takes only a point and works on the global
  // state built here.
  BuildGameSizedUi();
  float x = 0;
  for (auto _ : state) {
    x = x > 2400 ? 0 : x + 7;
    benchmark::DoNotOptimize(CanvasHitTest({x, 540}));
  }
}
BENCHMARK(BM_CanvasHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The budget line: one canvas frame of a game-sized interface, median of short runs.
  Ui ui = BuildGameSizedUi();
  UiDrawList list;
  std::vector<double> runs;
  for (int r = 0; r < 15; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
      // Alternates between x = 1200 and x = 1220, so no frame repeats the previous pointer
      // position.
      Input::InjectPointer(0, PointerPhase::Move, {1200.0f + (i % 2) * 20.0f, 540});
      Input::Update();
      ui.service->BeginFrame();
      CanvasService::FillDrawList(list);
    }
    auto t1 = std::chrono::steady_clock::now();
    // Each entry is the mean of 50 frames, which evens out timer noise.
    runs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / 50.0);
  }
  std::sort(runs.begin(), runs.end());
  // With 15 sorted entries this is index 7, the exact middle, so a few slow runs don't shift the
  // verdict.
  double med = runs[runs.size() / 2];
  const double limit = 300.0;
  std::printf("budget: canvas_frame %.1f us <= %.0f us %s\n", med, limit, med <= limit ? "ok" : "over");
  benchmark::Shutdown();
  return 0;
}
